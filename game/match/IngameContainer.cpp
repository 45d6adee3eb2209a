/*
 * Builds the match screen and runs it frame by frame. Both factories create the container, give it
 * its size and then put a match layer into the clip layer; once that has worked, the camera,
 * controls and markers follow and the frame update is scheduled. Entering the stage registers the
 * listeners, whose callbacks add and remove overlays, banners and controls, and leaving it removes
 * them again. In each frame update() moves the camera and runs the timers, and visit() then clips
 * the match to the place the camera gave the map. Modal overlays share one tag, so opening one
 * closes the one before.
 */
#include "game/match/IngameContainer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/base/TimeUtil.h"
#include "game/campaign/CampaignEffects.h"
#include "game/campaign/CheckpointLayer.h"
#include "game/campaign/GameWonLayer.h"
#include "game/campaign/IngameHudLayer.h"
#include "game/campaign/UpperSpeechLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/elements/qvDefaultElement.h"
#include "game/flow/GamepadCommands.h"
#include "game/hud/CountdownLayer.h"
#include "game/hud/CountdownPlacement.h"
#include "game/hud/GameOverLayer.h"
#include "game/hud/GameScreenAccouncement.h"
#include "game/hud/IngameMenuLayer.h"
#include "game/hud/LagNoticeLayer.h"
#include "game/hud/MaskedLayer.h"
#include "game/hud/MatchAnnouncements.h"
#include "game/hud/PauseByHostLayer.h"
#include "game/hud/PlayerMarkerLayer.h"
#include "game/hud/TopLayer.h"
#include "game/match/IngameLayer.h"
#include "game/match/MatchRoles.h"
#include "game/models/GamepadModel.h"
#include "game/models/ItemModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/models/SpeechModel.h"
#include "game/net/ClientSenders.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/MatchData.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonHelper.h"
#include "game/world/MapLayer.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

namespace {

// Removes the child with the tag when there is one: most often there is none (the match's first
// overlay or countdown), and asking the engine to remove a missing child logs a warning.
void removeTaggedChild(tern::Node* parent, int tag) {
    if (tern::Node* child = parent->getChildByTag(tag)) parent->removeChild(child, true);
}

}  // namespace

// The container is handed to the autorelease pool before it is built, so the caller must retain it
// or add it to a parent. initWithSize() has to come before addNewMap(), which needs the clip layer
// and the content size it sets. The container comes back even when no match layer could be built;
// getGameWorld() is null then.
IngameContainer* IngameContainer::createWithNewMap(const MatchRoles& roles, tern::Size size) {
    IngameContainer* container = new IngameContainer(roles);
    container->autorelease();
    container->initWithSize(size);
    container->addNewMap();
    return container;
}

// Same order of steps as createWithNewMap(), for a peer that takes over the host's running match:
// the snapshot in mapData goes straight on to the match layer, which may refuse it and leave the
// container without a world.
IngameContainer* IngameContainer::createWithPredefinedMap(const MatchRoles& roles, tern::Size size, MapData* mapData) {
    IngameContainer* container = new IngameContainer(roles);
    container->autorelease();
    container->initWithSize(size);
    container->addPredefinedMap(mapData);
    return container;
}

IngameContainer::IngameContainer(const MatchRoles& roles)
    : _roles(roles), _currentMatch(roles.match), _clientSenders(roles.client), _hostSenders(roles.host) {
    gameLog("IngameContainer::IngameContainer()");
}

IngameContainer::~IngameContainer() {
    gameLog("IngameContainer::~IngameContainer()");
    // Passing null to the setters gives up the references held on these objects. The player
    // markers are not in this list because the container holds no reference of its own on them;
    // the clip layer owns them as its child.
    setIngameLayerContainer(nullptr);
    setHud(nullptr);
    setGameWorld(nullptr);
    setGOLayer(nullptr);
    setTLayer(nullptr);
    setCameraMovement(nullptr);
    setSpeechNodeUpperLayer(nullptr);
    setSpeechNpc(nullptr);
}

// All eight setters exchange a retained pointer through the same helper. Write these fields
// through the setters, since a plain assignment would leave the retain counts wrong, and pass null
// to let go of an object.
void IngameContainer::setHud(IngameHudLayer* hud) { game::setRetained(_hud, hud); }
void IngameContainer::setIngameLayerContainer(MaskedLayer* layer) { game::setRetained(_ingameLayerContainer, layer); }
void IngameContainer::setGameWorld(IngameLayer* layer) { game::setRetained(_gameWorld, layer); }
void IngameContainer::setGOLayer(GameOverLayer* layer) { game::setRetained(_GOLayer, layer); }
void IngameContainer::setTLayer(TopLayer* layer) { game::setRetained(_TLayer, layer); }
void IngameContainer::setCameraMovement(CamMovement* camera) { game::setRetained(_cameraMovement, camera); }
void IngameContainer::setSpeechNodeUpperLayer(tern::Node* node) { game::setRetained(_speechNodeUpperLayer, node); }
void IngameContainer::setSpeechNpc(tern::Node* node) { game::setRetained(_speechNpc, node); }

// Sets up what exists with or without a map. The bar gets the top sixth of the screen: at 1200 by
// 600 it is 100 high and sits at y 500. It is made before the lag notice, whose place depends on
// how far the bar covers the screen.
bool IngameContainer::initWithSize(tern::Size size) {
    if (!tern::ui::Widget::init()) return false;
    setContentSize(size);
    setAnchorPoint(tern::Vec2::ZERO);
    MaskedLayer* clip = MaskedLayer::create();
    setIngameLayerContainer(clip);
    clip->clipChildren = true;
    clip->setContentSize(size);
    clip->setPosition(size.width / 2, size.height / 2);
    addChild(clip, kZWorld, kTagIngame);
    TopLayer* top = TopLayer::createWithSize(_currentMatch, _hostSenders, _roles.models.flow,
                                             tern::Size(size.width, size.height / 6));
    // The bar may be null when it could not be created. The setter takes that as it is, and for
    // this reason the code below and the handlers test _TLayer before they use it.
    setTLayer(top);
    if (top) {
        addChild(top, 0, kTagTopLayer);
        top->setPosition(tern::Vec2(0.0f, size.height - size.height / 6));
    }
    // Under the bar, in the middle: where a player looks who wonders why the match runs late.
    if (LagNoticeLayer* notice = LagNoticeLayer::create(_currentMatch, _roles.session, _roles.server.linkLags())) {
        addChild(notice, 0, kTagLagNotice);
        const float covered = top ? top->getCoveredHeight() : 0.0f;
        // Measured from the top edge downwards: with a height of 600 and a bar covering 80, the
        // notice stands at y 600 - 80 - 12 = 508, and at 588 without a bar.
        notice->setPosition(tern::Vec2(size.width / 2, size.height - covered - 12));
    }
    return true;
}

// Meant to run once per container, which the assertion checks. When the match layer cannot be
// built, finishAddingMap() is skipped: there is then no camera, no markers and no scheduled
// update, and what remains on the screen is the bar and the lag notice.
void IngameContainer::addNewMap() {
    TN_ASSERT(getGameWorld() == nullptr, "map already defined");
    IngameLayer* layer = IngameLayer::createWithNewLevelByHost(_roles, getContentSize());
    if (!layer) {
        gameLog("IngameContainer::addNewMap the match layer could not be built");
        return;
    }
    _ingameLayerContainer->addChild(layer);
    setGameWorld(layer);
    finishAddingMap();
}

void IngameContainer::addPredefinedMap(MapData* mapData) {
    TN_ASSERT(getGameWorld() == nullptr, "map already defined");
    IngameLayer* layer = IngameLayer::createWithExistingLevelFromHost(_roles, getContentSize(), mapData);
    if (!layer) {
        gameLog("IngameContainer::addPredefinedMap the host's map could not be built");
        return;
    }
    _ingameLayerContainer->addChild(layer);
    setGameWorld(layer);
    finishAddingMap();
}

// Reached only with a match layer in place, which setupCam() asserts. The controls are created
// before updateButtonState() is called, so that it finds the new ones, and scheduleUpdate() is
// what makes the engine call update() from now on.
void IngameContainer::finishAddingMap() {
    setupCam();
    _controls.create();
    _controls.createHud();
    createPlayerMarker();
    scheduleUpdate();
    _controls.updateButtonState();
}

// The camera starts at the local player's position, which is the zero point when this peer has no
// player yet. The map's top wall is handed over separately, as its depth and the part drawn above
// the map are not contained in the map size.
void IngameContainer::setupCam() {
    TN_ASSERT(getGameWorld() != nullptr, "map not defined");
    setCameraMovement(
        CamMovement::create(_gameWorld, getContentSize(), _gameWorld->getSize(), _gameWorld->getPlayersPosition()));
    if (_cameraMovement && _gameWorld->getMap()) {
        _cameraMovement->setMapTop(_gameWorld->getMap()->getTopWallDepth(), _gameWorld->getMap()->getDrawnAbove());
    }
}

void IngameContainer::createPlayerMarker() {
    if (!_gameWorld || !_gameWorld->getMap()) return;
    PlayerMarkerLayer* markers = PlayerMarkerLayer::createWithWorld(_currentMatch, _gameWorld->getMap());
    if (!markers) return;
    markers->setPosition(tern::Vec2::ZERO);
    _ingameLayerContainer->addChild(markers, kZPlayerMarkers);
    // Kept as a plain pointer for hiding the markers under overlays and for measuring the highest
    // figure. It stays valid as long as the clip layer keeps the child, so do not remove the
    // markers from there without clearing this field.
    _playerMarkers = markers;
}

// What the camera keeps in view stays below the score bar, and so do the markers above the players:
// a marker stands its own height above its figure's top, which may reach above the camera's margin.
void IngameContainer::updateCameraCover() {
    if (!_cameraMovement || !_TLayer) return;
    float cover = _TLayer->getCoveredHeight();
    _cameraMovement->setBarCover(cover);
    // The camera is told two covers: the bar alone, and the bar plus the room for a marker. If the
    // bar covers 80, a marker needs 30, the highest figure top is 50 and the margin were 40, the
    // second is 80 + 30 + (50 - 40) = 120. A figure top of 25 lies within the margin, adds nothing
    // and gives 110.
    if (_playerMarkers) {
        cover += PlayerMarkerLayer::getHeightAboveFigure() +
                 std::max(0.0f, _playerMarkers->getHighestFigureTop() - CamMovement::kMargin);
    }
    _cameraMovement->setTopCover(cover);
}

// The order counts: the camera needs this frame's cover before it moves, and the figures under the
// bar are measured on the screen, so they must be read after the camera has placed the map.
void IngameContainer::update(float dt) {
    updateCameraCover();
    if (_cameraMovement) _cameraMovement->update(dt);
    showFiguresUnderTheBar();
    // Zero means that no hold is running, any other value counts down. When the value passes below
    // zero it is set back to zero before the players are released, so they are released once and
    // not again in the following frames.
    if (_countdownHoldSeconds != 0.0f) {
        _countdownHoldSeconds -= dt;
        if (_countdownHoldSeconds < 0.0f) {
            _countdownHoldSeconds = 0.0f;
            resumeMovingPlayers4Countdown();
        }
    }
    // The flag lets the warning appear once in the container's life. The comparison is in server
    // time: with a time-out at 100000 ms, the warning comes in the first frame in which the server
    // clock is past 89000, provided the match is running.
    if (!_aboutToFinishShown) {
        MatchData* match = _currentMatch.getArenaMatchData();
        if (_currentMatch.isInLevel() && match && match->isRunning() &&
            match->getTimeoutTimestamp() - kAboutToFinishMs < TimeUtil::msNowServer()) {
            _aboutToFinishShown = true;
            MatchAnnouncements::aboutToFinish(this);
        }
    }
}

// Collects the screen rectangles of the visible player and soldier figures. The node-to-world
// transform includes the camera's scale and offset, which makes them comparable with the bar's
// place. The list is handed over even when it is empty, so the bar learns that no figure is under
// it any more.
void IngameContainer::showFiguresUnderTheBar() {
    if (!_TLayer) return;
    std::vector<tern::Rect> figures;
    MapLayer* map = _gameWorld ? _gameWorld->getMap() : nullptr;
    // Only in play: the still pictures of the pause and the result show the bar as it is.
    MatchData* match = _currentMatch.getArenaMatchData();
    if (map && _currentMatch.isInLevel() && match && match->isRunning()) {
        const GameElementType none = kNoElementType;
        for (DefaultElementLayer* element :
             map->getElementLayerListByType(ELEMENT_PLAYER_CHAR, ELEMENT_NPC_SOLDIER, none, none, none)) {
            auto* character = dynamic_cast<CharElementLayer*>(element);
            tern::Sprite* figure = character ? character->getCharSprite() : nullptr;
            if (!figure || !figure->isVisible()) continue;
            figures.push_back(tern::RectApplyAffineTransform(tern::Rect(tern::Vec2::ZERO, figure->getContentSize()),
                                                             figure->getNodeToWorldAffineTransform()));
        }
    }
    _TLayer->showFiguresUnder(figures);
}

void IngameContainer::visit(tern::Renderer* renderer, const tern::Mat4& parentTransform, uint32_t parentFlags) {
    MapLayer* map = _gameWorld ? _gameWorld->getMap() : nullptr;
    if (_ingameLayerContainer && map && map->getFullContainer()) {
        // The map with the wall drawn on above it, where the camera has put it for this frame.
        tern::Node* world = map->getFullContainer();
        const tern::Size size = map->getSize();
        const tern::Vec2 low = world->convertToWorldSpace(tern::Vec2::ZERO);
        const tern::Vec2 high = world->convertToWorldSpace(tern::Vec2(size.width, size.height + map->getDrawnAbove()));
        // Out to whole points, so that the map's edge pixels, which it covers in part, are drawn.
        const float x = std::floor(low.x), y = std::floor(low.y);
        // Must be set before the base class draws the children below. A map seen from (-0.4, 10.6)
        // to (800.3, 590.2) gives the origin (-1, 10) and the size 802 by 581: the low corner is
        // rounded down, the high one up, and the size is taken from the rounded corners.
        _ingameLayerContainer->setClipLimit(tern::Rect(x, y, std::ceil(high.x) - x, std::ceil(high.y) - y));
    }
    tern::ui::Widget::visit(renderer, parentTransform, parentFlags);
}

void IngameContainer::resumeMovingPlayers4Countdown() {
    gameLog("IngameContainer::resumeMovingPlayers4Countdown()");
    // Works on a copy of the registry, so the loop stays valid even if a model is added or removed
    // while it runs. update() calls this when the countdown hold has run out.
    const std::map<std::string, LevelModel*> models = LevelModel::getLevelModels();
    for (const auto& entry : models) entry.second->pauseMoving(false);
}

void IngameContainer::pauseMovingPlayers4Countdown() {
    gameLog("IngameContainer::pauseMovingPlayers4Countdown()");
    const std::map<std::string, LevelModel*> models = LevelModel::getLevelModels();
    for (const auto& entry : models) entry.second->pauseMoving(true);
}

// Events, announcements and overlays.

void IngameContainer::addListener(const char* eventName, const std::function<void(tern::EventCustom*)>& callback) {
    // The returned listener is remembered because onExit() needs the pointer to unregister it. The
    // callbacks capture this container, so none of them may stay registered after it has gone.
    _listeners.push_back(
        tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(eventName, callback));
}

// Listeners live exactly as long as the container is on the stage. Registering here and clearing
// the list in onExit() keeps a second entry from doubling them, which would for instance show each
// goal banner twice.
void IngameContainer::onEnter() {
    tern::ui::Widget::onEnter();
    addListener(EventNames::CAM_FOLLOW_BALL, [this](tern::EventCustom*) { onChangeCamMode(CAM_MODE_FOLLOW_BALL); });
    addListener(EventNames::CAM_FOLLOW_DEFAULT, [this](tern::EventCustom*) { onChangeCamMode(CAM_MODE_DEFAULT); });
    addListener(EventNames::BUTTONHELPER_PRESS_START_BUTTON,
                [this](tern::EventCustom*) { _controls.updateButtonState(); });
    addListener(EventNames::SPEECHMODEL_SPEECH_UPDATE, [this](tern::EventCustom*) { onSpeechUpdate(); });
    addListener(EventNames::SPEECHMODEL_SPEECH_STOP, [this](tern::EventCustom*) { onSpeechStop(); });
    addListener(EventNames::LEVELMODEL_LEVEL_PAUSE_FROM_HOST, [this](tern::EventCustom*) { onPauseGame(); });
    addListener(EventNames::LEVELMODEL_LEVEL_TIMEOUT, [this](tern::EventCustom*) { onTimeout(); });
    addListener(EventNames::LEVELMODEL_LEVEL_WON, [this](tern::EventCustom*) { onGameWon(); });
    addListener(EventNames::LEVELMODEL_COLLECT_COIN, [this](tern::EventCustom* event) {
        onCoinCollect(QVEventData::read(EventNames::LEVELMODEL_COLLECT_COIN, event));
    });
    addListener(EventNames::LEVELMODEL_LEVEL_CHECKPOINT, [this](tern::EventCustom* event) {
        onEnterCheckpoint(QVEventData::read(EventNames::LEVELMODEL_LEVEL_CHECKPOINT, event));
    });
    addListener(EventNames::LEVELMODEL_COLLECT_KEY, [this](tern::EventCustom* event) {
        onKeyCollect(QVEventData::read(EventNames::LEVELMODEL_COLLECT_KEY, event));
    });
    // The event's target is the level model of the gamepad that moved, which is how several
    // players on one device are told apart. After the attempt the joystick is told whether the
    // change was sent; without a model or a world it gets neither answer.
    addListener(EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST, [this](tern::EventCustom* event) {
        auto* model = QVEventData::targetFromEvent<LevelModel>(event);
        if (!model || !_gameWorld) return;
        const POSCHANGE change = QVEventData::read(EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST, event);
        QVJoystickEventDispatcher* joystick = model->getJoystick();
        const bool sent =
            _gameWorld->getInput().changePlayerDirection(model->getGamepadName(), change.bodyAngle, change.moving);
        if (!joystick) return;
        if (sent) {
            joystick->onDidMoveBody();
        } else {
            joystick->onCantMoveBody();
        }
    });
    addListener(EventNames::JOYSTICK_LOCK_WEAPON_ROTATION, [this](tern::EventCustom* event) {
        auto* model = QVEventData::targetFromEvent<LevelModel>(event);
        if (!model || !_gameWorld) return;
        _gameWorld->getInput().lockWeaponDirection(model->getGamepadName(),
                                                   QVEventData::read(EventNames::JOYSTICK_LOCK_WEAPON_ROTATION, event));
    });
    addListener(EventNames::JOYSTICK_WEAPON_ROTATION_CHANGED, [this](tern::EventCustom* event) {
        auto* model = QVEventData::targetFromEvent<LevelModel>(event);
        if (!model || !_gameWorld) return;
        POSCHANGE change = QVEventData::read(EventNames::JOYSTICK_WEAPON_ROTATION_CHANGED, event);
        _gameWorld->getInput().changeWeaponDirection(model->getGamepadName(), change);
    });
    addListener(EventNames::ITEMMODEL_APPLY_ITEM, [this](tern::EventCustom* event) {
        const ItemData item = QVEventData::read(EventNames::ITEMMODEL_APPLY_ITEM, event);
        onApplyItem(&item);
    });
    addListener(EventNames::LEVELMODEL_NO_AMMO_ALERT, [this](tern::EventCustom*) { MatchAnnouncements::noAmmo(this); });
    addListener(EventNames::LEVELMODEL_SHOW_INGAME_MENU, [this](tern::EventCustom* event) {
        onShowIngameMenuLayer(QVEventData::read(EventNames::LEVELMODEL_SHOW_INGAME_MENU, event));
    });
    addListener(EventNames::LEVELMODEL_TELEPORT, [this](tern::EventCustom*) { onTeleport(); });
    addListener(EventNames::LEVELMODEL_COUNTDOWN_START, [this](tern::EventCustom*) {
        MatchData* match = _currentMatch.getArenaMatchData();
        if (!match) return;
        // Turns the absolute end of the countdown into the time left: an end at 50000 and a server
        // clock at 47000 give 3000 ms. A peer that gets the event late may pass a negative number,
        // which onCountdown() copes with.
        onCountdown(match->getCountdownCompleteTimestamp() - TimeUtil::msNowServer());
    });
    addListener(EventNames::LEVELMODEL_SCORE_UPDATE, [this](tern::EventCustom* event) {
        if (event->getUserData()) onScoreUpdate(QVEventData::read(EventNames::LEVELMODEL_SCORE_UPDATE, event));
    });
    for (const char* name : {EventNames::LEVELMODEL_UPDATE_WEAPON.name, EventNames::LEVELMODEL_ON_ENTER_MY_TANK.name,
                             EventNames::LEVELMODEL_ON_EXIT_MY_TANK.name}) {
        addListener(name, [this](tern::EventCustom*) { _controls.update(); });
    }
    // A panel or speaker from an earlier stay must not be taken for the current one:
    // onSpeechUpdate() creates a panel only while this pointer is null.
    setSpeechNodeUpperLayer(nullptr);
    setSpeechNpc(nullptr);
}

void IngameContainer::onExit() {
    tern::ui::Widget::onExit();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    for (tern::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    _listeners.clear();
    setSpeechNodeUpperLayer(nullptr);
    setSpeechNpc(nullptr);
}

// The old overlay goes first, so the tag names one child at a time. The markers are hidden last
// because removeModalUILayer() has just shown them. A null node, from an overlay that could not be
// created, simply closes the old one and leaves the markers visible.
void IngameContainer::showModalUILayer(tern::Node* node) {
    removeModalUILayer();
    if (!node) return;
    node->setTag(kTagUILayer);
    addChild(node);
    // The markers are the players' and not part of what an overlay shows: none shows through it.
    if (_playerMarkers) _playerMarkers->setVisible(false);
}

void IngameContainer::removeModalUILayer() {
    removeTaggedChild(this, kTagUILayer);
    if (_playerMarkers) _playerMarkers->setVisible(true);
}

// Halts or revives the bar and the controls, not the match itself. The overlay is the caller's
// business, and callers pair this with showModalUILayer() or removeModalUILayer(). The button
// state is refreshed last, after the controls have been removed or created.
void IngameContainer::pauseUIElements(bool pause) {
    gameLog("IngameContainer::pauseUIElements %i", int(pause));
    if (pause) {
        ButtonHelper::enable(true);
        if (_TLayer) _TLayer->pause();
        _controls.remove();
        _controls.removeHud();
    } else {
        // The players get what they hold now, not what they held as the overlay came.
        GamepadJoystickCMD::giveInputToPlay();
        if (_TLayer) _TLayer->resume();
        _controls.create();
        _controls.createHud();
    }
    _controls.updateButtonState();
}

void IngameContainer::onChangeCamMode(CamMovementMode mode) {
    if (_cameraMovement) _cameraMovement->updateMode(mode);
}

void IngameContainer::onScoreUpdate(int teamIndex) {
    const std::string text = GameScreenAccouncement::getGoalText(_currentMatch.getArenaMatchData(), teamIndex);
    GameScreenAccouncement* banner = GameScreenAccouncement::createWithSize(getContentSize(), text);
    if (banner) addChild(banner);
    // The new banner may cover a running countdown, so the countdown is placed anew; onCountdown()
    // does the same for the opposite order of arrival.
    hud::placeCountdownClearOfBanners(this);
}

void IngameContainer::onCountdown(int64_t ms) {
    removeTaggedChild(this, kTagAlertTxt);
    if (CountdownLayer* countdown = CountdownLayer::createWithTotalMs(ms)) {
        countdown->setTag(kTagAlertTxt);
        // Its middle is the match screen's, the banners' too.
        countdown->setContentSize(getContentSize());
        addChild(countdown);
        hud::placeCountdownClearOfBanners(this);
    }
    // The hold outlasts the countdown by a tenth of a second: 3000 ms give 3.1 seconds. A late
    // event with -500 ms gives -0.4, which the next update() takes further below zero and so
    // releases the players at once. With -100 ms the sum is 0, the case handled next.
    _countdownHoldSeconds = float(ms) / 1000.0f + 0.1f;
    // A hold of exactly 0 would mean "none running": let the next frame resume.
    if (_countdownHoldSeconds == 0.0f) _countdownHoldSeconds = -0.001f;
}

float IngameContainer::topCover() const { return _TLayer ? _TLayer->getCoveredHeight() : 0.0f; }

// One event announces both the start and the end of a pause; which of them it is, is read from the
// match. The match state must therefore be up to date before the event is sent.
void IngameContainer::onPauseGame() {
    gameLog("IngameContainer::onPauseGame()");
    if (_currentMatch.isPaused()) {
        pauseUIElements(true);
        showModalUILayer(PauseByHostLayer::createWithSize(_currentMatch, _hostSenders, _roles.server,
                                                          _roles.models.flow, getContentSize(), topCover()));
    } else {
        pauseUIElements(false);
        removeModalUILayer();
    }
}

void IngameContainer::onSpeechUpdate() {
    gameLog("IngameContainer::onSpeechUpdate()");
    if (!_speechNodeUpperLayer) {
        UpperSpeechLayer* panel = UpperSpeechLayer::createWithSize(_currentMatch, _hostSenders, getContentSize());
        if (panel) {
            addChild(panel);
            setSpeechNodeUpperLayer(panel);
        }
    }
    // UID 0 names no speaker (static elements all carry it).
    const int speakerUID = SpeechModel::sharedInstance()->getCurrentSpeekerUID();
    // The speaker is looked up until one is found and then kept until the speech ends, while the
    // event may come many times. The cast yields null for an element that is no scene node, and
    // the next event tries again.
    if (!_speechNpc && _gameWorld && speakerUID != 0) {
        setSpeechNpc(dynamic_cast<tern::Node*>(_gameWorld->getElementLayerByUID(speakerUID)));
    }
    _controls.remove();
    _controls.removeHud();
}

void IngameContainer::onSpeechStop() {
    gameLog("IngameContainer::onSpeechStop()");
    // The panel stays a child while it fades and removes itself afterwards, so dropping the
    // reference below does not destroy it early. A speech that starts during the fade gets a panel
    // of its own.
    if (auto* panel = dynamic_cast<UpperSpeechLayer*>(_speechNodeUpperLayer)) panel->fadeOutAndRemoveFromParent();
    setSpeechNodeUpperLayer(nullptr);
    setSpeechNpc(nullptr);
    _controls.create();
    _controls.createHud();
}

void IngameContainer::onGameWon() {
    gameLog("IngameContainer::onGameWon()");
    pauseUIElements(true);
    if (_TLayer) _TLayer->pauseAndTimeout();
    showModalUILayer(
        GameWonLayer::createWithSize(_currentMatch, _hostSenders, _roles.server, _roles.models.flow, getContentSize()));
}

// The layer is shortened by the bar's height so that the bar stays in view above it: 600 high with
// a bar of 100 leaves 500. Leaving the checkpoint revives the controls before the overlay is taken
// away.
void IngameContainer::onEnterCheckpoint(bool entered) {
    pauseUIElements(entered);
    if (!entered) {
        removeModalUILayer();
        return;
    }
    const tern::Size size = getContentSize();
    const float topBar = _TLayer ? _TLayer->getHeight() : 0.0f;
    showModalUILayer(CheckpointLayer::createWithSize(_roles.models.saved, _roles.models.flow,
                                                     tern::Size(size.width, size.height - topBar)));
}

void IngameContainer::onTimeout() {
    gameLog("IngameContainer::onTimeout()");
    pauseUIElements(true);
    if (_TLayer) _TLayer->pauseAndTimeout();
    showModalUILayer(GameOverLayer::createWithSize(_currentMatch, _hostSenders, _roles.server, _roles.models.flow,
                                                   getContentSize(), topCover()));
}

// The menu does not pause anything: bar and controls go on under it. Hiding it removes whichever
// modal overlay is open, since they all carry the same tag.
void IngameContainer::onShowIngameMenuLayer(bool show) {
    if (!show) {
        removeModalUILayer();
        return;
    }
    showModalUILayer(IngameMenuLayer::createWithSize(_currentMatch, _roles.server, _roles.models.flow, getContentSize(),
                                                     topCover()));
}

void IngameContainer::onApplyItem(const ItemData* item) {
    CampaignEffects* campaign = _gameWorld ? _gameWorld->getCampaign() : nullptr;
    if (item && campaign) campaign->applyItem(*item);
}

// What belonged to the old place is dropped at once, the speech panel without its fade. Each
// object is taken from its parent before the setter gives up the reference, which keeps it alive
// during the removal.
void IngameContainer::onTeleport() {
    if (_GOLayer) {
        _GOLayer->removeFromParent();
        setGOLayer(nullptr);
    }
    if (_speechNodeUpperLayer) {
        _speechNodeUpperLayer->removeFromParent();
        setSpeechNodeUpperLayer(nullptr);
    }
    setSpeechNpc(nullptr);
    _controls.create();
    _controls.createHud();
}
