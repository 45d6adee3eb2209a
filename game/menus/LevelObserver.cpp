#include "game/menus/LevelObserver.h"

#include <functional>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/flow/GamepadCommands.h"
#include "game/flow/LevelCommands.h"
#include "game/menus/ScreenTable.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonHelper.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

LevelObserver* LevelObserver::create(const CurrentMatch& match, const ClientSession& session, HostSenders& host,
                                     ServerModel& server, ScreenFlow& flow) {
    auto* observer = new LevelObserver(match, session, host, server, flow);
    if (!observer->init()) {
        delete observer;
        return nullptr;
    }
    observer->autorelease();
    return observer;
}

LevelObserver::LevelObserver(const CurrentMatch& match, const ClientSession& session, HostSenders& host,
                             ServerModel& server, ScreenFlow& flow)
    : _match(match), _session(session), _host(host), _server(server), _flow(flow) {
    gameLogLifecycle("LevelObserver", "constructor");
}

LevelObserver::~LevelObserver() { gameLogLifecycle("LevelObserver", "destructor"); }

bool LevelObserver::init() {
    gameLog("LevelObserver::init()");
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    auto listen = [&](const char* name, const std::function<void(tern::EventCustom*)>& callback) {
        _listeners.push_back(dispatcher->addCustomEventListener(name, callback));
    };
    auto update = [this](tern::EventCustom*) { updateState(); };
    listen(EventNames::LEVELMODEL_LEVEL_QUIT, update);
    listen(EventNames::LEVELMODEL_LEVEL_PAUSE_FROM_HOST, update);
    listen(EventNames::LEVELMODEL_SHOW_LEVEL_SELECT_LAYER, update);
    listen(EventNames::LEVELMODEL_SHOW_INGAME_MENU, update);
    listen(EventNames::INGAME_CONTAINER_CREATED, update);
    listen(EventNames::BUTTONHELPER_PRESS_START_BUTTON, [this](tern::EventCustom*) { onStartButtonPressed(); });
    listen(EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON, [this](tern::EventCustom*) { onEscapeButtonPressed(); });
    listen(EventNames::CONNECTION_TO_HOST_LOST, [this](tern::EventCustom* event) {
        onConnectionToHostLost(QVEventData::read(EventNames::CONNECTION_TO_HOST_LOST, event));
    });
    ButtonHelper::enable(true);
    return true;
}

void LevelObserver::stopListening() {
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    for (tern::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    _listeners.clear();
}

void LevelObserver::updateState() {
    gameLog("LevelObserver::updateState()");
    if (!_match.isInLevel()) {
        gameLog("LevelObserver::updateState() not in level");
        ButtonHelper::enable(true);
        return;
    }
    const bool paused = _match.isPaused() || _flow.isIngameMenuVisible();
    if (!_session.hasConnection2Host()) {
        gameLog("LevelObserver::updateState() no connection but in level");
        ButtonHelper::enable(true);
    } else if (paused) {
        gameLog("LevelObserver::updateState() is paused");
        ButtonHelper::enable(true);
    } else {
        gameLog("LevelObserver::updateState() game is running");
        GamepadJoystickCMD::giveInputToPlay();
    }
}

void LevelObserver::onStartButtonPressed() { onEscapeButtonPressed(); }

void LevelObserver::onEscapeButtonPressed() {
    // A host that never sends the map keeps the player on a dimmed player selection: escape leaves,
    // as the match menu's QUIT does.
    if (_session.hasConnection2Host() && _session.isWaitingForMap()) {
        gameLog("LevelObserver: no map from the host yet; leaving the match");
        QuitLevelCMD::createAndRun(_server);
        screens::open(screens::kEscapeWithoutMapOpens, _flow);
        return;
    }
    if (_match.isInLevel()) {
        PauseLevelCMD::create(_match, _host, _flow)->run();
    } else {
        screens::open(screens::kEscapeOpens, _flow);
    }
}

void LevelObserver::onConnectionToHostLost(int loss) {
    // Only a connection the platform reported lost (the host gone, or the host's own server or
    // client), a host that left on purpose or let this client go for its lag, a relay host's own link
    // lagging, or a client's giving up on a host that sent no map or too much, shows the screen; a host or a client
    // that closed its match itself goes to a screen of its own.
    if (loss == ServerModel::LOST_BY_CLIENT || loss == ServerModel::LOST_BY_HOST ||
        loss == ServerModel::NO_MAP_FROM_HOST || loss == ServerModel::HOST_MAP_UNREADABLE ||
        loss == ServerModel::HOST_SENT_TOO_MUCH || loss == ServerModel::HOST_LEFT ||
        loss == ServerModel::LINK_TOO_SLOW || loss == ServerModel::RELAY_LINK_TOO_SLOW) {
        _flow.showConnectionLost(loss);
    }
}
