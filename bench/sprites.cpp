// Sprite throughput on the engine's normal path, in a form that other programs can be compared with:
// a 1600 x 900 window, N plain sprites of one 16 x 16 RGBA texture added to a scene (so the renderer's
// automatic batching is what is measured), each moved by its own velocity every frame and bouncing at
// the window's edges, F frames drawn with vsync off. Prints one line on standard output:
//   sprites=N frames=F ms_per_frame=X
// X runs from the start of the first frame to a glFinish after the last one.
//
// Usage: bench_sprites [N] [F]   (defaults 10000 and 300)
#include "bench/support/WindowBench.h"  // epoxy before GLFW

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <unistd.h>
#include <vector>

#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"
#include "tern/scene/Sprite.h"

using namespace tern;
using namespace tern::bench;

namespace {

constexpr long kDefaultSprites = 10000;
constexpr long kDefaultFrames = 300;
constexpr long kMaxCount = 10000000;
constexpr float kWidth = 1600;
constexpr float kHeight = 900;
constexpr int kTextureSide = 16;

// A white disc with a soft rim on transparent black, premultiplied.
Texture2D* makeTexture() {
    std::vector<unsigned char> pixels(kTextureSide * kTextureSide * 4);
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            const float dx = float(x) + 0.5f - kTextureSide / 2.0f;
            const float dy = float(y) + 0.5f - kTextureSide / 2.0f;
            const float d = kTextureSide / 2.0f - std::sqrt(dx * dx + dy * dy);
            const auto a = static_cast<unsigned char>(d <= 0 ? 0 : d >= 1 ? 255 : int(d * 255));
            unsigned char* p = &pixels[size_t(y * kTextureSide + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;
        }
    }
    return textureFromPixels(pixels, kTextureSide);
}

struct Mover {
    Sprite* sprite;
    float x, y, vx, vy;
};

// Reflects a sprite centre's coordinate that left [0, limit] back inside and turns its velocity round.
void bounce(float& position, float& velocity, float limit) {
    if (position < 0) {
        position = -position;
        velocity = -velocity;
    } else if (position > limit) {
        position = 2 * limit - position;
        velocity = -velocity;
    }
}

}  // namespace

int main(int argc, char** argv) {
    long sprites = kDefaultSprites;
    long frames = kDefaultFrames;
    if (argc > 3 || (argc > 1 && (sprites = parseCount(argv[1], kMaxCount)) < 0) ||
        (argc > 2 && (frames = parseCount(argv[2], kMaxCount)) < 0)) {
        std::fprintf(stderr, "usage: %s [sprites] [frames]\n  whole numbers from 1 to %ld; defaults %ld and %ld\n",
                     argv[0], kMaxCount, kDefaultSprites, kDefaultFrames);
        return 2;
    }

    const int resultFd = takeResultOutput("bench_sprites");
    if (resultFd < 0) return 1;

    BenchApplication app;
    GLViewImpl* view = openWindow("bench_sprites", "tern sprites bench", kWidth, kHeight);
    if (!view) return 1;
    Director* director = Director::getInstance();

    Texture2D* texture = makeTexture();
    if (!texture) {
        std::fprintf(stderr, "bench_sprites: cannot make the texture\n");
        return 1;
    }

    // A fixed seed: every run (and every program compared) can start from the same field.
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> along(0.0f, kWidth);
    std::uniform_real_distribution<float> across(0.0f, kHeight);
    std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
    Scene* scene = Scene::create();
    std::vector<Mover> movers;
    movers.reserve(size_t(sprites));
    for (long i = 0; i < sprites; ++i) {
        Mover m{Sprite::createWithTexture(texture), along(random), across(random), speed(random), speed(random)};
        m.sprite->setPosition(m.x, m.y);
        scene->addChild(m.sprite);
        movers.push_back(m);
    }
    texture->release();  // the sprites hold it

    // Moved in the scheduler's update of every frame, the first one included.
    director->getScheduler()->schedulePerFrame(
        [&movers](float) {
            for (Mover& m : movers) {
                m.x += m.vx;
                m.y += m.vy;
                bounce(m.x, m.vx, kWidth);
                bounce(m.y, m.vy, kHeight);
                m.sprite->setPosition(m.x, m.y);
            }
        },
        &movers, 0, false);
    director->runWithScene(scene);

    // Frames are driven here rather than by Application::run, whose loop sleeps out the rest of the
    // animation interval after each frame. Each of run's passes is a mainLoop (events polled, update,
    // visit, render, swap, autorelease pool drained), one more event poll and that sleep; here only the
    // mainLoop runs, back to back, so the measure is the engine's frame and not the pacing.
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0; frame < frames; ++frame) director->mainLoop();
    glFinish();
    const auto stop = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(stop - start).count();

    director->getScheduler()->unscheduleUpdate(&movers);
    director->end();
    director->mainLoop();
    view->release();

    std::fflush(stdout);
    dprintf(resultFd, "sprites=%ld frames=%ld ms_per_frame=%.3f\n", sprites, frames, ms / double(frames));
    close(resultFd);
    return 0;
}
