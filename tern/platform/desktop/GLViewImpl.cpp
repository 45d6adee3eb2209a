#include "tern/platform/desktop/GLViewImpl.h"

#include <epoxy/gl.h>
// After epoxy: GLFW must not pull in a GL header of its own.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>
#include <unordered_map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/UTF8.h"
#include "tern/base/ternUtils.h"
#include "tern/platform/Application.h"
#include "tern/platform/MessageBox.h"
#include "tern/platform/ViewOwner.h"
#include "tern/platform/desktop/GLFWStart.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventMouse.h"
#include "tern/runtime/IMEDispatcher.h"

namespace tern {

// The receiver of GLFW's callbacks: the view made last, until it is destroyed.
class GLFWEventHandler {
public:
    static void onGLFWError(int errorID, const char* errorDesc) {
        if (_view) _view->onGLFWError(errorID, errorDesc);
    }
    static void onGLFWMouseCallBack(GLFWwindow* window, int button, int action, int modify) {
        if (_view) _view->onGLFWMouseCallBack(window, button, action, modify);
    }
    static void onGLFWMouseMoveCallBack(GLFWwindow* window, double x, double y) {
        if (_view) _view->onGLFWMouseMoveCallBack(window, x, y);
    }
    static void onGLFWMouseScrollCallback(GLFWwindow* window, double x, double y) {
        if (_view) _view->onGLFWMouseScrollCallback(window, x, y);
    }
    static void onGLFWCharCallback(GLFWwindow* window, unsigned int character) {
        if (_view) _view->onGLFWCharCallback(window, character);
    }
    static void onGLFWKeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods) {
        if (_view) _view->onGLFWKeyCallback(window, key, scancode, action, mods);
    }
    static void onGLFWWindowPosCallback(GLFWwindow* window, int x, int y) {
        if (_view) _view->onGLFWWindowPosCallback(window, x, y);
    }
    static void onGLFWframebuffersize(GLFWwindow* window, int w, int h) {
        if (_view) _view->onGLFWframebuffersize(window, w, h);
    }
    static void onGLFWWindowSizeFunCallback(GLFWwindow* window, int width, int height) {
        if (_view) _view->onGLFWWindowSizeFunCallback(window, width, height);
    }
    static void onGLFWWindowIconifyCallback(GLFWwindow* window, int iconified) {
        if (_view) _view->onGLFWWindowIconifyCallback(window, iconified);
    }

    static GLViewImpl* _view;
};

GLViewImpl* GLFWEventHandler::_view = nullptr;

namespace {

struct KeyCodeItem {
    int glfwKeyCode;
    int keyCode;  // EventKeyboard::KeyCode
};

// GLFW keys to engine key codes. A later row for the same key wins (the menu key gives 0).
constexpr KeyCodeItem g_keyCodeStructArray[] = {
    {-1, 0},     // unknown
    {32, 59},    // space
    {39, 67},    // apostrophe
    {44, 72},    // comma
    {45, 73},    // minus
    {46, 74},    // period
    {47, 75},    // slash
    {48, 76},    // 0
    {49, 77},    // 1
    {50, 78},    // 2
    {51, 79},    // 3
    {52, 80},    // 4
    {53, 81},    // 5
    {54, 82},    // 6
    {55, 83},    // 7
    {56, 84},    // 8
    {57, 85},    // 9
    {59, 87},    // semicolon
    {61, 89},    // equal
    {65, 124},   // A
    {66, 125},   // B
    {67, 126},   // C
    {68, 127},   // D
    {69, 128},   // E
    {70, 129},   // F
    {71, 130},   // G
    {72, 131},   // H
    {73, 132},   // I
    {74, 133},   // J
    {75, 134},   // K
    {76, 135},   // L
    {77, 136},   // M
    {78, 137},   // N
    {79, 138},   // O
    {80, 139},   // P
    {81, 140},   // Q
    {82, 141},   // R
    {83, 142},   // S
    {84, 143},   // T
    {85, 144},   // U
    {86, 145},   // V
    {87, 146},   // W
    {88, 147},   // X
    {89, 148},   // Y
    {90, 149},   // Z
    {91, 119},   // left bracket
    {92, 120},   // backslash
    {93, 121},   // right bracket
    {96, 123},   // grave accent
    {161, 123},  // world 1
    {162, 0},    // world 2
    {256, 6},    // escape
    {257, 164},  // enter
    {258, 8},    // tab
    {259, 7},    // backspace
    {260, 20},   // insert
    {261, 23},   // delete
    {262, 27},   // right
    {263, 26},   // left
    {264, 29},   // down
    {265, 28},   // up
    {266, 22},   // page up
    {267, 25},   // page down
    {268, 21},   // home
    {269, 24},   // end
    {280, 11},   // caps lock
    {281, 2},    // scroll lock
    {282, 30},   // num lock
    {283, 3},    // print screen
    {284, 1},    // pause
    {290, 47},   // F1
    {291, 48},   // F2
    {292, 49},   // F3
    {293, 50},   // F4
    {294, 51},   // F5
    {295, 52},   // F6
    {296, 53},   // F7
    {297, 54},   // F8
    {298, 55},   // F9
    {299, 56},   // F10
    {300, 57},   // F11
    {301, 58},   // F12
    {302, 0},    // F13
    {303, 0},    // F14
    {304, 0},    // F15
    {305, 0},    // F16
    {306, 0},    // F17
    {307, 0},    // F18
    {308, 0},    // F19
    {309, 0},    // F20
    {310, 0},    // F21
    {311, 0},    // F22
    {312, 0},    // F23
    {313, 0},    // F24
    {314, 0},    // F25
    {320, 76},   // keypad 0
    {321, 77},   // keypad 1
    {322, 78},   // keypad 2
    {323, 79},   // keypad 3
    {324, 80},   // keypad 4
    {325, 81},   // keypad 5
    {326, 82},   // keypad 6
    {327, 83},   // keypad 7
    {328, 84},   // keypad 8
    {329, 85},   // keypad 9
    {330, 74},   // keypad decimal
    {331, 34},   // keypad divide
    {332, 33},   // keypad multiply
    {333, 32},   // keypad subtract
    {334, 31},   // keypad add
    {335, 35},   // keypad enter
    {336, 89},   // keypad equal
    {340, 12},   // left shift
    {341, 14},   // left control
    {342, 16},   // left alt
    {343, 19},   // left super
    {344, 13},   // right shift
    {345, 15},   // right control
    {346, 17},   // right alt
    {347, 19},   // right super
    {348, 18},   // menu
    {348, 0},    // menu, later row
};
static_assert(sizeof(g_keyCodeStructArray) / sizeof(g_keyCodeStructArray[0]) == 122, "one row per GLFW key value");

std::unordered_map<int, EventKeyboard::KeyCode> g_keyCodeMap;

EventKeyboard::KeyCode keyCodeFor(int glfwKey) {
    auto it = g_keyCodeMap.find(glfwKey);
    return it == g_keyCodeMap.end() ? EventKeyboard::KeyCode::KEY_NONE : it->second;
}

// The private-use characters that stand for the arrow keys, forward delete, home, end, page up, page
// down and clear. They reach text fields as control keys, never as text.
bool isControlCharacter(char32_t c) {
    switch (c) {
    case 0xF700:
    case 0xF701:
    case 0xF702:
    case 0xF703:
    case 0xF728:
    case 0xF729:
    case 0xF72B:
    case 0xF72C:
    case 0xF72D:
    case 0xF739:
        return true;
    default:
        return false;
    }
}

void dispatch(Event* event) {
    ViewOwner* owner = ViewOwner::get();
    EventDispatcher* dispatcher = owner ? owner->getEventDispatcher() : nullptr;
    if (dispatcher) dispatcher->dispatchEvent(event);
}

void applyViewport() {
    if (ViewOwner* owner = ViewOwner::get()) owner->setViewport();
}

// The software GL driver frees its binning memory (megabytes with many sprites) when the next frame's
// first command arrives and takes it back while drawing. From glibc's starting thresholds that freed top
// of the heap goes back to the kernel each frame and every page of it faults in again, zeroed: at
// 10,000 sprites that was a third of the frame. Start instead where glibc's own dynamic thresholds
// stop growing, so freed memory up to that size stays with the process. Only a hint: a sanitizer's
// allocator ignores it, and nothing depends on it but speed.
void keepFreedHeap() {
#if defined(__GLIBC__)
    constexpr int kMmapThreshold = 32 * 1024 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    (void)mallopt(M_TRIM_THRESHOLD, 2 * kMmapThreshold);
#endif
}

}  // namespace

GLViewImpl::GLViewImpl(bool initGLFW) {
    _viewName = "tern";
    g_keyCodeMap.clear();
    for (const KeyCodeItem& item : g_keyCodeStructArray) {
        g_keyCodeMap[item.glfwKeyCode] = static_cast<EventKeyboard::KeyCode>(item.keyCode);
    }
    GLFWEventHandler::_view = this;
    if (initGLFW) {
        glfwSetErrorCallback(GLFWEventHandler::onGLFWError);
        (void)tern::initGLFW();  // a failure shows when the window is made
    }
}

GLViewImpl::~GLViewImpl() {
    if (GLFWEventHandler::_view == this) GLFWEventHandler::_view = nullptr;
    glfwTerminate();
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f, false);
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor, bool resizable) {
    auto* ret = new GLViewImpl(true);
    if (ret && ret->initWithRect(viewName, rect, frameZoomFactor, resizable)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName) {
    auto* ret = new GLViewImpl(true);
    if (ret && ret->initWithFullScreen(viewName)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName, const GLFWvidmode& videoMode,
                                             GLFWmonitor* monitor) {
    auto* ret = new GLViewImpl(true);
    if (ret && ret->initWithFullscreen(viewName, videoMode, monitor)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool GLViewImpl::initWithRect(const std::string& viewName, Rect rect, float frameZoomFactor, bool resizable) {
    setViewName(viewName);
    _frameZoomFactor = frameZoomFactor;

    // No context version or profile: GLFW's default compatibility context, which the engine's
    // client-side arrays and legacy pixel formats need.
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GL_TRUE : GL_FALSE);
    glfwWindowHint(GLFW_RED_BITS, _glContextAttrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, _glContextAttrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, _glContextAttrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, _glContextAttrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, _glContextAttrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, _glContextAttrs.stencilBits);

    keepFreedHeap();

    int neededWidth = int(rect.size.width * _frameZoomFactor);
    int neededHeight = int(rect.size.height * _frameZoomFactor);
    _mainWindow = glfwCreateWindow(neededWidth, neededHeight, _viewName.c_str(), _monitor, nullptr);
    if (!_mainWindow) {
        std::string message = "Can't create window";
        if (!_glfwError.empty()) message.append("\nMore info: \n").append(_glfwError);
        MessageBox(message.c_str(), "Error launch application");
        return false;
    }

    int realWidth = 0, realHeight = 0;
    glfwGetWindowSize(_mainWindow, &realWidth, &realHeight);
    if (realWidth != neededWidth) rect.size.width = static_cast<float>(realWidth) / _frameZoomFactor;
    if (realHeight != neededHeight) rect.size.height = static_cast<float>(realHeight) / _frameZoomFactor;

    glfwMakeContextCurrent(_mainWindow);

    glfwSetMouseButtonCallback(_mainWindow, GLFWEventHandler::onGLFWMouseCallBack);
    glfwSetCursorPosCallback(_mainWindow, GLFWEventHandler::onGLFWMouseMoveCallBack);
    glfwSetScrollCallback(_mainWindow, GLFWEventHandler::onGLFWMouseScrollCallback);
    glfwSetCharCallback(_mainWindow, GLFWEventHandler::onGLFWCharCallback);
    glfwSetKeyCallback(_mainWindow, GLFWEventHandler::onGLFWKeyCallback);
    glfwSetWindowPosCallback(_mainWindow, GLFWEventHandler::onGLFWWindowPosCallback);
    glfwSetFramebufferSizeCallback(_mainWindow, GLFWEventHandler::onGLFWframebuffersize);
    glfwSetWindowSizeCallback(_mainWindow, GLFWEventHandler::onGLFWWindowSizeFunCallback);
    glfwSetWindowIconifyCallback(_mainWindow, GLFWEventHandler::onGLFWWindowIconifyCallback);

    setFrameSize(rect.size.width, rect.size.height);

    const GLubyte* versionText = glGetString(GL_VERSION);
    const char* glVersion = versionText ? reinterpret_cast<const char*>(versionText) : "";
    if (utils::atof(glVersion) < 1.5) {
        char strComplain[256] = {0};
        std::snprintf(strComplain, sizeof(strComplain),
                      "OpenGL 1.5 or higher is required (your version is %s). Please upgrade the driver of "
                      "your video card.",
                      glVersion);
        MessageBox(strComplain, "OpenGL version too old");
        return false;
    }

    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    return true;
}

bool GLViewImpl::initWithFullScreen(const std::string& viewName) {
    _monitor = glfwGetPrimaryMonitor();
    if (!_monitor) return false;
    const GLFWvidmode* videoMode = glfwGetVideoMode(_monitor);
    if (!videoMode) return false;
    return initWithRect(viewName, Rect(0, 0, float(videoMode->width), float(videoMode->height)), 1.0f, false);
}

bool GLViewImpl::initWithFullscreen(const std::string& viewname, const GLFWvidmode& videoMode, GLFWmonitor* monitor) {
    _monitor = monitor;
    if (!_monitor) return false;
    glfwWindowHint(GLFW_REFRESH_RATE, videoMode.refreshRate);
    glfwWindowHint(GLFW_RED_BITS, videoMode.redBits);
    glfwWindowHint(GLFW_BLUE_BITS, videoMode.blueBits);
    glfwWindowHint(GLFW_GREEN_BITS, videoMode.greenBits);
    return initWithRect(viewname, Rect(0, 0, float(videoMode.width), float(videoMode.height)), 1.0f, false);
}

void GLViewImpl::end() {
    if (_mainWindow) {
        // The window itself stays until GLFW is terminated with this view.
        glfwSetWindowShouldClose(_mainWindow, 1);
        _mainWindow = nullptr;
    }
    // The director's reference.
    release();
}

void GLViewImpl::swapBuffers() {
    if (_mainWindow) glfwSwapBuffers(_mainWindow);
}

bool GLViewImpl::windowShouldClose() { return _mainWindow ? glfwWindowShouldClose(_mainWindow) != 0 : true; }

void GLViewImpl::pollEvents() { glfwPollEvents(); }

void GLViewImpl::setCursorVisible(bool isVisible) {
    if (!_mainWindow) return;
    glfwSetInputMode(_mainWindow, GLFW_CURSOR, isVisible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    TN_ASSERT(zoomFactor > 0.0f, "zoomFactor must be larger than 0");
    if (std::fabs(_frameZoomFactor - zoomFactor) < FLT_EPSILON) return;
    _frameZoomFactor = zoomFactor;
    updateFrameSize();
}

void GLViewImpl::setFrameSize(float width, float height) {
    GLView::setFrameSize(width, height);
    updateFrameSize();
}

void GLViewImpl::enableRetina(bool enabled) {
    _isRetinaEnabled = enabled;
    _retinaFactor = enabled ? 1 : 2;
    updateFrameSize();
}

void GLViewImpl::updateFrameSize() {
    if (!(_screenSize.width > 0 && _screenSize.height > 0) || !_mainWindow) return;
    int w = 0, h = 0, frameBufferW = 0, frameBufferH = 0;
    glfwGetWindowSize(_mainWindow, &w, &h);
    glfwGetFramebufferSize(_mainWindow, &frameBufferW, &frameBufferH);

    if (frameBufferW == 2 * w && frameBufferH == 2 * h) {
        _retinaFactor = _isRetinaEnabled ? 1 : 2;
        glfwSetWindowSize(_mainWindow,
                          int(_screenSize.width / 2 * static_cast<float>(_retinaFactor) * _frameZoomFactor),
                          int(_screenSize.height / 2 * static_cast<float>(_retinaFactor) * _frameZoomFactor));
        _isInRetinaMonitor = true;
    } else {
        if (_isInRetinaMonitor) _retinaFactor = 1;
        glfwSetWindowSize(_mainWindow, int(_screenSize.width * static_cast<float>(_retinaFactor) * _frameZoomFactor),
                          int(_screenSize.height * static_cast<float>(_retinaFactor) * _frameZoomFactor));
        _isInRetinaMonitor = false;
    }
}

void GLViewImpl::setViewPortInPoints(float x, float y, float w, float h) { GLView::setViewPortInPoints(x, y, w, h); }

void GLViewImpl::setScissorInPoints(float x, float y, float w, float h) { GLView::setScissorInPoints(x, y, w, h); }

Rect GLViewImpl::getScissorRect() const { return GLView::getScissorRect(); }

// Window callbacks

void GLViewImpl::onGLFWError(int errorID, const char* errorDesc) {
    if (_mainWindow) {
        _glfwError = StringUtils::format("GLFWError #%d Happen, %s", errorID, errorDesc ? errorDesc : "");
    } else {
        _glfwError.append(StringUtils::format("GLFWError #%d Happen, %s\n", errorID, errorDesc ? errorDesc : ""));
    }
    log("%s", _glfwError.c_str());
}

void GLViewImpl::onGLFWWindowPosCallback(GLFWwindow* /*window*/, int /*x*/, int /*y*/) {
    if (!_mainWindow) return;
    applyViewport();
}

void GLViewImpl::onGLFWframebuffersize(GLFWwindow* /*window*/, int w, int h) {
    if (w <= 0 || h <= 0) return;  // an iconified window reports an empty buffer
    float frameSizeW = _screenSize.width;
    float frameSizeH = _screenSize.height;
    float factorX = frameSizeW / static_cast<float>(w) * static_cast<float>(_retinaFactor) * _frameZoomFactor;
    float factorY = frameSizeH / static_cast<float>(h) * static_cast<float>(_retinaFactor) * _frameZoomFactor;

    if (std::fabs(factorX - 0.5f) < FLT_EPSILON && std::fabs(factorY - 0.5f) < FLT_EPSILON) {
        _isInRetinaMonitor = true;
        _retinaFactor = _isRetinaEnabled ? 1 : 2;
        glfwSetWindowSize(_mainWindow, int(frameSizeW * 0.5f * static_cast<float>(_retinaFactor) * _frameZoomFactor),
                          int(frameSizeH * 0.5f * static_cast<float>(_retinaFactor) * _frameZoomFactor));
    } else if (std::fabs(factorX - 2.0f) < FLT_EPSILON && std::fabs(factorY - 2.0f) < FLT_EPSILON) {
        _isInRetinaMonitor = false;
        _retinaFactor = 1;
        glfwSetWindowSize(_mainWindow, int(frameSizeW * static_cast<float>(_retinaFactor) * _frameZoomFactor),
                          int(frameSizeH * static_cast<float>(_retinaFactor) * _frameZoomFactor));
    }
}

void GLViewImpl::onGLFWWindowSizeFunCallback(GLFWwindow* /*window*/, int width, int height) {
    if (width == 0 || height == 0 || _resolutionPolicy == ResolutionPolicy::UNKNOWN || !_mainWindow) return;
    Size designSize = _designResolutionSize;
    ResolutionPolicy policy = _resolutionPolicy;
    setFrameSize(float(int(static_cast<float>(width) / _frameZoomFactor)),
                 float(int(static_cast<float>(height) / _frameZoomFactor)));
    setDesignResolutionSize(designSize.width, designSize.height, policy);
    applyViewport();
}

void GLViewImpl::onGLFWWindowIconifyCallback(GLFWwindow* /*window*/, int iconified) {
    if (iconified == GL_TRUE) {
        Application::getInstance()->applicationDidEnterBackground();
    } else {
        Application::getInstance()->applicationWillEnterForeground();
    }
}

// Input callbacks. After end() the window is forgotten and its late events are dropped, so that
// nothing reaches a director that has been purged (or creates a new one).

void GLViewImpl::cursorInDesignUnits(float* x, float* y) const {
    *x = (_mouseX - _viewPortRect.origin.x) / _scaleX;
    *y = (_viewPortRect.origin.y + _viewPortRect.size.height - _mouseY) / _scaleY;
}

void GLViewImpl::onGLFWMouseCallBack(GLFWwindow* /*window*/, int button, int action, int /*modify*/) {
    if (!_mainWindow) return;
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        if (action == GLFW_PRESS) {
            _captured = true;
            if (_viewPortRect.equals(Rect::ZERO) || _viewPortRect.containsPoint(Vec2(_mouseX, _mouseY))) {
                intptr_t id = 0;
                handleTouchesBegin(1, &id, &_mouseX, &_mouseY);
            }
        } else if (action == GLFW_RELEASE && _captured) {
            _captured = false;
            intptr_t id = 0;
            handleTouchesEnd(1, &id, &_mouseX, &_mouseY);
        }
    }

    float cursorX = 0, cursorY = 0;
    cursorInDesignUnits(&cursorX, &cursorY);
    if (action == GLFW_PRESS) {
        EventMouse event(EventMouse::MouseEventType::MOUSE_DOWN);
        event.setCursorPosition(cursorX, cursorY);
        event.setMouseButton(button);
        dispatch(&event);
    } else if (action == GLFW_RELEASE) {
        EventMouse event(EventMouse::MouseEventType::MOUSE_UP);
        event.setCursorPosition(cursorX, cursorY);
        event.setMouseButton(button);
        dispatch(&event);
    }
}

void GLViewImpl::onGLFWMouseMoveCallBack(GLFWwindow* window, double x, double y) {
    if (!_mainWindow) return;
    _mouseX = float(x) / _frameZoomFactor;
    _mouseY = float(y) / _frameZoomFactor;
    if (_isInRetinaMonitor && _retinaFactor == 1) {
        // A point is two frame units there.
        _mouseX *= 2;
        _mouseY *= 2;
    }

    if (_captured) {
        intptr_t id = 0;
        handleTouchesMove(1, &id, &_mouseX, &_mouseY);
    }

    float cursorX = 0, cursorY = 0;
    cursorInDesignUnits(&cursorX, &cursorY);
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS) {
        event.setMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    } else if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS) {
        event.setMouseButton(GLFW_MOUSE_BUTTON_RIGHT);
    } else if (glfwGetMouseButton(window, GLFW_MOUSE_BUTTON_MIDDLE) == GLFW_PRESS) {
        event.setMouseButton(GLFW_MOUSE_BUTTON_MIDDLE);
    }
    event.setCursorPosition(cursorX, cursorY);
    dispatch(&event);
}

void GLViewImpl::onGLFWMouseScrollCallback(GLFWwindow* /*window*/, double x, double y) {
    if (!_mainWindow) return;
    float cursorX = 0, cursorY = 0;
    cursorInDesignUnits(&cursorX, &cursorY);
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    event.setScrollData(float(x), -float(y));
    event.setCursorPosition(cursorX, cursorY);
    dispatch(&event);
}

void GLViewImpl::onGLFWKeyCallback(GLFWwindow* /*window*/, int key, int /*scancode*/, int action, int /*mods*/) {
    if (!_mainWindow) return;
    EventKeyboard::KeyCode code = keyCodeFor(key);
    if (action != GLFW_REPEAT) {
        EventKeyboard event(code, action == GLFW_PRESS);
        dispatch(&event);
    }
    if (action == GLFW_RELEASE) return;

    // Presses and repeats edit the text field that has the keyboard.
    using K = EventKeyboard::KeyCode;
    switch (code) {
    case K::KEY_BACKSPACE:
        IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        break;
    case K::KEY_ESCAPE:
    case K::KEY_HOME:
    case K::KEY_DELETE:
    case K::KEY_END:
    case K::KEY_LEFT:
    case K::KEY_RIGHT:
    case K::KEY_ENTER:
    case K::KEY_KP_ENTER:
        IMEDispatcher::sharedDispatcher()->dispatchControlKey(code);
        break;
    default:
        break;
    }
}

void GLViewImpl::onGLFWCharCallback(GLFWwindow* /*window*/, unsigned int character) {
    if (!_mainWindow) return;
    char32_t codePoint = char32_t(character);
    if (isControlCharacter(codePoint)) return;
    // The whole code point, planes above the first included; an invalid one converts to nothing,
    // which the dispatcher ignores.
    std::string utf8;
    if (!StringUtils::UTF32ToUTF8(std::u32string(1, codePoint), utf8)) utf8.clear();
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(utf8.c_str(), utf8.size());
}

}  // namespace tern
