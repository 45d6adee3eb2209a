#pragma once
// The director as the window, the run loop and the message box see it. The director lives in a folder
// above this one: when the first director is made it installs how to reach it here, so the view can
// report to it and the run loop can step it without including it. Main thread only.
namespace tern {

class EventDispatcher;
class GLView;

class ViewOwner {
public:
    // The current director, or null when none exists.
    static ViewOwner* getIfCreated();
    // The current director, made anew when the last one was purged; null before the first was made.
    static ViewOwner* get();
    // Called by the director when its first instance is made.
    static void install(ViewOwner* (*getOrCreate)(), ViewOwner* (*getIfCreated)());

    virtual GLView* getOpenGLView() = 0;
    // The dispatcher the view's input events go to.
    virtual EventDispatcher* getEventDispatcher() const = 0;
    // One pass of the run loop: a frame, or the purge or restart asked for.
    virtual void mainLoop() = 0;
    // The next mainLoop purges the director.
    virtual void end() = 0;
    // Hands the view the viewport of the whole design area again (after the window moved or resized).
    virtual void setViewport() = 0;
    // The owned view changed its design resolution: the owner takes the new size and sets its GL state again.
    virtual void viewDesignResolutionChanged() = 0;

protected:
    ~ViewOwner() = default;
};

}  // namespace tern
