#pragma once
// Grid actions: interval actions that run on a NodeGrid. Starting one gives the node a fresh grid of
// the action's kind and size, switched on, or lets the node keep a grid an earlier effect left for
// reuse (ReuseGrid), so that the new effect goes on from the shape the earlier one left. Their update
// then moves the grid's points (Grid3DAction) or tiles (TiledGrid3DAction). A grid stays on, showing
// the last shape, after its effect ends, until StopGrid runs or another grid action replaces it.
//
// The amplitude modifiers wrap an effect that has an amplitude and vary its strength over their run.
// Main thread only.
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionInterval.h"
#include "tern/action/Grid.h"

namespace tern {

class GridBase;
class NodeGrid;

class GridAction : public ActionInterval {
public:
    // False (logged) unless the grid size is whole numbers of at least one cell each way.
    [[nodiscard]] bool initWithDuration(float duration, const Size& gridSize);

    // Autoreleased new grid of this action's kind and size over the node's grid rectangle; null when it
    // cannot be made.
    virtual GridBase* getGrid();
    const Size& getGridSize() const { return _gridSize; }

    GridAction* clone() const override;
    // The same effect with time running from 1 to 0.
    ActionInterval* reverse() const override;
    // A target that is not a NodeGrid is logged and the action then does nothing.
    void startWithTarget(Node* target) override;

protected:
    GridAction() = default;

    // The target as a NodeGrid, or null (logged).
    void cacheTargetAsGridNode();
    // Whether a grid left for reuse is of this action's kind.
    virtual bool isGridOfMyKind(const GridBase* grid) const;

    Size _gridSize;
    NodeGrid* _gridNodeTarget = nullptr;  // not retained: the action manager holds the node
};

// An effect on the points of a Grid3D.
class Grid3DAction : public GridAction {
public:
    GridBase* getGrid() override;
    // Point access on the node's current grid; without a Grid3D there reads give zero and writes do
    // nothing.
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);
    // A copy of the current grid's rectangle (zero without a grid).
    Rect getGridRect() const;

    Grid3DAction* clone() const override;

protected:
    Grid3DAction() = default;
    bool isGridOfMyKind(const GridBase* grid) const override;
    Grid3D* currentGrid() const;
};

// An effect on the tiles of a TiledGrid3D.
class TiledGrid3DAction : public GridAction {
public:
    GridBase* getGrid() override;
    // Tile access on the node's current grid; without a TiledGrid3D reads give zero and writes do nothing.
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& coords);

    TiledGrid3DAction* clone() const override;

protected:
    TiledGrid3DAction() = default;
    bool isGridOfMyKind(const GridBase* grid) const override;
    TiledGrid3D* currentGrid() const;
};

// Base of the three amplitude modifiers: runs an inner effect on its own duration, handing it an
// amplitude rate before each update. The inner action must offer setAmplitudeRate.
class AmplitudeAction : public ActionInterval {
public:
    ~AmplitudeAction() override;

    // False for a null inner action or one that is not an interval action.
    [[nodiscard]] bool initWithAction(Action* action, float duration);

    // Exponent of the amplitude curve; 1 at creation.
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }
    ActionInterval* getInnerAction() const { return _other; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    AmplitudeAction() = default;
    // The amplitude rate at progress t.
    virtual float amplitudeAt(float time) const = 0;

    float _rate = 1.0f;
    ActionInterval* _other = nullptr;  // retained
};

// Swells to full strength at half time and fades back to nothing.
class AccelDeccelAmplitude : public AmplitudeAction {
public:
    static AccelDeccelAmplitude* create(Action* action, float duration);
    AccelDeccelAmplitude* clone() const override;
    AccelDeccelAmplitude* reverse() const override;

protected:
    float amplitudeAt(float time) const override;
};

// Swells from nothing to full strength.
class AccelAmplitude : public AmplitudeAction {
public:
    static AccelAmplitude* create(Action* action, float duration);
    AccelAmplitude* clone() const override;
    AccelAmplitude* reverse() const override;

protected:
    float amplitudeAt(float time) const override;
};

// Fades from full strength to nothing.
class DeccelAmplitude : public AmplitudeAction {
public:
    static DeccelAmplitude* create(Action* action, float duration);
    DeccelAmplitude* clone() const override;
    DeccelAmplitude* reverse() const override;

protected:
    float amplitudeAt(float time) const override;
};

// Switches a grid node's active grid off (which re-applies the director's projection).
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();
    void startWithTarget(Node* target) override;
    StopGrid* clone() const override;
    StopGrid* reverse() const override;

protected:
    StopGrid() = default;
    NodeGrid* _gridNodeTarget = nullptr;  // not retained
};

// Lets the next `times` grid actions of the same grid size take over the node's active grid.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);
    // Always true.
    [[nodiscard]] bool initWithTimes(int times);
    void startWithTarget(Node* target) override;
    ReuseGrid* clone() const override;
    ReuseGrid* reverse() const override;

protected:
    ReuseGrid() = default;
    NodeGrid* _gridNodeTarget = nullptr;  // not retained
    int _times = 0;
};

}  // namespace tern
