/*
 * Queues one custom render command per draw and, when the renderer runs it, has the Box2D world
 * paint itself through GLESDebugDraw. The world's DebugDraw call comes back into the Draw methods
 * while onDraw has the layer's transform on the matrix stack. Those methods turn physics units
 * into points with scaled or circle and end in drawPrimitive, the one place that issues a GL draw
 * call. init has to run before the first onDraw, because it makes the drawer and hands it to the
 * world.
 */
#include "game/world/B2DebugDrawLayer.h"

#include <cmath>

#include <box2d/box2d.h>

#include "game/base/Angles.h"
#include "tern/base/Macros.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"

namespace {

constexpr const char* kDrawSource = "game/GLES-Render";
constexpr const char* kLayerSource = "game/B2DebugDrawLayer";
constexpr int kCircleSegments = 16;
// A full turn split over 16 segments, so 22.5 degrees in radians between neighbouring points.
constexpr float kCircleStep = 2.0f * angles::kPiF / float(kCircleSegments);

}  // namespace

GLESDebugDraw::GLESDebugDraw(float ratio) : _ratio(ratio) { initShader(); }

void GLESDebugDraw::initShader() {
    _program = tern::GLProgramCache::getInstance()->getGLProgram(tern::GLProgram::SHADER_NAME_POSITION_U_COLOR);
    // Without a program the location stays -1 and drawPrimitive returns before it touches GL.
    if (_program) _colorLocation = _program->getUniformLocation("u_color");
}

// Flattens the vertices to x, y, x, y: at a ratio of 32 the vertex (1.5, 2) becomes 48, 64. count
// must not be negative, since it is cast to size_t for the reserve; 0 gives an empty list, which
// drawPrimitive skips.
std::vector<float> GLESDebugDraw::scaled(const b2Vec2* vertices, int count) const {
    std::vector<float> points;
    points.reserve(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        points.push_back(vertices[i].x * _ratio);
        points.push_back(vertices[i].y * _ratio);
    }
    return points;
}

// Centre and radius are added in physics units and scaled together, so both follow the ratio. The
// points run from 0 to 337.5 degrees without repeating the first: a line loop closes itself, and a
// fan started on the rim still covers the whole convex shape.
std::vector<float> GLESDebugDraw::circle(const b2Vec2& center, float radius) const {
    std::vector<float> points;
    points.reserve(kCircleSegments * 2);
    float theta = 0.0f;
    for (int i = 0; i < kCircleSegments; ++i) {
        points.push_back((center.x + radius * std::cos(theta)) * _ratio);
        points.push_back((center.y + radius * std::sin(theta)) * _ratio);
        theta += kCircleStep;
    }
    return points;
}

void GLESDebugDraw::drawPrimitive(Primitive primitive, const std::vector<float>& points, float r, float g, float b,
                                  float a) {
    if (!_program || points.empty()) return;
    // The program must be in use before its uniforms are set, as GL writes uniforms to the current
    // program.
    _program->use();
    _program->setUniformsForBuiltins();
    _program->setUniformLocationWith4f(_colorLocation, r, g, b, a);
    // Client-side vertices: no vertex array object and no buffer may be bound.
    tern::GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    tern::GL::enableVertexAttribs(tern::GL::VERTEX_ATTRIB_FLAG_POSITION);
    // With no buffer bound, GL takes this as a plain memory address and reads it during
    // glDrawArrays, so points has to stay alive and unchanged until then.
    glVertexAttribPointer(tern::GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, points.data());
    GLenum mode = GL_LINE_LOOP;
    if (primitive == Primitive::TriangleFan) mode = GL_TRIANGLE_FAN;
    if (primitive == Primitive::Lines) mode = GL_LINES;
    if (primitive == Primitive::Points) mode = GL_POINTS;
    // Two floats make one vertex: a circle's 32 floats give a count of 16.
    GLsizei count = GLsizei(points.size() / 2);
    glDrawArrays(mode, 0, count);
    if (tern::Renderer* renderer = tern::RendererEnvironment::get()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(count);
    }
    tern::checkGLError(kDrawSource, "drawPrimitive", __LINE__);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    drawPrimitive(Primitive::LineLoop, scaled(vertices, vertexCount), color.r, color.g, color.b, 1.0f);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    std::vector<float> points = scaled(vertices, vertexCount);
    // The dimmer, half-transparent fill goes first so that the opaque outline of the same points
    // lies on top of it. A fan fills correctly because Box2D polygons are convex.
    drawPrimitive(Primitive::TriangleFan, points, color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f);
    drawPrimitive(Primitive::LineLoop, points, color.r, color.g, color.b, 1.0f);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    drawPrimitive(Primitive::LineLoop, circle(center, radius), color.r, color.g, color.b, 1.0f);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    std::vector<float> points = circle(center, radius);
    drawPrimitive(Primitive::TriangleFan, points, color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.5f);
    drawPrimitive(Primitive::LineLoop, points, color.r, color.g, color.b, 1.0f);
    // The spoke from the centre to the rim makes the body's rotation visible. Its end is still in
    // physics units, because DrawSegment does the scaling.
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    const b2Vec2 ends[2] = {p1, p2};
    drawPrimitive(Primitive::Lines, scaled(ends, 2), color.r, color.g, color.b, 1.0f);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    // Axis length in physics units, scaled later by DrawSegment: 12.8 points at a ratio of 32. X
    // is red and Y is green.
    constexpr float kAxisScale = 0.4f;
    DrawSegment(xf.p, xf.p + kAxisScale * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
    DrawSegment(xf.p, xf.p + kAxisScale * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float, const b2Color& color) {
    // The size argument is ignored, and the single point is passed as an array of one.
    drawPrimitive(Primitive::Points, scaled(&p, 1), color.r, color.g, color.b, 1.0f);
}

void GLESDebugDraw::DrawString(int, int, const char*, ...) {}

void GLESDebugDraw::DrawAABB(b2AABB* aabb, const b2Color& color) {
    // The corners go round the box from the lower left, so the line loop does not cross itself.
    const b2Vec2 corners[4] = {aabb->lowerBound, b2Vec2(aabb->upperBound.x, aabb->lowerBound.y), aabb->upperBound,
                               b2Vec2(aabb->lowerBound.x, aabb->upperBound.y)};
    drawPrimitive(Primitive::LineLoop, scaled(corners, 4), color.r, color.g, color.b, 1.0f);
}

B2DebugDrawLayer* B2DebugDrawLayer::create(b2World* world, float ratio) {
    auto* layer = new B2DebugDrawLayer(world, ratio);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

B2DebugDrawLayer::~B2DebugDrawLayer() {
    // The world may be gone already, so it is not touched: it keeps the stale pointer, which only this
    // layer's onDraw would use (nothing else asks the world to draw itself).
    delete _drawer;
}

bool B2DebugDrawLayer::init() {
    if (!tern::Layer::init()) return false;
    _drawer = new GLESDebugDraw(_ratio);
    if (_world) _world->SetDebugDraw(_drawer);
    _drawer->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_aabbBit | b2Draw::e_pairBit |
                      b2Draw::e_centerOfMassBit);
    return true;
}

void B2DebugDrawLayer::draw(tern::Renderer* renderer, const tern::Mat4& transform, uint32_t flags) {
    tern::Layer::draw(renderer, transform, flags);
    _customCommand.init(getGlobalZOrder());
    // The command runs after this method has returned, so transform and flags are captured by
    // value. this is a raw pointer: the layer must still exist when the renderer runs the queue.
    _customCommand.drawCallback = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void B2DebugDrawLayer::onDraw(const tern::Mat4& transform, uint32_t) {
    tern::Director* director = tern::Director::getInstance();
    TN_ASSERT(director != nullptr, "Director is null when seting matrix stack");
    // Paired with the popMatrix at the end; a return added in between would leave the stack one
    // matrix too deep for whatever is drawn next.
    director->pushMatrix(tern::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(tern::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, transform);
    tern::GL::enableVertexAttribs(tern::GL::VERTEX_ATTRIB_FLAG_POSITION);
    if (_world) _world->DebugDraw();
    tern::checkGLError(kLayerSource, "onDraw", __LINE__);
    director->popMatrix(tern::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}
