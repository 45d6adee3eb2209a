#pragma once
// tern::Director, the process-wide owner of the frame: it holds the engine's shared services
// (scheduler, event dispatcher, renderer, texture cache and action manager), the stack
// of scenes, the GL view with the projection and the three matrix stacks, and it runs one frame per
// mainLoop. Exactly one exists at a time, always a DisplayLinkDirector, created on first use.
//
// Main thread only. Other threads hand work in through Scheduler::performFunctionInMainThread.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "tern/base/Ref.h"
#include "tern/base/RefPtr.h"
#include "tern/base/Vector.h"
#include "tern/math/Mat4.h"
#include "tern/math/ternGeometry.h"
#include "tern/platform/ViewOwner.h"
#include "tern/scene/FramePhases.h"

namespace tern {

struct Color4F;
class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class StatsLabels;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
namespace experimental {
class FrameBuffer;
}

enum class MATRIX_STACK_TYPE {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

class Director : public Ref, public ViewOwner {
public:
    static const char* EVENT_PROJECTION_CHANGED;  // "director_projection_changed"
    static const char* EVENT_AFTER_DRAW;          // "director_after_draw"
    static const char* EVENT_AFTER_VISIT;         // "director_after_visit"
    static const char* EVENT_BEFORE_UPDATE;       // "director_before_update"
    static const char* EVENT_AFTER_UPDATE;        // "director_after_update"
    static const char* EVENT_RESET;               // "director_reset"

    enum class Projection {
        _2D = 0,
        _3D = 1,
        CUSTOM = 2,
        DEFAULT = _3D,
    };

    // Creates and initialises the director on first use; the new director is published before its
    // init runs, so init's callees already get it.
    static Director* getInstance();
    // The director when one exists, else null; never creates one.
    static Director* getInstanceIfCreated();

    ~Director() override;
    // Always true.
    virtual bool init();

    // Scenes. The switch happens at the start of the next drawn frame; until then getRunningScene
    // still answers the old scene.
    Scene* getRunningScene() { return _runningScene; }
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Popping the last scene ends the director.
    void popScene();
    void popToRootScene();
    // Level 0 ends the director; a level at or above the stack size does nothing.
    void popToSceneStackLevel(int level);
    bool isSendCleanupToScene() { return _sendCleanupToScene; }

    // The next mainLoop purges the director (it is destroyed; a later getInstance builds a new one).
    void end() override;
    // The next mainLoop resets the director; the game must then run a new first scene.
    void restart();
    // Frames go on at 4 per second without scheduler updates until resume.
    void pause();
    void resume();
    bool isPaused() { return _paused; }

    // What other threads may ask of the director. Any thread; the next mainLoop applies the requests
    // first thing, on the main thread: end, then start of the animation, then the latest of pause and
    // resume.
    enum class Request { PAUSE, RESUME, START_ANIMATION, END };
    void request(Request request);

    // Seconds.
    float getAnimationInterval() { return _animationInterval; }
    virtual void setAnimationInterval(float interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    void mainLoop() override = 0;

    void drawScene();
    // Makes the next frame's delta time 0.
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    // Seconds; the time the current frame advances the game by.
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() { return _totalFrames; }
    // The steps of the last finished frame (zero before the second frame starts).
    const FramePhases& getLastFramePhases() const { return _lastFramePhases; }
    // Any thread may read the flag.
    bool isDisplayStats() const { return _displayStats.load(std::memory_order_relaxed); }
    void setDisplayStats(bool displayStats) { _displayStats.store(displayStats, std::memory_order_relaxed); }
    float getSecondsPerFrame() { return _secondsPerFrame; }
    // The smoothed frame rate the statistics show.
    float getFrameRate() const { return _frameRate; }
    // The statistics' labels; null until the first frame that shows them, or without a factory.
    StatsLabels* getStatsLabels() const { return _statsLabels.get(); }
    // How the labels are made; the folder of the character-map labels installs this before main.
    static void setStatsLabelsFactory(StatsLabels* (*create)());

    // A node visited after the scene every frame; retained. Exits the old node and enters the new one.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() { return _notificationNode; }

    // Services. Retained by the director.
    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    EventDispatcher* getEventDispatcher() const override { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher);
    // Nodes take the action manager when they are constructed. The director schedules only its own
    // manager's update: a manager set here is the caller's to schedule.
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager);
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }
    // The debug console; null unless the console folder is linked in (it installs the factory below).
    Console* getConsole() const { return _console; }
    // How init makes the console and the destructor deletes it; the console's folder sits above the
    // director and installs these before main.
    static void setConsoleFactory(Console* (*create)(), void (*destroy)(Console*));

    // Purges the caches of fonts, sprite frames, unused textures and resolved file paths.
    void purgeCachedData();
    // Caches that live above the director (the fonts) hook in when they are first filled:
    // purgeCachedData runs every purge hook, and the reset that ends or restarts the director every
    // reset hook, before the director's own caches and in the order hooked. A function hooked twice
    // runs once.
    static void addPurgeHook(void (*hook)());
    static void addResetHook(void (*hook)());

    // View, projection and GL defaults.
    GLView* getOpenGLView() override { return _openGLView; }
    // Retains the view; a null view is a programming error.
    void setOpenGLView(GLView* openGLView);
    Projection getProjection() { return _projection; }
    void setProjection(Projection projection);
    void setViewport() override;
    // Needs a view (asserted): alpha blending on, depth test off, projection applied again.
    void setGLDefaultValues();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    // The renderer's and the default frame buffer's clear colour.
    void setClearColor(const Color4F& clearColor);
    float getZEye() const;

    // Design units.
    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);
    // Window point (design units, origin top left) to scene point (origin bottom left) and back.
    // Both need a view.
    Vec2 convertToGL(const Vec2& point);
    Vec2 convertToUI(const Vec2& point);

    // Matrix stacks; any other kind is a programming error.
    void pushMatrix(MATRIX_STACK_TYPE type);
    // The bottom matrix of a stack is never popped: such a pop logs and changes nothing.
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    // top = top x mat.
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    void resetMatrixStack();

protected:
    Director();

    void viewDesignResolutionChanged() override;

    void setDefaultValues();
    void setNextScene();
    // Seconds since the previous frame on the frame clock (0 after a start, resume or a backward
    // clock; 1/60 after a stall of more than 0.2 s).
    void calculateDeltaTime();
    // Notes the end of step `step` (0 events ... 5 pool) of the frame being drawn.
    void markPhase(int step);
    // Turns the marks of the frame just finished into _lastFramePhases; `nextStart` is when the next began.
    void closeFramePhases(int64_t nextStart);
    // True when the GL framebuffer bound now is the default frame buffer's (which the frame clears).
    bool defaultFrameBufferIsBound() const;
    // The frame statistics: (re)builds the labels when asked, updates their texts and visits them.
    void showStats();
    void createStatsLabel();
    // After the buffer swap: the smoothed seconds the frame itself took.
    void calculateMPF();
    void reset();
    void purgeDirector();
    void restartDirector();
    // Applies what other threads asked for with request.
    void applyRequests();
    void initMatrixStack();
    void initTextureCache();
    void destroyTextureCache();
    std::deque<Mat4>& stackOf(MATRIX_STACK_TYPE type);
    const std::deque<Mat4>& stackOf(MATRIX_STACK_TYPE type) const;

    bool _purgeDirectorInNextLoop = false;
    bool _restartDirectorInNextLoop = false;

    // The back of each deque is the top of its stack; a deque keeps its elements in place.
    std::deque<Mat4> _modelViewMatrixStack;
    std::deque<Mat4> _projectionMatrixStack;
    std::deque<Mat4> _textureMatrixStack;

    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;  // created and scheduled by init
    RefPtr<EventDispatcher> _eventDispatcher;

    // Created once by init and reused for every posting.
    RefPtr<EventCustom> _eventProjectionChanged;
    RefPtr<EventCustom> _eventAfterDraw;
    RefPtr<EventCustom> _eventAfterVisit;
    RefPtr<EventCustom> _eventBeforeUpdate;
    RefPtr<EventCustom> _eventAfterUpdate;
    RefPtr<EventCustom> _eventResetDirector;

    float _deltaTime = 0.0f;
    RefPtr<GLView> _openGLView;
    RefPtr<TextureCache> _textureCache;       // created by initTextureCache
    float _animationInterval = 1.0f / 60;     // seconds
    float _oldAnimationInterval = 1.0f / 60;  // restored by resume
    std::atomic<bool> _displayStats{false};
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    // The statistics' smoothing and the counts their labels show, this director's own.
    float _smoothedDeltaTime = 0.016f;
    float _smoothedSecondsPerFrame = 0.0f;
    unsigned long _shownDrawCalls = 0;
    unsigned long _shownVertices = 0;
    std::unique_ptr<StatsLabels> _statsLabels;  // made on the first frame that shows the statistics
    bool _paused = false;
    unsigned int _totalFrames = 0;
    float _secondsPerFrame = 1.0f;

    RefPtr<Scene> _runningScene;
    Scene* _nextScene = nullptr;  // held by the scene stack
    bool _sendCleanupToScene = false;
    Vector<Scene*> _scenesStack;

    int64_t _lastUpdate = 0;  // frame-clock microseconds at the start of the last frame
    // The frame being drawn, as ends of its steps (frame-clock microseconds), and the last one done.
    int64_t _phaseEnds[6] = {};
    uint64_t _workAtStart[WorkCounters::KIND_COUNT] = {};
    FramePhases _lastFramePhases;
    bool _nextDeltaTimeZero = false;

    // Requests of other threads: flags, and the latest of pause (1) and resume (2), 0 for none.
    std::atomic<bool> _endRequested{false};
    std::atomic<bool> _startRequested{false};
    std::atomic<int> _pauseRequest{0};

    Projection _projection = Projection::DEFAULT;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    RefPtr<Node> _notificationNode;

    Renderer* _renderer = nullptr;                  // created by init, owned
    RefPtr<experimental::FrameBuffer> _defaultFBO;  // the view's frame buffer
    Console* _console = nullptr;                    // made by init through the console factory, owned
    bool _isStatusLabelUpdated = true;
};

// The director that the desktop run loop drives once per pass.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() = default;

    // Purge request, else restart request, else (unless stopped) one frame and the autorelease pool.
    void mainLoop() override;
    void setAnimationInterval(float interval) override;
    void startAnimation() override;
    void stopAnimation() override;
    bool isAnimationStopped() const { return _invalid; }

protected:
    bool _invalid = false;  // true while the animation is stopped
};

// projection top x model-view top: GL coordinates to clip space. Null does nothing.
void GLToClipTransform(Mat4* transformOut);

}  // namespace tern
