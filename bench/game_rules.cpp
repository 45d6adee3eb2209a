// One host frame of a 4 against 4 match of computer players with the referee on the generated map,
// on the CPU: the world's frame (physics, the container, every element's update, in which each
// computer player decides and sends its frame's changes), then the soccer rules' step and the
// flush of the frame's host commands. The network play hosts with no platform side, so the batch
// is built and dropped. Textures go to a backend that calls no GL. Goal: the rules' step and the
// players' decisions well under 0.5 ms.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench/support/GeneratedMapStage.h"
#include "game/base/TimeUtil.h"
#include "game/elements/Characters.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "game/elements/qvNpcBehavior.h"
#include "game/net/ServerModel.h"
#include "game/rules/NpcBehaviorFactory.h"
#include "game/rules/SoccerBehavior.h"
#include "support/game/NetTestSupport.h"
#include "tern/base/AutoreleasePool.h"

namespace {

constexpr GameElementType kNone = GameElementType(0);

struct ComputerMatch : game::bench::GeneratedMapStage {
    ComputerMatch() {
        ServerModel* model = ServerModel::sharedInstance();
        NpcBehaviorFactory::install(model->hostSenders(), model->match());

        MatchData* match = game::test::makeHostMatch();
        for (TeamSlots* team : {match->getTeam0(), match->getTeam1()}) {
            for (PlayerSlotData* slot : team->playerSlotList) slot->type = SLOT_TYPE_NPC;
        }
        match->updateState(MATCH_STATE_RUNNING);
        model->startAsHost(match);

        stageMap();
        rules = SoccerBehavior::createLevelBehavior(world, model->hostSenders(), model->match(), model->session());
        rules->retain();
        rules->start();

        // The players the rules ask for, as the host's own new-element commands would add them.
        const NpcBehaviorIndex roles[4] = {BEHAVIOR_SOCCER_ATTACKER, BEHAVIOR_SOCCER_DEFENDER, BEHAVIOR_SOCCER_ATTACKER,
                                           BEHAVIOR_SOCCER_KEEPER};
        for (int team = 0; team < 3; ++team) {
            for (int i = 0; i < (team == 2 ? 1 : 4); ++i) {
                NpcBehaviorIndex role = team == 2 ? BEHAVIOR_REFEREE : roles[i];
                Soldier1Element* npc = Soldier1Element::createSoldierSoccerPlayer(
                    world->getNextHostElementUIDSeed(), team, team == 1 ? STYLE_ALAKBA : STYLE_REICH, role, world);
                npc->setPosition(tern::Vec2(900.0f + 160.0f * float(i), 500.0f + 600.0f * float(team)));
                world->addElement(npc, 0);
                npc->startNpcBehaviorWithExtras();
            }
        }
        auto balls = world->getElementLayerListByType(ELEMENT_SOCCER_BALL, kNone, kNone, kNone, kNone);
        if (!balls.empty()) balls.at(0)->getBody()->SetLinearVelocity(b2Vec2(3.0f, 1.0f));
    }
    void worldFrame(float dt) {
        world->update(dt);
        for (b2Body* body = world->getBodyList(); body; body = body->GetNext()) {
            qvDefaultElement* element = ElementPhysics::elementOf(body);
            if (element && element->hasTTL()) element->update(dt);
        }
    }
    void rulesStep(float dt) {
        rules->update(dt);
        ServerModel::sharedInstance()->hostSenders().flushOutgoingHostData();
    }
    void advance(float dt) {
        time += dt;
        TimeUtil::setCurTime(time);
    }

    SoccerBehavior* rules = nullptr;
    float time = 0;
};

ComputerMatch& match() {
    static ComputerMatch instance;
    return instance;
}

void BM_HostFrameWithComputerPlayers(benchmark::State& state) {
    ComputerMatch& m = match();
    for (auto _ : state) {
        m.advance(1.0f / 60.0f);
        m.worldFrame(1.0f / 60.0f);
        m.rulesStep(1.0f / 60.0f);
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.counters["elements"] = double(m.world->getElementLayerListByType(kNone, kNone, kNone, kNone, kNone).size());
}
BENCHMARK(BM_HostFrameWithComputerPlayers)->Unit(benchmark::kMillisecond);

// The rules' step alone, with the players' decisions of the frame (their behaviours and sends).
void BM_RulesAndDecisions(benchmark::State& state) {
    ComputerMatch& m = match();
    auto npcs = m.world->getElementLayerListByType(ELEMENT_NPC_SOLDIER, kNone, kNone, kNone, kNone);
    for (auto _ : state) {
        m.advance(1.0f / 60.0f);
        for (DefaultElementLayer* npc : npcs) {
            qvNpcBehavior* behavior = static_cast<NpcCharElementLayer*>(npc)->getCurrentBehavior();
            behavior->update(1.0f / 60.0f);
            behavior->sendChanges();
        }
        m.rulesStep(1.0f / 60.0f);
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}
BENCHMARK(BM_RulesAndDecisions)->Unit(benchmark::kMicrosecond);

}  // namespace
