/*
 * Immediate-mode drawing of points, lines, outlines and filled fans in one flat colour: a shape is
 * turned into 2D positions and sent to GL during the call, with nothing kept for the next frame.
 * The draw functions end in drawVertices, which fetches the shared program on first use, sets its
 * uniforms, points GL at the caller's memory and reports the draw to the renderer. Colour and
 * point size are file-wide state, so a setter affects later draws until it is called again. The
 * calls need a current GL context.
 */
#include "tern/scene/DrawPrimitives.h"

#include <cmath>
#include <vector>

#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/PointArray.h"

namespace tern::DrawPrimitives {
namespace {

GLProgram* s_shader = nullptr;  // retained
GLint s_colorLocation = -1;
GLint s_pointSizeLocation = -1;
// Used by the draws that take no colour argument; free leaves it and the point size as they are.
Color4F s_color(1.0f, 1.0f, 1.0f, 1.0f);
float s_pointSize = 1.0f;
bool s_initialized = false;

// Does its work once. When the cache has no program the flag stays false, so draws are skipped and
// the next one tries again; after free the next draw fetches the program afresh.
void lazyInit() {
    if (s_initialized) return;
    s_shader = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (s_shader == nullptr) return;
    // Keeps the program alive while the static pointer refers to it; free gives this reference
    // back.
    s_shader->retain();
    s_colorLocation = s_shader->getUniformLocation("u_color");
    TN_CHECK_GL_ERROR();
    s_pointSizeLocation = s_shader->getUniformLocation("u_pointSize");
    TN_CHECK_GL_ERROR();
    s_initialized = true;
}

// Draws 2D positions from client memory with the shared program and counts the draw.
void drawVertices(GLenum mode, const Vec2* vertices, unsigned int count, const Color4F& color, bool points) {
    lazyInit();
    if (!s_initialized || count == 0) return;
    s_shader->use();
    s_shader->setUniformsForBuiltins();
    // Passes the address of r as four consecutive floats, so Color4F must keep r, g, b and a
    // adjacent and in that order.
    s_shader->setUniformLocationWith4fv(s_colorLocation, &color.r, 1);
    if (points) s_shader->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // Client arrays need no vertex array object and no buffer bound.
    GL::bindVAO(0);
    // With a buffer bound, GL would take the pointer below as an offset into that buffer instead
    // of a memory address.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    static_assert(sizeof(Vec2) == 2 * sizeof(float), "positions are read as two packed floats");
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    // GL reads the client memory during this call, so callers may pass arrays that live on their
    // stack.
    glDrawArrays(mode, 0, GLsizei(count));
    if (Renderer* renderer = RendererEnvironment::get()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(count);
    }
}

void drawVertices(GLenum mode, const Vec2* vertices, unsigned int count) {
    drawVertices(mode, vertices, count, s_color, false);
}

// segments + 1 points round the outline (the last repeats the first), then the centre.
std::vector<Vec2> circleVertices(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                                 float scaleY) {
    // The cast widens the count before the addition, so a huge segments value cannot wrap to a
    // tiny vector where size_t is wider.
    std::vector<Vec2> vertices(size_t(segments) + 2);
    const float step = 6.2831855f / float(segments);
    for (unsigned int i = 0; i <= segments; ++i) {
        // The angle only moves the starting point along the outline: scaling is applied after the
        // rotation, so an ellipse keeps its axes along x and y. With radius 10, angle 0, 4
        // segments, unit scale and centre (0, 0), the points are about (10, 0), (0, 10), (-10, 0),
        // (0, -10), (10, 0).
        const float r = float(i) * step + angle;
        vertices[i] = Vec2(radius * std::cos(r) * scaleX + center.x, radius * std::sin(r) * scaleY + center.y);
    }
    vertices[segments + 1] = center;
    return vertices;
}

}  // namespace

void init() { lazyInit(); }

void free() {
    if (s_shader) s_shader->release();
    s_shader = nullptr;
    s_colorLocation = -1;
    s_pointSizeLocation = -1;
    s_initialized = false;
}

void setDrawColor4F(float r, float g, float b, float a) { s_color = Color4F(r, g, b, a); }

void setDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    s_color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// The scale factor is applied here, not at draw time: size 4 at factor 2 stores 8, and a later
// change of factor leaves that 8 in place.
void setPointSize(float size) { s_pointSize = size * GLEnvironment::get()->getContentScaleFactor(); }

void drawPoint(const Vec2& point) { drawVertices(GL_POINTS, &point, 1, s_color, true); }

void drawPoints(const Vec2* points, unsigned int numberOfPoints) {
    drawVertices(GL_POINTS, points, numberOfPoints, s_color, true);
}

void drawLine(const Vec2& origin, const Vec2& destination) {
    const Vec2 vertices[2] = {origin, destination};
    drawVertices(GL_LINES, vertices, 2);
}

// Four separate lines, so one rectangle counts as 4 batches and 8 vertices.
void drawRect(const Vec2& origin, const Vec2& destination) {
    drawLine(Vec2(origin.x, origin.y), Vec2(destination.x, origin.y));
    drawLine(Vec2(destination.x, origin.y), Vec2(destination.x, destination.y));
    drawLine(Vec2(destination.x, destination.y), Vec2(origin.x, destination.y));
    drawLine(Vec2(origin.x, destination.y), Vec2(origin.x, origin.y));
}

void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 vertices[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(vertices, 4, color);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon) {
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints);
}

// The fan pivots on the first vertex, so the fill matches the outline only if every part of it is
// visible from that vertex, as in any convex polygon.
void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, const Color4F& color) {
    drawVertices(GL_TRIANGLE_FAN, vertices, numberOfPoints, color, false);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool lineToCenter, float scaleX,
                float scaleY) {
    const std::vector<Vec2> vertices = circleVertices(center, radius, angle, segments, scaleX, scaleY);
    // The centre is the last entry, so counting one vertex more extends the strip from the closing
    // point to the centre.
    drawVertices(GL_LINE_STRIP, vertices.data(), lineToCenter ? segments + 2 : segments + 1);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool lineToCenter) {
    drawCircle(center, radius, angle, segments, lineToCenter, 1.0f, 1.0f);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX, float scaleY) {
    const std::vector<Vec2> vertices = circleVertices(center, radius, angle, segments, scaleX, scaleY);
    // Leaves the centre out; the fan pivots on the first rim point, which is enough for a convex
    // shape.
    drawVertices(GL_TRIANGLE_FAN, vertices.data(), segments + 1);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f);
}

// Evaluates the curve at equal steps of t. From (0, 0) by control (10, 20) to (20, 0) with 2
// segments it gives (0, 0), (10, 10), (20, 0).
void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments) {
    std::vector<Vec2> vertices(size_t(segments) + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const float u = 1.0f - t;
        vertices[i] = Vec2(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                           u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
        t += 1.0f / float(segments);
    }
    // Set directly rather than computed, so rounding gathered in t cannot move the end point.
    vertices[segments] = destination;
    drawVertices(GL_LINE_STRIP, vertices.data(), segments + 1);
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments) {
    std::vector<Vec2> vertices(size_t(segments) + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const float u = 1.0f - t;
        // The Bernstein weights, which sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and
        // 0.125.
        const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
        vertices[i] = Vec2(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                           a * origin.y + b * control1.y + c * control2.y + d * destination.y);
        t += 1.0f / float(segments);
    }
    vertices[segments] = destination;
    drawVertices(GL_LINE_STRIP, vertices.data(), segments + 1);
}

void drawCardinalSpline(PointArray* config, float tension, unsigned int segments) {
    if (config == nullptr) return;
    std::vector<Vec2> points;
    points.reserve(size_t(config->count()));
    for (ptrdiff_t i = 0; i < config->count(); ++i) points.push_back(config->getControlPointAtIndex(i));
    const std::vector<Vec2> vertices = tnCardinalSplinePoints(points, tension, segments);
    if (vertices.empty()) return;
    // Reads segments + 1 vertices, so a non-empty result of tnCardinalSplinePoints must hold at
    // least that many.
    drawVertices(GL_LINE_STRIP, vertices.data(), segments + 1);
}

void drawCatmullRom(PointArray* points, unsigned int segments) { drawCardinalSpline(points, 0.5f, segments); }

}  // namespace tern::DrawPrimitives
