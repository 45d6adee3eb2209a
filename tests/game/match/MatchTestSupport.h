#pragma once
// The match tests: a loopback host (its own client "1") hosting a running match on one of the
// generated maps, with the host's match layer in a running scene. Frames step the bridge, the
// network play and the director together on the test clock; every broadcast host command is kept.
#include <string>
#include <vector>

#include "game/base/NumberUtils.h"
#include "game/base/TimeUtil.h"
#include "game/elements/qvNpcBehavior.h"
#include "game/match/IngameLayer.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/ServerModel.h"
#include "game/net/TeamSlots.h"
#include "game/rules/NpcBehaviorFactory.h"
#include "game/world/WorldTestSupport.h"
#include "support/game/NetTestSupport.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

namespace game::test {

struct MatchTest : WorldTest {
    // Slot kinds per team, slots 0 to 3: 'u' a human on this machine ("pad-<team><slot>"), 'n' a
    // computer player, '.' empty.
    void startMatch(const std::string& team0, const std::string& team1, int64_t timeoutMs = 120000) {
        NumberUtils::setSeed(seed);
        NpcBehaviorFactory::install();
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
                } else if (teams[t][size_t(i)] == 'n') {
                    slot->type = SLOT_TYPE_NPC;
                }
            }
        }
        startLoopbackHost(match);
        stageScene();
        MatchData* current = ServerModel::sharedInstance()->getArenaMatchData();
        current->updateState(MATCH_STATE_RUNNING);
        current->setCountdownCompleteTimestamp(0);
        current->setTimeoutTimestamp(TimeUtil::msNowServer() + timeoutMs);
        layer = IngameLayer::createWithNewLevelByHost(tern::Size(1600, 900));
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        platform.clear();
    }

    void stageScene() {
        if (scene) return;
        static HeadlessApplication application;
        scene = tern::Scene::create();
        tern::Director* director = tern::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        clock.runFrames(1);
    }

    // One frame: the bridge's callbacks and the network play (which flushes the batch), then the
    // director (the match layer's update and fixed update).
    void frame(int ms = 16) {
        netFrame(float(ms) / 1000.0f);
        clock.runFrames(1, ms);
        collectCommands();
    }
    void frames(int n, int ms = 16) {
        for (int i = 0; i < n; ++i) frame(ms);
    }

    // The host's broadcasts so far, one text per batch.
    void collectCommands() {
        for (const PlatformMessage& message : platform.named("cppHostBroadcastMessage")) {
            broadcasts.push_back(message.text("message"));
        }
        platform.clear();
    }
    // How many broadcast commands carry the name.
    int countCommands(const std::string& name) const {
        int total = 0;
        const std::string needle = "\"name\":\"" + name + "\"";
        for (const std::string& text : broadcasts) {
            for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++total;
        }
        return total;
    }

    void TearDown() override {
        if (layer) layer->removeFromParent();
        layer = nullptr;
        ServerModel::sharedInstance()->closeAllConnections();
        LevelModel::removeAllModels();
        GamepadModel::sharedInstance()->removeAll();
        setNpcBehaviorMaker(nullptr);
        WorldTest::TearDown();
    }

    uint32_t seed = 7;
    LoopbackPlatform platform{true};
    MatchData* match = nullptr;
    IngameLayer* layer = nullptr;
    std::vector<std::string> broadcasts;
};

} // namespace game::test
