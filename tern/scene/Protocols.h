#pragma once
// Interfaces of nodes that draw with a blend function and a texture (sprites, sprite batches, colour
// layers) or show a text (labels), so that code can set either without knowing the node's class.
#include <string>

#include "tern/math/ternTypes.h"

namespace tern {

class Texture2D;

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

// Nodes that show a text (Label, LabelAtlas).
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    // UTF-8 text.
    virtual void setString(const std::string& label) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace tern
