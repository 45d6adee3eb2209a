// CPU side of drawing 10,000 plain sprites in a three-level tree (scene -> 100 parents -> 100 sprites
// each) spread over a 1600 x 900 view: the visit that keeps the transforms current and files each
// sprite's triangles command after its visibility check, with the queue then emptied unrendered; the
// same after every sprite moved; and a whole frame, the renderer's sort and batching included.
//
// No GL runs: textures go to a backend that hands out names, the sprites share an unlinked program,
// and the renderer's GL hooks are emptied. The renderer environment answers as the director's does
// while a running scene's default camera visits (so each sprite is culled against the view through a
// camera's projection); the real one needs that camera to have been applied, which takes GL.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/CpuOnlyRenderer.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/math/Vec3.h"
#include "tern/math/Vec4.h"
#include "tern/math/ternGeometry.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/GLProgramState.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/scene/Camera.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"
#include "tern/scene/Sprite.h"
#include "tools/support/NullTextureBackend.h"

using namespace tern;

namespace {

constexpr int kParents = 100;
constexpr int kSpritesEach = 100;
constexpr int kSprites = kParents * kSpritesEach;
constexpr float kWidth = 1600;
constexpr float kHeight = 900;

// What the director's environment answers while a running scene's default 2D camera visits a
// 1600 x 900 view.
class DefaultCameraEnvironment : public RendererEnvironment {
public:
    DefaultCameraEnvironment(Renderer* renderer, Camera* camera) : _renderer(renderer), _camera(camera) {}

    Renderer* getRenderer() const override { return _renderer; }
    bool isDefaultCameraVisiting() const override { return true; }
    Rect getVisibleRect() const override { return Rect(0, 0, kWidth, kHeight); }
    bool getDepthInVisitingCamera(const Mat4& transform, float* depth) const override {
        *depth = _camera->getDepthInView(transform);
        return true;
    }
    // As Camera::projectGL, with the view's size in place of the director's window size (no window here).
    Vec2 projectGL(const Vec3& point) const override {
        Vec4 clip;
        _camera->getViewProjectionMatrix().transformVector(Vec4(point.x, point.y, point.z, 1.0f), &clip);
        return Vec2((clip.x / clip.w + 1.0f) * 0.5f * kWidth, (clip.y / clip.w + 1.0f) * 0.5f * kHeight);
    }
    uint32_t getTextureName(const Texture2D* texture) const override { return texture ? texture->getName() : 0; }

private:
    Renderer* _renderer;
    Camera* _camera;
};

struct SpriteTree {
    SpriteTree() {
        Director::getInstance();  // before anything that asks for the director
        TextureBackend::set(&backend);
        std::vector<unsigned char> pixels(16 * 16 * 4, 0xFF);
        auto* image = new Image();
        (void)image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 16, 8);
        texture = new Texture2D();
        (void)texture->initWithImage(image, Texture2D::PixelFormat::RGBA8888);
        image->release();
        auto* program = new GLProgram();  // unlinked: no GL, name 0
        programState = GLProgramState::create(program);
        programState->retain();
        program->release();

        camera = Camera::createOrthographic(kWidth, kHeight, -1024, 1024);
        camera->retain();
        previousEnvironment = RendererEnvironment::get();
        environment = new DefaultCameraEnvironment(&renderer, camera);
        RendererEnvironment::set(environment);
        renderer.initGLView();

        // Parents on a 10 x 10 grid of 160 x 90 cells; each parent's sprites on a 10 x 10 grid in its cell.
        root = Scene::create();
        root->retain();
        for (int i = 0; i < kParents; ++i) {
            Node* parent = Node::create();
            parent->setPosition(float(i % 10) * 160, float(i / 10) * 90);
            for (int j = 0; j < kSpritesEach; ++j) {
                Sprite* sprite = Sprite::createWithTexture(texture);
                sprite->setGLProgramState(programState);
                sprite->setPosition(8 + float(j % 10) * 16, 4.5f + float(j / 10) * 9);
                parent->addChild(sprite);
                sprites.push_back(sprite);
            }
            root->addChild(parent);
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ~SpriteTree() {
        renderer.clean();
        root->release();
        RendererEnvironment::set(previousEnvironment);
        delete environment;
        camera->release();
        programState->release();
        texture->release();
        TextureBackend::set(nullptr);
    }

    // The commands one visit files: every sprite is in view, so anything less is a broken setup.
    int64_t filedCommands() {
        root->visit(&renderer, Mat4::IDENTITY, 0);
        const auto count = int64_t(renderer.getRenderQueue(0).size());
        renderer.clean();
        return count;
    }

    bool ready(benchmark::State& state) {
        const int64_t filed = filedCommands();
        if (filed == kSprites) return true;
        state.SkipWithError("the visit did not file one command per sprite");
        return false;
    }

    // Every sprite one step along its own diagonal, so that every transform is recomputed.
    void moveAll(float step) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            const float dx = (i & 1) ? step : -step;
            const float dy = (i & 2) ? step : -step;
            sprites[i]->setPosition(sprites[i]->getPosition() + Vec2(dx, dy));
        }
    }

    tools::NullTextureBackend backend;
    bench::CpuOnlyRenderer renderer;
    Texture2D* texture = nullptr;
    GLProgramState* programState = nullptr;
    Camera* camera = nullptr;
    RendererEnvironment* previousEnvironment = nullptr;
    DefaultCameraEnvironment* environment = nullptr;
    Scene* root = nullptr;
    std::vector<Sprite*> sprites;
};

// Nothing changed since the last visit: no transform is recomputed, every sprite is still checked
// against the view and files its command.
void BM_SpriteTreeVisitUnchanged(benchmark::State& state) {
    SpriteTree tree;
    if (!tree.ready(state)) return;
    for (auto _ : state) {
        tree.root->visit(&tree.renderer, Mat4::IDENTITY, 0);
        tree.renderer.clean();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteTreeVisitUnchanged)->Unit(benchmark::kMicrosecond);

// Every sprite moved before each visit, as in a game where everything moves.
void BM_SpriteTreeVisitMovedSprites(benchmark::State& state) {
    SpriteTree tree;
    if (!tree.ready(state)) return;
    float step = 0.5f;
    for (auto _ : state) {
        tree.moveAll(step = -step);
        tree.root->visit(&tree.renderer, Mat4::IDENTITY, 0);
        tree.renderer.clean();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteTreeVisitMovedSprites)->Unit(benchmark::kMicrosecond);

// A whole frame's CPU work after every sprite moved: visit, then the renderer sorts the queue, copies
// the triangles into world space in its shared arrays and batches them (one draw, all sharing a material).
void BM_SpriteTreeFrameMovedSprites(benchmark::State& state) {
    SpriteTree tree;
    if (!tree.ready(state)) return;
    float step = 0.5f;
    tree.renderer.draws = 0;
    for (auto _ : state) {
        tree.moveAll(step = -step);
        tree.root->visit(&tree.renderer, Mat4::IDENTITY, 0);
        tree.renderer.render();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    state.counters["draws/frame"] = double(tree.renderer.draws) / double(state.iterations());
}
BENCHMARK(BM_SpriteTreeFrameMovedSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
