// Particle throughput on the engine's normal path: a 1600 x 900 window, E emitters of P particles each
// (quad systems of one 16 x 16 texture, gravity mode, every particle living 2 s), filled first, then F
// frames updated and drawn with vsync off. Prints one line on standard output:
//   emitters=E particles=P frames=F ms_per_frame=X live=L
// X runs from the start of the first measured frame to a glFinish after the last one; L is the number
// of live particles at the end.
//
// Usage: bench_particles [E] [P] [F]   (defaults 10, 500 and 300)
#include "bench/support/WindowBench.h"  // epoxy before GLFW

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "tern/particle/ParticleSystemQuad.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

using namespace tern;
using namespace tern::bench;

namespace {

constexpr long kMaxCount = 1000000;
constexpr float kWidth = 1600;
constexpr float kHeight = 900;
constexpr float kLife = 2.0f;

Texture2D* makeTexture() { return textureFromPixels(std::vector<unsigned char>(16 * 16 * 4, 255), 16); }

ParticleSystemQuad* makeEmitter(long particles, Texture2D* texture, float x, float y) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(int(particles));
    system->setTexture(texture);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setLife(kLife);
    system->setEmissionRate(float(particles) / kLife);
    system->setAngle(90);
    system->setAngleVar(180);
    system->setSpeed(80);
    system->setSpeedVar(40);
    system->setGravity(Vec2(0, -30));
    system->setStartSize(12);
    system->setEndSize(4);
    system->setStartColor(Color4F(1, 0.8f, 0.3f, 1));
    system->setEndColor(Color4F(1, 0.2f, 0.1f, 0));
    system->setPosition(x, y);
    return system;
}

}  // namespace

int main(int argc, char** argv) {
    long emitters = 10, particles = 500, frames = 300;
    if (argc > 4 || (argc > 1 && (emitters = parseCount(argv[1], 1000)) < 0) ||
        (argc > 2 && (particles = parseCount(argv[2], ParticleSystem::MAX_PARTICLES)) < 0) ||
        (argc > 3 && (frames = parseCount(argv[3], kMaxCount)) < 0)) {
        std::fprintf(stderr, "usage: %s [emitters] [particles] [frames]\n  defaults 10, 500 and 300\n", argv[0]);
        return 2;
    }

    const int resultFd = takeResultOutput("bench_particles");
    if (resultFd < 0) return 1;

    BenchApplication app;
    GLViewImpl* view = openWindow("bench_particles", "tern particles bench", kWidth, kHeight);
    if (!view) return 1;
    Director* director = Director::getInstance();

    Texture2D* texture = makeTexture();
    if (!texture) {
        std::fprintf(stderr, "bench_particles: cannot make the texture\n");
        return 1;
    }
    Scene* scene = Scene::create();
    std::vector<ParticleSystemQuad*> systems;
    for (long i = 0; i < emitters; ++i) {
        const float x = kWidth * (float(i % 5) + 0.5f) / 5;
        const float y = kHeight * (float(i / 5 % 2) + 0.5f) / 2;
        systems.push_back(makeEmitter(particles, texture, x, y));
        scene->addChild(systems.back());
    }
    texture->release();  // the systems hold it
    // Fill the systems first (one lifespan and a half in steps of 1/60 s), so that every measured frame
    // carries them full.
    for (int step = 0; step < int(kLife * 1.5f * 60); ++step) {
        for (ParticleSystemQuad* system : systems) system->update(1.0f / 60);
    }
    director->runWithScene(scene);

    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) director->mainLoop();
    glFinish();
    const auto stop = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
    long live = 0;
    for (ParticleSystemQuad* system : systems) live += system->getParticleCount();

    director->end();
    director->mainLoop();
    view->release();

    std::fflush(stdout);
    dprintf(resultFd, "emitters=%ld particles=%ld frames=%ld ms_per_frame=%.3f live=%ld\n", emitters, particles, frames,
            ms / double(frames), live);
    close(resultFd);
    return 0;
}
