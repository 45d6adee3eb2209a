/*
 * Records the arguments of one draw in init and issues the draw in execute. The primitive and the
 * program state are kept as plain pointers, so both must stay valid until execute has run.
 */
#include "tern/renderer/PrimitiveCommand.h"

#include "tern/base/Macros.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/VertexData.h"

namespace tern {

PrimitiveCommand::PrimitiveCommand() { _type = Type::PRIMITIVE_COMMAND; }

void PrimitiveCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
                            Primitive* primitive, const Mat4& mv, uint32_t flags) {
    TN_ASSERT(glProgramState, "Invalid GLProgramState");
    TN_ASSERT(glProgramState->getVertexAttribsFlags() == 0, "No custom attributes are supported in PrimitiveCommand");
    TN_ASSERT(primitive != nullptr, "Could not render null primitive");
    RenderCommand::init(globalOrder, mv, flags);
    _primitive = primitive;
    // The matrix is copied, so the caller may change its own after init.
    _mv = mv;
    _textureID = textureID;
    _blendType = blendType;
    _glProgramState = glProgramState;
}

void PrimitiveCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
                            Primitive* primitive, const Mat4& mv) {
    init(globalOrder, textureID, glProgramState, blendType, primitive, mv, 0);
}

void PrimitiveCommand::execute() const {
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    // Texture, blend function and program all come before the draw, since GL draws with whatever
    // state is current at that moment.
    _glProgramState->apply(_mv);
    _primitive->draw();
    // Only the statistics depend on a renderer; without one the primitive is still drawn.
    if (Renderer* renderer = RendererEnvironment::get()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_primitive->getCount());
    }
}

}  // namespace tern
