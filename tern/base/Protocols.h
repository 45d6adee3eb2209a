#pragma once
// Interfaces of nodes that draw with a blend function and a texture (sprites, sprite batches, colour
// layers), so that code can set either without knowing the node's class.
#include "tern/base/ternTypes.h"

namespace tern {

class Texture2D;

// A node drawn with a blend function: colour layers, sprites, sprite batches, draw nodes.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

class TextureProtocol : public BlendProtocol {
public:
    ~TextureProtocol() override = default;
    // Not retained for the caller.
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace tern
