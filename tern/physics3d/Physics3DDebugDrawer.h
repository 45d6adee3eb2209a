#pragma once
// Bullet's debug lines for a 3D physics world: collected in one growing vertex buffer while the world
// draws its debug view, then drawn as GL lines through one custom render command in world
// coordinates (the scene has loaded the camera's view-projection). GL objects are made at the first
// draw, so collecting needs no GL context. Main thread only.
#include <cstddef>
#include <cstdint>

#include <LinearMath/btIDebugDraw.h>

#include "tern/math/ternTypes.h"
#include "tern/renderer/CustomCommand.h"

namespace tern {

class GLProgram;
class Mat4;
class Renderer;

class Physics3DDebugDrawer : public btIDebugDraw {
public:
    // Wireframe, constraints and constraint limits.
    static constexpr int DEFAULT_DEBUG_MODE = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;

    Physics3DDebugDrawer();
    ~Physics3DDebugDrawer() override;
    Physics3DDebugDrawer(const Physics3DDebugDrawer&) = delete;
    Physics3DDebugDrawer& operator=(const Physics3DDebugDrawer&) = delete;

    // A line in one colour (alpha 1); dropped when the buffer cannot grow.
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    // The line from the point along the normal by the distance.
    void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char* warningString) override;
    void draw3dText(const btVector3& location, const char* textString) override;
    void setDebugMode(int debugMode) override { _debugMode = debugMode; }
    int getDebugMode() const override { return _debugMode; }

    // Forgets the lines; the buffer keeps its size.
    void clear() { _bufferCount = 0; }
    // Queues the command that draws the lines.
    void draw(Renderer* renderer);

    // Room for `count` more vertices (count >= 0). False, the old buffer kept, when it cannot grow.
    bool ensureCapacity(int count);
    int getBufferCapacity() const { return _bufferCapacity; }
    int getBufferCount() const { return _bufferCount; }

    struct V3F_V4F {
        float position[3];
        float unused;  // keeps the colour at byte 16, as the attribute set-up reads it
        float color[4];
    };
    static_assert(sizeof(V3F_V4F) == 32, "GL attribute setup assumes this");
    const V3F_V4F* getBuffer() const { return _buffer; }

protected:
    // The allocation seam of the growth; tests make it fail.
    virtual void* reallocBuffer(void* buffer, size_t bytes);
    void drawImplementation(const Mat4& transform, uint32_t flags);

private:
    void init();
    void bindAttributes();

    uint32_t _vao = 0;
    uint32_t _vbo = 0;
    int _bufferCapacity = 0;
    int _bufferCount = 0;
    V3F_V4F* _buffer = nullptr;  // malloc'd; grows, never shrinks
    BlendFunc _blendFunc = BlendFunc::DISABLE;
    CustomCommand _customCommand;
    GLProgram* _program = nullptr;  // the cache's position-colour program, taken at the first draw
    bool _dirty = true;
    int _debugMode = DEFAULT_DEBUG_MODE;
    Renderer* _renderer = nullptr;  // where draws are counted; the one given to draw
};

}  // namespace tern
