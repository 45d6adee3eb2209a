#pragma once
// The debug drawing of a navigation mesh: Recast's drawing utilities describe points, lines and
// triangles through duDebugDraw; this drawer records them as coloured vertices grouped into
// primitives and draws the lines and triangles with the position-colour program through one custom
// render command. GL objects are made at the first draw, so recording needs no GL context.
// Main thread only.
#include <cstdint>
#include <vector>

#include <DebugDraw.h>

#include "tern/math/Vec3.h"
#include "tern/math/Vec4.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/RenderState.h"

namespace tern {

class GLProgram;
class Mat4;
class Renderer;

class NavMeshDebugDraw : public duDebugDraw {
public:
    struct V3F_C4F {
        Vec3 position;
        float unused = 0;  // keeps the colour at byte 16, as the attribute set-up reads it
        Vec4 color;
    };
    static_assert(sizeof(V3F_C4F) == 32, "GL attribute setup assumes this");

    // One begin/end pair. Indices are 32-bit: a frame may record more than 65535 vertices.
    struct Primitive {
        uint32_t type = 0;  // GL drawing mode; 0 for kinds that are not drawn
        bool depthMask = true;
        uint32_t start = 0;  // first vertex
        uint32_t end = 0;    // one past the last
        float size = 1.0f;   // line width of lines
    };

    NavMeshDebugDraw();
    ~NavMeshDebugDraw() override;
    NavMeshDebugDraw(const NavMeshDebugDraw&) = delete;
    NavMeshDebugDraw& operator=(const NavMeshDebugDraw&) = delete;

    // Depth writes of the primitives begun from now on.
    void depthMask(bool state) override;
    // Texturing is not supported.
    void texture(bool state) override;
    // Opens a primitive; ignored while one is open (its vertices then go to the open one).
    void begin(duDebugDrawPrimitives prim, float size = 1.0f) override;
    // Dropped while no primitive is open.
    void vertex(const float* pos, unsigned int color) override;
    void vertex(const float x, const float y, const float z, unsigned int color) override;
    // The textured forms add nothing.
    void vertex(const float* pos, unsigned int color, const float* uv) override;
    void vertex(const float x, const float y, const float z, unsigned int color, const float u, const float v) override;
    void end() override;

    // Red in the low byte up to alpha in the high byte, each scaled to 0..1.
    static Vec4 getColor(unsigned int color);
    // GL_POINTS, GL_LINES, GL_TRIANGLES; 0 for quads.
    static uint32_t getPrimitiveType(duDebugDrawPrimitives type);

    // Forgets the recorded vertices and primitives (an open primitive stays open).
    void clear();
    // Queues the command that draws the recording.
    void draw(Renderer* renderer);

    const std::vector<V3F_C4F>& getVertices() const { return _vertices; }
    const std::vector<Primitive>& getPrimitives() const { return _primitiveList; }
    bool getCurrentDepthMask() const { return _currentDepthMask; }

protected:
    void drawImplement(const Mat4& transform, uint32_t flags);

private:
    std::vector<V3F_C4F> _vertices;
    std::vector<Primitive> _primitiveList;
    Primitive _currentPrimitive;
    bool _primitiveOpen = false;
    GLProgram* _program = nullptr;  // the cache's position-colour program, taken at the first draw
    CustomCommand _customCommand;
    RenderState::StateBlock* _stateBlock = nullptr;  // retained
    bool _currentDepthMask = true;
    uint32_t _vbo = 0;
    bool _dirtyBuffer = true;
    Renderer* _renderer = nullptr;  // where draws are counted; the one given to draw
};

}  // namespace tern
