/*
 * Collects coloured vertices into one shared array, with a list of ranges over it, and replays the
 * ranges from a single vertex buffer. Recording goes begin(), vertex(), end(); draw() then only
 * queues a command, and the GL work happens when the renderer invokes its callback. The recording
 * must therefore stay in place until that callback has run.
 */
#include "tern/navmesh/NavMeshDebugDraw.h"

#include <cstddef>

#include "tern/base/Macros.h"
#include "tern/math/Mat4.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"

namespace tern {

NavMeshDebugDraw::NavMeshDebugDraw() {
    _stateBlock = RenderState::StateBlock::create();
    TN_SAFE_RETAIN(_stateBlock);
    if (_stateBlock) {
        _stateBlock->setCullFace(true);
        _stateBlock->setCullFaceSide(RenderState::CULL_FACE_SIDE_BACK);
        _stateBlock->setDepthTest(true);
        _stateBlock->setBlend(true);
        // getColor() leaves the colour channels unmultiplied by alpha, which this blend function
        // expects.
        _stateBlock->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }
    _customCommand.set3D(true);
    _customCommand.setTransparent(true);
}

NavMeshDebugDraw::~NavMeshDebugDraw() {
    TN_SAFE_RELEASE_NULL(_stateBlock);
    // Only a drawer that has drawn holds a GL name, and it had a context then.
    if (_vbo) glDeleteBuffers(1, &_vbo);
    _vbo = 0;
}

void NavMeshDebugDraw::depthMask(bool state) { _currentDepthMask = state; }

void NavMeshDebugDraw::texture(bool /*state*/) {}

void NavMeshDebugDraw::begin(duDebugDrawPrimitives prim, float size) {
    if (_primitiveOpen) return;
    _currentPrimitive = Primitive();
    _currentPrimitive.type = getPrimitiveType(prim);
    _currentPrimitive.depthMask = _currentDepthMask;
    _currentPrimitive.start = uint32_t(_vertices.size());
    _currentPrimitive.size = size;
    _primitiveOpen = true;
}

void NavMeshDebugDraw::vertex(const float* pos, unsigned int color) { vertex(pos[0], pos[1], pos[2], color); }

void NavMeshDebugDraw::vertex(const float x, const float y, const float z, unsigned int color) {
    if (!_primitiveOpen) return;
    V3F_C4F v;
    v.position = Vec3(x, y, z);
    v.color = getColor(color);
    _vertices.push_back(v);
    _dirtyBuffer = true;
}

void NavMeshDebugDraw::vertex(const float* pos, unsigned int color, const float* uv) {
    vertex(pos[0], pos[1], pos[2], color, uv[0], uv[1]);
}

void NavMeshDebugDraw::vertex(const float, const float, const float, unsigned int, const float, const float) {}

void NavMeshDebugDraw::end() {
    if (!_primitiveOpen) return;
    // Ranges index the shared array: a line recorded after six earlier vertices gets start 6 and
    // end 8, so two vertices are drawn.
    _currentPrimitive.end = uint32_t(_vertices.size());
    _primitiveList.push_back(_currentPrimitive);
    _primitiveOpen = false;
}

// For example 0x80ff0040 gives red 64/255 = 0.251, green 0, blue 1 and alpha 128/255 = 0.502.
Vec4 NavMeshDebugDraw::getColor(unsigned int color) {
    constexpr float kScale = 1.0f / 255.0f;
    return Vec4(float(color & 0xff) * kScale, float((color >> 8) & 0xff) * kScale, float((color >> 16) & 0xff) * kScale,
                float((color >> 24) & 0xff) * kScale);
}

uint32_t NavMeshDebugDraw::getPrimitiveType(duDebugDrawPrimitives type) {
    switch (type) {
    case DU_DRAW_POINTS:
        // GL_POINTS is itself 0 in GL, so points share the value returned for quads and
        // drawImplement() skips both.
        return GL_POINTS;
    case DU_DRAW_LINES:
        return GL_LINES;
    case DU_DRAW_TRIS:
        return GL_TRIANGLES;
    default:
        return 0;
    }
}

// The buffer needs no new upload here: with no ranges left nothing reads it, and the next vertex()
// marks it dirty.
void NavMeshDebugDraw::clear() {
    _vertices.clear();
    _primitiveList.clear();
}

void NavMeshDebugDraw::draw(Renderer* renderer) {
    _renderer = renderer;
    _customCommand.init(0, Mat4::IDENTITY, RenderCommand::FLAGS_RENDER_AS_3D);
    _customCommand.drawCallback = [this] { drawImplement(Mat4::IDENTITY, 0); };
    // The renderer receives the address of a member and the callback captures this, so the drawer
    // must outlive the queued command.
    renderer->addCommand(&_customCommand);
}

void NavMeshDebugDraw::drawImplement(const Mat4& transform, uint32_t /*flags*/) {
    // A failed lookup is repeated at the next draw.
    if (!_program) _program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!_program || !_stateBlock) return;
    if (!_vbo) {
        glGenBuffers(1, &_vbo);
        // A new buffer has no storage, so the upload below must happen whatever the flag said.
        _dirtyBuffer = true;
    }
    _program->use();
    _program->setUniformsForBuiltins(transform);

    // Must come before the attribute pointers, which refer to whichever buffer is bound when they
    // are set. The stride is 32 bytes, with the position at 0 and the colour at 16.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4F),
                          reinterpret_cast<const void*>(offsetof(V3F_C4F, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(V3F_C4F),
                          reinterpret_cast<const void*>(offsetof(V3F_C4F, color)));
    if (_dirtyBuffer) {
        // Replaces the whole store, so 100 vertices upload 3200 bytes; an unchanged recording is
        // redrawn without any upload.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(V3F_C4F) * _vertices.size()), _vertices.data(), GL_STATIC_DRAW);
        _dirtyBuffer = false;
    }

    for (const Primitive& primitive : _primitiveList) {
        if (primitive.type == 0) continue;  // points and quads are recorded, not drawn
        // Set before bind(), which applies the block, so that each range is drawn with the depth
        // mask it was recorded with.
        _stateBlock->setDepthWrite(primitive.depthMask);
        if (primitive.type == GL_LINES) glLineWidth(primitive.size);
        _stateBlock->bind();
        const GLsizei count = GLsizei(primitive.end - primitive.start);
        glDrawArrays(primitive.type, GLint(primitive.start), count);
        if (_renderer) {
            _renderer->addDrawnBatches(1);
            _renderer->addDrawnVertices(count);
        }
    }
    // While a buffer stays bound, GL reads attribute pointers as offsets into it, which would
    // break later code that passes arrays from client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    TN_CHECK_GL_ERROR_DEBUG();
}

}  // namespace tern
