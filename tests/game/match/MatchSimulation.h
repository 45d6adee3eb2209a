#pragma once
// A hosted match run headless on the test clock: a loopback host (its own client "1") hosting a
// running match on one of the generated maps, with the host's match layer in a running scene.
// Each frame steps the bridge, the network play and the director; every broadcast batch of host
// commands is kept. Used by the match tests and the match benchmark.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/base/NumberUtils.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/elements/qvNpcBehavior.h"
#include "game/match/IngameContainer.h"
#include "game/match/IngameLayer.h"
#include "game/match/MatchRoles.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/ServerModel.h"
#include "game/net/TeamSlots.h"
#include "game/rules/NpcBehaviorFactory.h"
#include "game/world/WorldTestSupport.h"
#include "support/game/NetTestSupport.h"
#include "support/game/TempFolder.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

namespace game::test {

class MatchSimulation {
public:
    ~MatchSimulation() {
        if (container) {
            container->removeFromParent();
        } else if (layer) {
            layer->removeFromParent();
        }
        layer = nullptr;
        container = nullptr;
        ServerModel::sharedInstance()->closeAllConnections();
        LevelModel::removeAllModels();
        GamepadModel::sharedInstance()->removeAll();
        setNpcBehaviorMaker(nullptr);
    }

    // Slot kinds per team, slots 0 to 3: 'u' a human on this machine ("pad-<team><slot>"), 'r' a
    // human on another machine (the same names, client "2"), 'n' a computer player, '.' empty. The match runs until its
    // time-out, timeoutMs from now.
    bool start(const std::string& team0, const std::string& team1, int64_t timeoutMs = 120000) {
        if (realPictures) {
            tern::FileUtils* files = tern::FileUtils::getInstance();
            files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
            files->setSearchPaths({"ipadhd", "common"});
        } else {
            installHeadlessResources();
        }
        TimeUtil::setCurTime(0.0f);
        // The shell's first start draws from the generator (a new user id): done before seeding.
        GlobalLevelModel::sharedInstance();
        NumberUtils::setSeed(seed);
        NpcBehaviorFactory::install(ServerModel::sharedInstance()->hostSenders(),
                                    ServerModel::sharedInstance()->match());
        match = makeHostMatch();
        const std::string teams[2] = {team0, team1};
        for (int t = 0; t < 2; ++t) {
            TeamSlots* team = match->getTeamByIndex(t);
            for (int i = 0; i < 4 && i < int(teams[t].size()); ++i) {
                PlayerSlotData* slot = team->playerSlotList.at(i);
                if (teams[t][size_t(i)] == 'u') {
                    slot->type = SLOT_TYPE_USER;
                    slot->gamepadName = "pad-" + std::to_string(t) + std::to_string(i);
                    slot->clientUID = "1";
                    GamepadModel::sharedInstance()->connectGamepad(slot->gamepadName);
                    LevelModel::createInstance(slot->gamepadName);
                } else if (teams[t][size_t(i)] == 'r') {
                    slot->type = SLOT_TYPE_USER;
                    slot->gamepadName = "pad-" + std::to_string(t) + std::to_string(i);
                    slot->clientUID = "2";
                } else if (teams[t][size_t(i)] == 'n') {
                    slot->type = SLOT_TYPE_NPC;
                }
            }
        }
        if (startHost) {
            if (!startHost(match)) return false;
        } else {
            startLoopbackHost(match);
        }
        stageScene();
        MatchData* current = ServerModel::sharedInstance()->match().getArenaMatchData();
        current->updateState(MATCH_STATE_RUNNING);
        current->setCountdownCompleteTimestamp(0);
        current->setTimeoutTimestamp(TimeUtil::msNowServer() + timeoutMs);
        if (withContainer) {
            container = IngameContainer::createWithNewMap(
                MatchRoles::of(*ServerModel::sharedInstance(), GameModels::shared()), viewSize);
            layer = container->getGameWorld();
            if (!layer) return false;
            scene->addChild(container);
        } else {
            layer = IngameLayer::createWithNewLevelByHost(
                MatchRoles::of(*ServerModel::sharedInstance(), GameModels::shared()), viewSize);
            if (!layer) return false;
            scene->addChild(layer);
        }
        platform.clear();
        return true;
    }

    // One frame: the bridge's callbacks, the network play (which flushes the batch) and the players'
    // models, as the binder runs them, then the director (the match layer's update and fixed update).
    void frame(int ms = 16) {
        netFrame(float(ms) / 1000.0f);
        const std::map<std::string, LevelModel*> models = LevelModel::getLevelModels();
        for (const auto& [name, model] : models) model->retain();
        for (const auto& [name, model] : models) model->update(float(ms) / 1000.0f);
        for (const auto& [name, model] : models) model->release();
        clock.runFrames(1, ms);
        for (const PlatformMessage& message : platform.named(bridge::kCppHostBroadcastMessage)) {
            broadcasts.push_back(message.text("message"));
        }
        for (const PlatformMessage& message : platform.named(bridge::kCppHostSendMessageToSingleClient)) {
            sentToOne.push_back({message.text("clientUID"), message.text("message")});
        }
        platform.clear();
    }
    void frames(int n, int ms = 16) {
        for (int i = 0; i < n; ++i) frame(ms);
    }

    // How many broadcast commands carry the text.
    int count(const std::string& part) const {
        int total = 0;
        for (const std::string& text : broadcasts) {
            for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++total;
        }
        return total;
    }
    int countCommands(const std::string& name) const { return count("\"name\":\"" + name + "\""); }

    // The engine's writable folder for the run: no saved files of earlier runs, none left behind.
    TempFolder folder{true};
    uint32_t seed = 7;
    // Hosts the match and connects the host's own client; by default over the loopback platform.
    std::function<bool(MatchData*)> startHost;
    LoopbackPlatform platform{true};
    GameClock clock;
    MatchData* match = nullptr;
    IngameLayer* layer = nullptr;
    // With withContainer the match screen is built around the layer.
    bool withContainer = false;
    // The size of the match screen (or the layer alone): the window's in the game.
    tern::Size viewSize{1600, 900};
    // With realPictures the textures go to the GL context of a window that the caller has opened,
    // under an application of its own.
    bool realPictures = false;
    IngameContainer* container = nullptr;
    tern::Scene* scene = nullptr;
    std::vector<std::string> broadcasts;
    struct ToOne {
        std::string clientUID;
        std::string text;
    };
    std::vector<ToOne> sentToOne;  // what the host sent one client alone, in order

private:
    std::optional<HeadlessApplication> application;  // the director's animation start asks it

    void stageScene() {
        if (!realPictures) application.emplace();
        scene = tern::Scene::create();
        tern::Director* director = tern::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        clock.runFrames(1);
    }
};

}  // namespace game::test
