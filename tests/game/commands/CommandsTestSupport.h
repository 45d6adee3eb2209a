#pragma once
// The executors' tests: a host's world (or a joining game's) on a small written map, entered into a running scene, with
// the command handler listening on it and the test's stand-in for the match layer's player view.
// Commands go the way the network play sends them (an "EVENT_APPLY_" event with an ApplyCommand due
// now) and run at once. Sounds are read from the sound model's log lines.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/base/GameLog.h"
#include "game/base/TimeUtil.h"
#include "game/commands/MapCommandHandler.h"
#include "game/elements/Characters.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/qvNpcBehavior.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ServerModel.h"
#include "game/world/WorldTestSupport.h"
#include "support/LogCapture.h"
#include "support/game/TestPlayers.h"

namespace game::test {

struct CommandsTest : WorldTest {
    void SetUp() override {
        WorldTest::SetUp();
        // The sounds played and the commands run are read from their detail lines.
        setGameDetailLog(true);
        AnimationCacheLoader::sharedInstance();
        TinyMap map;
        map.columns = 20;
        map.rows = 12;
        world = MapLayer::create(map.writeTo(folder, "tiny.tmx"), hostsWorld);
        ASSERT_NE(world, nullptr);
        world->retain();
        stage(world);
        ServerModel& model = *ServerModel::sharedInstance();
        handler = MapCommandHandler::create({model.match(), &model.session(), &model.clientSenders(), nullptr,
                                             ScreenFlow::sharedInstance(), GlobalLevelModel::sharedInstance()});
        handler->retain();
        handler->startCommandListeners(world, &players);
        log.clear();
    }
    void TearDown() override {
        handler->removeAllCommandListeners();
        handler->release();
        LevelModel::removeAllModels();
        setNpcBehaviorMaker(nullptr);
        world->getFullContainer()->removeFromParent();
        world->removeAll();
        world->release();
        WorldTest::TearDown();
    }

    // The command arrives due now and the queue runs.
    void apply(EventName<ApplyCommand*> eventName, tern::Ref* command) {
        ServerModel::sharedInstance()->dispatchApplyCommand(eventName,
                                                            ApplyCommand::create(TimeUtil::msNowServer(), command));
        handler->runCommands();
    }
    // One frame of the world, `ms` long on both clocks (hidden elements leave, timed states run).
    void frame(int ms = 16) {
        clock.advance(ms);
        TimeUtil::setCurTime(TimeUtil::getCurTime() + float(ms) / 1000.0f);
        world->update(float(ms) / 1000.0f);
    }

    PlayerCharacterElement* player(tern::Vec2 position = {300, 300}, int team = 0,
                                   CharAnimationStyle style = STYLE_REICH) {
        auto* p = PlayerCharacterElement::createPlayer(world->getNextHostElementUIDSeed(), style);
        p->setTeamIndex(team);
        p->setPosition(position);
        world->addElement(p, 0);
        return p;
    }
    Soldier1Element* soldier(tern::Vec2 position = {500, 300}, int team = 1, CharAnimationStyle style = STYLE_ALAKBA) {
        auto* s = Soldier1Element::createSoldierSoccerPlayer(world->getNextHostElementUIDSeed(), team, style,
                                                             BEHAVIOR_SOCCER_ATTACKER, world);
        s->setPosition(position);
        world->addElement(s, 0);
        return s;
    }
    PlayerTank1Element* tank(tern::Vec2 position = {700, 400}) {
        auto* t = PlayerTank1Element::createPlayerTank(world->getNextHostElementUIDSeed());
        t->setPosition(position);
        world->addElement(t, 0);
        return t;
    }
    // Makes the element this peer's and gives it a level model under the gamepad name.
    LevelModel* local(MoveableElementLayer* element, const std::string& gamepad = "pad-1") {
        element->setIsMy(true);
        LevelModel* model = LevelModel::createInstance(gamepad);
        model->setPlayerCharElementUID(element->getElementUID());
        return model;
    }

    // The identifiers the sound model was asked to play (or stop), in order.
    std::vector<int> sounds(const char* verb = "SoundModel::playSound ") const {
        std::vector<int> ids;
        for (const std::string& line : log.lines()) {
            const size_t at = line.find(verb);
            if (at == std::string::npos) continue;
            const char* number = line.c_str() + at + std::strlen(verb);
            char* end = nullptr;
            const long id = std::strtol(number, &end, 10);
            if (end != number && (*end == '\0' || *end == '\n')) ids.push_back(int(id));
        }
        return ids;
    }
    std::vector<int> stoppedSounds() const { return sounds("SoundModel::stopSound "); }

    // False for a joining game's world, which holds a bounded number of nodes (set before SetUp).
    bool hostsWorld = true;
    MapLayer* world = nullptr;
    MapCommandHandler* handler = nullptr;
    TestPlayers players;
    tern::test::LogCapture log;
};

}  // namespace game::test
