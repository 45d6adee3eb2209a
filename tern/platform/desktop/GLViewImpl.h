#pragma once
// tern::GLViewImpl, the desktop view: the program's one window with its OpenGL context, opened through
// GLFW as a window or full screen. It keeps the window's size in step with the frame size under the
// monitor's pixel density and a zoom factor, reports GLFW errors, and turns GLFW's window and input
// callbacks into engine actions: keys into keyboard events, characters and editing keys into the IME
// dispatcher, mouse buttons, moves and scrolls into mouse events, and the left button into touch 0.
//
// Constructing a view initialises GLFW; destroying it terminates GLFW (and the window with it). Main
// thread only; GLFW calls the callbacks from within pollEvents.
#include <string>

#include "tern/platform/GLView.h"

struct GLFWwindow;
struct GLFWmonitor;
struct GLFWvidmode;

namespace tern {

class GLViewImpl : public GLView {
public:
    // A 960 x 640 window at zoom 1, not resizable. Autoreleased, or null on failure.
    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor = 1.0f,
                                      bool resizable = false);
    // Full screen on the primary monitor at its current video mode; null without one.
    static GLViewImpl* createWithFullScreen(const std::string& viewName);
    static GLViewImpl* createWithFullScreen(const std::string& viewName, const GLFWvidmode& videoMode,
                                            GLFWmonitor* monitor);

    // Sets the window's close flag and forgets it, then gives up the reference the director held.
    void end() override;
    bool isOpenGLReady() override { return _mainWindow != nullptr; }
    void swapBuffers() override;
    // There is no on-screen keyboard.
    void setIMEKeyboardState(bool open) override { (void)open; }
    // True when no window exists, else the window's close flag.
    bool windowShouldClose() override;
    void pollEvents() override;

    void setFrameSize(float width, float height) override;
    // Above 0 (asserted).
    void setFrameZoomFactor(float zoomFactor) override;
    float getFrameZoomFactor() const override { return _frameZoomFactor; }
    void setCursorVisible(bool isVisible) override;
    int getRetinaFactor() const override { return _retinaFactor; }
    void setViewPortInPoints(float x, float y, float w, float h) override;
    void setScissorInPoints(float x, float y, float w, float h) override;
    Rect getScissorRect() const override;

    // The GLFW window (null before the window exists and after end).
    GLFWwindow* getWindow() const { return _mainWindow; }
    void enableRetina(bool enabled);
    bool isRetinaEnabled() const { return _isRetinaEnabled; }
    // OpenGL entry points come from libepoxy: nothing to load.
    bool initGlew() { return true; }
    // Every GLFW error since the view was made (or the last one, once a window exists).
    const std::string& getGLFWError() const { return _glfwError; }

    // GLFW calls these through GLFWEventHandler; they are public so that tests can feed input.
    void onGLFWError(int errorID, const char* errorDesc);
    void onGLFWMouseCallBack(GLFWwindow* window, int button, int action, int modify);
    void onGLFWMouseMoveCallBack(GLFWwindow* window, double x, double y);
    void onGLFWMouseScrollCallback(GLFWwindow* window, double x, double y);
    void onGLFWKeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    void onGLFWCharCallback(GLFWwindow* window, unsigned int character);
    void onGLFWWindowPosCallback(GLFWwindow* window, int x, int y);
    void onGLFWframebuffersize(GLFWwindow* window, int w, int h);
    void onGLFWWindowSizeFunCallback(GLFWwindow* window, int width, int height);
    void onGLFWWindowIconifyCallback(GLFWwindow* window, int iconified);

protected:
    // initGLFW: initialise GLFW (with the error forwarder installed first).
    explicit GLViewImpl(bool initGLFW = true);
    ~GLViewImpl() override;

    [[nodiscard]] bool initWithRect(const std::string& viewName, Rect rect, float frameZoomFactor, bool resizable);
    [[nodiscard]] bool initWithFullScreen(const std::string& viewName);
    [[nodiscard]] bool initWithFullscreen(const std::string& viewname, const GLFWvidmode& videoMode,
                                          GLFWmonitor* monitor);
    void updateFrameSize();
    // The cursor position of the last move in design units, origin at the bottom left.
    void cursorInDesignUnits(float* x, float* y) const;

    bool _captured = false;           // the left button went down and has not come up
    bool _isInRetinaMonitor = false;  // the frame buffer was last found twice the window size
    bool _isRetinaEnabled = false;
    int _retinaFactor = 1;
    float _frameZoomFactor = 1.0f;
    GLFWwindow* _mainWindow = nullptr;
    GLFWmonitor* _monitor = nullptr;  // set for a full-screen window only
    std::string _glfwError;
    float _mouseX = 0.0f;  // frame units, origin at the top left
    float _mouseY = 0.0f;
};

}  // namespace tern
