/*
 * Collects simple shapes as vertices in three growing arrays, for triangles, lines and points, and
 * draws each array with one GL call. The shape methods only write to memory, count what they wrote
 * and mark the array dirty. When the node is drawn, it queues one command for each array that is
 * not empty; when the renderer runs that command, a dirty array is uploaded and then drawn. Shapes
 * stay from frame to frame until clear is called. An array that cannot grow drops the new shape
 * and keeps the earlier ones.
 */
#include "tern/scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/PointArray.h"

namespace tern {

// The texture coordinate of polygon fills: solid.
const Vec2 v2fzero(0.0f, 0.0f);

namespace {

constexpr const char* kSourceName = "2d/TNDrawNode";
// Position, colour and texture coordinate are interleaved, so the step between vertices is the
// whole struct.
constexpr GLsizei kStride = sizeof(V2F_C4B_T2F);
constexpr float kTwoPi = 6.2831855f;

inline Vec2 v2f(float x, float y) { return Vec2(x, y); }
inline Vec2 v2fadd(const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); }
inline Vec2 v2fsub(const Vec2& a, const Vec2& b) { return Vec2(a.x - b.x, a.y - b.y); }
inline Vec2 v2fmult(const Vec2& v, float s) { return Vec2(v.x * s, v.y * s); }
inline Vec2 v2fneg(const Vec2& v) { return Vec2(-v.x, -v.y); }
// A quarter turn counter-clockwise.
inline Vec2 v2fperp(const Vec2& v) { return Vec2(-v.y, v.x); }
// A zero vector stays zero.
inline Vec2 v2fnormalize(const Vec2& v) {
    Vec2 r = v;
    r.normalize();
    return r;
}
inline float v2fdot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
// The shape coordinate (u, v) = (x, y).
inline Tex2F tex(const Vec2& v) { return Tex2F(v.x, v.y); }

inline V2F_C4B_T2F vertex(const Vec2& position, const Color4B& color, const Tex2F& texCoord = Tex2F()) {
    V2F_C4B_T2F v;
    v.position = position;
    v.color = color;
    v.texCoord = texCoord;
    return v;
}

// The offsets refer to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so bind that
// buffer first. Colour bytes are normalised: 255 reaches the shader as 1.0.
void setVertexLayout() {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, color)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoord)));
}

// Adds one batch and the given vertices to the renderer's statistics; without a renderer nothing
// is counted.
void countDraw(int vertices) {
    if (Renderer* renderer = RendererEnvironment::get()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(vertices);
    }
}

}  // namespace

// Returns an autoreleased node, so the caller must retain it or add it to a parent to keep it. If
// init fails, the destructor copes with arrays that were only partly allocated, because free
// accepts null.
DrawNode* DrawNode::create(int defaultLineWidth) {
    auto* node = new DrawNode(defaultLineWidth);
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::DrawNode(int lineWidth) : _lineWidth(lineWidth), _defaultLineWidth(lineWidth) {}

DrawNode::~DrawNode() {
    // The arrays come from realloc, so they must go back through free and not delete.
    free(_buffer);
    free(_bufferGLPoint);
    free(_bufferGLLine);
    _buffer = _bufferGLPoint = _bufferGLLine = nullptr;

    // Names are only ever made with a context; a node that never had one touches no GL here.
    for (uint32_t* vbo : {&_vbo, &_vboGLLine, &_vboGLPoint}) {
        if (*vbo) glDeleteBuffers(1, vbo);
        *vbo = 0;
    }
    if (_vao || _vaoGLLine || _vaoGLPoint) {
        // The binding is cleared through the GL state cache before the names are deleted, so that
        // a deleted name is not left bound.
        GL::bindVAO(0);
        for (uint32_t* vao : {&_vao, &_vaoGLLine, &_vaoGLPoint}) {
            if (*vao) glDeleteVertexArrays(1, vao);
            *vao = 0;
        }
    }
}

// The arrays must exist before setupGL, which uploads them at their full capacity. The dirty flags
// start out true, so the first draw of each array uploads it again with the real vertices.
bool DrawNode::init() {
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // A fresh node's arrays are empty, so these grow them to exactly the initial capacities.
    if (!ensureCapacity(INITIAL_TRIANGLE_CAPACITY) || !ensureCapacityGLPoint(INITIAL_POINT_CAPACITY) ||
        !ensureCapacityGLLine(INITIAL_LINE_CAPACITY))
        return false;
    setupGL();
    _dirty = _dirtyGLPoint = _dirtyGLLine = true;
    return true;
}

// Creates one vertex buffer for each array and, where vertex array objects are supported, one of
// those as well. Growth later replaces a buffer's contents but never its name, so the layout
// recorded here stays valid for the life of the node.
void DrawNode::setupGL() {
    // Drawn with the node's program state: "ShaderPositionLengthTextureColor"'s shared one.
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));

    struct Array {
        uint32_t* vao;
        uint32_t* vbo;
        const V2F_C4B_T2F* storage;
        int capacity;
    };
    const Array arrays[] = {
        {&_vao, &_vbo, _buffer, _bufferCapacity},
        {&_vaoGLLine, &_vboGLLine, _bufferGLLine, _bufferCapacityGLLine},
        {&_vaoGLPoint, &_vboGLPoint, _bufferGLPoint, _bufferCapacityGLPoint},
    };
    const bool useVAO = GLEnvironment::get()->supportsShareableVAO();
    for (const Array& array : arrays) {
        if (useVAO) {
            glGenVertexArrays(1, array.vao);
            GL::bindVAO(*array.vao);
        }
        glGenBuffers(1, array.vbo);
        // Must precede setVertexLayout, because a vertex array object records the buffer that is
        // bound when each attribute pointer is set.
        glBindBuffer(GL_ARRAY_BUFFER, *array.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(V2F_C4B_T2F)) * array.capacity, array.storage, GL_STREAM_DRAW);
        if (useVAO) {
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
            glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
            setVertexLayout();
        }
    }
    if (useVAO) GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    checkGLError(kSourceName, "init", __LINE__);
}

// Acts as malloc when storage is null, which is how a fresh array gets its first block. Moving the
// block copies raw bytes, so the vertex type has to stay trivially copyable.
void* DrawNode::reallocStorage(void* storage, size_t bytes) { return realloc(storage, bytes); }

// Makes room for count more vertices after the used ones, at least doubling the capacity. With
// capacity 256 and 250 used, adding 10 grows it to 512, and adding 600 grows it to 856. As used
// never exceeds capacity, the result always fits the request. On false neither the pointer nor the
// capacity has changed.
bool DrawNode::growArray(V2F_C4B_T2F** storage, int* capacity, int used, int count, const char* what) {
    TN_ASSERT(count >= 0, "capacity must be >= 0");
    // The sum is made in 64 bits, so it cannot overflow int.
    if (int64_t(used) + count <= *capacity) return true;

    const int64_t newCapacity = int64_t(*capacity) + std::max(int64_t(*capacity), int64_t(count));
    void* grown = nullptr;
    // A capacity too large for int skips the allocation and leaves grown null, taking the same
    // path as a failed realloc.
    if (newCapacity <= std::numeric_limits<int>::max())
        grown = reallocStorage(*storage, size_t(newCapacity) * sizeof(V2F_C4B_T2F));
    if (!grown) {
        // realloc leaves the old block alone when it fails: the array keeps what it had.
        log("tern: DrawNode: cannot grow the %s array to %lld vertices; the shape is dropped", what,
            static_cast<long long>(newCapacity));
        return false;
    }
    *storage = static_cast<V2F_C4B_T2F*>(grown);
    *capacity = int(newCapacity);
    return true;
}

// The count is what will be added, not the total wanted. A successful call may move the array, so
// take pointers into it only afterwards.
bool DrawNode::ensureCapacity(int count) {
    return growArray(&_buffer, &_bufferCapacity, _bufferCount, count, "triangle");
}

bool DrawNode::ensureCapacityGLPoint(int count) {
    return growArray(&_bufferGLPoint, &_bufferCapacityGLPoint, _bufferCountGLPoint, count, "point");
}

bool DrawNode::ensureCapacityGLLine(int count) {
    return growArray(&_bufferGLLine, &_bufferCapacityGLLine, _bufferCountGLLine, count, "line");
}

// The source must not lie inside _buffer, which growth may move before the copy. On false the
// array, its count and its dirty flag are as they were.
bool DrawNode::appendTriangles(const V2F_C4B_T2F* vertices, int count) {
    if (!ensureCapacity(count)) return false;
    // A count of zero skips memcpy, so vertices may then be null.
    if (count > 0) memcpy(_buffer + _bufferCount, vertices, sizeof(V2F_C4B_T2F) * size_t(count));
    _bufferCount += count;
    _dirty = true;
    return true;
}

bool DrawNode::appendPoints(const V2F_C4B_T2F* vertices, int count) {
    if (!ensureCapacityGLPoint(count)) return false;
    if (count > 0) memcpy(_bufferGLPoint + _bufferCountGLPoint, vertices, sizeof(V2F_C4B_T2F) * size_t(count));
    _bufferCountGLPoint += count;
    _dirtyGLPoint = true;
    return true;
}

bool DrawNode::appendLines(const V2F_C4B_T2F* vertices, int count) {
    if (!ensureCapacityGLLine(count)) return false;
    if (count > 0) memcpy(_bufferGLLine + _bufferCountGLLine, vertices, sizeof(V2F_C4B_T2F) * size_t(count));
    _bufferCountGLLine += count;
    _dirtyGLLine = true;
    return true;
}

// Forgets the shapes but keeps the memory and its capacity, so refilling the node needs no new
// allocation up to that size. The line width also returns to the one given at construction.
void DrawNode::clear() {
    _bufferCount = 0;
    _dirty = true;
    _bufferCountGLLine = 0;
    _dirtyGLLine = true;
    _bufferCountGLPoint = 0;
    _dirtyGLPoint = true;
    _lineWidth = _defaultLineWidth;
}

// Only queues work. The renderer receives pointers to commands that are members of this node, and
// the callbacks capture this, so the node must live until the commands have run. The transform is
// captured by value, while the vertices and counts are read when the callback executes. Fills are
// queued before points, and points before lines.
void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_bufferCount) {
        _customCommand.init(_globalZOrder, transform, flags);
        _customCommand.drawCallback = [this, transform, flags] { onDraw(transform, flags); };
        renderer->addCommand(&_customCommand);
    }
    if (_bufferCountGLPoint) {
        _customCommandGLPoint.init(_globalZOrder, transform, flags);
        _customCommandGLPoint.drawCallback = [this, transform, flags] { onDrawGLPoint(transform, flags); };
        renderer->addCommand(&_customCommandGLPoint);
    }
    if (_bufferCountGLLine) {
        _customCommandGLLine.init(_globalZOrder, transform, flags);
        _customCommandGLLine.drawCallback = [this, transform, flags] { onDrawGLLine(transform, flags); };
        renderer->addCommand(&_customCommandGLLine);
    }
}

// Prepares one array for drawing: uploads it if it changed since the last upload, then makes its
// attributes current. An unchanged array costs no upload.
void DrawNode::bindArray(uint32_t vao, uint32_t vbo, const V2F_C4B_T2F* storage, int capacity, bool* dirty) {
    if (*dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Uploads the whole capacity, not just the used part, which also resizes the GL buffer
        // after the array has grown.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(V2F_C4B_T2F)) * capacity, storage, GL_STREAM_DRAW);
        *dirty = false;
    }
    if (vao) {
        GL::bindVAO(vao);
    } else {
        // Without a vertex array object nothing remembers the layout, so the attributes are
        // enabled and pointed at the buffer on each draw.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        setVertexLayout();
    }
}

// Fills use the node's own program state, so setting another one on the node changes them; lines
// and points fetch their programs by name and are unaffected.
void DrawNode::onDraw(const Mat4& transform, uint32_t) {
    if (_glProgramState) _glProgramState->apply(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    bindArray(_vao, _vbo, _buffer, _bufferCapacity, &_dirty);
    glDrawArrays(GL_TRIANGLES, 0, _bufferCount);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (_vao) GL::bindVAO(0);
    countDraw(_bufferCount);
    checkGLError(kSourceName, "onDraw", __LINE__);
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t) {
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    // Returning before bindArray leaves the dirty flag set, so the upload still happens on the
    // first draw that finds the program.
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    bindArray(_vaoGLLine, _vboGLLine, _bufferGLLine, _bufferCapacityGLLine, &_dirtyGLLine);
    // The width belongs to the node and is read at draw time, so it applies to all of its lines,
    // including those added before it was changed.
    glLineWidth(GLfloat(_lineWidth));
    glDrawArrays(GL_LINES, 0, _bufferCountGLLine);
    if (_vaoGLLine) GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    countDraw(_bufferCountGLLine);
    checkGLError(kSourceName, "onDrawGLLine", __LINE__);
}

// Each point carries its size in the first texture coordinate, as written by drawPoint and
// drawPoints, so points of different sizes share a single draw call.
void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t) {
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    bindArray(_vaoGLPoint, _vboGLPoint, _bufferGLPoint, _bufferCapacityGLPoint, &_dirtyGLPoint);
    glDrawArrays(GL_POINTS, 0, _bufferCountGLPoint);
    if (_vaoGLPoint) GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    countDraw(_bufferCountGLPoint);
    checkGLError(kSourceName, "onDrawGLPoint", __LINE__);
}

// Shapes. Each operation that writes vertices grows its array once by exactly what it writes; the
// composite ones go through the operations they call.

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color) {
    const V2F_C4B_T2F point = vertex(position, Color4B(color), Tex2F(pointSize, 0));
    appendPoints(&point, 1);
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color) {
    drawPoints(position, numberOfPoints, 1.0f, color);
}

// Writes straight into the grown array, without a temporary copy, so the whole batch is either
// added or dropped.
void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color) {
    if (numberOfPoints == 0) return;
    // Checked before the cast, because a larger value would not survive the conversion to int.
    if (numberOfPoints > unsigned(std::numeric_limits<int>::max())) {
        log("tern: DrawNode: %u points are more than an array can hold; dropped", numberOfPoints);
        return;
    }
    const int count = int(numberOfPoints);
    if (!ensureCapacityGLPoint(count)) return;
    const Color4B color4B(color);
    // Computed after ensureCapacityGLPoint, which may have moved the array.
    V2F_C4B_T2F* out = _bufferGLPoint + _bufferCountGLPoint;
    for (int i = 0; i < count; ++i) out[i] = vertex(position[i], color4B, Tex2F(pointSize, 0));
    _bufferCountGLPoint += count;
    _dirtyGLPoint = true;
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Color4B color4B(color);
    const V2F_C4B_T2F line[2] = {vertex(origin, color4B), vertex(destination, color4B)};
    appendLines(line, 2);
}

// The two points are opposite corners, in either order. Each side is a separate drawLine, eight
// vertices in all, so when memory runs out the sides are dropped one at a time and not as a whole.
void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    drawLine(Vec2(origin.x, origin.y), Vec2(destination.x, origin.y), color);
    drawLine(Vec2(destination.x, origin.y), Vec2(destination.x, destination.y), color);
    drawLine(Vec2(destination.x, destination.y), Vec2(origin.x, destination.y), color);
    drawLine(Vec2(origin.x, destination.y), Vec2(origin.x, origin.y), color);
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color) {
    drawLine(p1, p2, color);
    drawLine(p2, p3, color);
    drawLine(p3, p4, color);
    drawLine(p4, p1, color);
}

// Writes each edge as its own pair of vertices, because the array is drawn as GL_LINES and may
// hold unrelated shapes next to each other. Four points give 6 vertices when open and 8 when
// closed. A single point gives none when open, and a line from the point to itself when closed.
void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color) {
    // No points would make the open count negative.
    if (numberOfPoints == 0) return;
    // Widened to 64 bits before doubling, so the comparison below sees the true count.
    const int64_t vertexCount = closePolygon ? 2 * int64_t(numberOfPoints) : 2 * (int64_t(numberOfPoints) - 1);
    if (vertexCount > std::numeric_limits<int>::max()) {
        log("tern: DrawNode: a polyline of %u points is more than an array can hold; dropped", numberOfPoints);
        return;
    }
    if (!ensureCapacityGLLine(int(vertexCount))) return;

    const Color4B color4B(color);
    V2F_C4B_T2F* out = _bufferGLLine + _bufferCountGLLine;
    for (unsigned int i = 0; i + 1 < numberOfPoints; ++i) {
        *out++ = vertex(poli[i], color4B);
        *out++ = vertex(poli[i + 1], color4B);
    }
    if (closePolygon) {
        *out++ = vertex(poli[numberOfPoints - 1], color4B);
        *out++ = vertex(poli[0], color4B);
    }
    _bufferCountGLLine += int(vertexCount);
    _dirtyGLLine = true;
}

// Builds an outline, or an ellipse when the two scales differ, starting at angle, in radians. The
// rim has segments + 1 points, the last repeating the first one full turn later. With 4 segments
// that makes 5 points and 10 line vertices, or 6 points and 12 vertices with the centre.
void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          float scaleX, float scaleY, const Color4F& color) {
    // Zero segments would divide the turn by zero.
    if (segments == 0) return;
    const size_t points = size_t(segments) + 2;
    std::unique_ptr<Vec2[]> vertices(new (std::nothrow) Vec2[points]);
    if (!vertices) return;

    const float coef = kTwoPi / float(segments);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float rads = float(i) * coef + angle;
        vertices[i] = v2f(radius * cosf(rads) * scaleX + center.x, radius * sinf(rads) * scaleY + center.y);
    }
    unsigned int count = segments + 1;
    if (drawLineToCenter) {
        // As the last point of a closed polyline, the centre gets a line from the end of the rim
        // and another back to its start. Those two coincide, so one radius is seen.
        vertices[segments + 1] = center;
        ++count;
    }
    drawPoly(vertices.get(), count, true, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                          const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

// Samples the curve at equal steps of t and joins the samples with an open polyline. From (0, 0)
// to (20, 0) with control (10, 20) and 2 segments, the middle sample at t = 0.5 is (10, 10).
void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                              const Color4F& color) {
    if (segments == 0) return;
    std::unique_ptr<Vec2[]> vertices(new (std::nothrow) Vec2[size_t(segments) + 1]);
    if (!vertices) return;

    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        vertices[i].x = powf(1 - t, 2) * origin.x + 2.0f * (1 - t) * t * control.x + t * t * destination.x;
        vertices[i].y = powf(1 - t, 2) * origin.y + 2.0f * (1 - t) * t * control.y + t * t * destination.y;
        t += 1.0f / float(segments);
    }
    // The end point is stored exactly, since adding 1 / segments repeatedly gathers rounding error
    // and might miss it.
    vertices[segments] = destination;
    drawPoly(vertices.get(), segments + 1, false, color);
}

void DrawNode::drawQuadraticBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                                   unsigned int segments, const Color4F& color) {
    drawQuadBezier(origin, control, destination, segments, color);
}

// Works like drawQuadBezier with two control points. At t = 0.5 the four points weigh 1/8, 3/8,
// 3/8 and 1/8.
void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                               unsigned int segments, const Color4F& color) {
    if (segments == 0) return;
    std::unique_ptr<Vec2[]> vertices(new (std::nothrow) Vec2[size_t(segments) + 1]);
    if (!vertices) return;

    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        vertices[i].x = powf(1 - t, 3) * origin.x + 3.0f * powf(1 - t, 2) * t * control1.x +
                        3.0f * (1 - t) * t * t * control2.x + t * t * t * destination.x;
        vertices[i].y = powf(1 - t, 3) * origin.y + 3.0f * powf(1 - t, 2) * t * control1.y +
                        3.0f * (1 - t) * t * t * control2.y + t * t * t * destination.y;
        t += 1.0f / float(segments);
    }
    vertices[segments] = destination;
    drawPoly(vertices.get(), segments + 1, false, color);
}

void DrawNode::drawCardinalSpline(const std::vector<Vec2>& controlPoints, float tension, unsigned int segments,
                                  const Color4F& color) {
    const std::vector<Vec2> vertices = tnCardinalSplinePoints(controlPoints, tension, segments);
    if (vertices.empty()) return;
    // Reads segments + 1 points, so tnCardinalSplinePoints must return at least that many whenever
    // its result is not empty.
    drawPoly(vertices.data(), segments + 1, false, color);
}

// Copies the control points into a vector for the overload above; a null array draws nothing.
void DrawNode::drawCardinalSpline(const PointArray* controlPoints, float tension, unsigned int segments,
                                  const Color4F& color) {
    if (!controlPoints) return;
    std::vector<Vec2> points;
    points.reserve(size_t(controlPoints->count()));
    for (ptrdiff_t i = 0; i < controlPoints->count(); ++i) points.push_back(controlPoints->getControlPointAtIndex(i));
    drawCardinalSpline(points, tension, segments, color);
}

// A Catmull-Rom spline is the cardinal spline with tension 0.5.
void DrawNode::drawCatmullRom(const std::vector<Vec2>& controlPoints, unsigned int segments, const Color4F& color) {
    drawCardinalSpline(controlPoints, 0.5f, segments, color);
}

void DrawNode::drawCatmullRom(const PointArray* controlPoints, unsigned int segments, const Color4F& color) {
    drawCardinalSpline(controlPoints, 0.5f, segments, color);
}

// Draws a square of side 2 * radius as two triangles sharing the diagonal a-c. The shape
// coordinate runs from -1 to 1 across it, so its length is the distance from pos in radii: 1 in
// the middle of a side, about 1.41 at a corner.
void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    const Color4B color4B(color);
    const V2F_C4B_T2F a = vertex(Vec2(pos.x - radius, pos.y - radius), color4B, Tex2F(-1.0f, -1.0f));
    const V2F_C4B_T2F b = vertex(Vec2(pos.x - radius, pos.y + radius), color4B, Tex2F(-1.0f, 1.0f));
    const V2F_C4B_T2F c = vertex(Vec2(pos.x + radius, pos.y + radius), color4B, Tex2F(1.0f, 1.0f));
    const V2F_C4B_T2F d = vertex(Vec2(pos.x + radius, pos.y - radius), color4B, Tex2F(1.0f, -1.0f));
    const V2F_C4B_T2F triangles[6] = {a, b, c, a, c, d};
    appendTriangles(triangles, 6);
}

// Builds a thick line with caps from six triangles: two for the cap at b, two for the body, two
// for the cap at a. From (0, 0) to (10, 0) with radius 1, n is (0, 1) and t is (-1, 0). The body
// then spans v4 (0, -1) to v3 (10, 1), and the caps reach out to v0 (11, -1) and v7 (-1, 1). When
// both ends coincide, n and t are zero and all the triangles collapse to a point.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    const Color4B color4B(color);
    const Vec2 a = from;
    const Vec2 b = to;
    const Vec2 n = v2fnormalize(v2fperp(v2fsub(b, a)));
    const Vec2 t = v2fperp(n);  // from b back towards a
    const Vec2 nw = v2fmult(n, radius);
    const Vec2 tw = v2fmult(t, radius);

    const Vec2 v0 = v2fsub(b, v2fadd(nw, tw));
    const Vec2 v1 = v2fadd(b, v2fsub(nw, tw));
    const Vec2 v2 = v2fsub(b, nw);
    const Vec2 v3 = v2fadd(b, nw);
    const Vec2 v4 = v2fsub(a, nw);
    const Vec2 v5 = v2fadd(a, nw);
    const Vec2 v6 = v2fsub(a, v2fsub(nw, tw));
    const Vec2 v7 = v2fadd(a, v2fadd(nw, tw));

    // Cap corners carry their offset from the nearer end divided by the radius, which rounds the caps.
    const V2F_C4B_T2F triangles[18] = {
        vertex(v0, color4B, tex(v2fneg(v2fadd(n, t)))),
        vertex(v1, color4B, tex(v2fsub(n, t))),
        vertex(v2, color4B, tex(v2fneg(n))),

        vertex(v3, color4B, tex(n)),
        vertex(v1, color4B, tex(v2fsub(n, t))),
        vertex(v2, color4B, tex(v2fneg(n))),

        vertex(v3, color4B, tex(n)),
        vertex(v4, color4B, tex(v2fneg(n))),
        vertex(v2, color4B, tex(v2fneg(n))),

        vertex(v3, color4B, tex(n)),
        vertex(v4, color4B, tex(v2fneg(n))),
        vertex(v5, color4B, tex(n)),

        vertex(v6, color4B, tex(v2fsub(t, n))),
        vertex(v4, color4B, tex(v2fneg(n))),
        vertex(v5, color4B, tex(n)),

        vertex(v6, color4B, tex(v2fsub(t, n))),
        vertex(v7, color4B, tex(v2fadd(n, t))),
        vertex(v5, color4B, tex(n)),
    };
    appendTriangles(triangles, 18);
}

// Fills the polygon as a fan around its first vertex, which suits convex outlines, and then adds a
// border of two triangles per edge. A bordered square takes 2 + 8 = 10 triangles, matching 3 * 4 -
// 2, so 30 vertices. Two vertices give no fill, only a possible border.
void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    TN_ASSERT(count >= 0, "invalid count value");
    // Fewer than two vertices leave no room for the fan, and a border would write past what was grown.
    if (count < 2) return;

    // A border needs both a visible colour and a positive width; otherwise only the fill is
    // counted and written.
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    const int64_t triangleCount = outline ? 3 * int64_t(count) - 2 : int64_t(count) - 2;
    const int64_t vertexCount = 3 * triangleCount;
    if (vertexCount > std::numeric_limits<int>::max()) {
        log("tern: DrawNode: a polygon of %d vertices is more than an array can hold; dropped", count);
        return;
    }
    std::unique_ptr<Vec2[]> extrudeOffset;
    std::unique_ptr<Vec2[]> extrudeNormal;
    // These scratch arrays are allocated before the vertex array grows, so a failure here leaves
    // the node unchanged.
    if (outline) {
        extrudeOffset.reset(new (std::nothrow) Vec2[size_t(count)]);
        extrudeNormal.reset(new (std::nothrow) Vec2[size_t(count)]);
        if (!extrudeOffset || !extrudeNormal) return;
    }
    if (!ensureCapacity(int(vertexCount))) return;

    const Color4B fill(fillColor);
    // Taken after the growth, which may move the array. The cast relies on the triangle struct
    // being three vertices with nothing between them.
    V2F_C4B_T2F_Triangle* cursor = reinterpret_cast<V2F_C4B_T2F_Triangle*>(_buffer + _bufferCount);
    // For four vertices the fan is (0, 1, 2) and (0, 2, 3).
    for (int i = 0; i < count - 2; ++i) {
        *cursor++ = {vertex(verts[0], fill, tex(v2fzero)), vertex(verts[i + 1], fill, tex(v2fzero)),
                     vertex(verts[i + 2], fill, tex(v2fzero))};
    }

    if (outline) {
        // Per vertex: the mitre offset (length 1 along a straight run, sqrt 2 at a right angle) and the
        // normal of the edge leaving it.
        for (int i = 0; i < count; ++i) {
            // Adding count before the remainder keeps the index from going negative: for i = 0 it
            // gives the last vertex.
            const Vec2 v0 = verts[(i - 1 + count) % count];
            const Vec2 v1 = verts[i];
            const Vec2 v2 = verts[(i + 1) % count];
            const Vec2 n1 = v2fnormalize(v2fperp(v2fsub(v1, v0)));
            const Vec2 n2 = v2fnormalize(v2fperp(v2fsub(v2, v1)));
            // Dividing the sum of the normals by 1 + n1 · n2 keeps the border equally thick on
            // both edges that meet here. Sharper corners reach further out: at a 60 degree corner
            // the dot product is -0.5 and the offset has length 2.
            extrudeOffset[size_t(i)] = v2fmult(v2fadd(n1, n2), float(1.0 / (double(v2fdot(n1, n2)) + 1.0)));
            extrudeNormal[size_t(i)] = n2;
        }
        const Color4B border(borderColor);
        // The band extends borderWidth to each side of the edge, so a width of 2 covers 4 units,
        // and the winding of the polygon makes no difference to the area. Neighbouring edges use
        // the same offset at their common vertex, which closes the corner without a gap. Coming
        // after the fill in the array, the border is drawn over it.
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const Vec2 v0 = verts[i];
            const Vec2 v1 = verts[j];
            const Vec2 n0 = extrudeNormal[size_t(i)];
            const Vec2 offset0 = extrudeOffset[size_t(i)];
            const Vec2 offset1 = extrudeOffset[size_t(j)];
            const Vec2 inner0 = v2fsub(v0, v2fmult(offset0, borderWidth));
            const Vec2 inner1 = v2fsub(v1, v2fmult(offset1, borderWidth));
            const Vec2 outer0 = v2fadd(v0, v2fmult(offset0, borderWidth));
            const Vec2 outer1 = v2fadd(v1, v2fmult(offset1, borderWidth));
            *cursor++ = {vertex(inner0, border, tex(v2fneg(n0))), vertex(inner1, border, tex(v2fneg(n0))),
                         vertex(outer1, border, tex(n0))};
            *cursor++ = {vertex(inner0, border, tex(v2fneg(n0))), vertex(outer0, border, tex(n0)),
                         vertex(outer1, border, tex(n0))};
        }
    }
    // The count moves only once all triangles are written, and it must equal what the cursor
    // covered; a change to either loop has to change triangleCount too.
    _bufferCount += int(vertexCount);
    _dirty = true;
}

void DrawNode::drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color) {
    if (numberOfPoints > unsigned(std::numeric_limits<int>::max())) {
        log("tern: DrawNode: a polygon of %u vertices is more than an array can hold; dropped", numberOfPoints);
        return;
    }
    // A border width of zero switches the outline off whatever the border colour is.
    drawPolygon(poli, int(numberOfPoints), color, 0.0f, Color4F());
}

// Takes opposite corners and lists the four vertices around the rectangle, so that the fan does
// not cross itself.
void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 vertices[] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(vertices, 4, color);
}

// Unlike the outline version it makes exactly segments points and does not repeat the first, since
// a fan needs no closing point. Four segments give a square of two triangles; one or two segments
// fill nothing.
void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY, const Color4F& color) {
    if (segments == 0) return;
    std::unique_ptr<Vec2[]> vertices(new (std::nothrow) Vec2[segments]);
    if (!vertices) return;

    const float coef = kTwoPi / float(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        const float rads = float(i) * coef + angle;
        vertices[i] = v2f(radius * cosf(rads) * scaleX + center.x, radius * sinf(rads) * scaleY + center.y);
    }
    drawSolidPoly(vertices.get(), segments, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    const Color4B color4B(color);
    const V2F_C4B_T2F triangle[3] = {vertex(p1, color4B), vertex(p2, color4B), vertex(p3, color4B)};
    appendTriangles(triangle, 3);
}

}  // namespace tern
