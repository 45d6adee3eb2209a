// The director's creation, frame, scene stack and teardown. The view, projection and matrix stacks
// are in DirectorView.cpp.
//
// Subsystems that do not exist yet are reached through the seams at the top of this file; each
// does nothing until its subsystem lands.
#include "tern/base/Director.h"

#include <new>
#include <string>

#include "tern/2d/ActionManager.h"
#include "tern/2d/AnimationCache.h"
#include "tern/2d/FontAtlasCache.h"
#include "tern/2d/FontFNT.h"
#include "tern/2d/FontFreeType.h"
#include "tern/2d/Node.h"
#include "tern/2d/Scene.h"
#include "tern/2d/SpriteFrameCache.h"
#include "tern/2d/TransitionScene.h"
#include "tern/base/AsyncTaskPool.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Configuration.h"
#include "tern/base/DirectorEnvironmentsInternal.h"
#include "tern/base/EventCustom.h"
#include "tern/base/EventDispatcher.h"
#include "tern/base/FrameClock.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Scheduler.h"
#include "tern/base/ViewCoordinates.h"
#include "tern/platform/Application.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/GLView.h"
#include "tern/platform/Image.h"
#include "tern/renderer/FrameBuffer.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/GLProgramStateCache.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/RenderState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/TNGL.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"

namespace tern {

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_BEFORE_UPDATE = "director_before_update";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* Director::EVENT_RESET = "director_reset";

namespace {

Director* s_SharedDirector = nullptr;

constexpr float kMaxDeltaTime = 0.2f;
constexpr float kStallDeltaTime = 1.0f / 60;

// Seams for subsystems that are not part of the engine yet. The director keeps null pointers for
// them (texture cache, action manager, statistics labels, console) and the frame calls these instead.

// TODO(statistics): the statistics labels (showStats) and the seconds per frame (calculateMPF).
void showStats() {}

// TODO(draw primitives): DrawPrimitives::free comes between the fonts and the animations.
void purgeFontAndSpriteCaches() {
    FontFNT::purgeCachedData();
    FontFreeType::shutdownFreeType();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
}

// TODO(user defaults): UserDefault::destroyInstance, after the task pool.
void destroyUserDefaults() {}

} // namespace

Director* Director::getInstance() {
    if (!s_SharedDirector) {
        s_SharedDirector = new (std::nothrow) DisplayLinkDirector();
        TN_ASSERT(s_SharedDirector, "FATAL: Not enough memory");
        (void)s_SharedDirector->init();
    }
    return s_SharedDirector;
}

Director* Director::getInstanceIfCreated() { return s_SharedDirector; }

Director::Director() = default;

bool Director::init() {
    setDefaultValues();

    _runningScene = nullptr;
    _nextScene = nullptr;
    _notificationNode = nullptr;
    _scenesStack.reserve(15);

    _accumDt = 0.0f;
    _frameRate = 0.0f;
    _totalFrames = 0;
    _secondsPerFrame = 1.0f;
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _restartDirectorInNextLoop = false;
    _winSizeInPoints = Size::ZERO;
    _openGLView = nullptr;
    _defaultFBO = nullptr;
    _contentScaleFactor = 1.0f;

    // TODO(console): the console is created first, and its forwarder installed with
    // setLogForwarder; no line is logged before that.
    installDirectorEnvironments();
    _scheduler = new (std::nothrow) Scheduler();
    // Task completions come back to the main thread through this scheduler's queue.
    AsyncTaskPool::setScheduler(_scheduler);
    // Every node's actions step before any other per-frame update.
    _actionManager = new (std::nothrow) ActionManager();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);

    _eventDispatcher = new (std::nothrow) EventDispatcher();
    if (_eventDispatcher) {
        _eventDispatcher->setRunningSceneSource([]() -> Scene* {
            Director* director = Director::getInstanceIfCreated();
            return director ? director->getRunningScene() : nullptr;
        });
    }
    // Nodes made from now on take this dispatcher, and so does the configuration's event.
    Node::setDefaultEventDispatcher(_eventDispatcher);
    Configuration::getInstance()->setEventDispatcher(_eventDispatcher);

    _eventAfterDraw = new (std::nothrow) EventCustom(EVENT_AFTER_DRAW);
    _eventAfterDraw->setUserData(this);
    _eventAfterVisit = new (std::nothrow) EventCustom(EVENT_AFTER_VISIT);
    _eventAfterVisit->setUserData(this);
    _eventBeforeUpdate = new (std::nothrow) EventCustom(EVENT_BEFORE_UPDATE);
    _eventBeforeUpdate->setUserData(this);
    _eventAfterUpdate = new (std::nothrow) EventCustom(EVENT_AFTER_UPDATE);
    _eventAfterUpdate->setUserData(this);
    _eventProjectionChanged = new (std::nothrow) EventCustom(EVENT_PROJECTION_CHANGED);
    _eventProjectionChanged->setUserData(this);
    _eventResetDirector = new (std::nothrow) EventCustom(EVENT_RESET);

    initTextureCache();
    initMatrixStack();
    _renderer = new (std::nothrow) Renderer();
    RenderState::initialize();
    return true;
}

void Director::setDefaultValues() {
    Configuration* conf = Configuration::getInstance();

    double fps = conf->getValue("tern.fps", Value(60)).asInt();
    if (fps <= 0) {
        log("tern: Director: \"tern.fps\" must be above 0; using 60");
        fps = 60;
    }
    _oldAnimationInterval = _animationInterval = float(1.0 / fps);

    _displayStats = conf->getValue("tern.display_fps", Value(false)).asBool();

    std::string projection = conf->getValue("tern.gl.projection", Value("3d")).asString();
    if (projection == "3d") {
        _projection = Projection::_3D;
    } else if (projection == "2d") {
        _projection = Projection::_2D;
    } else if (projection == "custom") {
        _projection = Projection::CUSTOM;
    } else {
        TN_ASSERT(false, "Invalid projection value");
    }

    std::string pixelFormat = conf->getValue("tern.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pixelFormat == "rgba8888") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    } else if (pixelFormat == "rgba4444") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    } else if (pixelFormat == "rgba5551") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
    }

    bool pvrAlphaPremultiplied = conf->getValue("tern.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool();
    Image::setPVRImagesHavePremultipliedAlpha(pvrAlphaPremultiplied);
}

Director::~Director() {
    TN_SAFE_RELEASE(_runningScene);
    TN_SAFE_RELEASE(_notificationNode);
    if (AsyncTaskPool::getScheduler() == _scheduler) AsyncTaskPool::setScheduler(nullptr);
    TN_SAFE_RELEASE(_scheduler);
    TN_SAFE_RELEASE(_actionManager);
    // The director holds one reference to the default frame buffer; whoever else holds one keeps it.
    TN_SAFE_RELEASE_NULL(_defaultFBO);

    delete _eventBeforeUpdate;
    delete _eventAfterUpdate;
    delete _eventAfterDraw;
    delete _eventAfterVisit;
    delete _eventProjectionChanged;
    delete _eventResetDirector;

    delete _renderer;
    _renderer = nullptr;

    if (Node::getDefaultEventDispatcher() == _eventDispatcher) Node::setDefaultEventDispatcher(nullptr);
    if (_eventDispatcher) _eventDispatcher->setRunningSceneSource(nullptr);
    TN_SAFE_RELEASE(_eventDispatcher);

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
    const bool runningIsTransition = dynamic_cast<TransitionScene*>(_runningScene) != nullptr;
    const bool newIsTransition = dynamic_cast<TransitionScene*>(_nextScene) != nullptr;

    if (!newIsTransition) {
        if (_runningScene) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
        }
        if (_sendCleanupToScene && _runningScene) _runningScene->cleanup();
    }
    if (_runningScene) _runningScene->release();
    _runningScene = _nextScene;
    _nextScene->retain();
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
    // A stall of any length advances the game by one ordinary frame.
    if (_deltaTime > kMaxDeltaTime) _deltaTime = kStallDeltaTime;
    _lastUpdate = now;
}

void Director::drawScene() {
    calculateDeltaTime();

    if (_openGLView) _openGLView->pollEvents();

    if (!_paused) {
        _eventDispatcher->dispatchEvent(_eventBeforeUpdate);
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }

    // Clearing needs the view's GL context; a director without a view has nothing to clear.
    if (_openGLView) {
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

    _renderer->render();
    _eventDispatcher->dispatchEvent(_eventAfterDraw);

    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);

    _totalFrames++;

    if (_openGLView) _openGLView->swapBuffers();
}

// Ending, restarting, pausing

void Director::end() { _purgeDirectorInNextLoop = true; }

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
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;

    if (_eventDispatcher) _eventDispatcher->dispatchEvent(_eventResetDirector);

    _scheduler->unscheduleAll();
    // The cache's loader thread reads files: it stops before the file utilities go below.
    if (_textureCache) _textureCache->waitForQuit();
    if (_eventDispatcher) _eventDispatcher->removeAllEventListeners();

    _scenesStack.clear();
    stopAnimation();

    // A node still on the stage must leave it before its last release.
    setNotificationNode(nullptr);
    // TODO(statistics): release the three statistics labels.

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
    if (_openGLView) {
        _openGLView->end();  // gives up the reference this director held
        _openGLView = nullptr;
    }
    release();
}

void Director::restartDirector() {
    reset();
    RenderState::initialize();
    initTextureCache();
    // The reset unscheduled everything, the action manager's update included.
    if (_actionManager) _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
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
    TN_SAFE_RELEASE(_notificationNode);
    _notificationNode = node;
    if (!node) return;
    _notificationNode->onEnter();
    _notificationNode->onEnterTransitionDidFinish();
    TN_SAFE_RETAIN(_notificationNode);
}

void Director::setScheduler(Scheduler* scheduler) {
    if (_scheduler == scheduler) return;
    if (AsyncTaskPool::getScheduler() == _scheduler) AsyncTaskPool::setScheduler(scheduler);
    TN_SAFE_RETAIN(scheduler);
    TN_SAFE_RELEASE(_scheduler);
    _scheduler = scheduler;
}

void Director::setActionManager(ActionManager* actionManager) {
    if (_actionManager == actionManager) return;
    TN_SAFE_RETAIN(actionManager);
    TN_SAFE_RELEASE(_actionManager);
    _actionManager = actionManager;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher) {
    if (_eventDispatcher == dispatcher) return;
    TN_SAFE_RETAIN(dispatcher);
    TN_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Director::purgeCachedData() {
    FontFNT::purgeCachedData();
    FontAtlasCache::purgeCachedData();
    if (_openGLView) SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    if (_openGLView && _textureCache) {
        _textureCache->removeUnusedTextures();
        log("%s\n", _textureCache->getCachedTextureInfo().c_str());
    }
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::initTextureCache() { _textureCache = new (std::nothrow) TextureCache(); }

void Director::destroyTextureCache() {
    if (!_textureCache) return;
    _textureCache->waitForQuit();
    TN_SAFE_RELEASE_NULL(_textureCache);
}

// DisplayLinkDirector

void DisplayLinkDirector::mainLoop() {
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (_restartDirectorInNextLoop) {
        _restartDirectorInNextLoop = false;
        restartDirector();
    } else if (!_invalid) {
        drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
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

} // namespace tern
