#pragma once
// Deprecated: the older colour-and-opacity interface of nodes. Every node has these operations
// itself; __NodeRGBA only forwards to them. Nothing in the engine creates one.
#include <new>

#include "tern/base/Macros.h"
#include "tern/scene/Node.h"

namespace tern {

class __RGBAProtocol {
public:
    virtual ~__RGBAProtocol() = default;
    virtual void setColor(const Color3B& color) = 0;
    virtual const Color3B& getColor() const = 0;
    virtual const Color3B& getDisplayedColor() const = 0;
    virtual uint8_t getDisplayedOpacity() const = 0;
    virtual uint8_t getOpacity() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() const = 0;
    virtual bool isCascadeColorEnabled() const = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const Color3B& color) = 0;
    virtual bool isCascadeOpacityEnabled() const = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t opacity) = 0;
};

class __NodeRGBA : public Node, public __RGBAProtocol {
public:
    CREATE_FUNC(__NodeRGBA);

    void setColor(const Color3B& color) override { Node::setColor(color); }
    const Color3B& getColor() const override { return Node::getColor(); }
    const Color3B& getDisplayedColor() const override { return Node::getDisplayedColor(); }
    uint8_t getDisplayedOpacity() const override { return Node::getDisplayedOpacity(); }
    uint8_t getOpacity() const override { return Node::getOpacity(); }
    void setOpacity(uint8_t opacity) override { Node::setOpacity(opacity); }
    void setOpacityModifyRGB(bool value) override { Node::setOpacityModifyRGB(value); }
    bool isOpacityModifyRGB() const override { return Node::isOpacityModifyRGB(); }
    bool isCascadeColorEnabled() const override { return Node::isCascadeColorEnabled(); }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override {
        Node::setCascadeColorEnabled(cascadeColorEnabled);
    }
    void updateDisplayedColor(const Color3B& color) override { Node::updateDisplayedColor(color); }
    bool isCascadeOpacityEnabled() const override { return Node::isCascadeOpacityEnabled(); }
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override {
        Node::setCascadeOpacityEnabled(cascadeOpacityEnabled);
    }
    void updateDisplayedOpacity(uint8_t opacity) override { Node::updateDisplayedOpacity(opacity); }

protected:
    // Logs "NodeRGBA deprecated.".
    __NodeRGBA();
};

}  // namespace tern
