/*
 * Renders a node into a texture and then draws that texture through a mesh whose points effects
 * can move. The init chain checks the size, stores texture and rectangle, and lets the subclass
 * build its arrays in calculateVertexPoints. Per frame, beforeDraw redirects drawing into the
 * texture; afterDraw ends that and runs beforeBlit, blit and afterBlit. Grid3D shares corners
 * between neighbouring cells, so its surface stays joined, while TiledGrid3D gives each tile four
 * corners of its own, so tiles can part. Both keep a current and a rest copy of the positions.
 */
#include "tern/action/Grid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ternUtils.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Grabber.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Camera.h"

namespace tern {

namespace {

bool isWholeNonNegative(float value) { return value >= 0 && value == std::floor(value); }

// Whole numbers of at least one cell each way; NaN and infinity fail both tests.
bool isUsableGridSize(const Size& size) {
    return size.width >= 1 && size.height >= 1 && size.width == std::floor(size.width) &&
           size.height == std::floor(size.height);
}

// Client-side arrays are read only while no buffer object is bound to the targets.
void unbindBuffers() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Picks the initWithSize overload that matches the arguments. On failure the delete runs the
// destructor, which releases a texture already retained. The result is autoreleased, so a caller
// that keeps it must retain it.
template <class GridType, class... Args>
GridType* createGrid(Args&&... args) {
    auto* grid = new GridType();
    if (grid && grid->initWithSize(std::forward<Args>(args)...)) {
        grid->autorelease();
        return grid;
    }
    delete grid;
    return nullptr;
}

}  // namespace

// GridBase

GridBase::~GridBase() {
    TN_SAFE_RELEASE(_texture);
    TN_SAFE_RELEASE(_grabber);
}

bool GridBase::initWithSize(const Size& gridSize) { return initWithSize(gridSize, Rect::ZERO); }

bool GridBase::initWithSize(const Size& gridSize, const Rect& rect) {
    const Size winSize = Director::getInstance()->getWinSizeInPixels();
    // Without a window there is nothing to size the texture by (and a 0 x 0 texture is refused).
    if (!(winSize.width >= 1 && winSize.height >= 1)) {
        log("tern: Grid: window of %g x %g pixels has no area; grid not created", winSize.width, winSize.height);
        return false;
    }
    // Rounded up to powers of two: a 1000 x 600 window gets a 1024 x 1024 texture. A result of 0
    // or less means the rounding left the int range.
    const int potWide = tnNextPOT(int(winSize.width));
    const int potHigh = tnNextPOT(int(winSize.height));
    if (potWide <= 0 || potHigh <= 0) {
        log("tern: Grid: window of %g x %g pixels is too large for a texture", winSize.width, winSize.height);
        return false;
    }
    // Four bytes per RGBA8888 pixel, multiplied as size_t so that large sides do not overflow int.
    // The zeroed block makes the texture start out transparent.
    const size_t length = size_t(potWide) * size_t(potHigh) * 4;
    void* data = std::calloc(length, 1);
    if (!data) {
        log("tern: Grid: not enough memory.");
        return false;
    }

    auto* texture = new Texture2D();
    const bool uploaded = texture && texture->initWithData(data, ssize_t(length), Texture2D::PixelFormat::RGBA8888,
                                                           potWide, potHigh, Size(float(potWide), float(potHigh)));
    std::free(data);
    if (!uploaded) {
        log("tern: Grid: error creating texture");
        TN_SAFE_RELEASE(texture);
        return false;
    }
    const bool result = initWithSize(gridSize, texture, false, rect);
    // Drops the reference from new. On success the grid holds its own from initGridState; after a
    // refusal this frees the texture.
    texture->release();
    return result;
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped) {
    return initWithSize(gridSize, texture, flipped, Rect::ZERO);
}

// The order matters: the grabber needs _texture, and calculateVertexPoints reads the texture,
// rectangle, step and flip flag that initGridState stores. That last call is virtual and builds
// the subclass's mesh.
bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect) {
    if (!initGridState(gridSize, texture, flipped, rect)) return false;

    bool result = true;
    _grabber = new Grabber();
    if (_grabber)
        _grabber->grab(_texture);
    else
        result = false;

    _shader = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
    calculateVertexPoints();
    return result;
}

// All checks come before the first assignment, so a refused call leaves the grid's fields as they
// were.
bool GridBase::initGridState(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect) {
    if (!isUsableGridSize(gridSize)) {
        log("tern: Grid: grid size %g x %g is not a whole number of cells each way; grid not created", gridSize.width,
            gridSize.height);
        return false;
    }
    // The limit depends on how the subclass lays out its points. An infinite size is turned away
    // here too, since its product exceeds either limit.
    if (!fitsIndexRange(gridSize)) {
        log("tern: Grid: grid size %g x %g needs more points than 16-bit indices reach; grid not created",
            gridSize.width, gridSize.height);
        return false;
    }
    if (!texture || texture->getPixelsWide() < 1 || texture->getPixelsHigh() < 1) {
        log("tern: Grid: no texture with pixels to draw into; grid not created");
        return false;
    }

    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;
    // Retained before the old one is released, so that passing the texture already held cannot
    // destroy it in between.
    texture->retain();
    TN_SAFE_RELEASE(_texture);
    _texture = texture;
    _isTextureFlipped = flipped;

    // An all-zero rectangle stands for the whole texture; the overloads without a rectangle pass
    // Rect::ZERO for this.
    const bool zeroRect = rect.origin.x == 0 && rect.origin.y == 0 && rect.size.width == 0 && rect.size.height == 0;
    if (zeroRect) {
        const Size size = _texture->getContentSize();
        _gridRect.setRect(0, 0, size.width, size.height);
    } else {
        _gridRect = rect;
    }
    // The size of one cell: a rectangle 1024 wide with 16 columns gives a step of 64.
    _step.x = _gridRect.size.width / _gridSize.width;
    _step.y = _gridRect.size.height / _gridSize.height;
    return true;
}

// The float product is exact, because fitsIndexRange keeps it far below 2^24.
size_t GridBase::cellCount() const { return size_t(_gridSize.width * _gridSize.height); }

void GridBase::setActive(bool active) {
    _active = active;
    if (!active) {
        Director* director = Director::getInstance();
        director->setProjection(director->getProjection());
    }
}

// Rebuilding the mesh also returns moved points to their rest places, so an unchanged flag returns
// early and keeps the current shape.
void GridBase::setTextureFlipped(bool flipped) {
    if (_isTextureFlipped == flipped) return;
    _isTextureFlipped = flipped;
    calculateVertexPoints();
}

void GridBase::set2DProjection() {
    Director* director = Director::getInstance();
    const Size size = director->getWinSizeInPixels();
    // No window, no picture: an orthographic matrix over nothing is undefined.
    if (!(size.width > 0 && size.height > 0)) return;
    // The stack top is reset first; otherwise the orthographic matrix would be combined with the
    // projection in use. One unit then equals one window pixel, with the origin at the bottom
    // left.
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    Mat4 orthoMatrix;
    Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1, 1, &orthoMatrix);
    director->multiplyMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthoMatrix);
    director->loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    GL::setProjectionMatrixDirty();
}

void GridBase::beforeDraw() {
    Director* director = Director::getInstance();
    // Read before set2DProjection replaces the matrices; afterDraw hands it back, so the two calls
    // must come in pairs.
    _directorProjection = director->getProjection();
    set2DProjection();
    const Size size = director->getWinSizeInPixels();
    // The viewport is as large as the window, not the texture: with 1000 x 600 in a 1024 x 1024
    // texture, the strips at the right and top stay unused.
    glViewport(0, 0, GLsizei(size.width), GLsizei(size.height));
    if (_grabber) _grabber->beforeRender(_texture);
}

void GridBase::afterDraw(Node* target) {
    (void)target;
    // Rendering into the texture must end before blit samples it; OpenGL leaves reading a texture
    // that is also the render target undefined.
    if (_grabber) _grabber->afterRender(_texture);

    Director* director = Director::getInstance();
    // The mesh is drawn with the director's projection, not the flat one of beforeDraw, so it has
    // to be back before blit.
    director->setProjection(_directorProjection);
    director->setViewport();
    const experimental::Viewport& vp = Camera::getDefaultViewport();
    glViewport(GLint(vp._left), GLint(vp._bottom), GLsizei(vp._width), GLsizei(vp._height));

    GL::bindTexture2D(_texture->getName());
    beforeBlit();
    blit();
    afterBlit();
}

void GridBase::blit() { TN_ASSERT(false, "Subclass should implement it."); }

void GridBase::reuse() { TN_ASSERT(false, "Subclass should implement it!"); }

void GridBase::calculateVertexPoints() { TN_ASSERT(false, "Subclass should implement it."); }

// Grid3D

Grid3D* Grid3D::create(const Size& gridSize) { return createGrid<Grid3D>(gridSize); }

Grid3D* Grid3D::create(const Size& gridSize, const Rect& rect) { return createGrid<Grid3D>(gridSize, rect); }

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    return createGrid<Grid3D>(gridSize, texture, flipped);
}

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect) {
    return createGrid<Grid3D>(gridSize, texture, flipped, rect);
}

// Counts points, one more than cells each way: 255 x 255 cells need exactly 65536 and fit, 256 x
// 255 need 65792 and do not. Doubles keep rounding from letting a larger grid through.
bool Grid3D::fitsIndexRange(const Size& gridSize) const {
    return (double(gridSize.width) + 1) * (double(gridSize.height) + 1) <= 65536.0;
}

// Index of the point's x in the float arrays, or -1 outside the mesh. Points run column by column,
// height + 1 to a column: with 4 rows, (2, 3) gives (2 * 5 + 3) * 3 = 39. A position equal to the
// grid size is valid, being the far edge.
int64_t Grid3D::vertexOffset(const Vec2& pos) const {
    TN_ASSERT(isWholeNonNegative(pos.x) && isWholeNonNegative(pos.y), "Numbers must be integers");
    // Effects that outlive their grid (another action replaced it) must not write past the mesh.
    if (pos.x > _gridSize.width || pos.y > _gridSize.height) return -1;
    const int64_t offset = int64_t(pos.x * (_gridSize.height + 1) + pos.y) * 3;
    if (offset + 3 > int64_t(_vertices.size())) return -1;
    return offset;
}

Vec3 Grid3D::getVertex(const Vec2& pos) const {
    const int64_t i = vertexOffset(pos);
    if (i < 0) return Vec3::ZERO;
    return Vec3(_vertices[size_t(i)], _vertices[size_t(i) + 1], _vertices[size_t(i) + 2]);
}

// vertexOffset checks the bounds against _vertices only, so both arrays must keep the same length.
// Outside the mesh the result is zero, which a caller cannot tell from a real point at the origin.
Vec3 Grid3D::getOriginalVertex(const Vec2& pos) const {
    const int64_t i = vertexOffset(pos);
    if (i < 0) return Vec3::ZERO;
    return Vec3(_originalVertices[size_t(i)], _originalVertices[size_t(i) + 1], _originalVertices[size_t(i) + 2]);
}

// Changes only the current shape; the rest shape stays for effects that compute from it.
void Grid3D::setVertex(const Vec2& pos, const Vec3& vertex) {
    const int64_t i = vertexOffset(pos);
    if (i < 0) return;
    _vertices[size_t(i)] = vertex.x;
    _vertices[size_t(i) + 1] = vertex.y;
    _vertices[size_t(i) + 2] = vertex.z;
}

void Grid3D::calculateVertexPoints() {
    const float width = float(_texture->getPixelsWide());
    const float height = float(_texture->getPixelsHigh());
    const float imageH = _texture->getContentSizeInPixels().height;
    const int cols = int(_gridSize.width);
    const int rows = int(_gridSize.height);
    const size_t points = size_t((_gridSize.width + 1) * (_gridSize.height + 1));

    _vertices.assign(points * 3, 0.0f);
    _originalVertices.assign(points * 3, 0.0f);
    _texCoordinates.assign(points * 2, 0.0f);
    _indices.assign(size_t(cols) * size_t(rows) * 6, 0);

    // Must number points as vertexOffset does, or effects would move other points than those
    // drawn. The narrowing to 16 bits loses nothing within the limit of fitsIndexRange.
    auto pointIndex = [rows](int i, int j) { return uint16_t(i * (rows + 1) + j); };
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            // Cells are numbered row by row, unlike the points. This decides only the order in
            // which triangles are drawn, not which corners they use.
            const int cell = y * cols + x;
            const float x1 = _gridRect.origin.x + float(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = _gridRect.origin.y + float(y) * _step.y;
            const float y2 = y1 + _step.y;

            const uint16_t a = pointIndex(x, y);
            const uint16_t b = pointIndex(x + 1, y);
            const uint16_t c = pointIndex(x + 1, y + 1);
            const uint16_t d = pointIndex(x, y + 1);
            // Two triangles that share the diagonal from b to d and wind the same way.
            const uint16_t cellIndices[6] = {a, b, d, b, c, d};
            std::memcpy(&_indices[size_t(cell) * 6], cellIndices, sizeof(cellIndices));

            const uint16_t corners[4] = {a, b, c, d};
            const Vec2 positions[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
            // Inner points belong to four cells and are written once by each, with the position
            // and texture coordinate they share.
            for (int k = 0; k < 4; ++k) {
                const size_t p = corners[k];
                _vertices[p * 3] = positions[k].x;
                _vertices[p * 3 + 1] = positions[k].y;
                _vertices[p * 3 + 2] = 0;
                _texCoordinates[p * 2] = positions[k].x / width;
                // When flipped, the picture is read from its top edge down: with imageH 600 and
                // height 1024, y = 0 maps to 600 / 1024 instead of 0.
                _texCoordinates[p * 2 + 1] =
                    _isTextureFlipped ? (imageH - positions[k].y) / height : positions[k].y / height;
            }
        }
    }
    _originalVertices = _vertices;
}

// The arrays are handed to OpenGL from client memory on each call, so points moved since the last
// frame show without any upload step.
void Grid3D::blit() {
    if (!_shader || _indices.empty()) return;
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    _shader->use();
    _shader->setUniformsForBuiltins();
    unbindBuffers();
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _vertices.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoordinates.data());
    glDrawElements(GL_TRIANGLES, GLsizei(cellCount() * 6), GL_UNSIGNED_SHORT, _indices.data());
}

void Grid3D::beforeBlit() {
    if (!_needDepthTestForBlit) return;
    // The old test and write mask are saved before either is changed. Each OpenGL change is
    // repeated on _defaultState so that the renderer's record of the state agrees with it.
    _oldDepthTestValue = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLboolean depthWriteMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    _oldDepthWriteValue = depthWriteMask == GL_TRUE;
    TN_CHECK_GL_ERROR();
    glEnable(GL_DEPTH_TEST);
    if (RenderState::StateBlock::_defaultState) RenderState::StateBlock::_defaultState->setDepthTest(true);
    glDepthMask(GL_TRUE);
    if (RenderState::StateBlock::_defaultState) RenderState::StateBlock::_defaultState->setDepthWrite(true);
}

void Grid3D::afterBlit() {
    // _needDepthTestForBlit must keep its value from beforeBlit to here; switched on in between,
    // stale saved values would be applied, and switched off, the depth state would stay changed.
    if (!_needDepthTestForBlit) return;
    if (_oldDepthTestValue)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(_oldDepthWriteValue ? GL_TRUE : GL_FALSE);
    if (RenderState::StateBlock::_defaultState) {
        RenderState::StateBlock::_defaultState->setDepthTest(_oldDepthTestValue);
        RenderState::StateBlock::_defaultState->setDepthWrite(_oldDepthWriteValue);
    }
}

// Makes the shape the last effect left the new rest shape, so that the next effect builds on it.
// _reuseGrid counts how many more times this may happen.
void Grid3D::reuse() {
    if (_reuseGrid <= 0) return;
    _originalVertices = _vertices;
    --_reuseGrid;
}

// TiledGrid3D

TiledGrid3D* TiledGrid3D::create(const Size& gridSize) { return createGrid<TiledGrid3D>(gridSize); }

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, const Rect& rect) {
    return createGrid<TiledGrid3D>(gridSize, rect);
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped) {
    return createGrid<TiledGrid3D>(gridSize, texture, flipped);
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect) {
    return createGrid<TiledGrid3D>(gridSize, texture, flipped, rect);
}

// Each tile has four points of its own, so 16384 tiles use all 65536 indices: 128 x 128 fits, 129
// x 128 does not.
bool TiledGrid3D::fitsIndexRange(const Size& gridSize) const {
    return double(gridSize.width) * double(gridSize.height) <= 16384.0;
}

// Twelve floats per tile, column by column: with 4 rows, (2, 3) gives (4 * 2 + 3) * 12 = 132.
// Unlike vertexOffset, a position equal to the grid size is outside, since tiles are counted and
// not their edges.
int64_t TiledGrid3D::tileOffset(const Vec2& pos) const {
    TN_ASSERT(isWholeNonNegative(pos.x) && isWholeNonNegative(pos.y), "Numbers must be integers");
    if (pos.x >= _gridSize.width || pos.y >= _gridSize.height) return -1;
    const int64_t offset = int64_t(_gridSize.height * pos.x + pos.y) * 12;
    if (offset + 12 > int64_t(_vertices.size())) return -1;
    return offset;
}

Quad3 TiledGrid3D::getTile(const Vec2& pos) const {
    Quad3 quad;
    const int64_t i = tileOffset(pos);
    // The raw copy relies on Quad3 being twelve packed floats in the corner order that
    // calculateVertexPoints writes. Outside the grid the quad stays as constructed.
    if (i >= 0) std::memcpy(static_cast<void*>(&quad), &_vertices[size_t(i)], sizeof(quad));
    return quad;
}

Quad3 TiledGrid3D::getOriginalTile(const Vec2& pos) const {
    Quad3 quad;
    const int64_t i = tileOffset(pos);
    if (i >= 0) std::memcpy(static_cast<void*>(&quad), &_originalVertices[size_t(i)], sizeof(quad));
    return quad;
}

// Only the positions change; the texture coordinates stay, so a moved tile carries its piece of
// the picture along.
void TiledGrid3D::setTile(const Vec2& pos, const Quad3& coords) {
    const int64_t i = tileOffset(pos);
    if (i >= 0) std::memcpy(&_vertices[size_t(i)], &coords, sizeof(coords));
}

void TiledGrid3D::calculateVertexPoints() {
    const float width = float(_texture->getPixelsWide());
    const float height = float(_texture->getPixelsHigh());
    const float imageH = _texture->getContentSizeInPixels().height;
    const size_t tiles = cellCount();
    const int cols = int(_gridSize.width);
    const int rows = int(_gridSize.height);

    _vertices.assign(tiles * 12, 0.0f);
    _originalVertices.assign(tiles * 12, 0.0f);
    _texCoordinates.assign(tiles * 8, 0.0f);
    _indices.assign(tiles * 6, 0);

    // Counts in the same column-major order as tileOffset, so the loops must stay nested this way
    // round.
    size_t t = 0;
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y, ++t) {
            const float x1 = _gridRect.origin.x + float(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = _gridRect.origin.y + float(y) * _step.y;
            const float y2 = y1 + _step.y;
            // Bottom left, bottom right, top left, top right; the texture coordinates and indices
            // below follow the same order.
            const float corners[12] = {x1, y1, 0, x2, y1, 0, x1, y2, 0, x2, y2, 0};
            std::memcpy(&_vertices[t * 12], corners, sizeof(corners));

            const float vb = _isTextureFlipped ? imageH - y1 : y1;
            const float vt = _isTextureFlipped ? imageH - y2 : y2;
            const float uv[8] = {x1 / width, vb / height, x2 / width, vb / height,
                                 x1 / width, vt / height, x2 / width, vt / height};
            std::memcpy(&_texCoordinates[t * 8], uv, sizeof(uv));
        }
    }
    for (size_t i = 0; i < tiles; ++i) {
        const uint16_t base = uint16_t(i * 4);
        // Tile 2 gets 8, 9, 10 and 9, 10, 11. The two triangles wind in opposite directions, so
        // with face culling on, half of each tile would be missing.
        const uint16_t tileIndices[6] = {
            base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3)};
        std::memcpy(&_indices[i * 6], tileIndices, sizeof(tileIndices));
    }
    _originalVertices = _vertices;
}

void TiledGrid3D::blit() {
    if (!_shader || _indices.empty()) return;
    const size_t tiles = cellCount();
    _shader->use();
    _shader->setUniformsForBuiltins();
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    unbindBuffers();
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _vertices.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoordinates.data());
    glDrawElements(GL_TRIANGLES, GLsizei(tiles * 6), GL_UNSIGNED_SHORT, _indices.data());
    // The mesh is drawn directly and not through a render command, so its batch and its six
    // indices per tile are added to the statistics by hand.
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(int64_t(tiles * 6));
    }
}

// The tiles' current places become their rest places, from which getOriginalTile then answers for
// the next effect.
void TiledGrid3D::reuse() {
    if (_reuseGrid <= 0) return;
    _originalVertices = _vertices;
    --_reuseGrid;
}

}  // namespace tern
