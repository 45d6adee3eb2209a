#pragma once
// Draws a whole texture atlas in one call with a program and a blend function; sprite and particle batch
// nodes file it. The texture is the one the atlas had at init. Main thread only.
#include "tern/math/Mat4.h"
#include "tern/math/ternTypes.h"
#include "tern/renderer/RenderCommand.h"

namespace tern {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    ~BatchCommand() override = default;

    // Both the program and the atlas must be given; neither is retained.
    void init(float globalZOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
              const Mat4& modelViewTransform, uint32_t flags);
    void init(float globalZOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
              const Mat4& modelViewTransform);

    // Uses the program with the built-ins for the model-view, binds the texture, sets the blend
    // function and draws the atlas.
    void execute();

    uint32_t getTextureID() const { return _textureID; }
    GLProgram* getShader() const { return _shader; }
    BlendFunc getBlendType() const { return _blendType; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    const Mat4& getModelView() const { return _mv; }

protected:
    uint32_t _textureID = 0;  // GL texture name
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _mv;
};

}  // namespace tern
