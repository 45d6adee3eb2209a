#pragma once
// Headless support for grid tests: grids whose state and mesh are built without the GL parts (no
// grabber, no program), with their arrays open for inspection; textures uploaded to a recording backend;
// a recording renderer as the director's. Nothing here needs a display.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "renderer/RendererTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "tern/action/ActionGrid.h"
#include "tern/action/Grid.h"
#include "tern/action/NodeGrid.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Director.h"

namespace tern::test {

// A grid of kind G initialised up to its mesh. Autoreleased by create.
template <class G>
class HeadlessGrid : public G {
public:
    static HeadlessGrid* create(const Size& gridSize, Texture2D* texture, bool flipped = false,
                                const Rect& rect = Rect::ZERO) {
        auto* grid = new HeadlessGrid();
        if (!grid->initGridState(gridSize, texture, flipped, rect)) {
            delete grid;
            return nullptr;
        }
        grid->calculateVertexPoints();
        grid->autorelease();
        return grid;
    }

    const std::vector<float>& vertices() const { return this->_vertices; }
    const std::vector<float>& originalVertices() const { return this->_originalVertices; }
    const std::vector<float>& texCoordinates() const { return this->_texCoordinates; }
    const std::vector<uint16_t>& indices() const { return this->_indices; }
    std::vector<float>& mutableVertices() { return this->_vertices; }
};

using HeadlessGrid3D = HeadlessGrid<Grid3D>;
using HeadlessTiledGrid3D = HeadlessGrid<TiledGrid3D>;

// The texture the headless effects' grids draw into; set by the fixture.
inline Texture2D*& headlessGridTexture() {
    static Texture2D* texture = nullptr;
    return texture;
}

// A grid effect whose new grids are headless grids of its kind over the node's grid rectangle.
template <class Effect>
class HeadlessEffect : public Effect {
public:
    template <class... Args>
    static HeadlessEffect* create(Args... args) {
        auto* effect = new HeadlessEffect();
        if (!effect->initWithDuration(args...)) {
            delete effect;
            return nullptr;
        }
        effect->autorelease();
        return effect;
    }
    GridBase* getGrid() override {
        ++gridsMade;
        if (std::is_base_of_v<Grid3DAction, Effect>)
            return HeadlessGrid3D::create(this->_gridSize, headlessGridTexture(), false,
                                          this->_gridNodeTarget->getGridRect());
        return HeadlessTiledGrid3D::create(this->_gridSize, headlessGridTexture(), false,
                                           this->_gridNodeTarget->getGridRect());
    }
    int gridsMade = 0;
};

// Recording renderer and texture backend installed, the director made first (it installs its own
// environments when made).
class GridHeadless : public RendererHeadless {
protected:
    void SetUp() override {
        Director::getInstance();
        RendererHeadless::SetUp();
        TextureBackend::set(&backend);
        GLEnvironment::set(&textureEnv);
        headlessGridTexture() = makeTexture(64, 64);
        headlessGridTexture()->retain();
    }
    void TearDown() override {
        headlessGridTexture()->release();
        headlessGridTexture() = nullptr;
        RendererHeadless::TearDown();  // clears the pool while the backend is still installed
        GLEnvironment::set(nullptr);
        TextureBackend::set(nullptr);
    }

    // An autoreleased texture of width x height pixels (content size the same, in points).
    Texture2D* makeTexture(int width, int height) {
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0);
        auto* texture = new Texture2D();
        EXPECT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), Texture2D::PixelFormat::RGBA8888,
                                          width, height, Size(float(width), float(height))));
        texture->autorelease();
        return texture;
    }

    RecordingTextureBackend backend;
    TextureTestEnvironment textureEnv;
};

// The same with a grid node, held by the fixture, for the effects to run on.
class NodeGridHeadless : public GridHeadless {
protected:
    void SetUp() override {
        GridHeadless::SetUp();
        node = NodeGrid::create();
        node->retain();
    }
    void TearDown() override {
        node->release();
        GridHeadless::TearDown();
    }

    NodeGrid* node = nullptr;
};

}  // namespace tern::test
