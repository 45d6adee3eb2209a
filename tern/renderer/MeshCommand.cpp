/*
 * Draws one indexed mesh, either through the passes of a material or with a program state, texture
 * and state block; a non-null _material selects the first way. execute draws the mesh on its own,
 * binding and unbinding around the draw. preBatchDraw, batchDraw and postBatchDraw split that
 * work, so that one setup can serve several draws, and must run in that order. Without a material,
 * the split way uses a vertex array object where supported, built on first use.
 */
#include "tern/renderer/MeshCommand.h"

#include <xxhash.h>

#include <cstring>

#include "tern/base/Macros.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Material.h"
#include "tern/renderer/Pass.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"

namespace tern {

MeshCommand::MeshCommand() { _type = Type::MESH_COMMAND; }

// Calls GL when a vertex array was built, so the context must still be current then.
MeshCommand::~MeshCommand() { releaseVAO(); }

void MeshCommand::init(float globalZOrder, Material* material, GLuint vertexBuffer, GLuint indexBuffer,
                       GLenum primitive, GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags) {
    TN_ASSERT(material, "material cannot be nill");
    RenderCommand::init(globalZOrder, mv, flags);
    _material = material;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = indexCount;
    _mv = mv;
    set3D(true);
}

void MeshCommand::init(float globalZOrder, GLuint textureID, GLProgramState* glProgramState,
                       RenderState::StateBlock* stateBlock, GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive,
                       GLenum indexFormat, ssize_t indexCount, const Mat4& mv, uint32_t flags) {
    TN_ASSERT(glProgramState, "GLProgramState cannot be nill");
    TN_ASSERT(stateBlock, "StateBlock cannot be nill");
    // Drawing looks at _material first, so after a material init the program state given here
    // would be ignored.
    TN_ASSERT(!_material, "cannot init with GLProgramState if previously inited without GLProgramState");
    RenderCommand::init(globalZOrder, mv, flags);
    _textureID = textureID;
    _glProgramState = glProgramState;
    _stateBlock = stateBlock;
    _vertexBuffer = vertexBuffer;
    _indexBuffer = indexBuffer;
    _primitive = primitive;
    _indexFormat = indexFormat;
    _indexCount = indexCount;
    _mv = mv;
    set3D(true);
}

void MeshCommand::setDisplayColor(const Vec4& color) {
    TN_ASSERT(!_material, "If using material, you should set the color as a uniform: use u_color");
    _displayColor = color;
}

void MeshCommand::setMatrixPalette(const Vec4* matrixPalette) {
    TN_ASSERT(!_material, "If using material, you should set the color as a uniform: use u_matrixPalette");
    _matrixPalette = matrixPalette;
}

void MeshCommand::setMatrixPaletteSize(int size) {
    TN_ASSERT(!_material,
              "If using material, you should set the color as a uniform: use u_matrixPalette with its size");
    _matrixPaletteSize = size;
}

// Equal inputs give equal ids, but the id is a 32-bit hash, so equal ids do not strictly prove
// equal inputs.
void MeshCommand::genMaterialID(GLuint texId, void* glProgramState, GLuint vertexBuffer, GLuint indexBuffer,
                                BlendFunc blend) {
    // Texture (4), program state pointer (8), vertex buffer (4), index buffer (4), blend source and
    // destination (4 each): 28 bytes with no gap, as a struct of these would have padding after the texture.
    unsigned char record[28];
    const uint32_t texture = texId;
    // Widening to 64 bits keeps the layout the same where pointers have 4 bytes, and leaves no
    // byte of the record unwritten before it is hashed.
    const uint64_t state = uint64_t(reinterpret_cast<uintptr_t>(glProgramState));
    const uint32_t tail[4] = {vertexBuffer, indexBuffer, blend.src, blend.dst};
    std::memcpy(record, &texture, 4);
    std::memcpy(record + 4, &state, 8);
    std::memcpy(record + 12, tail, 16);
    _materialID = XXH32(record, sizeof(record), 0);
}

GLProgramState* MeshCommand::programState() const {
    if (!_material) return _glProgramState;
    Technique* technique = _material->getTechnique();
    // The first pass stands for the whole material; the result is null without a technique or a
    // pass.
    return technique && technique->getPassCount() > 0 ? technique->getPassByIndex(0)->getGLProgramState() : nullptr;
}

void MeshCommand::applyRenderState() {
    TN_ASSERT(!_material, "Must not be called when using materials");
    TN_ASSERT(_stateBlock, "StateBlock must be non null");
    GL::bindTexture2D(_textureID);
    _stateBlock->bind();
}

void MeshCommand::buildVAO() {
    releaseVAO();
    GLProgramState* state = programState();
    glGenVertexArrays(1, &_vao);
    GL::bindVAO(_vao);
    // An attribute pointer takes the buffer bound at the moment it is set, so this must come
    // before applyAttributes.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    const uint32_t flags = state->getVertexAttribsFlags();
    // Arrays are enabled directly because GL::enableVertexAttribs binds VAO 0 first and would
    // change the arrays there instead.
    for (GLuint i = 0; i < 32; ++i)
        if (flags & (1u << i)) glEnableVertexAttribArray(i);
    state->applyAttributes(false);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // The index buffer binding is part of the VAO. Unbinding the VAO first keeps it; binding index
    // buffer 0 before this line would erase it from the VAO.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void MeshCommand::releaseVAO() {
    if (_vao == 0) return;
    glDeleteVertexArrays(1, &_vao);
    _vao = 0;
    // GL itself falls back to VAO 0 when the bound one is deleted. This brings the cache in line,
    // so a reused name is not mistaken for one already bound.
    GL::bindVAO(0);
}

void MeshCommand::draw() {
    // With an index buffer bound, the null pointer is byte offset 0 into it, so the buffer must be
    // bound, directly or through the VAO.
    glDrawElements(_primitive, GLsizei(_indexCount), _indexFormat, nullptr);
    if (Renderer* renderer = RendererEnvironment::get()->getRenderer()) {
        // Counts are per draw call: a material with 3 passes and 6 indices adds 3 batches and 18
        // vertices.
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_indexCount);
    }
}

void MeshCommand::preBatchDraw() {
    // A material has no shared setup here; batchDraw binds and unbinds each pass itself.
    if (_material) return;
    if (GLEnvironment::get()->supportsShareableVAO() && _vao == 0) buildVAO();
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        _glProgramState->applyAttributes(true);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    }
}

void MeshCommand::batchDraw() {
    if (_material) {
        // The whole mesh is drawn once per pass, in the order the passes were added. The material
        // must have a current technique by now.
        for (Pass* pass : _material->getTechnique()->getPasses()) {
            pass->bind(_mv);
            draw();
            pass->unbind();
        }
        return;
    }
    // preBatchDraw has already set up the attributes, so each draw applies only the program with
    // its matrix, the texture and the state block.
    _glProgramState->applyGLProgram(_mv);
    applyRenderState();
    draw();
}

void MeshCommand::postBatchDraw() {
    if (_material) return;
    // Takes the same branch as preBatchDraw, so _vao must not change between the two.
    if (_vao) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    RenderState::StateBlock::restore(0);
}

void MeshCommand::execute() {
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    if (_material) {
        for (Pass* pass : _material->getTechnique()->getPasses()) {
            pass->bind(_mv, true);
            draw();
            pass->unbind();
        }
    } else {
        // No preBatchDraw has run on this path, so the full apply is used instead of
        // applyGLProgram.
        _glProgramState->apply(_mv);
        applyRenderState();
        draw();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace tern
