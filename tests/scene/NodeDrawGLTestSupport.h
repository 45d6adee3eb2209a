#pragma once
// GL fixture for drawing nodes through a real renderer: the director made first (it installs its own
// environments when it is made), a texture cache, RGBA8888 as the default alpha format, a renderer
// installed as the director's, and a scratch folder of this process for the files a test writes.
// Needs a display: run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1.
#include "renderer/GLTestSupport.h"  // epoxy and GLFW first

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "tern/base/AutoreleasePool.h"
#include "tern/math/Mat4.h"
#include "tern/renderer/Renderer.h"
#include "tern/renderer/RendererEnvironment.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"

namespace tern::test {

// The fixture's renderer, and textures named as Texture2D names them.
class NodeDrawEnvironment : public RendererEnvironment {
public:
    Renderer* getRenderer() const override { return renderer; }
    uint32_t getTextureName(const Texture2D* texture) const override { return texture ? texture->getName() : 0; }
    Renderer* renderer = nullptr;
};

// Environment is the renderer environment installed while a test runs (a NodeDrawEnvironment).
template <class Environment = NodeDrawEnvironment>
class NodeDrawGLTest : public GLTest {
protected:
    void SetUp() override {
        Director::getInstance();
        GLTest::SetUp();
        env.textureCache = new TextureCache();
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        renderEnv.renderer = renderer.get();
        RendererEnvironment::set(&renderEnv);
        folder = std::filesystem::temp_directory_path() / ("tern_node_draw_gl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        PoolManager::getInstance()->getCurrentPool()->clear();
        env.textureCache->release();
        renderer.reset();
        RendererEnvironment::set(nullptr);
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        GLTest::TearDown();
    }

    // Visits the node and renders what it filed; the draw counts are this frame's alone.
    void renderNode(Node* node) {
        node->visit(renderer.get(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        renderer->clearDrawStats();
        renderer->render();
    }

    Environment renderEnv;
    std::unique_ptr<Renderer> renderer;
    std::filesystem::path folder;
};

}  // namespace tern::test
