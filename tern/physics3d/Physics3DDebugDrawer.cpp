/*
 * Collects Bullet's debug lines as vertex pairs in a CPU buffer and draws them later through a
 * queued render command. drawLine appends and marks the buffer dirty; draw queues the command;
 * drawImplementation creates the GL objects if needed, uploads a dirty buffer and draws the
 * current count of vertices.
 */
#include "tern/physics3d/Physics3DDebugDrawer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/Mat4.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"

namespace tern {

namespace {
// In vertices: room for 256 lines, or 16384 bytes at 32 bytes a vertex.
constexpr int kInitialCapacity = 512;
}  // namespace

Physics3DDebugDrawer::Physics3DDebugDrawer() { init(); }

// Deleting the GL names needs their context to be current.
Physics3DDebugDrawer::~Physics3DDebugDrawer() {
    std::free(_buffer);
    _buffer = nullptr;
    // Names exist only once the drawer has drawn, with a context.
    if (_vao) {
        GL::bindVAO(0);
        glDeleteVertexArrays(1, &_vao);
        _vao = 0;
    }
    if (_vbo) {
        glDeleteBuffers(1, &_vbo);
        _vbo = 0;
    }
}

void Physics3DDebugDrawer::init() { ensureCapacity(kInitialCapacity); }

void* Physics3DDebugDrawer::reallocBuffer(void* buffer, size_t bytes) { return std::realloc(buffer, bytes); }

bool Physics3DDebugDrawer::ensureCapacity(int count) {
    TN_ASSERT(count >= 0, "capacity must be >= 0");
    if (int64_t(_bufferCount) + count <= _bufferCapacity) return true;
    // Grows by the current capacity or by the request, whichever is larger, so one step is enough.
    // A full buffer of 512 goes to 1024 for 2 more vertices and to 2512 for 2000 more. The sums
    // are 64-bit so they cannot overflow before the check below.
    const int64_t capacity = int64_t(_bufferCapacity) + std::max(_bufferCapacity, count);
    // Keeps the byte size within an int: at most 67108863 vertices of 32 bytes.
    if (capacity > std::numeric_limits<int>::max() / int64_t(sizeof(V3F_V4F))) return false;
    void* grown = reallocBuffer(_buffer, size_t(capacity) * sizeof(V3F_V4F));
    if (!grown) return false;  // the old buffer stays valid and in use
    _buffer = static_cast<V3F_V4F*>(grown);
    _bufferCapacity = int(capacity);
    return true;
}

void Physics3DDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
    // Room for both ends is secured first, so a line is never half stored; GL_LINES would pair all
    // later vertices wrongly.
    if (!ensureCapacity(2)) return;
    for (const btVector3* point : {&from, &to}) {
        V3F_V4F& v = _buffer[_bufferCount++];
        v.position[0] = point->x();
        v.position[1] = point->y();
        v.position[2] = point->z();
        v.unused = 0;
        v.color[0] = color.x();
        v.color[1] = color.y();
        v.color[2] = color.z();
        v.color[3] = 1.0f;
    }
    _dirty = true;
}

void Physics3DDebugDrawer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance,
                                            int /*lifeTime*/, const btVector3& color) {
    // A negative distance, which Bullet reports for penetration, draws the line against the
    // normal: -0.1 along (0, 1, 0) ends 0.1 below the point.
    drawLine(pointOnB, pointOnB + normalOnB * distance, color);
}

// The text goes through "%s" so that a percent sign in it is not read as a format.
void Physics3DDebugDrawer::reportErrorWarning(const char* warningString) { log("%s", warningString); }

void Physics3DDebugDrawer::draw3dText(const btVector3& /*location*/, const char* /*textString*/) {}

void Physics3DDebugDrawer::draw(Renderer* renderer) {
    _renderer = renderer;
    _customCommand.init(0, Mat4::IDENTITY, 0);
    // The callback runs when the renderer executes the command, and draws the lines held then. The
    // drawer must outlive the queued command, and clearing before it runs leaves nothing to draw.
    _customCommand.drawCallback = [this] { drawImplementation(Mat4::IDENTITY, 0); };
    renderer->addCommand(&_customCommand);
}

// The pointers are byte offsets into whichever buffer is bound to GL_ARRAY_BUFFER, so _vbo must be
// bound before the call.
void Physics3DDebugDrawer::bindAttributes() {
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_V4F),
                          reinterpret_cast<const void*>(offsetof(V3F_V4F, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(V3F_V4F),
                          reinterpret_cast<const void*>(offsetof(V3F_V4F, color)));
}

void Physics3DDebugDrawer::drawImplementation(const Mat4& transform, uint32_t /*flags*/) {
    // While the cache has no such program, nothing is drawn and the lookup is repeated at the next
    // draw.
    if (!_program) _program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!_program) return;
    const bool useVAO = GLEnvironment::get()->supportsShareableVAO();
    if (!_vbo) {
        if (useVAO) {
            glGenVertexArrays(1, &_vao);
            GL::bindVAO(_vao);
        }
        glGenBuffers(1, &_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // The vertex array records the attribute set-up together with _vbo, so the buffer can be
        // unbound afterwards. Without vertex array support _vao stays 0, and the set-up is
        // repeated at each draw below.
        if (useVAO) bindAttributes();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (useVAO) GL::bindVAO(0);
        _dirty = true;
    }

    _program->use();
    _program->setUniformsForBuiltins(transform);
    glEnable(GL_DEPTH_TEST);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // The whole capacity is uploaded, not just the used part. clear does not set the dirty
        // flag, since drawing zero vertices needs no new data.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(V3F_V4F)) * _bufferCapacity, _buffer, GL_STREAM_DRAW);
        _dirty = false;
    }
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        bindAttributes();
    }
    glDrawArrays(GL_LINES, 0, _bufferCount);

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (_vao) GL::bindVAO(0);
    if (_renderer) {
        _renderer->addDrawnBatches(1);
        _renderer->addDrawnVertices(_bufferCount);
    }
    glDisable(GL_DEPTH_TEST);
    // The default state block is told as well, so that its record agrees with the depth test just
    // switched off.
    if (RenderState::StateBlock::_defaultState) RenderState::StateBlock::_defaultState->setDepthTest(false);
    TN_CHECK_GL_ERROR_DEBUG();
}

}  // namespace tern
