#pragma once
// tern::GLView, the drawing surface as the engine sees it. It keeps three sizes apart: the frame size
// (the surface, in frame units), the design resolution (the scene's fixed coordinate space, in design
// units) and the viewport (where the scaled design area lies in the frame, in frame units). A
// ResolutionPolicy turns frame and design size into two scales and a centred viewport.
//
// Frame-buffer pixels are frame units x retina factor x frame zoom factor; both factors are 1 here
// and held by the desktop view (GLViewImpl). The view also owns the live touches (slots 0 to 14).
// Main thread only; the scissor operations need the view's GL context to be current.
#include <cstdint>
#include <string>
#include <vector>

#include "tern/base/Ref.h"
#include "tern/math/ternGeometry.h"

namespace tern {

class Touch;
namespace experimental {
struct Viewport;
}

// Bit counts of the next window's GL context, in this order.
struct GLContextAttrs {
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
    int depthBits;
    int stencilBits;
};

enum class ResolutionPolicy {
    STRETCH = 0,      // each axis scaled by itself
    COVER = 1,        // both by the larger scale; what falls outside the frame is cut off
    FIT = 2,          // both by the smaller scale; the frame shows borders
    KEEP_HEIGHT = 3,  // both by the vertical scale; the design width follows the frame
    KEEP_WIDTH = 4,   // both by the horizontal scale; the design height follows the frame
    UNKNOWN = 5,      // before any design resolution is set; not allowed as an argument
};

class GLView : public Ref {
public:
    ~GLView() override;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() { return false; }
    // Calls pollEvents.
    virtual void pollInputEvents();
    virtual void pollEvents() {}

    virtual const Size& getFrameSize() const { return _screenSize; }
    // Sets the frame size and the design size both to (width, height); scales and viewport stay
    // until the next setDesignResolutionSize.
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float zoomFactor) { (void)zoomFactor; }
    virtual float getFrameZoomFactor() const { return 1.0f; }
    virtual void setCursorVisible(bool isVisible) { (void)isVisible; }
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float scaleFactor) {
        (void)scaleFactor;
        return false;
    }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }

    // Design units. Under COVER the part of the design area inside the frame; otherwise the design size.
    virtual Size getVisibleSize() const;
    // Design units. Under COVER the corner of the visible part; otherwise (0, 0).
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // UNKNOWN is a programming error (asserted); a width or height of 0 changes nothing. Brings the
    // scales and viewport up to date; when this is the director's view the director then reapplies its
    // GL defaults, so call it after the director has been given the view.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }

    // Design units in; hands the cameras' default viewport in frame-buffer pixels (getDefaultViewport).
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    // Design units in; sets the GL scissor box, each value truncated to an integer.
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The GL scissor box converted back to design units.
    virtual Rect getScissorRect() const;
    virtual void setViewName(const std::string& viewname) { _viewName = viewname; }

    // Touches in frame units. ids are the platform's identifiers; a touch lives from its begin entry
    // until its end or cancel has been dispatched. Each call dispatches one event through the
    // director's event dispatcher.
    virtual void handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]);
    // fs and ms (force, maximum force) may be null; 0 is used then.
    virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[], const float fs[],
                                   const float ms[]);
    virtual void handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]);

    const std::string& getViewName() const { return _viewName; }
    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    // The live touches in slot order. Borrowed: valid until their end or cancel is dispatched.
    std::vector<Touch*> getAllTouches() const;

    static void setGLContextAttrs(GLContextAttrs& glContextAttrs);
    static GLContextAttrs getGLContextAttrs();
    static GLContextAttrs _glContextAttrs;

    // The viewport cameras draw into by default (screen cameras apply it), as last handed by
    // setViewPortInPoints. Camera::getDefaultViewport and setDefaultViewport read and write the same.
    static const experimental::Viewport& getDefaultViewport();
    static void setDefaultViewport(const experimental::Viewport& viewport);

protected:
    GLView() = default;

    void updateDesignResolutionSize();
    void handleTouchesOfEndOrCancel(int eventCode, int num, const intptr_t ids[], const float xs[], const float ys[]);

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
};

}  // namespace tern
