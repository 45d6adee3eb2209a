#pragma once
// tern::RenderTexture, a node that owns an off-screen frame buffer whose colour attachment is a texture
// (optionally with a depth or depth-and-stencil render buffer). Node trees visited between begin and end
// render into it: their commands go into a render group whose first command switches frame buffer,
// viewport and matrices and whose last command switches them back. The node shows the result through a
// sprite of its own, flipped vertically since GL rows run bottom-up, and can read the pixels back
// (newImage) or save them into the writable folder (saveToFile).
//
// Every begin must be matched by an end in the same frame, before the renderer runs. Commands go to the
// director's renderer. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "tern/math/Mat4.h"
#include "tern/platform/Image.h"
#include "tern/renderer/CustomCommand.h"
#include "tern/renderer/GroupCommand.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Node.h"

namespace tern {

class Director;
class EventCustom;
class Sprite;

class RenderTexture : public Node {
public:
    // Receives the render texture and the full path of the file a save wrote (or tried to write).
    using SaveFileCallback = std::function<void(RenderTexture*, const std::string&)>;

    // Autoreleased render texture of width x height points; null when it cannot be set up. The depth-
    // stencil format is a GL internal format (GL_DEPTH24_STENCIL8, GL_DEPTH_COMPONENT24 ...) or 0 for none.
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format, unsigned int depthStencilFormat);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format);
    // RGBA8888, no render buffer.
    static RenderTexture* create(int w, int h);

    RenderTexture();
    ~RenderTexture() override;

    // A8 is a programming error. False when a buffer or texture cannot be made; an incomplete frame
    // buffer is a programming error. Needs the GL context.
    [[nodiscard]] bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format,
                                              unsigned int depthStencilFormat);
    [[nodiscard]] bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format);

    // Starts collecting the commands of the nodes visited from now on into this texture.
    virtual void begin();
    // Begins, clearing the colour; with a depth also the depth buffer; with a stencil also the stencil.
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    // Clears the depth buffer of the texture's frame buffer (through the render queue).
    virtual void clearDepth(float depthValue);
    // Clears the stencil buffer of whatever frame buffer is bound, at once.
    virtual void clearStencil(int stencilValue);
    // Begins and clears the buffers named by flags (GL buffer bits).
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                unsigned int flags);
    // beginWithClear with the colour, then end.
    void clear(float r, float g, float b, float a);

    // A new image of the rendered area (RGBA8888, not premultiplied) owned by the caller; rows from the
    // top of the picture down when flipped, else bottom row first. Null without a texture. Only RGBA8888
    // render textures can be read (asserted). Needs the GL context.
    Image* newImage(bool flipImage = true);
    // Queues a save of the texture into the writable folder under filename, written when the renderer
    // reaches it; PNG or JPEG by the name's extension (JPEG is always RGB). Always true: a failed write
    // shows only in the log. The callback, when set, runs after the write with the full path.
    bool saveToFile(const std::string& filename, bool isRGBA = true, SaveFileCallback callback = nullptr);
    // The format must be JPG or PNG (asserted).
    bool saveToFile(const std::string& filename, Image::Format format, bool isRGBA = true,
                    SaveFileCallback callback = nullptr);

    // No listener is registered for these; kept for callers that name them.
    void listenToBackground(EventCustom* event);
    void listenToForeground(EventCustom* event);

    unsigned int getClearFlags() const { return _clearFlags; }
    void setClearFlags(unsigned int clearFlags) { _clearFlags = clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }
    // With auto draw, draw renders the node's other children into the texture every frame, cleared with
    // the stored clear flags and values first.
    bool isAutoDraw() const { return _autoDraw; }
    void setAutoDraw(bool isAutoDraw) { _autoDraw = isAutoDraw; }

    // The sprite that shows the texture; retained. setSprite leaves the children alone.
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    // With keep matrix, begin leaves the projection as the caller set it.
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    // Renders a part of a larger picture: the texture's origin within the full rectangle (points) and
    // the full picture's viewport (pixels).
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);

    // Draws the sprite (and this node's auto draw); other children reach only the texture.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The rendered area in pixels: the size asked for times the content scale factor at set-up, which
    // the texture may exceed when it had to be rounded up to powers of two.
    const Size& getPixelSize() const { return _pixelSize; }

protected:
    // Whether the texture may have sides that are not powers of two (the configuration's answer).
    virtual bool supportsNPOT() const;

    // The commands' functions, run by the renderer.
    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    void onSaveToFile(const std::string& fullpath, bool isRGBA);

    // The window's projection, scaled so that the rendered area fills the texture.
    void applyTextureProjection(Director* director);
    Renderer* renderer() const;

    bool _keepMatrix = false;
    Rect _rtTextureRect;
    Rect _fullRect;
    Rect _fullviewPort;

    uint32_t _FBO = 0;
    uint32_t _depthRenderBuffer = 0;
    uint32_t _stencilRenderBuffer = 0;
    int32_t _oldFBO = 0;
    Texture2D* _texture = nullptr;      // held through the sprite
    Texture2D* _textureCopy = nullptr;  // only on drivers that report "GL_QCOM"; owned
    Image* _UITextureImage = nullptr;   // owned; never set, deleted when present
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;
    Size _pixelSize;

    unsigned int _clearFlags = 0;
    Color4F _clearColor;
    float _clearDepth = 0.0f;
    int _clearStencil = 0;
    bool _autoDraw = false;

    Sprite* _sprite = nullptr;  // retained

    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _clearCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    CustomCommand _saveToFileCommand;
    SaveFileCallback _saveFileCallback;

    // The director's matrices as the begin command found them, restored by the end command.
    Mat4 _oldTransMatrix;
    Mat4 _oldProjMatrix;
    // The director's matrices as begin found them.
    Mat4 _transformMatrix;
    Mat4 _projectionMatrix;
};

}  // namespace tern
