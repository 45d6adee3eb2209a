/*
 * Runs grid effects on a NodeGrid, together with the actions that scale, stop or chain them. A
 * starting GridAction either continues on the active grid left for reuse or installs a new one
 * from the virtual getGrid; the vertex and tile accessors then look the grid up on the node at
 * each call. The amplitude wrappers drive an inner interval action and set its amplitude rate
 * ahead of each update. StopGrid and ReuseGrid do their work at start, on the grid the node holds
 * at that moment. That grid is the shared state, so the order of actions in a sequence matters.
 */
#include "tern/action/ActionGrid.h"

#include <cmath>
#include <new>

#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/NodeGrid.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"

namespace tern {

namespace {

// A grid action on anything but a NodeGrid has nothing to work on: logged, then the action idles.
NodeGrid* asGridNode(Node* target) {
    // The cast also gives null for a null target, but that case is not logged.
    auto* node = dynamic_cast<NodeGrid*>(target);
    if (node == nullptr && target != nullptr)
        log("tern: GridActions can only used on NodeGrid; the action leaves the node unchanged");
    return node;
}

}  // namespace

// GridAction

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    // The effects size their arrays and divide by the grid size: anything but whole cells is refused.
    // No grid has more than 65536 points (16-bit indices), which also bounds the effects' arrays.
    const bool whole = gridSize.width >= 1 && gridSize.height >= 1 && gridSize.width == std::floor(gridSize.width) &&
                       gridSize.height == std::floor(gridSize.height);
    // A grid has one more point than cells each way: 255 x 255 cells make 256 * 256 = 65536 points
    // and pass, while 256 x 255 make 65792 and are refused. NaN fails the comparisons with 1, and
    // infinity fails the limit.
    if (!whole || (double(gridSize.width) + 1) * (double(gridSize.height) + 1) > 65536.0) {
        log("tern: GridAction: grid size %g x %g is not whole cells each way within 65536 points; action not "
            "created",
            gridSize.width, gridSize.height);
        return false;
    }
    if (!ActionInterval::initWithDuration(duration)) return false;
    _gridSize = gridSize;
    return true;
}

// Subclasses supply the grid. Null is a legal answer for startWithTarget, which then leaves the
// node without a grid.
GridBase* GridAction::getGrid() {
    TN_ASSERT(false, "Subclass should implement this method!");
    return nullptr;
}

// Accepts whatever grid exists; the subclasses narrow this to the type their accessors can write
// to.
bool GridAction::isGridOfMyKind(const GridBase* grid) const { return grid != nullptr; }

GridAction* GridAction::clone() const { detail::refuseAction(""); }

// Plays a clone backwards, so it works only for subclasses that override clone.
ActionInterval* GridAction::reverse() const { return ReverseTime::create(clone()); }

void GridAction::cacheTargetAsGridNode() { _gridNodeTarget = asGridNode(_target); }

void GridAction::startWithTarget(Node* target) {
    // Must come first: cacheTargetAsGridNode reads the _target set here.
    ActionInterval::startWithTarget(target);
    cacheTargetAsGridNode();
    if (_gridNodeTarget == nullptr) return;

    GridBase* current = _gridNodeTarget->getGrid();
    if (current && current->getReuseGrid() > 0) {
        // Exact comparison: grid sizes are whole numbers.
        if (current->isActive() && current->getGridSize().width == _gridSize.width &&
            current->getGridSize().height == _gridSize.height && isGridOfMyKind(current)) {
            // getGrid is not called on this path, so the effect carries on with the mesh already
            // on the node.
            current->reuse();
            return;
        }
        // Taking over a switched-off grid, one of another size or another kind would draw or write
        // outside its mesh: a fresh grid replaces it.
        log("tern: GridAction: Invalid grid parameters! The grid left for reuse is replaced by a new one");
    }

    // Built while the old grid is still in place. The old one is switched off before setGrid,
    // because the node may then drop its reference and current must not be used afterwards.
    GridBase* newGrid = getGrid();
    if (current && current->isActive()) current->setActive(false);
    _gridNodeTarget->setGrid(newGrid);
    if (newGrid) newGrid->setActive(true);
}

// Grid3DAction

GridBase* Grid3DAction::getGrid() {
    return _gridNodeTarget ? Grid3D::create(_gridSize, _gridNodeTarget->getGridRect()) : nullptr;
}

Grid3DAction* Grid3DAction::clone() const { detail::refuseAction(""); }

// The same cast as in currentGrid, so a grid accepted for reuse is one that setVertex can reach.
bool Grid3DAction::isGridOfMyKind(const GridBase* grid) const { return dynamic_cast<const Grid3D*>(grid) != nullptr; }

// Looked up at each call and not stored, since another action can replace the node's grid while
// this one is active. The result is null if the new grid is of another kind.
Grid3D* Grid3DAction::currentGrid() const {
    return _gridNodeTarget ? dynamic_cast<Grid3D*>(_gridNodeTarget->getGrid()) : nullptr;
}

Vec3 Grid3DAction::getVertex(const Vec2& position) const {
    Grid3D* grid = currentGrid();
    return grid ? grid->getVertex(position) : Vec3::ZERO;
}

Vec3 Grid3DAction::getOriginalVertex(const Vec2& position) const {
    Grid3D* grid = currentGrid();
    return grid ? grid->getOriginalVertex(position) : Vec3::ZERO;
}

// Without a matching grid the write is dropped, just as the getters return zero values, so an
// effect can run its loops without checking.
void Grid3DAction::setVertex(const Vec2& position, const Vec3& vertex) {
    if (Grid3D* grid = currentGrid()) grid->setVertex(position, vertex);
}

Rect Grid3DAction::getGridRect() const {
    Grid3D* grid = currentGrid();
    return grid ? grid->getGridRect() : Rect::ZERO;
}

// TiledGrid3DAction

GridBase* TiledGrid3DAction::getGrid() {
    return _gridNodeTarget ? TiledGrid3D::create(_gridSize, _gridNodeTarget->getGridRect()) : nullptr;
}

TiledGrid3DAction* TiledGrid3DAction::clone() const { detail::refuseAction(""); }

bool TiledGrid3DAction::isGridOfMyKind(const GridBase* grid) const {
    return dynamic_cast<const TiledGrid3D*>(grid) != nullptr;
}

// Follows the rule of Grid3DAction::currentGrid for tiled grids: null before the start, on a wrong
// target or on another kind of grid.
TiledGrid3D* TiledGrid3DAction::currentGrid() const {
    return _gridNodeTarget ? dynamic_cast<TiledGrid3D*>(_gridNodeTarget->getGrid()) : nullptr;
}

Quad3 TiledGrid3DAction::getTile(const Vec2& position) const {
    TiledGrid3D* grid = currentGrid();
    return grid ? grid->getTile(position) : Quad3();
}

Quad3 TiledGrid3DAction::getOriginalTile(const Vec2& position) const {
    TiledGrid3D* grid = currentGrid();
    return grid ? grid->getOriginalTile(position) : Quad3();
}

void TiledGrid3DAction::setTile(const Vec2& position, const Quad3& coords) {
    if (TiledGrid3D* grid = currentGrid()) grid->setTile(position, coords);
}

// Amplitude modifiers

AmplitudeAction::~AmplitudeAction() { TN_SAFE_RELEASE(_other); }

bool AmplitudeAction::initWithAction(Action* action, float duration) {
    // Null fails the cast as well, so one test covers both a missing action and one that is not an
    // interval action.
    auto* inner = dynamic_cast<ActionInterval*>(action);
    if (inner == nullptr) {
        log("tern: AmplitudeAction: the wrapped action must be an interval action; action not created");
        return false;
    }
    // The wrapper's duration replaces the inner's: a 2 second effect in a 5 second wrapper gets
    // update(0.5) after 2.5 seconds.
    if (!ActionInterval::initWithDuration(duration)) return false;
    // The rate is the exponent in amplitudeAt, so 1 makes the amplitude change linearly.
    _rate = 1.0f;
    inner->retain();
    TN_SAFE_RELEASE(_other);
    _other = inner;
    return true;
}

void AmplitudeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _other->startWithTarget(target);
}

void AmplitudeAction::stop() {
    // The inner action is never handed to the manager: it stops with its wrapper.
    _other->stop();
    ActionInterval::stop();
}

void AmplitudeAction::update(float time) {
    // Set before the update, so the inner action draws this step with this step's amplitude.
    _other->setAmplitudeRate(amplitudeAt(time));
    _other->update(time);
}

AccelDeccelAmplitude* AccelDeccelAmplitude::create(Action* action, float duration) {
    auto* ret = new AccelDeccelAmplitude();
    return autoreleasedOrNull(ret, ret && ret->initWithAction(action, duration));
}

AccelDeccelAmplitude* AccelDeccelAmplitude::clone() const { return create(_other->clone(), _duration); }

// The amplitude curve is symmetric in time, so the reversed effect can use it unchanged.
AccelDeccelAmplitude* AccelDeccelAmplitude::reverse() const { return create(_other->reverse(), _duration); }

float AccelDeccelAmplitude::amplitudeAt(float time) const {
    // Rises to 1 at half time and falls back: time 0.25 gives f = 0.5, and time 0.75 gives 1.5,
    // folded to 0.5. With rate 2 both become 0.25.
    float f = time * 2;
    if (f > 1) f = 1 - (f - 1);
    return powf(f, _rate);
}

AccelAmplitude* AccelAmplitude::create(Action* action, float duration) {
    auto* ret = new AccelAmplitude();
    return autoreleasedOrNull(ret, ret && ret->initWithAction(action, duration));
}

AccelAmplitude* AccelAmplitude::clone() const { return create(_other->clone(), _duration); }

AccelAmplitude* AccelAmplitude::reverse() const { return create(_other->reverse(), _duration); }

// Grows from 0 to 1; with rate 2, half time gives 0.25. A rate of 0 holds the amplitude at 1
// throughout, as powf(0, 0) is 1.
float AccelAmplitude::amplitudeAt(float time) const { return powf(time, _rate); }

DeccelAmplitude* DeccelAmplitude::create(Action* action, float duration) {
    auto* ret = new DeccelAmplitude();
    return autoreleasedOrNull(ret, ret && ret->initWithAction(action, duration));
}

DeccelAmplitude* DeccelAmplitude::clone() const { return create(_other->clone(), _duration); }

DeccelAmplitude* DeccelAmplitude::reverse() const { return create(_other->reverse(), _duration); }

// Falls from 1 to 0; with rate 2, time 0.25 gives 0.75 squared, 0.5625.
float DeccelAmplitude::amplitudeAt(float time) const { return powf(1 - time, _rate); }

// StopGrid

StopGrid* StopGrid::create() { return autoreleasedOrNull(new StopGrid(), true); }

void StopGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    _gridNodeTarget = asGridNode(target);
    if (_gridNodeTarget == nullptr) return;
    GridBase* grid = _gridNodeTarget->getGrid();
    // The grid is switched off but stays on the node. A later GridAction replaces it even if its
    // reuse count is above 0, because only an active grid is taken over.
    if (grid && grid->isActive()) grid->setActive(false);
}

StopGrid* StopGrid::clone() const { return StopGrid::create(); }

StopGrid* StopGrid::reverse() const { return clone(); }

// ReuseGrid

ReuseGrid* ReuseGrid::create(int times) {
    auto* ret = new ReuseGrid();
    return autoreleasedOrNull(ret, ret && ret->initWithTimes(times));
}

bool ReuseGrid::initWithTimes(int times) {
    _times = times;
    return true;
}

void ReuseGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    _gridNodeTarget = asGridNode(target);
    if (_gridNodeTarget == nullptr) return;
    GridBase* grid = _gridNodeTarget->getGrid();
    // Adds to the count, so a grid at 1 with _times of 2 ends at 3. This has to run while the
    // previous effect's grid is still active; after a StopGrid it changes nothing.
    if (grid && grid->isActive()) grid->setReuseGrid(grid->getReuseGrid() + _times);
}

ReuseGrid* ReuseGrid::clone() const { return ReuseGrid::create(_times); }

ReuseGrid* ReuseGrid::reverse() const { return clone(); }

}  // namespace tern
