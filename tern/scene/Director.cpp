// The director's creation, frame, scene stack and teardown. The view, projection and matrix stacks
// are in DirectorView.cpp.
//
// The debug console and the frame statistics' labels live in folders above this one: the director
// makes them through the factories those folders install (setConsoleFactory, setStatsLabelsFactory)
// and goes without them where none is installed.
#include "tern/scene/Director.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/base/FrameClock.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/Application.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/GLView.h"
#include "tern/platform/Image.h"
#include "tern/platform/UserDefault.h"
#include "tern/renderer/DeferredClear.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramStateCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/runtime/AsyncTaskPool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/Scheduler.h"
#include "tern/runtime/ViewCoordinates.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/DirectorEnvironmentsInternal.h"
#include "tern/scene/DrawPrimitives.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"
#include "tern/scene/SpriteFrameCache.h"
#include "tern/scene/StatsLabels.h"

namespace tern {

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_BEFORE_UPDATE = "director_before_update";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* Director::EVENT_RESET = "director_reset";

namespace {

Director* s_SharedDirector = nullptr;
Console* (*s_createConsole)() = nullptr;
StatsLabels* (*s_createStatsLabels)() = nullptr;
void (*s_destroyConsole)(Console*) = nullptr;

using Hooks = std::vector<void (*)()>;
// Function statics: fonts may hook in before any director exists.
Hooks& purgeHooks() {
    static Hooks hooks;
    return hooks;
}
Hooks& resetHooks() {
    static Hooks hooks;
    return hooks;
}
// A setting of the configuration, which files fill in: a list, a dictionary or a number too large for
// an int is logged and the default taken, so that no file can stop the program.
Value setting(Configuration* conf, const char* key, const Value& defaultValue) {
    const Value& value = conf->getValue(key, defaultValue);
    const Value::Type type = value.getType();
    if (type >= Value::Type::VECTOR || (type == Value::Type::UNSIGNED && value.asDouble() >= double(INT_MAX))) {
        log("tern: Director: \"%s\" is not a single value that fits; using the default", key);
        return defaultValue;
    }
    return value;
}

void addHook(Hooks& hooks, void (*hook)()) {
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

constexpr float kMaxDeltaTime = 0.2f;
constexpr float kStallDeltaTime = 1.0f / 60;

void purgeFontAndSpriteCaches() {
    for (auto* hook : resetHooks()) hook();
    DrawPrimitives::free();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
}

// After the task pool.
void destroyUserDefaults() { UserDefault::destroyInstance(); }

}  // namespace

Director* Director::getInstance() {
    if (!s_SharedDirector) {
        // The window and the run loop sit below the director and reach it through this.
        ViewOwner::install([]() -> ViewOwner* { return Director::getInstance(); },
                           []() -> ViewOwner* { return Director::getInstanceIfCreated(); });
        s_SharedDirector = new DisplayLinkDirector();
        (void)s_SharedDirector->init();
    }
    return s_SharedDirector;
}

Director* Director::getInstanceIfCreated() { return s_SharedDirector; }

void Director::setConsoleFactory(Console* (*create)(), void (*destroy)(Console*)) {
    s_createConsole = create;
    s_destroyConsole = destroy;
}

void Director::setStatsLabelsFactory(StatsLabels* (*create)()) { s_createStatsLabels = create; }

void Director::addPurgeHook(void (*hook)()) { addHook(purgeHooks(), hook); }

void Director::addResetHook(void (*hook)()) { addHook(resetHooks(), hook); }

Director::Director() = default;

bool Director::init() {
    setDefaultValues();

    _scenesStack.reserve(15);

    _accumDt = 0.0f;
    _frameRate = 0.0f;
    _totalFrames = 0;
    _secondsPerFrame = 1.0f;
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _restartDirectorInNextLoop = false;
    _winSizeInPoints = Size::ZERO;
    _contentScaleFactor = 1.0f;

    // First, so that it forwards every line logged from here on.
    if (s_createConsole && !_console) _console = s_createConsole();
    installDirectorEnvironments();
    _scheduler = RefPtr<Scheduler>::adopt(new Scheduler());
    // Task completions come back to the main thread through this scheduler's queue.
    AsyncTaskPool::setScheduler(_scheduler);
    // Every node's actions step before any other per-frame update.
    _actionManager = RefPtr<ActionManager>::adopt(new ActionManager());
    _scheduler->scheduleUpdate(_actionManager.get(), Scheduler::PRIORITY_SYSTEM, false);

    _eventDispatcher = RefPtr<EventDispatcher>::adopt(new EventDispatcher());
    _eventDispatcher->setRunningSceneSource([]() -> Scene* {
        Director* director = Director::getInstanceIfCreated();
        return director ? director->getRunningScene() : nullptr;
    });
    // Nodes made from now on take this dispatcher, and so does the configuration's event.
    Node::setDefaultEventDispatcher(_eventDispatcher);
    Configuration::getInstance()->setEventDispatcher(_eventDispatcher);

    auto makeEvent = [this](const char* name, bool withDirector) {
        auto event = RefPtr<EventCustom>::adopt(new EventCustom(name));
        if (withDirector) event->setUserData(this);
        return event;
    };
    _eventAfterDraw = makeEvent(EVENT_AFTER_DRAW, true);
    _eventAfterVisit = makeEvent(EVENT_AFTER_VISIT, true);
    _eventBeforeUpdate = makeEvent(EVENT_BEFORE_UPDATE, true);
    _eventAfterUpdate = makeEvent(EVENT_AFTER_UPDATE, true);
    _eventProjectionChanged = makeEvent(EVENT_PROJECTION_CHANGED, true);
    _eventResetDirector = makeEvent(EVENT_RESET, false);

    initTextureCache();
    initMatrixStack();
    _renderer = new Renderer();
    RenderState::initialize();
    return true;
}

void Director::setDefaultValues() {
    Configuration* conf = Configuration::getInstance();

    double fps = setting(conf, "tern.fps", Value(60)).asInt();
    if (fps <= 0) {
        log("tern: Director: \"tern.fps\" must be above 0; using 60");
        fps = 60;
    }
    _oldAnimationInterval = _animationInterval = float(1.0 / fps);

    _displayStats = setting(conf, "tern.display_fps", Value(false)).asBool();

    std::string projection = setting(conf, "tern.gl.projection", Value("3d")).asString();
    if (projection == "3d") {
        _projection = Projection::_3D;
    } else if (projection == "2d") {
        _projection = Projection::_2D;
    } else if (projection == "custom") {
        _projection = Projection::CUSTOM;
    } else {
        log("tern: Director: \"tern.gl.projection\" is \"%s\", not 2d, 3d or custom; using 3d", projection.c_str());
        _projection = Projection::_3D;
    }

    std::string pixelFormat = setting(conf, "tern.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pixelFormat == "rgba8888") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    } else if (pixelFormat == "rgba4444") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    } else if (pixelFormat == "rgba5551") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
    }

    bool pvrAlphaPremultiplied = setting(conf, "tern.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool();
    Image::setPVRImagesHavePremultipliedAlpha(pvrAlphaPremultiplied);
}

Director::~Director() {
    // The console's thread queues work for the scheduler: it stops first.
    if (_console && s_destroyConsole) s_destroyConsole(_console);
    _console = nullptr;
    // In this order: the scenes, then the services they use.
    _runningScene = nullptr;
    _notificationNode = nullptr;
    if (AsyncTaskPool::getScheduler() == _scheduler) AsyncTaskPool::setScheduler(nullptr);
    _scheduler = nullptr;
    _actionManager = nullptr;
    // Whoever else holds the default frame buffer keeps it.
    _defaultFBO = nullptr;

    _statsLabels.reset();
    delete _renderer;
    _renderer = nullptr;

    if (Node::getDefaultEventDispatcher() == _eventDispatcher) Node::setDefaultEventDispatcher(nullptr);
    if (_eventDispatcher) _eventDispatcher->setRunningSceneSource(nullptr);
    _eventDispatcher = nullptr;

    Configuration::destroyInstance();
    setViewToSceneConverter(nullptr);
    removeDirectorEnvironments();
    s_SharedDirector = nullptr;
}

// Scenes

void Director::runWithScene(Scene* scene) {
    TN_ASSERT(scene != nullptr,
              "This command can only be used to start the Director. There is already a scene present.");
    TN_ASSERT(_runningScene == nullptr, "_runningScene should be null");
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    TN_ASSERT(scene, "the scene should not null");
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    TN_ASSERT(scene != nullptr, "the scene should not be null");
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;

    if (_nextScene) {
        if (_nextScene->isRunning()) _nextScene->onExit();
        _nextScene->cleanup();
        _nextScene = nullptr;
    }

    int64_t index = _scenesStack.size() - 1;
    _sendCleanupToScene = true;
    _scenesStack.replace(index, scene);
    _nextScene = scene;
}

void Director::popScene() {
    TN_ASSERT(_runningScene != nullptr, "running scene should not null");
    _scenesStack.popBack();
    int64_t c = _scenesStack.size();
    if (c == 0) {
        end();
    } else {
        _sendCleanupToScene = true;
        _nextScene = _scenesStack.at(c - 1);
    }
}

void Director::popToRootScene() { popToSceneStackLevel(1); }

void Director::popToSceneStackLevel(int level) {
    TN_ASSERT(_runningScene != nullptr, "A running Scene is needed");
    int64_t c = _scenesStack.size();
    if (level == 0) {
        end();
        return;
    }
    if (level >= c) return;

    Scene* firstOnStackScene = _scenesStack.back();
    if (firstOnStackScene == _runningScene) {
        _scenesStack.popBack();
        --c;
    }
    while (c > level) {
        Scene* current = _scenesStack.back();
        if (current->isRunning()) current->onExit();
        current->cleanup();
        _scenesStack.popBack();
        --c;
    }
    _nextScene = _scenesStack.back();
    _sendCleanupToScene = true;
}

void Director::setNextScene() {
    // A transition being entered keeps the outgoing scene running (it exits it itself when it ends),
    // and one handing over has entered the incoming scene already.
    const bool runningIsTransition = _runningScene && _runningScene->isTransition();
    const bool newIsTransition = _nextScene && _nextScene->isTransition();

    if (!newIsTransition) {
        if (_runningScene) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        if (_sendCleanupToScene && _runningScene) _runningScene->cleanup();
    }
    _runningScene = _nextScene;
    _nextScene = nullptr;

    // After a transition only its own incoming scene is already running: any other scene that replaced
    // the transition early still needs entering.
    if (_runningScene && (!runningIsTransition || !_runningScene->isRunning())) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

// The frame

void Director::calculateDeltaTime() {
    int64_t now = 0;
    if (!FrameClock::now(&now)) {
        log("error in gettimeofday");
        _deltaTime = 0;
        return;
    }
    if (_nextDeltaTimeZero) {
        _deltaTime = 0;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = float(now - _lastUpdate) / 1000000.0f;
        if (!(_deltaTime > 0)) _deltaTime = 0;
    }
    closeFramePhases(now);
    // A stall of any length advances the game by one ordinary frame.
    if (_deltaTime > kMaxDeltaTime) _deltaTime = kStallDeltaTime;
    _lastUpdate = now;
}

void Director::markPhase(int step) {
    int64_t now = 0;
    if (FrameClock::now(&now)) _phaseEnds[step] = now;
}

void Director::closeFramePhases(int64_t nextStart) {
    // A step that was skipped (a paused director updates nothing) ends where the one before it did.
    int64_t previous = _lastUpdate;
    int64_t* fields[] = {&_lastFramePhases.events, &_lastFramePhases.update, &_lastFramePhases.scene,
                         &_lastFramePhases.render, &_lastFramePhases.swap,   &_lastFramePhases.pool};
    for (int step = 0; step < 6; ++step) {
        const int64_t end = std::max(_phaseEnds[step], previous);
        *fields[step] = end - previous;
        previous = end;
    }
    _lastFramePhases.total = _lastUpdate > 0 ? nextStart - _lastUpdate : 0;
    for (int kind = 0; kind < WorkCounters::KIND_COUNT; ++kind) {
        const uint64_t now = WorkCounters::get(WorkCounters::Kind(kind));
        _lastFramePhases.work[kind] = now - _workAtStart[kind];
        _workAtStart[kind] = now;
    }
}

void Director::drawScene() {
    calculateDeltaTime();

    if (_openGLView) _openGLView->pollEvents();
    markPhase(0);

    if (!_paused) {
        _eventDispatcher->dispatchEvent(_eventBeforeUpdate);
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }
    markPhase(1);

    // Clearing needs the view's GL context; a director without a view has nothing to clear.
    if (_openGLView) {
        // The default frame buffer's clear paints the window over with the same scissor box and masks, so
        // a renderer's clear of the window would be work for nothing (a whole-window clear each frame).
        if (defaultFrameBufferIsBound())
            _renderer->stopDepthWrites();
        else
            _renderer->clear();
        experimental::FrameBuffer::clearAllFBOs();
    }

    if (_nextScene) setNextScene();

    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    if (_runningScene) {
        _renderer->clearDrawStats();
        _runningScene->stepPhysicsAndNavigation(_deltaTime);
        // The cameras bind targets and viewports with GL: without a view there is no context.
        if (_openGLView) _runningScene->render(_renderer);
        _eventDispatcher->dispatchEvent(_eventAfterVisit);
    }
    if (_notificationNode) _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
    if (_displayStats) showStats();
    markPhase(2);

    _renderer->render();
    _eventDispatcher->dispatchEvent(_eventAfterDraw);
    markPhase(3);

    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    _totalFrames++;

    // Depth and stencil clears still waiting were needed by nothing this frame.
    DeferredClear::drop();
    if (_openGLView) _openGLView->swapBuffers();
    markPhase(4);
    if (_displayStats) calculateMPF();
}

bool Director::defaultFrameBufferIsBound() const {
    if (!_defaultFBO) return false;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return GLuint(bound) == _defaultFBO->getFBO();
}

// Frame statistics

void Director::createStatsLabel() {
    if (!_statsLabels && s_createStatsLabels) _statsLabels.reset(s_createStatsLabels());
    if (!_statsLabels) return;
    Vec2 origin = _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
    (void)_statsLabels->build(_contentScaleFactor, origin);
}

void Director::showStats() {
    if (_isStatusLabelUpdated) {
        createStatsLabel();
        _isStatusLabelUpdated = false;
    }
    _accumDt += _deltaTime;
    if (!_displayStats || !_statsLabels || !_statsLabels->isBuilt()) return;

    // Smoothed so that the text can be read; the same for the seconds per frame.
    const float dt = _deltaTime * 0.1f + _smoothedDeltaTime * 0.9f;
    _smoothedDeltaTime = dt;
    _frameRate = 1.0f / dt;

    char text[64];
    if (_accumDt > 0.1f) {
        std::snprintf(text, sizeof(text), "%.1f / %.3f", _frameRate, _secondsPerFrame);
        _statsLabels->setFrameRateText(text);
        _accumDt = 0;
    }
    const auto calls = static_cast<unsigned long>(_renderer->getDrawnBatches());
    const auto verts = static_cast<unsigned long>(_renderer->getDrawnVertices());
    if (calls != _shownDrawCalls) {
        std::snprintf(text, sizeof(text), "GL calls:%6lu", calls);
        _statsLabels->setDrawCallsText(text);
        _shownDrawCalls = calls;
    }
    if (verts != _shownVertices) {
        std::snprintf(text, sizeof(text), "GL verts:%6lu", verts);
        _statsLabels->setVerticesText(text);
        _shownVertices = verts;
    }
    _statsLabels->visit(_renderer);
}

void Director::calculateMPF() {
    int64_t now = 0;
    if (!FrameClock::now(&now)) return;
    // From this frame's start to after its swap: what the frame itself took.
    float secondsPerFrame = float(now - _lastUpdate) / 1000000.0f;
    secondsPerFrame = secondsPerFrame * 0.1f + _smoothedSecondsPerFrame * 0.9f;
    _secondsPerFrame = secondsPerFrame;
    _smoothedSecondsPerFrame = secondsPerFrame;
}

// Ending, restarting, pausing

void Director::end() { _purgeDirectorInNextLoop = true; }

void Director::request(Request request) {
    switch (request) {
    case Request::PAUSE:
        _pauseRequest = 1;
        break;
    case Request::RESUME:
        _pauseRequest = 2;
        break;
    case Request::START_ANIMATION:
        _startRequested = true;
        break;
    case Request::END:
        _endRequested = true;
        break;
    }
}

void Director::applyRequests() {
    if (_endRequested.exchange(false)) end();
    if (_startRequested.exchange(false)) startAnimation();
    const int pauseRequest = _pauseRequest.exchange(0);
    if (pauseRequest == 1) pause();
    if (pauseRequest == 2) resume();
}

void Director::restart() { _restartDirectorInNextLoop = true; }

void Director::pause() {
    if (_paused) return;
    _oldAnimationInterval = _animationInterval;
    // Four frames a second while paused.
    setAnimationInterval(1 / 4.0f);
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0;
    setNextDeltaTimeZero(true);
}

void Director::reset() {
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;

    if (_eventDispatcher) _eventDispatcher->dispatchEvent(_eventResetDirector);

    _scheduler->unscheduleAll();
    // Each action holds its node and each node this action manager: a node off the stage that still
    // runs one would keep both, and the scheduler and dispatcher the node holds, alive past the end.
    if (_actionManager) _actionManager->removeAllActions();
    // The cache's loader thread reads files: it stops before the file utilities go below.
    if (_textureCache) _textureCache->waitForQuit();
    if (_eventDispatcher) _eventDispatcher->removeAllEventListeners();

    _scenesStack.clear();
    stopAnimation();

    // A node still on the stage must leave it before its last release.
    setNotificationNode(nullptr);
    // Built again, from a fresh glyph texture, by the next frame that shows them.
    _statsLabels.reset();
    _isStatusLabelUpdated = true;

    purgeFontAndSpriteCaches();
    // The listeners went first (above), so no program-cache listener outlives its cache.
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    // The pool goes before the file utilities: a save still running on its file worker uses them.
    AsyncTaskPool::destroyInstance();
    FileUtils::destroyInstance();
    destroyUserDefaults();
    // Also resets the matrix stacks.
    GL::invalidateStateCache();
    RenderState::finalize();
    destroyTextureCache();
}

void Director::purgeDirector() {
    reset();
    if (_openGLView) TN_CHECK_GL_ERROR();
    // The view's end gives up the reference this director held. The view itself stays until the
    // director is gone: its window's context must outlive the renderer and frame buffer deleted then.
    RefPtr<GLView> view = _openGLView;
    if (GLView* ended = _openGLView.detach()) ended->end();
    release();
}

void Director::restartDirector() {
    reset();
    RenderState::initialize();
    initTextureCache();
    // The reset unscheduled everything, the action manager's update included.
    if (_actionManager) _scheduler->scheduleUpdate(_actionManager.get(), Scheduler::PRIORITY_SYSTEM, false);
    PoolManager::getInstance()->getCurrentPool()->clear();
    startAnimation();
    // No script engine is installed, so no restart event is delivered to one.
}

// Services and other setters

void Director::setNotificationNode(Node* node) {
    if (_notificationNode) {
        _notificationNode->onExitTransitionDidStart();
        _notificationNode->onExit();
        _notificationNode->cleanup();
    }
    _notificationNode = node;
    if (!node) return;
    _notificationNode->onEnter();
    _notificationNode->onEnterTransitionDidFinish();
}

void Director::setScheduler(Scheduler* scheduler) {
    if (_scheduler == scheduler) return;
    if (AsyncTaskPool::getScheduler() == _scheduler) AsyncTaskPool::setScheduler(scheduler);
    _scheduler = scheduler;
}

void Director::setActionManager(ActionManager* actionManager) {
    if (_actionManager == actionManager) return;
    _actionManager = actionManager;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher) {
    if (_eventDispatcher == dispatcher) return;
    _eventDispatcher = dispatcher;
}

void Director::purgeCachedData() {
    for (auto* hook : purgeHooks()) hook();
    if (_openGLView) SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    if (_openGLView && _textureCache) {
        _textureCache->removeUnusedTextures();
        log("%s\n", _textureCache->getCachedTextureInfo().c_str());
    }
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::initTextureCache() { _textureCache = RefPtr<TextureCache>::adopt(new TextureCache()); }

void Director::destroyTextureCache() {
    if (!_textureCache) return;
    _textureCache->waitForQuit();
    _textureCache = nullptr;
}

// DisplayLinkDirector

void DisplayLinkDirector::mainLoop() {
    applyRequests();
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (_restartDirectorInNextLoop) {
        _restartDirectorInNextLoop = false;
        restartDirector();
    } else if (!_invalid) {
        drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
        markPhase(5);
    }
}

void DisplayLinkDirector::stopAnimation() { _invalid = true; }

void DisplayLinkDirector::startAnimation() {
    if (!FrameClock::now(&_lastUpdate)) log("tern: DisplayLinkDirector: Error on gettimeofday");
    _invalid = false;
    Application::getInstance()->setAnimationInterval(_animationInterval);
    setNextDeltaTimeZero(true);
}

void DisplayLinkDirector::setAnimationInterval(float interval) {
    _animationInterval = interval;
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

}  // namespace tern
