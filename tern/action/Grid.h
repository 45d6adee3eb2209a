#pragma once
// Grids: an off-screen picture of a node's subtree and a mesh that draws that picture back. The subtree
// is rendered into the grid's own texture through a Grabber; the texture is then drawn through a mesh of
// cells whose corners grid effects move. Grid3D is one connected mesh of (W+1) x (H+1) points; a
// TiledGrid3D is W x H separate four-corner tiles that can move apart. A NodeGrid owns the grid it
// draws through; grid actions create and switch grids.
//
// Positions are in the grid rectangle's units (by default the texture's content size in points); a
// texture coordinate is a position divided by the texture's size in pixels. Main thread only.
#include <cstdint>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"
#include "tern/math/Vec3.h"
#include "tern/math/ternGeometry.h"
#include "tern/scene/Director.h"

namespace tern {

class GLProgram;
class Grabber;
class Node;
class Texture2D;

// One tile of a tiled grid: four corners bottom-left, bottom-right, top-left, top-right.
struct Quad3 {
    Vec3 bl;
    Vec3 br;
    Vec3 tl;
    Vec3 tr;
};
static_assert(sizeof(Quad3) == 12 * sizeof(float), "a Quad3 is copied as one tile's block of vertex floats");

class GridBase : public Ref {
public:
    ~GridBase() override;

    // The grid's own texture, sized to powers of two covering the window in pixels.
    [[nodiscard]] bool initWithSize(const Size& gridSize);
    [[nodiscard]] bool initWithSize(const Size& gridSize, const Rect& rect);
    [[nodiscard]] bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);
    // The texture is retained. A Rect::ZERO rect means the texture's whole content in points. False
    // (with a log line) for a grid size that is not whole numbers of at least 1 cell each way, more cells
    // than 16-bit indices reach, or a texture without pixels. Needs a GL context (the grabber).
    [[nodiscard]] bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    bool isActive() const { return _active; }
    // Switching off re-applies the director's projection, whether or not the grid was active.
    void setActive(bool active);

    // How many following grid actions may take this grid over instead of replacing it.
    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }

    // W cells across, H up.
    const Size& getGridSize() const { return _gridSize; }
    // The size of one cell.
    const Vec2& getStep() const { return _step; }
    const Rect& getGridRect() const { return _gridRect; }
    // Stores the rectangle only: the points keep the rectangle given at initialisation.
    void setGridRect(const Rect& rect) { _gridRect = rect; }
    Texture2D* getTexture() const { return _texture; }
    bool isTextureFlipped() const { return _isTextureFlipped; }
    // Recomputes the points (drawn and original back to rest) when the value changes.
    void setTextureFlipped(bool flipped);

    // Orthographic projection over the window in pixels, identity model-view.
    void set2DProjection();
    // Redirects the following drawing into the texture.
    void beforeDraw();
    // Ends the redirection, restores the director's projection and viewport, then draws the texture
    // through the mesh. The target is not used.
    void afterDraw(Node* target);

    virtual void beforeBlit() {}
    virtual void afterBlit() {}
    // Draws the texture through the mesh.
    virtual void blit();
    // When the reuse count is above 0: the drawn shape becomes the rest shape and the count drops by one.
    virtual void reuse();
    // Builds the mesh at rest from the grid size, rectangle and texture.
    virtual void calculateVertexPoints();

protected:
    GridBase() = default;

    // Steps of initialisation that need no GL: checks, state, texture, rectangle and step.
    [[nodiscard]] bool initGridState(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);
    // Whether the mesh of that many cells fits 16-bit indices.
    virtual bool fitsIndexRange(const Size& gridSize) const = 0;
    // Cells as a whole number (W x H truncated).
    size_t cellCount() const;

    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    Texture2D* _texture = nullptr;  // retained
    Vec2 _step;
    Grabber* _grabber = nullptr;  // owned
    bool _isTextureFlipped = false;
    GLProgram* _shader = nullptr;                                              // the program cache's, not retained
    Director::Projection _directorProjection = Director::Projection::DEFAULT;  // saved by beforeDraw
    Rect _gridRect;
};

// A connected mesh: point (i, j) has index i * (H + 1) + j (column by column), cell (x, y) index y * W + x.
class Grid3D : public GridBase {
public:
    // Autoreleased grids, or null when initialisation fails.
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, const Rect& rect);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    Grid3D() = default;
    ~Grid3D() override = default;

    // Point (pos.x, pos.y), both whole numbers from 0 (asserted). A point outside the mesh reads as zero
    // and is not written.
    Vec3 getVertex(const Vec2& pos) const;
    Vec3 getOriginalVertex(const Vec2& pos) const;
    void setVertex(const Vec2& pos, const Vec3& vertex);

    // Draw the mesh with depth test and depth writing on; off by default.
    void setNeedDepthTestForBlit(bool need) { _needDepthTestForBlit = need; }
    bool getNeedDepthTestForBlit() const { return _needDepthTestForBlit; }

    void beforeBlit() override;
    void afterBlit() override;
    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

protected:
    bool fitsIndexRange(const Size& gridSize) const override;
    // Float offset of the point's x, or -1 when it lies outside the mesh.
    int64_t vertexOffset(const Vec2& pos) const;

    std::vector<float> _texCoordinates;    // 2 per point
    std::vector<float> _vertices;          // 3 per point, what is drawn
    std::vector<float> _originalVertices;  // 3 per point, the rest shape
    std::vector<uint16_t> _indices;        // 6 per cell
    bool _needDepthTestForBlit = false;
    bool _oldDepthTestValue = false;
    bool _oldDepthWriteValue = false;
};

// Separate tiles: tile (x, y) has index x * H + y; its corners are vertices 4t .. 4t + 3 in Quad3 order.
class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, const Rect& rect);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    TiledGrid3D() = default;
    ~TiledGrid3D() override = default;

    // Tile (pos.x, pos.y), both whole numbers from 0 (asserted). A tile outside the grid reads as zero
    // and is not written.
    Quad3 getTile(const Vec2& pos) const;
    Quad3 getOriginalTile(const Vec2& pos) const;
    void setTile(const Vec2& pos, const Quad3& coords);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

protected:
    bool fitsIndexRange(const Size& gridSize) const override;
    // Float offset of the tile's first corner, or -1 when it lies outside the grid.
    int64_t tileOffset(const Vec2& pos) const;

    std::vector<float> _texCoordinates;    // 8 per tile
    std::vector<float> _vertices;          // 12 per tile
    std::vector<float> _originalVertices;  // 12 per tile
    std::vector<uint16_t> _indices;        // 6 per tile
};

}  // namespace tern
