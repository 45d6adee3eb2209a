#pragma once
// Helpers of the flow commands' tests: a frame as the binder and the director run it, what a peer
// sent to the host and what the host's clients received, and a remote host played by the test.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/models/LevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ApplyCommand.h"
#include "game/net/ServerModel.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/TempFolder.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace game::test {

// What every flow test stands on: the director's dispatcher, a writable folder, the test clock, the
// log and the network play with its platform callbacks registered.
struct FlowTest : testing::Test {
    // The flow commands' ends are read from their destructors' detail lines.
    FlowTest() {
        headlessDirector();
        setGameDetailLog(true);
    }
    // The next test starts without models, as after a match.
    ~FlowTest() override { LevelModel::removeAllModels(); }

    // The match container's answer, once it exists.
    static void containerCreated() { ScreenFlow::sharedInstance()->ingameContainerCreated(); }

    TempFolder folder;
    GameClock clock;
    tern::test::LogCapture log;
    ServerModel* server = netModel();
};

// One frame: the platform's queued callbacks, the network play's update, then the end of the frame
// (the autorelease pool), which takes the commands nobody holds.
inline void flowFrame(int count = 1) {
    for (int i = 0; i < count; ++i) {
        netFrame();
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

// The requests this peer sent to the host, in order: "MatchJoinRequest <gamepad> <slot>",
// "PlayerReadyCommand <gamepad>", or the bare name of any other request.
inline std::vector<std::string> sentRequests(const LoopbackPlatform& platform) {
    std::vector<std::string> requests;
    for (const PlatformMessage& message : platform.named(bridge::kCppClientSendToHost)) {
        rapidjson::Document doc;
        doc.Parse(message.text("message").c_str());
        if (!doc.IsObject() || !doc.HasMember("name")) continue;
        std::string line = doc["name"].GetString();
        if (line == "PingCommandRequest") continue;
        if (doc.HasMember("gamepadName")) line += std::string(" ") + doc["gamepadName"].GetString();
        if (doc.HasMember("slotUID")) line += " " + std::to_string(doc["slotUID"].GetInt());
        requests.push_back(line);
    }
    return requests;
}

// Listens as a client of the host: "match <state>" for each match record and "mode <action>" for
// each game-mode command received, in order, as they were on arrival (the host's record is the
// last one received, which the host goes on changing).
class ClientInbox {
public:
    ClientInbox() {
        listen(EventNames::APPLY_MATCH_DATA, [this](tern::Ref* object) {
            _received.push_back("match " + std::to_string(static_cast<MatchCommand*>(object)->getData()->matchState));
        });
        listen(EventNames::APPLY_GAME_MODE_UPDATE, [this](tern::Ref* object) {
            auto* command = static_cast<GameModeCommand*>(static_cast<ApplyCommand*>(object)->getCommandFromServer());
            _received.push_back("mode " + command->gameModeAction);
        });
    }
    ~ClientInbox() {
        for (auto* listener : _listeners) dispatcher()->removeEventListener(listener);
    }
    ClientInbox(const ClientInbox&) = delete;
    ClientInbox& operator=(const ClientInbox&) = delete;

    const std::vector<std::string>& received() const { return _received; }

private:
    static tern::EventDispatcher* dispatcher() { return tern::Director::getInstance()->getEventDispatcher(); }
    // `take` gets the event's data object.
    void listen(const char* name, std::function<void(tern::Ref*)> take) {
        _listeners.push_back(dispatcher()->addCustomEventListener(
            name, [take](tern::EventCustom* event) { take(QVEventData::getDataFromEvent(event)->getDataObject()); }));
    }

    std::vector<tern::EventListenerCustom*> _listeners;
    std::vector<std::string> _received;
};

// The level models that exist when the event is posted (for the match container: the models must
// be there before it is asked for).
class LevelModelsWhenPosted {
public:
    explicit LevelModelsWhenPosted(const char* eventName) {
        _listener = tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            eventName, [this](tern::EventCustom*) {
                for (const auto& [name, model] : LevelModel::getLevelModels()) names.push_back(name);
            });
    }
    ~LevelModelsWhenPosted() { tern::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener); }
    LevelModelsWhenPosted(const LevelModelsWhenPosted&) = delete;
    LevelModelsWhenPosted& operator=(const LevelModelsWhenPosted&) = delete;

    std::vector<std::string> names;

private:
    tern::EventListenerCustom* _listener;
};

// A match record in the given state, as a host would send it.
inline MatchData* matchInState(int state) {
    MatchData* match = makeHostMatch();
    match->updateState(state);
    return match;
}

// The host's messages to this client, as its connection delivers them (in the next frame).
inline void hostSendsMatch(MatchData* match) {
    MatchCommand* command = MatchCommand::create();
    command->setData(match);
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(command->toString())}});
}

// The host's clock in the answer is this machine's unless given.
inline void hostSendsMap(const std::string& mapName, int64_t serverTime = TimeUtil::msNowLocal()) {
    MapData* map = MapData::create();
    map->mapName = mapName;
    map->curTime = 0;
    map->serverTime = serverTime;
    MapCommand* command = MapCommand::create();
    command->setData(map);
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(command->toString())}});
}

// Connects this process as a plain client of a host the test plays (no loopback).
inline void connectAsClient(const std::string& address = "host-b") {
    ServerModel* model = netModel();
    model->connect2Host(address);
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
}

}  // namespace game::test
