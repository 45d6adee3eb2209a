/*
 * Keeps what one atlas draw needs from init until execute, which sets the GL state afresh and then
 * draws the quads.
 */
#include "tern/renderer/BatchCommand.h"

#include "tern/base/Macros.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/TextureAtlas.h"

namespace tern {

BatchCommand::BatchCommand() { _type = Type::BATCH_COMMAND; }

void BatchCommand::init(float globalZOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelViewTransform, uint32_t flags) {
    TN_ASSERT(shader, "shader cannot be null");
    TN_ASSERT(textureAtlas, "textureAtlas cannot be null");
    RenderCommand::init(globalZOrder, modelViewTransform, flags);
    _textureID = textureAtlas->getTextureName();
    _blendType = blendType;
    _shader = shader;
    _textureAtlas = textureAtlas;
    _mv = modelViewTransform;
}

void BatchCommand::init(float globalZOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelViewTransform) {
    // Flags of 0 stand for a caller with none to pass.
    init(globalZOrder, shader, blendType, textureAtlas, modelViewTransform, 0);
}

void BatchCommand::execute() {
    // The program is put in use first because GL uniform uploads go to the program in use;
    // drawQuads comes last because it draws with the state set before it.
    _shader->use();
    _shader->setUniformsForBuiltins(_mv);
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    _textureAtlas->drawQuads();
}

}  // namespace tern
