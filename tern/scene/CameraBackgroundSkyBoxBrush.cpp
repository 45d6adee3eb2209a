/*
 * Draws the background as a textured cube, from GL objects built once per init. init must succeed
 * first, because it makes the program state that setTexture and drawBackground use; create keeps
 * that order. Where vertex array objects are supported, initBuffer records the vertex setup once
 * and drawBackground only binds it; otherwise drawBackground repeats the setup at each draw. The
 * choice comes from shareableVAO in setup, drawing and destruction alike, so its answer has to
 * stay the same over a brush's life.
 */
#include "tern/scene/CameraBackgroundSkyBoxBrush.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/Mat4.h"
#include "tern/math/Vec4.h"
#include "tern/renderer/DeferredClear.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/TextureCube.h"
#include "tern/scene/Camera.h"

namespace tern {

namespace {

// The cube's corners and its twelve triangles, wound so that the faces seen from inside are kept.
const GLfloat kCorners[8 * 3] = {1, -1, 1, 1, 1, 1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, -1};
// Bytes, to match GL_UNSIGNED_BYTE in the draw call. The first triangle, 2 1 0, is (-1,1,1),
// (1,1,1), (1,-1,1): its normal points to -z, towards the centre, so it runs counter-clockwise for
// a viewer inside.
const GLubyte kIndices[36] = {2, 1, 0, 3, 2, 0, 1, 5, 4, 1, 4, 0, 4, 5, 6, 4, 6, 7,
                              7, 6, 2, 7, 2, 3, 2, 6, 5, 2, 5, 1, 3, 0, 4, 3, 4, 7};

bool shareableVAO() { return GLEnvironment::get()->supportsShareableVAO(); }

}  // namespace

CameraBackgroundSkyBoxBrush* CameraBackgroundBrush::createSkyboxBrush(
    const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
    const std::string& negative_y, const std::string& positive_z, const std::string& negative_z) {
    return CameraBackgroundSkyBoxBrush::create(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z);
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create(
    const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
    const std::string& negative_y, const std::string& positive_z, const std::string& negative_z) {
    TextureCube* texture = TextureCube::create(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z);
    if (!texture) return nullptr;
    // Clamping to the edge keeps linear filtering from blending in texels of a face's opposite
    // border, which would show as seams along the cube's edges.
    texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    CameraBackgroundSkyBoxBrush* brush = create();
    if (brush) brush->setTexture(texture);
    return brush;
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create() {
    auto* brush = new CameraBackgroundSkyBoxBrush();
    // A failed brush was never autoreleased, so it is deleted directly; the destructor skips
    // handles that are still 0.
    if (!brush->init()) {
        delete brush;
        return nullptr;
    }
    brush->autorelease();
    return brush;
}

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush() {
    TN_SAFE_RELEASE(_texture);
    if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    _vertexBuffer = _indexBuffer = 0;
    if (_vao && shareableVAO()) {
        glDeleteVertexArrays(1, &_vao);
        GL::bindVAO(0);
    }
    _vao = 0;
}

bool CameraBackgroundSkyBoxBrush::init() {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_3D_SKYBOX) : nullptr;
    if (!program) {
        log("tern: CameraBackgroundSkyBoxBrush: the program \"%s\" is missing", GLProgram::SHADER_3D_SKYBOX);
        return false;
    }
    _glProgramState = GLProgramState::create(program);
    if (!_glProgramState) return false;
    // The null pointer is an offset of 0 into the buffer bound to GL_ARRAY_BUFFER when the
    // attribute is applied, so initBuffer binds the corners before calling applyAttributes.
    _glProgramState->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, sizeof(GLfloat) * 3, nullptr);
    // Balances the release in the base class's destructor.
    _glProgramState->retain();
    initBuffer();
    return true;
}

// Can run again: the earlier buffers and vertex array object are deleted before new ones are made.
void CameraBackgroundSkyBoxBrush::initBuffer() {
    if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    _vertexBuffer = _indexBuffer = 0;
    const bool vao = shareableVAO();
    if (vao && _vao) {
        glDeleteVertexArrays(1, &_vao);
        GL::bindVAO(0);
        _vao = 0;
    }
    if (vao) {
        glGenVertexArrays(1, &_vao);
        // Bound before the index buffer, since the GL_ELEMENT_ARRAY_BUFFER binding belongs to the
        // current vertex array object.
        GL::bindVAO(_vao);
    }
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners, GL_STATIC_DRAW);
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    if (vao) {
        // The vertex array object keeps the attribute setup and the index buffer.
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        _glProgramState->applyAttributes(false);
        // Must come before the index buffer is unbound below; otherwise the vertex array object
        // would record index buffer 0 and the draw would lose its indices.
        GL::bindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CameraBackgroundSkyBoxBrush::setTexture(TextureCube* texture) {
    // Retaining first keeps the texture alive when the same one is set again.
    TN_SAFE_RETAIN(texture);
    TN_SAFE_RELEASE(_texture);
    _texture = texture;
    if (_texture) _glProgramState->setUniformTexture("u_Env", GLuint(_texture->getName()));
}

void CameraBackgroundSkyBoxBrush::drawBackground(Camera* camera) {
    // An inactive brush leaves the target and the GL state untouched.
    if (!_actived) return;

    // Only the camera's turn matters: the sky is infinitely far.
    Mat4 cameraRotation = camera->getNodeToWorldTransform();
    // Elements 12 to 14 hold the translation: a camera at (10, 0, 5) sees the same sky as one at
    // the origin.
    cameraRotation.m[12] = cameraRotation.m[13] = cameraRotation.m[14] = 0;
    _glProgramState->setUniformVec4("u_color", Vec4(1, 1, 1, 1));
    _glProgramState->setUniformMat4("u_cameraRot", cameraRotation);
    _glProgramState->apply(Mat4::IDENTITY);

    // A clear still waiting has to reach GL before the cube; run later, it would wipe out the sky.
    DeferredClear::flush();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // With depth writes on, the cube replaces the depth left by earlier drawing as well as the
    // colour.
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // The calls above go straight to GL, so the same values are entered in the default state
    // block, if there is one.
    if (RenderState::StateBlock* state = RenderState::StateBlock::_defaultState) {
        state->setDepthTest(true);
        state->setDepthWrite(true);
        state->setDepthFunction(RenderState::DEPTH_ALWAYS);
        state->setCullFace(true);
        state->setCullFaceSide(RenderState::CULL_FACE_SIDE_BACK);
        state->setBlend(false);
    }

    const bool vao = shareableVAO();
    if (vao) {
        GL::bindVAO(_vao);
    } else {
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(GLfloat) * 3, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    }
    // Six faces of two triangles give 36 indices, read from offset 0 of the bound index buffer.
    glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, nullptr);
    if (vao) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    if (Renderer* renderer = RendererEnvironment::get()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(8);
    }
    // May also report an error raised by an earlier GL call, since the flag stays set until it is
    // read.
    if (const GLenum error = glGetError()) {
        log("OpenGL error 0x%04X in %s %s %d\n", error, __FILE__, "drawBackground", __LINE__);
    }
}

}  // namespace tern
