#pragma once
// A debug overlay of the physics world: GLESDebugDraw is Box2D's drawing callback done with the
// engine's single-colour shader and immediate drawing, and B2DebugDrawLayer hands one to a world and
// asks the world to draw itself at the layer's place in the render queue. Every primitive is its own
// draw call (it bypasses batching) and counts in the renderer's statistics. Main thread only.
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_draw.h>

#include "tern/renderer/CustomCommand.h"
#include "tern/scene/Layer.h"

namespace tern {
class GLProgram;
}
class b2World;

class GLESDebugDraw : public b2Draw {
public:
    // How a primitive's vertices are joined.
    enum class Primitive { LineLoop, TriangleFan, Lines, Points };

    // Points per physics unit: every world coordinate is multiplied by it.
    explicit GLESDebugDraw(float ratio = 1.0f);
    ~GLESDebugDraw() override = default;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
    // Draws nothing.
    virtual void DrawString(int x, int y, const char* format, ...);
    virtual void DrawAABB(b2AABB* aabb, const b2Color& color);

    float getRatio() const { return _ratio; }

protected:
    // One primitive: (x, y) pairs already scaled by the ratio, in the colour (r, g, b, a). Draws it
    // and adds one batch and the vertex count to the renderer's statistics.
    virtual void drawPrimitive(Primitive primitive, const std::vector<float>& points, float r, float g, float b,
                               float a);

private:
    void initShader();
    std::vector<float> scaled(const b2Vec2* vertices, int count) const;
    std::vector<float> circle(const b2Vec2& center, float radius) const;

    float _ratio = 1.0f;
    tern::GLProgram* _program = nullptr;  // from the program cache, not owned
    int _colorLocation = -1;
};

class B2DebugDrawLayer : public tern::Layer {
public:
    // Draws `world` with `ratio` points per physics unit; null when the layer cannot be made.
    static B2DebugDrawLayer* create(b2World* world, float ratio);
    // Frees its drawer (the world is not touched: only this layer asks it to draw).
    ~B2DebugDrawLayer() override;

    // Registers a drawer with the world, drawing shapes, joints, boxes, pairs and centres (flags 31).
    bool init() override;
    void draw(tern::Renderer* renderer, const tern::Mat4& transform, uint32_t flags) override;
    void onDraw(const tern::Mat4& transform, uint32_t flags);

    GLESDebugDraw* getDrawer() const { return _drawer; }

protected:
    B2DebugDrawLayer(b2World* world, float ratio) : _world(world), _ratio(ratio) {}

    b2World* _world = nullptr;         // not owned
    GLESDebugDraw* _drawer = nullptr;  // owned
    float _ratio = 1.0f;
    tern::CustomCommand _customCommand;
};
