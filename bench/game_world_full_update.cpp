// One update of a full match world on the CPU: 8 characters, the ball, 2 driven tanks, 50 bullets
// and 20 explosions: the physics step at the fixed rate, every element's update, and the host's
// pass over the touching pairs (bullets' collisions and explosions' verdicts). Characters and the
// ball are moveable stand-ins with round bodies. The goal is under 0.5 ms.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "game/base/NumberUtils.h"
#include "game/elements/BulletElementLayer.h"
#include "game/elements/ExplosionElementLayer.h"
#include "game/elements/VehicleElementLayer.h"
#include "game/elements/WeaponsTestWorld.h"
#include "tern/base/AutoreleasePool.h"

namespace {

using game::test::TestCharacter;
using game::test::WeaponsTestWorld;

constexpr float kFixedStep = 1.0f / 30.0f;
constexpr float kForever = 1.0e9f;

void fill(WeaponsTestWorld& world) {
    NumberUtils::setSeed(3);
    int uid = 1;
    auto next = [&uid] { return uid += 100; };
    for (int i = 0; i < 8; ++i) {
        TestCharacter* c = TestCharacter::make(next(), ELEMENT_PLAYER_CHAR, i % 2);
        c->setPosition(tern::Vec2(200.0f + 150.0f * float(i), 400.0f + 60.0f * float(i % 3)));
        world.addElement(c, 0);
        c->setSpeed(1.0f, true);
    }
    TestCharacter* ball = TestCharacter::make(next(), ELEMENT_SOCCER_BALL, -1);
    ball->setPosition(tern::Vec2(800, 600));
    world.addElement(ball, 0);
    for (int i = 0; i < 2; ++i) {
        PlayerTank1Element* tank = PlayerTank1Element::createPlayerTank(next());
        tank->setPosition(tern::Vec2(400.0f + 800.0f * float(i), 900.0f));
        world.addElement(tank, 0);
        tank->enterVehicle(TestCharacter::make(next(), ELEMENT_PLAYER_CHAR, i));
        tank->setSpeed(0.5f, true);
    }
    for (int i = 0; i < 50; ++i) {
        tern::Vec2 force = tern::Vec2::forAngle(float(i) * 0.37f) * 2.0f;
        BulletElementLayer* b = BulletElementLayer::createWithMyCharFlag(next(), 1 + i % 2, false, 1, force, 1);
        b->setPosition(tern::Vec2(100.0f + 30.0f * float(i), 300.0f + 20.0f * float(i % 7)));
        b->setTTL(kForever);
        world.addElement(b, 0);
    }
    for (int i = 0; i < 20; ++i) {
        ExplosionElementLayer* e = ExplosionElementLayer::createExplosion(next(), 1, -1, ExplosionSize(1 + i % 4));
        e->setPosition(tern::Vec2(150.0f + 90.0f * float(i), 450.0f));
        e->setTTL(kForever);
        world.addElement(e, 0);
    }
}

// What the host's fixed update asks of the touching pairs.
int judgeContacts(b2World& physics) {
    int verdicts = 0;
    for (b2Contact* c = physics.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        qvDefaultElement* a = ElementPhysics::elementOf(c->GetFixtureA()->GetBody());
        qvDefaultElement* b = ElementPhysics::elementOf(c->GetFixtureB()->GetBody());
        if (!a || !b) continue;
        if (!a->isBullet() && b->isBullet()) std::swap(a, b);
        if (auto* bullet = dynamic_cast<BulletElementLayer*>(a)) {
            bullet->doCollision(b);
            verdicts += bullet->shouldBeRemoved() ? 1 : 0;
        } else if (auto* explosion = dynamic_cast<ExplosionElementLayer*>(a)) {
            if (auto* hitable = dynamic_cast<qvHitable*>(b)) verdicts += explosion->canHit(hitable) ? 1 : 0;
        }
    }
    return verdicts;
}

void BM_FullWorldFixedUpdate(benchmark::State& state) {
    WeaponsTestWorld world;
    fill(world);
    for (auto _ : state) {
        world.step(kFixedStep);
        benchmark::DoNotOptimize(judgeContacts(world.physics()));
    }
    state.counters["bodies"] = float(world.physics().GetBodyCount());
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_FullWorldFixedUpdate)->Unit(benchmark::kMillisecond)->Iterations(3000);

}  // namespace
