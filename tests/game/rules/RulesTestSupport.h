#pragma once
// Support for the rules tests: a host world on a small pitch, the network play hosting a running
// match over the loopback platform, and the host commands that left in the frame's batches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/NumberUtils.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/elements/Characters.h"
#include "game/net/ServerModel.h"
#include "game/world/WorldTestSupport.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"

namespace game::test {

// Map ids of the pitch's markers on the elements layer (the tile's GID is 33 + id).
enum PitchMarker { GOAL0 = 12, GOAL1 = 13, BALL_SPOT = 14, SPAWN0 = 16, SPAWN1 = 17, BARREL_SPOT = 19, TANK_SPOT = 20 };

// A pitch of 20 x 12 tiles (1280 x 768 points) with markers placed by (column, row from the top).
struct Pitch {
    TinyMap map;
    Pitch() {
        map.columns = 20;
        map.rows = 12;
        map.elements.assign(size_t(map.columns * map.rows), 0);
        map.elements[0] = 33;
    }
    Pitch& put(PitchMarker marker, int column, int row) {
        map.elements[size_t(row * map.columns + column)] = 33 + int(marker);
        return *this;
    }
    // Goals at the top and the bottom, the ball in the middle, two spawn points per team.
    static Pitch full() {
        Pitch pitch;
        pitch.put(GOAL0, 10, 0).put(GOAL1, 10, 11).put(BALL_SPOT, 10, 6);
        pitch.put(SPAWN0, 8, 2).put(SPAWN0, 12, 2).put(SPAWN1, 8, 9).put(SPAWN1, 12, 9);
        pitch.put(BARREL_SPOT, 2, 6).put(TANK_SPOT, 17, 6);
        return pitch;
    }
};

// The world's position of the tile (column, row from the top) of a 12-row pitch.
inline tern::Vec2 tileCentre(int column, int row) { return tern::Vec2(column * 64 + 32, (11 - row) * 64 + 32); }

class RulesTest : public WorldTest {
public:
    void SetUp() override {
        WorldTest::SetUp();
        NumberUtils::setSeed(11);
        AnimationCacheLoader::sharedInstance();
        match = makeHostMatch();
        startLoopbackHost(match);
        match = ServerModel::sharedInstance()->match().getArenaMatchData();
        match->updateState(MATCH_STATE_RUNNING);
        match->setCountdownCompleteTimestamp(0);
        match->setTimeoutTimestamp(0);
        platform.clear();
    }
    void TearDown() override {
        if (world) {
            world->getFullContainer()->removeFromParent();
            world->removeAll();
            world->release();
        }
        WorldTest::TearDown();
    }
    void load(const Pitch& pitch) {
        world = MapLayer::create(pitch.map.writeTo(folder, "pitch.tmx"), true);
        ASSERT_NE(world, nullptr);
        world->retain();
        stage(world);
    }
    Soldier1Element* soldier(int team, NpcBehaviorIndex index, tern::Vec2 position) {
        Soldier1Element* s = Soldier1Element::createSoldierSoccerPlayer(world->getNextHostElementUIDSeed(), team,
                                                                        STYLE_REICH, index, world);
        s->setPosition(position);
        world->addElement(s, 0);
        return s;
    }
    // Flushes the host's batch; the commands of every batch since the last call, as wire texts.
    std::vector<std::string> flush() {
        netFrame();
        std::vector<std::string> sent;
        for (const PlatformMessage& batch : platform.named(bridge::kCppHostBroadcastMessage))
            sent.push_back(batch.text("message"));
        platform.clear();
        return sent;
    }
    // How often the text occurs in the batches.
    static int count(const std::vector<std::string>& batches, const std::string& text) {
        int total = 0;
        for (const std::string& batch : batches) {
            for (size_t at = batch.find(text); at != std::string::npos; at = batch.find(text, at + 1)) ++total;
        }
        return total;
    }
    static std::string named(const char* name) { return std::string("\"name\":\"") + name + "\""; }
    // The roles the rules are handed: the network play's, which hosts the match.
    static HostSenders& hostSenders() { return ServerModel::sharedInstance()->hostSenders(); }
    static CurrentMatch& currentMatch() { return ServerModel::sharedInstance()->match(); }
    static std::string action(const char* name) { return std::string("\"gameModeAction\":\"") + name + "\""; }

    LoopbackPlatform platform{true};
    MatchData* match = nullptr;
    MapLayer* world = nullptr;
};

}  // namespace game::test
