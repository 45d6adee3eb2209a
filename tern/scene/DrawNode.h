#pragma once
// tern::DrawNode, a node that keeps vector shapes (dots, segments, polygons, circles, curves, lines and
// points) as retained vertex arrays and draws them every frame with at most three draw calls: filled
// triangles, GL points and GL lines. Shapes are appended by the draw operations and stay until clear.
//
// Vertex colours are not premultiplied; the shaders premultiply them. A vertex's texture coordinate is
// a shape coordinate, not a texture look-up: the triangle and line program keeps a fragment only where
// its length is at most 1, so (0, 0) draws solid and a quad with corners at (±1, ±1) draws a disc.
// Point vertices carry their size in pixels as (size, 0).
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tern/math/ternTypes.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/scene/Node.h"

namespace tern {

class GLProgramState;
class PointArray;

class DrawNode : public Node {
public:
    // Vertices reserved by init in each array.
    static constexpr int INITIAL_TRIANGLE_CAPACITY = 512;
    static constexpr int INITIAL_POINT_CAPACITY = 64;
    static constexpr int INITIAL_LINE_CAPACITY = 256;

    // Autoreleased node whose line width starts (and is reset by clear) at lineWidth pixels; null when
    // init fails.
    static DrawNode* create(int defaultLineWidth = 2);

    explicit DrawNode(int lineWidth = 2);
    ~DrawNode() override;

    // Sets up the three arrays and their GL buffers; needs the GL context. Always true.
    bool init() override;

    // Points: one vertex each, size in pixels (1 when not given).
    void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color);
    void drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize, const Color4F& color);

    // Lines, drawn at the line width.
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    // One line per pair of neighbours, and from the last point back to the first when closed. No points
    // draw nothing.
    void drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    // Angle in radians; the circle is sampled into segments lines, plus one to the centre when asked.
    // Zero segments draw nothing.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    const Color4F& color);
    // Curves sampled into segments lines; zero segments draw nothing.
    void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                        const Color4F& color);
    void drawQuadraticBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments,
                             const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         unsigned int segments, const Color4F& color);
    // The spline through the control points, sampled into segments lines. No control points or zero
    // segments draw nothing.
    void drawCardinalSpline(const std::vector<Vec2>& controlPoints, float tension, unsigned int segments,
                            const Color4F& color);
    // The same with the points of the array (not retained); a null array draws nothing.
    void drawCardinalSpline(const PointArray* controlPoints, float tension, unsigned int segments,
                            const Color4F& color);
    // The cardinal spline of tension 0.5.
    void drawCatmullRom(const std::vector<Vec2>& controlPoints, unsigned int segments, const Color4F& color);
    void drawCatmullRom(const PointArray* controlPoints, unsigned int segments, const Color4F& color);

    // Filled shapes, as triangles.
    // A disc of the radius (two triangles whose corners carry (±1, ±1)).
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A band of half-width radius from one point to the other with round caps.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A fan from the first vertex, and, when the border has width and alpha, a mitred border of
    // half-width borderWidth on both sides of every edge. A negative count is a programming error;
    // fewer than two vertices draw nothing.
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Zero segments draw nothing.
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);

    // Empties the three arrays (keeping their storage) and restores the default line width.
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Used by all three draws.
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    // Pixels.
    void setLineWidth(int lineWidth) { _lineWidth = lineWidth; }
    float getLineWidth() const { return float(_lineWidth); }

    // Files one command per non-empty array: triangles, then points, then lines.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Run by the renderer; each draws one array.
    virtual void onDraw(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLLine(const Mat4& transform, uint32_t flags);
    virtual void onDrawGLPoint(const Mat4& transform, uint32_t flags);

    // Make room for count more vertices in the triangle, point or line array: the capacity grows by the
    // larger of itself and count. A negative count is a programming error. False (one log line, the
    // array and its contents unchanged) when the storage cannot grow; the caller then drops its shape.
    [[nodiscard]] bool ensureCapacity(int count);
    [[nodiscard]] bool ensureCapacityGLPoint(int count);
    [[nodiscard]] bool ensureCapacityGLLine(int count);

    // The arrays as appended since the last clear; capacities in vertices.
    const V2F_C4B_T2F* getTriangleVertices() const { return _buffer; }
    int getTriangleVertexCount() const { return _bufferCount; }
    int getTriangleCapacity() const { return _bufferCapacity; }
    const V2F_C4B_T2F* getPointVertices() const { return _bufferGLPoint; }
    int getPointVertexCount() const { return _bufferCountGLPoint; }
    int getPointCapacity() const { return _bufferCapacityGLPoint; }
    const V2F_C4B_T2F* getLineVertices() const { return _bufferGLLine; }
    int getLineVertexCount() const { return _bufferCountGLLine; }
    int getLineCapacity() const { return _bufferCapacityGLLine; }

protected:
    // The GL half of init: the program state and one buffer (and vertex array object when shareable)
    // per array, filled from the storage.
    virtual void setupGL();
    // realloc; a subclass may refuse to show what happens when memory runs out.
    virtual void* reallocStorage(void* storage, size_t bytes);

    // Room for count more vertices in one array; see ensureCapacity.
    bool growArray(V2F_C4B_T2F** storage, int* capacity, int used, int count, const char* what);
    // Appends vertices to the triangle, point or line array (after growing it), marking it dirty.
    bool appendTriangles(const V2F_C4B_T2F* vertices, int count);
    bool appendPoints(const V2F_C4B_T2F* vertices, int count);
    bool appendLines(const V2F_C4B_T2F* vertices, int count);
    // Binds buffer, uploads the whole storage when dirty, and sets up the attribute pointers when there
    // is no vertex array object.
    void bindArray(uint32_t vao, uint32_t vbo, const V2F_C4B_T2F* storage, int capacity, bool* dirty);

    uint32_t _vao = 0;
    uint32_t _vbo = 0;
    uint32_t _vaoGLPoint = 0;
    uint32_t _vboGLPoint = 0;
    uint32_t _vaoGLLine = 0;
    uint32_t _vboGLLine = 0;

    int _bufferCapacity = 0;  // vertices
    int _bufferCount = 0;
    V2F_C4B_T2F* _buffer = nullptr;  // owned, malloc'ed
    int _bufferCapacityGLPoint = 0;
    int _bufferCountGLPoint = 0;
    V2F_C4B_T2F* _bufferGLPoint = nullptr;
    Color4F _pointColor;
    int _pointSize = 0;
    int _bufferCapacityGLLine = 0;
    int _bufferCountGLLine = 0;
    V2F_C4B_T2F* _bufferGLLine = nullptr;

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    CustomCommand _customCommand;
    CustomCommand _customCommandGLPoint;
    CustomCommand _customCommandGLLine;
    bool _dirty = false;
    bool _dirtyGLPoint = false;
    bool _dirtyGLLine = false;

    int _lineWidth = 2;
    int _defaultLineWidth = 2;
};

}  // namespace tern
