/*
 * Maps the scene's design units onto the frame and from there to frame-buffer pixels.
 * setDesignResolutionSize stores a size and a policy, and updateDesignResolutionSize derives the
 * two scales and the centred viewport rectangle from them and the frame size. The viewport and
 * scissor conversions read these results, as does the touch code of the same class. The frame size
 * must therefore be set before the design resolution. The default viewport and the context
 * attributes are static state shared by all views.
 */
#include "tern/platform/GLView.h"

#include <epoxy/gl.h>

#include <cmath>

#include "tern/base/Macros.h"
#include "tern/math/Viewport.h"
#include "tern/platform/ViewOwner.h"

namespace tern {

GLContextAttrs GLView::_glContextAttrs = {5, 6, 5, 0, 16, 0};

namespace {
experimental::Viewport s_defaultViewport;
}

GLView::~GLView() = default;

void GLView::pollInputEvents() { pollEvents(); }

void GLView::setFrameSize(float width, float height) { _designResolutionSize = _screenSize = Size(width, height); }

void GLView::setGLContextAttrs(GLContextAttrs& glContextAttrs) { _glContextAttrs = glContextAttrs; }

GLContextAttrs GLView::getGLContextAttrs() { return _glContextAttrs; }

const experimental::Viewport& GLView::getDefaultViewport() { return s_defaultViewport; }

void GLView::setDefaultViewport(const experimental::Viewport& viewport) { s_defaultViewport = viewport; }

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::COVER) {
        // Frame size over scale is the number of design units that fit. A 400 x 300 design in a
        // 1000 x 500 frame gets scale 2.5, so 400 x 200 units are visible.
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    }
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::COVER) {
        // Half of what is cut off lies on each side: with 300 design units of height and 200
        // visible, the visible part starts at y = 50.
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    }
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    TN_ASSERT(resolutionPolicy != ResolutionPolicy::UNKNOWN, "should set resolutionPolicy");
    // Tested before anything is stored, so the earlier size and policy stay together as a pair.
    if (width == 0.0f || height == 0.0f) return;
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    // The divisions below need positive sizes. Otherwise the scales and viewport keep their last
    // values and the director is not told.
    if (!(_screenSize.width > 0 && _screenSize.height > 0 && _designResolutionSize.width > 0 &&
          _designResolutionSize.height > 0)) {
        return;
    }
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    switch (_resolutionPolicy) {
    case ResolutionPolicy::COVER:
        _scaleX = _scaleY = _scaleY > _scaleX ? _scaleY : _scaleX;
        break;
    case ResolutionPolicy::FIT:
        // A 400 x 300 design in a 1000 x 500 frame has scales 2.5 and 1.67; taking 1.67 leaves a
        // border of about 167 frame units left and right.
        _scaleX = _scaleY = _scaleX > _scaleY ? _scaleY : _scaleX;
        break;
    case ResolutionPolicy::KEEP_HEIGHT:
        _scaleX = _scaleY;
        // Rounding up keeps the scaled design at least as wide as the frame. With a frame of 800 x
        // 600 and a design height of 500 the scale is 1.2 and 666.67 becomes 667, so the viewport
        // is 800.4 wide and starts at -0.2.
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::KEEP_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    default:
        break;
    }

    float viewPortW = _designResolutionSize.width * _scaleX;
    float viewPortH = _designResolutionSize.height * _scaleY;
    // The origin turns negative on an axis where the scaled design is larger than the frame, as
    // under COVER: 750 units in a frame of 500 start at -125.
    _viewPortRect.setRect((_screenSize.width - viewPortW) / 2, (_screenSize.height - viewPortH) / 2, viewPortW,
                          viewPortH);

    // Only the view the director draws into drives the director (a view without a window, as in the
    // headless tests, has no GL state to reapply).
    ViewOwner* owner = ViewOwner::getIfCreated();
    if (owner && owner->getOpenGLView() == this) owner->viewDesignResolutionChanged();
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    const float rz = float(getRetinaFactor()) * getFrameZoomFactor();
    experimental::Viewport vp;
    // The viewport origin is already in frame units, so it takes the pixel factor but not the
    // scale. With scale 2, origin 10 and rz 2, x = 5 gives 20 + 20 = 40.
    vp._left = x * _scaleX * rz + _viewPortRect.origin.x * rz;
    vp._bottom = y * _scaleY * rz + _viewPortRect.origin.y * rz;
    vp._width = w * _scaleX * rz;
    vp._height = h * _scaleY * rz;
    // Screen cameras set this as their GL viewport.
    s_defaultViewport = vp;
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    const float rz = float(getRetinaFactor()) * getFrameZoomFactor();
    glScissor(GLint(x * _scaleX * rz + _viewPortRect.origin.x * rz),
              GLint(y * _scaleY * rz + _viewPortRect.origin.y * rz), GLsizei(w * _scaleX * rz),
              GLsizei(h * _scaleY * rz));
}

bool GLView::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE; }

Rect GLView::getScissorRect() const {
    GLfloat params[4] = {0, 0, 0, 0};
    // GL holds whole pixels, so a box set by setScissorInPoints may come back slightly changed: x
    // = 10.3 at scale 1.5 and origin 0 is stored as 15 and read as 10.
    glGetFloatv(GL_SCISSOR_BOX, params);
    const float rz = float(getRetinaFactor()) * getFrameZoomFactor();
    float x = (params[0] - _viewPortRect.origin.x * rz) / (_scaleX * rz);
    float y = (params[1] - _viewPortRect.origin.y * rz) / (_scaleY * rz);
    float w = params[2] / (_scaleX * rz);
    float h = params[3] / (_scaleY * rz);
    return Rect(x, y, w, h);
}

}  // namespace tern
