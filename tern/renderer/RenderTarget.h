#pragma once
// What a frame buffer draws into: a colour target that is a texture (RenderTarget) or a render buffer
// (RenderTargetRenderBuffer), and a packed depth-stencil render buffer (RenderTargetDepthStencil).
// Main thread only.
#include <cstdint>

#include "tern/base/Ref.h"
#include "tern/renderer/Texture2D.h"

namespace tern::experimental {

class RenderTargetBase : public Ref {
public:
    enum class Type : uint32_t {
        RenderBuffer = 0,
        Texture = 1,
    };

    ~RenderTargetBase() override = default;

    bool init(unsigned int width, unsigned int height);

    // The texture of a texture target; null for the others.
    virtual Texture2D* getTexture() const { return nullptr; }
    // The GL render buffer of a render-buffer target; 0 for the others.
    virtual uint32_t getBuffer() const { return 0; }

    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }
    Type getType() const { return _type; }

protected:
    RenderTargetBase() = default;

    Type _type = Type::RenderBuffer;
    unsigned int _width = 0;
    unsigned int _height = 0;
};

class RenderTarget : public RenderTargetBase {
public:
    // Autoreleased target whose texture starts all zero; null when the texture cannot be made.
    static RenderTarget* create(unsigned int width, unsigned int height,
                                Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888);

    // False when the size is too large to allocate, or the texture cannot be made.
    bool init(unsigned int width, unsigned int height, Texture2D::PixelFormat format);
    Texture2D* getTexture() const override { return _texture; }

    RenderTarget();
    ~RenderTarget() override;

protected:
    Texture2D* _texture = nullptr;  // retained
};

class RenderTargetRenderBuffer : public RenderTargetBase {
public:
    static RenderTargetRenderBuffer* create(unsigned int width, unsigned int height);

    bool init(unsigned int width, unsigned int height);
    uint32_t getBuffer() const override { return _colorBuffer; }

    RenderTargetRenderBuffer();
    ~RenderTargetRenderBuffer() override;

protected:
    uint32_t _format = 0x8056;  // GL_RGBA4
    uint32_t _colorBuffer = 0;
};

class RenderTargetDepthStencil : public RenderTargetBase {
public:
    static RenderTargetDepthStencil* create(unsigned int width, unsigned int height);

    bool init(unsigned int width, unsigned int height);
    uint32_t getBuffer() const override { return _depthStencilBuffer; }

    RenderTargetDepthStencil();
    ~RenderTargetDepthStencil() override;

protected:
    uint32_t _depthStencilBuffer = 0;
};

}  // namespace tern::experimental
