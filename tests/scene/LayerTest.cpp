// Headless: the layer's defaults and its input switches, with a dispatcher of the test's own.
#include "tern/scene/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventAcceleration.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventKeyboard.h"
#include "tern/runtime/EventListenerAcceleration.h"
#include "tern/runtime/EventListenerKeyboard.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/EventTouch.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

// Records what reaches its handlers.
class RecordingLayer : public Layer {
public:
    // The layer is autoreleased, so it lasts until the pool is cleared in TearDown() or, if added
    // to the scene, as long as the scene holds it.
    static RecordingLayer* make() {
        auto* layer = new RecordingLayer();
        (void)layer->init();
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch*, Event*) override {
        calls.push_back("began");
        return true;
    }
    void onTouchEnded(Touch*, Event*) override { calls.push_back("ended"); }
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override {
        // Records how many touches arrived together, which tells a batch call apart from the
        // one-by-one calls.
        calls.push_back("touches " + std::to_string(touches.size()));
    }
    void onKeyPressed(EventKeyboard::KeyCode key, Event*) override {
        calls.push_back("pressed " + std::to_string(int(key)));
    }
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
        calls.push_back("released " + std::to_string(int(key)));
    }
    void onAcceleration(Acceleration* acceleration, Event*) override {
        // Only x is kept, cut to a whole number so that the recorded text is exact: 3.0 becomes
        // "acceleration 3".
        calls.push_back("acceleration " + std::to_string(int(acceleration->x)));
    }

    std::vector<std::string> calls;
};

// Gives each test its own dispatcher and a running scene. Events are sent straight to that
// dispatcher, and what arrives is read from the layer's recorded calls.
class LayerTest : public testing::Test {
protected:
    void SetUp() override {
        dispatcher = new EventDispatcher();
        dispatcher->setEnabled(true);
        // Installed before the scene and any layer are created, so nodes made from here on find
        // the test's dispatcher as the default.
        Node::setDefaultEventDispatcher(dispatcher);
        scene = Scene::create();
        // The scene is autoreleased; this reference keeps it alive however the pool is treated,
        // and TearDown() gives it back.
        scene->retain();
        dispatcher->setRunningSceneSource([this]() -> Scene* { return scene; });
        // The scene must be running before layers are added: a child added to a running scene
        // starts running itself, and its listeners are quiet until then.
        scene->onEnter();
    }
    void TearDown() override {
        // The order matters: the scene leaves the stage, then it and the layers are destroyed
        // while the dispatcher still exists, and only then is the dispatcher detached and
        // released.
        if (scene->isRunning()) scene->onExit();
        scene->release();
        PoolManager::getInstance()->getCurrentPool()->clear();
        Node::setDefaultEventDispatcher(nullptr);
        dispatcher->release();
    }

    RecordingLayer* addLayer() {
        RecordingLayer* layer = RecordingLayer::make();
        scene->addChild(layer);
        return layer;
    }
    // The event can live on the stack because dispatch finishes before it returns, which is also
    // why tests can check the recorded calls straight away.
    void key(EventKeyboard::KeyCode code, bool pressed) {
        EventKeyboard event(code, pressed);
        dispatcher->dispatchEvent(&event);
    }
    // Each call makes a new Touch but with the same id 0 and position, so a BEGAN followed by an
    // ENDED describes one finger.
    void touch(EventTouch::EventCode code) {
        Touch t;
        t.setTouchInfo(0, 10, 10);
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({&t});
        dispatcher->dispatchEvent(&event);
    }

    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
};

// The null check comes first, so a missing listener gives a plain test failure instead of a crash.
bool registeredFor(EventListener* listener, Node* node) {
    return listener != nullptr && listener->isRegistered() && listener->getAssociatedNode() == node;
}

}  // namespace

TEST_F(LayerTest, NewLayerCoversTheWindowWithEverySwitchOff) {
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getContentSize().equals(Director::getInstance()->getWinSize()));
    EXPECT_TRUE(layer->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    // The anchor is the centre, but with this flag on it does not shift where the layer is placed.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isKeyboardEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_EQ(layer->getTouchMode(), Touch::DispatchMode::ALL_AT_ONCE);
    EXPECT_TRUE(layer->isSwallowsTouches());
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    layer->setTag(12);
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = 12>");
}

TEST_F(LayerTest, TouchSwitchHoldsAtMostOneListener) {
    RecordingLayer* layer = addLayer();
    layer->setTouchEnabled(false);  // already off: nothing happens
    EXPECT_EQ(layer->getTouchListener(), nullptr);

    layer->setTouchEnabled(true);
    EventListener* first = layer->getTouchListener();
    ASSERT_NE(dynamic_cast<EventListenerTouchAllAtOnce*>(first), nullptr);
    EXPECT_TRUE(registeredFor(first, layer));
    layer->setTouchEnabled(true);
    // Switching on twice keeps the same listener. A second registration would show up below as two
    // recorded calls for one touch.
    EXPECT_EQ(layer->getTouchListener(), first);

    touch(EventTouch::EventCode::BEGAN);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"touches 1"}));

    // Switching touches off drops the layer's listener, so the test holds a reference of its own
    // to ask afterwards whether it is still registered.
    first->retain();
    layer->setTouchEnabled(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    EXPECT_FALSE(first->isRegistered());
    first->release();
    // Emptied so that the check below can only see calls made after the switch went off.
    layer->calls.clear();
    touch(EventTouch::EventCode::BEGAN);
    EXPECT_TRUE(layer->calls.empty());
}

TEST_F(LayerTest, ModeAndSwallowingReplaceTheListenerWhileTouchesAreOn) {
    RecordingLayer* layer = addLayer();
    layer->setTouchEnabled(true);
    EventListener* allAtOnce = layer->getTouchListener();
    // Kept alive across the mode change for the same reason: the replaced listener must be found
    // unregistered, not merely absent from the layer.
    allAtOnce->retain();

    layer->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    // The mode decides the listener's type, so the cast doubles as proof that a new listener of
    // the right kind took over.
    auto* oneByOne = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_TRUE(oneByOne->isSwallowTouches());
    EXPECT_TRUE(registeredFor(oneByOne, layer));
    EXPECT_FALSE(allAtOnce->isRegistered());
    allAtOnce->release();

    // The one-by-one callbacks reach the subclass's overrides.
    touch(EventTouch::EventCode::BEGAN);
    touch(EventTouch::EventCode::ENDED);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"began", "ended"}));

    layer->setSwallowsTouches(false);
    // Changing the swallowing also replaces the listener, so it is fetched again here; the earlier
    // pointer is not held by the test and must not be used from this point.
    auto* letsThrough = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(letsThrough, nullptr);
    EXPECT_FALSE(letsThrough->isSwallowTouches());
    EXPECT_TRUE(registeredFor(letsThrough, layer));
}

TEST_F(LayerTest, WithTouchesOffModeAndSwallowingAreOnlyStored) {
    RecordingLayer* layer = addLayer();
    layer->setTouchMode(Touch::DispatchMode::ONE_BY_ONE);
    layer->setSwallowsTouches(false);
    EXPECT_EQ(layer->getTouchListener(), nullptr);
    // The listener is built only now, from the mode and swallowing stored above; the defaults
    // would have given an all-at-once one.
    layer->setTouchEnabled(true);
    auto* listener = dynamic_cast<EventListenerTouchOneByOne*>(layer->getTouchListener());
    ASSERT_NE(listener, nullptr);
    EXPECT_FALSE(listener->isSwallowTouches());
}

TEST_F(LayerTest, KeypadIsTheKeyboardSwitch) {
    // Both names drive one switch and one listener, so turning on the second after the first must
    // not create another.
    RecordingLayer* layer = addLayer();
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
    EventListenerKeyboard* listener = layer->getKeyboardListener();
    EXPECT_TRUE(registeredFor(listener, layer));
    layer->setKeyboardEnabled(true);
    EXPECT_EQ(layer->getKeyboardListener(), listener);

    key(EventKeyboard::KeyCode::KEY_SPACE, true);
    key(EventKeyboard::KeyCode::KEY_SPACE, false);
    // The numbers here are the enum value of KEY_SPACE, so renumbering the key codes would break
    // this check.
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"pressed 59", "released 59"}));

    layer->setKeyboardEnabled(false);
    EXPECT_EQ(layer->getKeyboardListener(), nullptr);
    layer->calls.clear();
    key(EventKeyboard::KeyCode::KEY_SPACE, true);
    EXPECT_TRUE(layer->calls.empty());
}

TEST_F(LayerTest, ListenersPauseWhileTheLayerIsOffStage) {
    // Switched on before the layer enters the stage: allowed, and quiet until it runs.
    RecordingLayer* layer = RecordingLayer::make();
    layer->setKeyboardEnabled(true);
    // The layer has no parent yet and so is not running; its listener exists but is paused.
    key(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    EXPECT_TRUE(layer->calls.empty());
    scene->addChild(layer);
    // Adding the layer to the running scene resumes the listener without switching it on again.
    // The single entry below shows that the earlier press was dropped, not saved up for later.
    key(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"pressed 6"}));
}

TEST_F(LayerTest, AccelerationSwitch) {
    RecordingLayer* layer = addLayer();
    layer->setAccelerometerInterval(0.5);  // acceleration off: no effect
    layer->setAccelerometerEnabled(true);
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    EXPECT_TRUE(registeredFor(layer->getAccelerationListener(), layer));
    // Nothing is asserted about the interval itself. The delivery below shows that the listener
    // still works after the change, and the call made while the switch was off must simply do
    // nothing.
    layer->setAccelerometerInterval(0.5);

    Acceleration reading;
    reading.x = 3;
    EventAcceleration event(reading);
    dispatcher->dispatchEvent(&event);
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"acceleration 3"}));

    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(layer->getAccelerationListener(), nullptr);
}

// Apart from the first check, the test passes if the calls return: the base handlers must put up
// with being called directly, most of them with a null event.
TEST_F(LayerTest, InheritedHandlersDoNothingWithoutAScriptEngine) {
    Layer* layer = Layer::create();
    Touch t;
    EventKeyboard keyEvent(EventKeyboard::KeyCode::KEY_SPACE, false);
    std::vector<Touch*> touches{&t};
    // With no script to answer, the touch is not claimed, so the result is false.
    EXPECT_FALSE(layer->tnTouchBegan(&t, nullptr));
    layer->onTouchMoved(&t, nullptr);
    layer->onTouchEnded(&t, nullptr);
    layer->onTouchCancelled(&t, nullptr);
    layer->onTouchesBegan(touches, nullptr);
    layer->onTouchesEnded(touches, nullptr);
    layer->onKeyPressed(EventKeyboard::KeyCode::KEY_SPACE, &keyEvent);
    layer->onKeyReleased(EventKeyboard::KeyCode::KEY_SPACE, &keyEvent);
    Acceleration reading;
    layer->onAcceleration(&reading, nullptr);
}

TEST_F(LayerTest, InheritedOneByOneBeganIsAProgrammingError) {
    Layer* layer = Layer::create();
    Touch t;
    // Unlike the other handlers, this one aborts when not overridden, so a layer that uses
    // one-by-one touches has to supply its own version.
    EXPECT_DEATH((void)layer->onTouchBegan(&t, nullptr), "Layer#tnTouchBegan override me");
}
