#include "game/menus/MainScreen.h"

#include <algorithm>
#include <memory>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameMaps.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/flow/LevelCommands.h"
#include "game/menus/LevelPreloadLayer.h"
#include "game/menus/MainScreenTopNavLayer.h"
#include "game/menus/MatchContainerCreators.h"
#include "game/menus/SaveWarningLine.h"
#include "game/menus/ScreenTable.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/PlayerModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/UsageLog.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/MapData.h"
#include "game/net/MatchData.h"
#include "game/net/ServerModel.h"
#include "game/sound/SoundModel.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/InputHold.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/platform/FreeMemory.h"
#include "tern/renderer/TextureCache.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"

namespace {

// The menus start the network play's flows: their root reaches its roles and hands each screen the
// ones it uses.
ServerModel& server() { return *ServerModel::sharedInstance(); }
CurrentMatch& match() { return *CurrentMatch::sharedInstance(); }
ClientSession& session() { return *ClientSession::sharedInstance(); }
ClientSenders& client() { return *ClientSenders::sharedInstance(); }
HostSenders& host() { return *HostSenders::sharedInstance(); }

constexpr float kSlideSeconds = 0.5f;
constexpr float kSlidePause = 0.1f;
constexpr float kElasticPeriod = 2.0f;
constexpr float kLoadingFadeDelay = 2.0f;
// The wallpaper's size and its pitch's white frame, as tools/generate/make-resources draws it: from a quarter
// of the picture's height below its top to a twelfth of it above its bottom, its lines 4 pixels wide
// inside that.
constexpr float kWallpaperWidth = 960;
constexpr float kWallpaperHeight = 540;
constexpr float kPitchTopLineFromTop = kWallpaperHeight / 4;
constexpr float kPitchBottomLineFromBottom = kWallpaperHeight / 12;
constexpr float kPitchLineWidth = 4;

tern::ActionInterval* elasticSlide(float dx) {
    return tern::EaseElasticOut::create(tern::MoveBy::create(kSlideSeconds, tern::Vec2(dx, 0)), kElasticPeriod);
}

}  // namespace

std::pair<float, float> MainScreen::pitchBand(const tern::Size& screen) {
    // As the wallpaper is scaled to cover the screen.
    const float scale = std::max(screen.height / kWallpaperHeight, screen.width / kWallpaperWidth);
    return {scale * (kPitchBottomLineFromBottom + kPitchLineWidth),
            scale * (kWallpaperHeight - kPitchTopLineFromTop - kPitchLineWidth)};
}

MainScreen* MainScreen::createWithSize(const GameModels& models, const tern::Size& size) {
    auto* screen = new MainScreen(models);
    return tern::autoreleasedOrNull(screen, screen->initWithSize(size));
}

MainScreen::MainScreen(const GameModels& models) : _models(models) { gameLogLifecycle("MainScreen", "constructor"); }

MainScreen::~MainScreen() {
    gameLogLifecycle("MainScreen", "destructor");
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    for (tern::EventListenerCustom* listener : _screenListeners) dispatcher->removeEventListener(listener);
    if (_goBackListener) dispatcher->removeEventListener(_goBackListener);
    setTopNav(nullptr);
    setCurrentLayer(nullptr);
    setBGLayer(nullptr);
}

void MainScreen::setTopNav(MainScreenTopNavLayer* topNav) { game::setRetained(_topNav, topNav); }
void MainScreen::setCurrentLayer(tern::Node* layer) { game::setRetained(_currentLayer, layer); }
void MainScreen::setBGLayer(tern::Node* layer) { game::setRetained(_bgLayer, layer); }

bool MainScreen::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _screenSize = size;
    setContentSize(size);

    if (tern::Sprite* wallpaper = tern::Sprite::create("wallpaper-soccer.jpg")) {
        setBGLayer(wallpaper);
        const tern::Size own = wallpaper->getContentSize();
        wallpaper->setPosition(size.width / 2, 0);
        if (own.width > 0 && own.height > 0)
            wallpaper->setScale(std::max(size.height / own.height, size.width / own.width));
        wallpaper->setAnchorPoint(tern::Vec2(0.5f, 0));
        addChild(wallpaper, kWallpaperZ);
    } else {
        gameLog("MainScreen: wallpaper-soccer.jpg is missing; no wallpaper");
    }

    MainScreenTopNavLayer* bar = createTopLayer(tern::Size(size.width, kTopBarHeight));
    if (!bar) return false;
    bar->setPosition(tern::Vec2(0, size.height - bar->getContentSize().height));

    openScreen(Screen::Start);

    for (const ScreenRow& row : screens::rows()) {
        if (!row.event) continue;
        listen(row.event, [this, &row](tern::EventCustom* event) {
            checkWayIn(row);
            openScreen(row.screen, row.payload ? row.payload(event) : 0);
        });
    }
    listen(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, [this](tern::EventCustom* event) {
        onShowIngameContainer(QVEventData::read(EventNames::SHOW_INGAME_CONTAINER_WITH_EXISING_MAP, event));
    });
    listen(EventNames::SHOW_INGAME_CONTAINER_AND_CREATE_MAP,
           [this](tern::EventCustom*) { onShowIngameContainer(nullptr); });
    listen(EventNames::SAVE_WARNING,
           [this](tern::EventCustom* event) { showSaveWarning(QVEventData::read(EventNames::SAVE_WARNING, event)); });
    showSaveWarning(_models.saved.getSaveWarning());

    _models.usage.logUser("event=start");
    return true;
}

void MainScreen::showSaveWarning(const std::string& text) {
    auto* line = dynamic_cast<SaveWarningLine*>(getChildByName(SaveWarningLine::kName));
    if (!line && text.empty()) return;
    // Above every screen and overlay: a player must see that nothing is saved wherever it plays.
    if (!line && (line = SaveWarningLine::createWithWidth(_screenSize.width))) addChild(line, kOverlayZ + 1);
    if (line) line->setText(text);
}

void MainScreen::listen(const char* eventName, const std::function<void(tern::EventCustom*)>& callback) {
    _screenListeners.push_back(getEventDispatcher()->addCustomEventListener(eventName, callback));
}

void MainScreen::onEnter() {
    tern::ui::Widget::onEnter();
    PlayerModel::sharedInstance()->requestDeviceData();
}

MainScreenTopNavLayer* MainScreen::createTopLayer(const tern::Size& size) {
    MainScreenTopNavLayer* bar = MainScreenTopNavLayer::createWithSize(_models.flow, size);
    setTopNav(bar);
    showMainScreenTopNavLayer(true);
    return bar;
}

tern::Size MainScreen::getCurrentLayerSize() const {
    const float barHeight = _topNav ? _topNav->getContentSize().height : kTopBarHeight;
    return tern::Size(_screenSize.width, _screenSize.height - barHeight);
}

tern::Size MainScreen::getLayerSizeUnderTitle() const {
    const tern::Size size = getCurrentLayerSize();
    const float reach = _topNav ? _topNav->getTitleReachBelow() : 0;
    return tern::Size(size.width, std::max(0.0f, size.height - reach));
}

void MainScreen::showMainScreenTopNavLayer(bool show) {
    if (!_topNav) return;
    if (show && _topNav->getParent() != this) {
        addChild(_topNav);
    } else if (!show && _topNav->getParent() == this) {
        _topNav->removeFromParentAndCleanup(true);
    }
}

void MainScreen::showBg(bool show) {
    if (!_bgLayer) return;
    if (show && _bgLayer->getParent() != this) {
        addChild(_bgLayer, kWallpaperZ);
    } else if (!show && _bgLayer->getParent() == this) {
        _bgLayer->removeFromParentAndCleanup(true);
    }
}

void MainScreen::showTopBar(const char* title, int controlsButton) {
    showMainScreenTopNavLayer(true);
    if (!_topNav) return;
    if (title) _topNav->updateTitle(title);
    if (controlsButton >= 0) _topNav->showControlsButton(controlsButton == 1);
}

void MainScreen::installGoBack(const std::function<void()>& handler) {
    tern::EventDispatcher* dispatcher = getEventDispatcher();
    if (_goBackListener) dispatcher->removeEventListener(_goBackListener);
    _goBackListener = nullptr;
    if (!handler) return;
    _goBackListener = tern::EventListenerCustom::create(MainScreenTopNavLayer::kGoBackEvent,
                                                        [handler](tern::EventCustom*) { handler(); });
    dispatcher->addEventListenerWithFixedPriority(_goBackListener, 1);
}

void MainScreen::moveInScreen(tern::Node* node, tern::CallFunc* action) {
    moveInScreenWithStartPos(node, action, tern::Vec2(getCurrentLayerSize().width, 0));
}

void MainScreen::moveInScreenWithStartPos(tern::Node* node, tern::Action* action, const tern::Vec2& startPos) {
    if (!node) return;
    if (node->getParent() != this) addChild(node, kScreenZ);
    if (_currentLayer) {
        moveOutScreenAndRemove(_currentLayer);
        setCurrentLayer(nullptr);
    }
    setCurrentLayer(node);
    _reopenCurrent = nullptr;
    _currentRow = nullptr;
    _inLobby = false;
    node->setPosition(startPos);
    // Until it has slid in: what a player aimed at the screen before never lands on this one. The
    // top bar stays and leads from the new screen: it waits as long, or a second BACK meant for the
    // screen before would go back from this one too.
    InputHold::holdInput(node, kSlidePause + kSlideSeconds);
    InputHold::holdInput(_topNav, kSlidePause + kSlideSeconds);
    const float w = getCurrentLayerSize().width;
    auto* then = dynamic_cast<tern::FiniteTimeAction*>(action);
    if (action && !then)
        gameLog("MainScreen::moveInScreenWithStartPos an endless action cannot follow the slide; left out");
    auto* slide = tern::Sequence::create(tern::DelayTime::create(kSlidePause), elasticSlide(-w),
                                         tern::DelayTime::create(kSlidePause), then, nullptr);
    node->runAction(slide);
    showBg(true);
}

void MainScreen::moveOutScreenAndRemove(tern::Node* node) {
    if (!node) return;
    InputHold::takeInput(node, false);
    const float w = getCurrentLayerSize().width;
    // The screen's nodes (a whole match, when the match container leaves) are freed once its action
    // lets go of it; their pages go back in the next frame instead of staying for the session.
    auto* remove = tern::CallFunc::create([node] {
        node->removeFromParent();
        tern::Director::getInstance()->getScheduler()->performFunctionInMainThread([] { tern::releaseFreeMemory(); });
    });
    node->runAction(tern::Sequence::create(tern::DelayTime::create(kSlidePause), elasticSlide(w), remove, nullptr));
}

void MainScreen::removeCurrentScreen() {
    if (!_currentLayer) return;
    moveOutScreenAndRemove(_currentLayer);
    setCurrentLayer(nullptr);
}

void MainScreen::showScreen(tern::Node* screen, std::function<void()> reopen, bool inLobby) {
    moveInScreen(screen, nullptr);
    _reopenCurrent = std::move(reopen);
    _inLobby = inLobby;
}

void MainScreen::leaveMatchBeingPrepared(const char* screen) {
    const MatchData* record = match().getArenaMatchData();
    if (!record || !(record->isPrepare() || record->isLoading())) return;
    gameLog("MainScreen: %s leaves the match being prepared", screen);
    QuitLevelCMD::createAndRun(server());
}

void MainScreen::checkWayIn(const ScreenRow& row) const {
    // An open leave question closes on its event.
    if (row.overlay && getChildByTag(kAskLeaveAppTag)) return;
    Place from = InMatch::Any;
    if (_currentRow) {
        from = _currentRow->screen;
    } else if (dynamic_cast<LevelPreloadLayer*>(_currentLayer)) {
        from = InMatch::Loading;
    }
    if (!screens::listsWayIn(from, row.screen))
        gameLog("MainScreen: %s opened from %s: %s", row.name, screens::nameOf(from), screens::kUnlistedWayIn);
}

void MainScreen::openScreen(Screen screen, int payload) {
    const ScreenRow& row = screens::row(screen);
    if (row.overlay) {
        toggleOverlay(row);
        return;
    }
    const Screen to = row.backTo;
    std::function<void()> back;
    switch (row.back) {
    case Back::Kept:
    case Back::Nowhere:
        break;
    case Back::To:
        back = [this, to] { openScreen(to); };
        break;
    case Back::LeavingTo:
        back = [this, to] {
            QuitLevelCMD::createAndRun(server());
            openScreen(to);
        };
        break;
    case Back::OpenedOver:
        back = _reopenCurrent;
        if (!back) back = [this, to] { openScreen(to); };
        break;
    }
    const bool inLobby = row.lobby == Lobby::Stays || (row.lobby == Lobby::AsOpenedOver && _inLobby);
    present(row, payload, row.back == Back::Kept, back, inLobby);
}

void MainScreen::present(const ScreenRow& row, int payload, bool keepBack, const std::function<void()>& back,
                         bool inLobby) {
    // Every screen of the table takes keys and gamepads, whatever it replaces: a match whose running
    // had given them to the players (the connection-lost screen comes in the middle of one).
    ButtonHelper::enable(true);
    if (row.lobby == Lobby::Leaves || (row.lobby == Lobby::AsOpenedOver && !inLobby)) leaveMatchBeingPrepared(row.name);
    if (row.menuMusic) SoundModel::sharedInstance()->playSound(SOUND_MUSIC_MAIN_MENU);
    if (row.title) {
        showTopBar(row.title, row.controls);
    } else {
        showMainScreenTopNavLayer(false);
    }
    const ScreenContext context{
        server(),    match(), session(), client(), host(), _models, getCurrentLayerSize(), getLayerSizeUnderTitle(),
        _screenSize, payload};
    tern::Node* screen = row.build(context);
    showScreen(
        screen, [this, &row, payload, keepBack, back, inLobby] { present(row, payload, keepBack, back, inLobby); },
        inLobby);
    if (screen) _currentRow = &row;
    if (!keepBack) installGoBack(back);
}

void MainScreen::toggleOverlay(const ScreenRow& row) {
    if (tern::Node* open = getChildByTag(kAskLeaveAppTag)) {
        open->removeFromParentAndCleanup(true);
        return;
    }
    const ScreenContext context{server(), match(),     session(),   client(),   host(),
                                _models,  _screenSize, _screenSize, _screenSize};
    ButtonHelper::enable(true);
    tern::Node* overlay = row.build(context);
    TN_ASSERT(overlay, "the leave question cannot fail to build");
    overlay->setTag(kAskLeaveAppTag);
    addChild(overlay, kOverlayZ);
}

void MainScreen::onShowIngameContainer(MapData* map) {
    gameLog("MainScreen::onShowIngameContainer %s", map ? map->mapName.c_str() : "new map");
    // A client that cannot read the host's map would enter a match with nothing on its pitch.
    if (map) {
        const std::string problem = GameMaps::findMapProblem(map->mapName);
        if (!problem.empty()) {
            gameLog("MainScreen: the host's map %s cannot be played here (%s); leaving the host", map->mapName.c_str(),
                    problem.c_str());
            server().closeForUnreadableHostMap();
            return;
        }
    }
    showMainScreenTopNavLayer(false);
    installGoBack(nullptr);

    LevelPreloadLayer* loading = LevelPreloadLayer::createWithSize(_models.saved, _screenSize);
    // The steps hold the record; it goes when they have run or when they are dropped unrun (the
    // loading screen left the stage before its slide ended).
    std::shared_ptr<MapData> record;
    if (map) {
        map->retain();
        record.reset(map, [](MapData* held) { held->release(); });
    }
    // Both steps run in one frame, and only while the loading screen is still the current screen:
    // a screen asked for during the slide has replaced it, and then no match is built.
    auto* steps = tern::CallFunc::create([this, loading, record]() mutable {
        if (_currentLayer != loading) {
            gameLog("MainScreen: the loading screen was replaced; no match container");
            record.reset();
            return;
        }
        // The menus have left the stage: their pictures go before the match loads its own, so that
        // nothing the match loads is dropped while it waits for its first use.
        tern::Director::getInstance()->getTextureCache()->removeUnusedTextures();
        tern::Node* container = installMatchContainer(loading, record.get());
        record.reset();
        // The decoded pictures of the load and the menus' textures were freed in this frame.
        tern::releaseFreeMemory();
        if (!container) return;
        gameLog("MainScreen: the match container is on stage");
        _models.flow.ingameContainerCreated();
        showBg(false);
    });
    moveInScreenWithStartPos(loading, steps, tern::Vec2(_screenSize.width * 1.5f, _screenSize.height / 2));
}

tern::Node* MainScreen::installMatchContainer(tern::Node* loading, MapData* map) {
    const MatchContainerCreators& creators = MatchContainerCreators::installed();
    tern::Node* container = nullptr;
    if (map) {
        if (creators.withPredefinedMap) container = creators.withPredefinedMap(_screenSize, map);
    } else if (creators.withNewMap) {
        container = creators.withNewMap(_screenSize);
    }
    if (!container) {
        gameLog("MainScreen: no match container could be built; back to the mode selection");
        QuitLevelCMD::createAndRun(server());
        screens::open(Screen::ModeSelect, _models.flow);
        return nullptr;
    }
    setCurrentLayer(nullptr);
    addChild(container, kMatchContainerZ);
    container->setPosition(0, 0);
    setCurrentLayer(container);
    // The loading picture fades out inside the match screen, over its world and under all the match
    // screen adds at 0 (the score bar, the kick-off countdown): the countdown's first digit shows
    // over the picture rather than under it.
    loading->retain();
    loading->removeFromParentAndCleanup(false);
    container->addChild(loading, kLoadingInMatchZ);
    loading->release();
    static_cast<LevelPreloadLayer*>(loading)->fadeOutScreenAndRemove(kLoadingFadeDelay);
    if (_topNav && _topNav->getParent() == this) _topNav->removeFromParentAndCleanup(true);
    return container;
}
