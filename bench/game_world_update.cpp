// One frame of a full match world on the CPU: the physics step, the container's delayed changes and
// depth order, and the update of every live element, as the match layer runs it. The world is the
// generated match map hosted with its map elements, eight characters running and the ball rolling.
// Textures go to a backend that calls no GL.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <cmath>

#include "bench/support/GeneratedMapStage.h"
#include "game/base/TimeUtil.h"
#include "game/elements/Characters.h"
#include "game/elements/ElementPhysics.h"
#include "game/elements/SoccerBallElementLayer.h"
#include "tern/base/AutoreleasePool.h"

namespace {

struct FullWorld : game::bench::GeneratedMapStage {
    FullWorld() {
        stageMap();
        const CharAnimationStyle styles[] = {STYLE_REICH, STYLE_ALAKBA};
        for (int i = 0; i < 8; ++i) {
            // The team is set before the character enters the stage, as the match layer does.
            auto* player = static_cast<PlayerCharacterElement*>(world->createElement(
                ELEMENT_PLAYER_CHAR, tern::Vec2(400.0f + 200.0f * float(i % 4), 600.0f + 800.0f * float(i / 4)),
                styles[i % 2], 0));
            player->setTeamIndex(i % 2);
            world->addElement(player, 0);
            player->setAngleAndSpeed(float(i) * 0.7f, 1.0f);
        }
        auto* ball = static_cast<SoccerBallElementLayer*>(
            world->createAndAddElement(ELEMENT_SOCCER_BALL, tern::Vec2(1312, 1120), 0, 0));
        ball->getBody()->SetLinearVelocity(b2Vec2(3.0f, 1.0f));
    }
    // What the match layer does each frame, less the commands and the rules.
    void frame(float dt) {
        time += dt;
        TimeUtil::setCurTime(time);
        world->update(dt);
        for (b2Body* body = world->getBodyList(); body; body = body->GetNext()) {
            qvDefaultElement* element = ElementPhysics::elementOf(body);
            if (element && element->hasTTL()) element->update(dt);
        }
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    float time = 0;
};

void BM_WorldFrame(benchmark::State& state) {
    static FullWorld full;
    for (auto _ : state) full.frame(1.0f / 30.0f);
    state.counters["bodies"] = double(full.world->getWorld()->GetBodyCount());
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond);

}  // namespace
