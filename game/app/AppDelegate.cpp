#include "game/app/AppDelegate.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "game/app/FirstScene.h"
#include "game/app/NativeBinder.h"
#include "game/app/NetworkPlayHost.h"
#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"
#include "game/base/TimeUtil.h"
#include "game/flow/KeyboardGamepadHandler.h"
#include "game/match/IngameContainer.h"
#include "game/match/MatchRoles.h"
#include "game/menus/LevelObserver.h"
#include "game/menus/MatchContainerCreators.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/UsageLog.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/ServerModel.h"
#include "game/rules/NpcBehaviorFactory.h"
#include "game/widgets/ButtonContainer.h"
#include "tern/base/Ref.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

constexpr const char* kViewName = "ravtok";

// Resident set size in KiB, from /proc; 0 when it cannot be read.
long residentKiB() {
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int register_all_packages() { return 0; }

AppDelegate::AppDelegate(long frameLimit) : _frameLimit(frameLimit), _startMs(TimeUtil::msNowLocal()) {}

AppDelegate::~AppDelegate() {
    if (_levelObserver) _levelObserver->release();
}

void AppDelegate::initGLContextAttrs() {
    tern::GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
    tern::GLView::setGLContextAttrs(attrs);
}

std::string AppDelegate::getFolder4Gui() {
    const std::string folder = "ipadhd";
    gameLog("folder: %s", folder.c_str());
    return folder;
}

tern::Size AppDelegate::designSizeForWindow(const tern::Size& window) {
    // The menus' wallpaper and header are drawn for shapes from 5:4 to 16:9: a window (or a screen, in
    // full screen) of another shape shows the nearest of them whole between black bands, as a window
    // resized to that shape does, rather than cut the header off or stretch the screens out of shape.
    const float width = std::min(window.width, window.height * kWidestShape);
    const float height = std::min(window.height, window.width / kNarrowestShape);
    float scale = 1;
    if (window.width > 2400 && window.width < 3400) scale = 1.5f;
    if (window.width >= 3400) scale = 2;
    return tern::Size(width / scale, height / scale);
}

tern::Size AppDelegate::windowSizeForMonitor(int monitorWidth, int monitorHeight) {
    int width = 1600;
    int height = 900;
    if (monitorWidth > 0 && monitorHeight > 0) {
        width = std::min(width, monitorWidth - 50);
        height = std::min(height, monitorHeight - 50);
    }
    return tern::Size(float(width), float(height));
}

bool AppDelegate::applicationDidFinishLaunching() {
    NpcBehaviorFactory::install(ServerModel::sharedInstance()->hostSenders(), ServerModel::sharedInstance()->match());
    const GameModels models = GameModels::shared();
    models.usage.setRequestSender(UsageLog::httpSender());
    const MatchRoles roles = MatchRoles::of(*ServerModel::sharedInstance(), models);
    MatchContainerCreators::install(
        {[roles](const tern::Size& size) -> tern::Node* { return IngameContainer::createWithNewMap(roles, size); },
         [roles](const tern::Size& size, MapData* map) -> tern::Node* {
             return IngameContainer::createWithPredefinedMap(roles, size, map);
         }});
    // The focus frames show the colours of this match's players.
    ButtonContainer::sharedInstance()->setMatch(&roles.match);
    tern::Director* director = tern::Director::getInstance();
    const int fullscreen = models.saved.isInFullscreen();
    if (!director->getOpenGLView()) {
        tern::GLViewImpl* view = nullptr;
        if (fullscreen == 1) {
            view = tern::GLViewImpl::createWithFullScreen(kViewName);
        } else {
            view = tern::GLViewImpl::create(kViewName);
            if (view) {
                const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
                const tern::Size size = windowSizeForMonitor(mode ? mode->width : 0, mode ? mode->height : 0);
                view->setFrameSize(size.width, size.height);
            }
        }
        if (!view) {
            gameLog("AppDelegate: the %s could not be opened; ending", fullscreen == 1 ? "full-screen view" : "window");
            return false;
        }
        director->setOpenGLView(view);
    }
    director->setProjection(tern::Director::Projection::_2D);
    director->setAnimationInterval(float(1.0 / 60));
    tern::FileUtils::getInstance()->setSearchPaths({getFolder4Gui(), "common"});

    const tern::Size window = director->getWinSize();
    const tern::Size design = designSizeForWindow(window);
    gameLog("dsW/H %f, %f, original: %f,%f", design.width, design.height, window.width, window.height);
    // The design area has the window's own shape (up to the widest the menus are drawn for), so at
    // start nothing is cut off, and nothing bordered up to that width. A window resized later (a window manager or a
    // tool that ignores the fixed size) still shows all of it, score bar and pause button included, with borders where
    // its shape differs.
    director->getOpenGLView()->setDesignResolutionSize(design.width, design.height, tern::ResolutionPolicy::FIT);
    register_all_packages();

    tern::Scene* scene = FirstScene::createMainScene();
    scene->setPosition(0, 0);
    director->runWithScene(scene);
    scene->addChild(NativeBinder::create(*ServerModel::sharedInstance()));
    if (!_hostedMatch) {
        static NetworkPlayHost networkPlay(*CurrentMatch::sharedInstance(), *HostSenders::sharedInstance(),
                                           *ServerModel::sharedInstance());
        setHostedMatch(&networkPlay);
    }
    scene->addChild(KeyboardGamepadHandler::createKeyboard());
    // Navigation and the start and escape buttons follow the game's state for the whole run.
    if (!_levelObserver) {
        _levelObserver =
            LevelObserver::create(*CurrentMatch::sharedInstance(), *ClientSession::sharedInstance(),
                                  *HostSenders::sharedInstance(), *ServerModel::sharedInstance(), models.flow);
        _levelObserver->retain();
    }

    director->getEventDispatcher()->addCustomEventListener(tern::Director::EVENT_AFTER_DRAW,
                                                           [this](tern::EventCustom*) { onFrameDrawn(); });
    return true;
}

void AppDelegate::onFrameDrawn() {
    ++_frames;
    if (_frames == 1)
        gameLog("AppDelegate: first frame drawn %lld ms after start",
                static_cast<long long>(TimeUtil::msNowLocal() - _startMs));
    if (_frameLimit > 0 && _frames == _frameLimit) {
        gameLog("AppDelegate: %ld frames drawn, resident memory %ld KiB; ending", _frames, residentKiB());
        tern::Director::getInstance()->end();
    }
}

void AppDelegate::applicationDidEnterBackground() {
    if (_hostedMatch && _hostedMatch->isHost()) {
        _hostedMatch->sendPauseFromHost(true);
        if (_hostedMatch->didPublishHost()) {
            _republishHostOnForeground = true;
            _hostedMatch->publishCurrentHost(false);
        }
        _hostedMatch->flushOutgoingHostData();
    }
    tern::Director::getInstance()->stopAnimation();
    // The overlays' screenshot, in the game's folder; a missing one is no error. A game that reads
    // the folder only wrote none, and leaves the other game's alone.
    if (!GlobalLevelModel::isReadingOnly())
        tern::FileUtils::getInstance()->removeFile(
            GlobalLevelModel::getFileInWriteableFolder(GlobalLevelModel::kScreenPictureFileName));
}

void AppDelegate::applicationWillEnterForeground() {
    tern::Director::getInstance()->startAnimation();
    if (_republishHostOnForeground) {
        _republishHostOnForeground = false;
        if (_hostedMatch) _hostedMatch->publishCurrentHost(true);
    }
}

void AppDelegate::testG1() {
    const float a = 80;
    const float b = 100;
    auto report = [](int c1, int c2) { gameLog("AppDelegate::testG1 (%i -> %i)", c1, c2); };
    int c1 = 0;
    int c2 = 0;
    const float share = a / ((a + b) / 100);
    for (int i = 0; i < 10000; ++i) (NumberUtils::fRand_0_1() * 100 <= share ? c1 : c2)++;
    report(c1, c2);
    c1 = c2 = 0;
    const float edge = std::fabs(a - b) / (std::max(a, b) > 100 ? std::max(a, b) : 100);
    for (int i = 0; i < 10000; ++i) {
        if (NumberUtils::fRand_0_1() < edge && a != b) {
            (a > b ? c1 : c2)++;
        } else {
            (NumberUtils::fRand_0_1() > 0.5f ? c1 : c2)++;
        }
    }
    report(c1, c2);
    c1 = c2 = 0;
    const float bonus = std::min(45.0f, std::round(std::fabs(a - b)));
    for (int i = 0; i < 10000; ++i) {
        const float m = NumberUtils::fRand_0_1() * 100;
        if (a > b) {
            (m < 50 + bonus ? c1 : c2)++;
        } else {
            (m < 50 + bonus ? c2 : c1)++;
        }
    }
    report(c1, c2);
}
