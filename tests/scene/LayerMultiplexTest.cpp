// Headless: which layer of the list is the multiplex's child, and who keeps the others alive.
#include "tern/scene/LayerMultiplex.h"

#include <gtest/gtest.h>

#include "tern/base/AutoreleasePool.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

// Counts cleanups and notes its own destruction.
class TrackedLayer : public Layer {
public:
    // The flag lives with the caller, so a test can ask whether the layer is gone without touching
    // freed memory. It must outlive the layer, because the destructor writes to it.
    static TrackedLayer* make(bool* destroyed = nullptr) {
        auto* layer = new TrackedLayer();
        layer->_destroyed = destroyed;
        (void)layer->init();
        // Hands the first reference to the pool; a layer that nothing else retains dies at the
        // next clearPool().
        layer->autorelease();
        return layer;
    }
    void cleanup() override {
        ++cleanups;
        Layer::cleanup();
    }
    ~TrackedLayer() override {
        if (_destroyed) *_destroyed = true;
    }
    int cleanups = 0;

private:
    bool* _destroyed = nullptr;
};

void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace

TEST(LayerMultiplex, SwitchingMakesExactlyOneLayerTheChild) {
    TrackedLayer* a = TrackedLayer::make();
    TrackedLayer* b = TrackedLayer::make();
    // The argument list is variadic and ends at the null pointer, which must therefore be passed.
    // The first layer becomes the child at once.
    LayerMultiplex* multiplex = LayerMultiplex::create(a, b, nullptr);
    ASSERT_NE(multiplex, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(multiplex);
    // Entering the scene makes the multiplex and its current child run, so the switches below can
    // be seen to start and stop layers.
    scene->onEnter();
    EXPECT_EQ(a->getParent(), multiplex);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(a->isRunning());

    multiplex->switchTo(1);
    EXPECT_EQ(multiplex->getChildrenCount(), 1);
    EXPECT_EQ(b->getParent(), multiplex);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(a->cleanups, 1);
    // The layer switched away from has lost its parent but stays in the list, which is what keeps
    // it available for switching back.
    EXPECT_EQ(multiplex->getLayers().size(), 2);
    EXPECT_TRUE(b->isRunning());

    multiplex->switchTo(0);
    EXPECT_EQ(a->getParent(), multiplex);
    EXPECT_EQ(b->cleanups, 1);
    // The current index again: removed with cleanup and added back.
    multiplex->switchTo(0);
    EXPECT_EQ(a->getParent(), multiplex);
    EXPECT_EQ(a->cleanups, 2);
    EXPECT_EQ(multiplex->getEnabledLayer(), 0);

    multiplex->setTag(7);
    // The number printed is the count of children, not the length of the list, so it is 1 here
    // although two layers are held.
    EXPECT_EQ(multiplex->getDescription(), "<LayerMultiplex | Tag = 7, Layers = 1");
    scene->onExit();
    clearPool();
}

TEST(LayerMultiplex, CreationFormsAgree) {
    TrackedLayer* a = TrackedLayer::make();
    LayerMultiplex* single = LayerMultiplex::createWithLayer(a);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getChildrenCount(), 1);
    EXPECT_EQ(a->getParent(), single);
    EXPECT_EQ(single->getDescription(), "<LayerMultiplex | Tag = -1, Layers = 1");

    Vector<Layer*> layers;
    layers.pushBack(TrackedLayer::make());
    layers.pushBack(TrackedLayer::make());
    LayerMultiplex* fromArray = LayerMultiplex::createWithArray(layers);
    ASSERT_NE(fromArray, nullptr);
    EXPECT_EQ(fromArray->getLayers().size(), 2);
    // The array form also starts with the element at index 0 as the child.
    EXPECT_EQ(fromArray->getChildren().at(0), layers.at(0));

    // Empty: nothing to remove on the first switch.
    LayerMultiplex* empty = LayerMultiplex::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0);
    TrackedLayer* late = TrackedLayer::make();
    // Adding only appends to the list. The layer gets its parent at the switch, even though it is
    // the only one.
    empty->addLayer(late);
    EXPECT_EQ(late->getParent(), nullptr);
    empty->switchTo(0);
    EXPECT_EQ(late->getParent(), empty);
    EXPECT_EQ(late->cleanups, 0);
    clearPool();
}

TEST(LayerMultiplex, ReleasingSwitchDestroysTheLayerLeft) {
    bool aGone = false;
    bool bGone = false;
    bool cGone = false;
    TrackedLayer* a = TrackedLayer::make(&aGone);
    TrackedLayer* b = TrackedLayer::make(&bGone);
    TrackedLayer* c = TrackedLayer::make(&cGone);
    LayerMultiplex* multiplex = LayerMultiplex::create(a, b, c, nullptr);
    // After this retain and the clearing of the pool, the multiplex is the sole owner of the three
    // layers, so each flag shows exactly when it lets one go.
    multiplex->retain();
    clearPool();

    // The layer destroyed is the one being left, here a at index 0, and not the one named by the
    // argument.
    multiplex->switchToAndReleaseMe(2);
    EXPECT_TRUE(aGone);
    EXPECT_EQ(c->getParent(), multiplex);
    // The list closes up: b and c are now at 0 and 1.
    EXPECT_EQ(multiplex->getLayers().size(), 2);
    EXPECT_EQ(multiplex->getEnabledLayer(), 1);
    // An ordinary switch keeps the layer left behind alive, so c survives although it is no longer
    // a child.
    multiplex->switchTo(0);
    EXPECT_EQ(b->getParent(), multiplex);
    EXPECT_FALSE(cGone);

    // Destruction cleans every layer up, then releases them.
    multiplex->release();
    EXPECT_TRUE(bGone);
    EXPECT_TRUE(cGone);
}

TEST(LayerMultiplexDeathTest, IndexOutsideTheListIsACallerError) {
    // Each statement builds its own multiplex inside the death test's child process, so no layers
    // are left behind in the parent.
    auto make = [] { return LayerMultiplex::create(TrackedLayer::make(), TrackedLayer::make(), nullptr); };
    EXPECT_DEATH(make()->switchTo(2), "Invalid index in MultiplexLayer switchTo message");
    // A negative index gets past the upper-bound check and is stopped by the list's own element
    // access, hence the different message.
    EXPECT_DEATH(make()->switchTo(-1), "index out of range in getObjectAtIndex\\(\\)");
    EXPECT_DEATH(make()->switchToAndReleaseMe(2), "Invalid index in MultiplexLayer switchTo message");
    // Index 0 is inside the list but is the layer currently shown, and the releasing form refuses
    // it.
    EXPECT_DEATH(make()->switchToAndReleaseMe(0), "Invalid index in MultiplexLayer switchTo message");
    // The array form needs a first layer to show, so an empty array fails, whereas create() with
    // no arguments is allowed.
    EXPECT_DEATH(LayerMultiplex::createWithArray(Vector<Layer*>()), "index out of range in getObjectAtIndex\\(\\)");
}
