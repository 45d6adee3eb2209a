// CPU side of sprite batches: 1,000 members of one batch node moved every frame (each quad rebuilt
// in the batch's space and written to the atlas), and the atlas re-sorted after every member changed
// its local Z. Textures go to a backend that hands out names and calls no GL.
#include <benchmark/benchmark.h>

#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tools/support/NullTextureBackend.h"

using namespace tern;

namespace {

struct Scene {
    Scene() {
        Director::getInstance();
        TextureBackend::set(&backend);
        std::vector<unsigned char> pixels(64 * 64 * 4, 0xFF);
        auto* image = new Image();
        (void)image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 64, 64, 8);
        texture = new Texture2D();
        (void)texture->initWithImage(image, Texture2D::PixelFormat::RGBA8888);
        image->release();
        batch = SpriteBatchNode::createWithTexture(texture, 1000);
        batch->retain();
        for (int i = 0; i < 1000; ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture, Rect(float(i % 8) * 8, 0, 8, 8));
            sprite->setPosition(float(i % 40) * 10, float(i / 40) * 10);
            batch->addChild(sprite, i % 5);
            sprites.push_back(sprite);
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
        batch->sortAllChildren();
        batch->updateTransform();
    }
    ~Scene() {
        batch->release();
        texture->release();
        TextureBackend::set(nullptr);
    }

    tools::NullTextureBackend backend;
    Texture2D* texture = nullptr;
    SpriteBatchNode* batch = nullptr;
    std::vector<Sprite*> sprites;
};

void BM_BatchMoveEveryMember(benchmark::State& state) {
    Scene scene;
    float step = 0.0f;
    for (auto _ : state) {
        step += 1.0f;
        for (Sprite* sprite : scene.sprites) sprite->setRotation(step);
        scene.batch->updateTransform();
    }
}
BENCHMARK(BM_BatchMoveEveryMember);

void BM_BatchResortAfterReorder(benchmark::State& state) {
    Scene scene;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (size_t i = 0; i < scene.sprites.size(); ++i) {
            scene.batch->reorderChild(scene.sprites[i], int((i + size_t(round)) % 7));
        }
        scene.batch->sortAllChildren();
    }
}
BENCHMARK(BM_BatchResortAfterReorder);

}  // namespace
