#pragma once
// PrimitiveCommand draws a Primitive (vertex data, index buffer, type and range) with a texture, a
// blend function and a program state. It owns none of them. Main thread only.
#include <cstdint>

#include "tern/math/Mat4.h"
#include "tern/math/ternTypes.h"
#include "tern/renderer/RenderCommand.h"
#include "tern/renderer/TNGL.h"

namespace tern {

class GLProgramState;
class Primitive;

class PrimitiveCommand : public RenderCommand {
public:
    PrimitiveCommand();
    ~PrimitiveCommand() override = default;

    // The program state must have no attributes of its own; the primitive's streams are the layout.
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
              Primitive* primitive, const Mat4& mv, uint32_t flags);
    void init(float globalOrder, GLuint textureID, GLProgramState* glProgramState, BlendFunc blendType,
              Primitive* primitive, const Mat4& mv);

    GLuint getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    BlendFunc getBlendType() const { return _blendType; }
    const Mat4& getModelView() const { return _mv; }

    void execute() const;

protected:
    GLuint _textureID = 0;
    GLProgramState* _glProgramState = nullptr;  // not owned
    BlendFunc _blendType = BlendFunc::DISABLE;
    Primitive* _primitive = nullptr;  // not owned
    Mat4 _mv;
};

}  // namespace tern
