/*
 * Checks how a node's component container stores components, calls their hooks and passes on
 * updates. Recording components append each hook to one shared journal, and the tests compare that
 * journal with the expected order. Updates come from the director's scheduler, which the fixture
 * steps by hand, and the node has to have entered before they arrive. The later tests change the
 * container, or release its owner, from inside an update pass.
 */
#include "tern/scene/ComponentContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/NodeTestSupport.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Component.h"
#include "tern/scene/Director.h"

using namespace tern;
using tern::testing_support::clearPool;

namespace {

// Shared by all components and emptied before each test; tests also clear it midway so that only
// the step under test is compared.
std::vector<std::string> g_journal;

// Journals its hooks as "<name>.<hook>" and can run a callback from update.
class RecordingComponent : public Component {
public:
    // The pool holds the sole reference until a container takes one, so a component that is not
    // added must be retained to outlive clearPool.
    static RecordingComponent* make(const std::string& name) {
        auto* component = new RecordingComponent();
        component->setName(name);
        component->autorelease();
        return component;
    }
    void update(float delta) override {
        g_journal.push_back(getName() + ".update");
        lastDelta = delta;
        // An empty std::function throws when called, so components without a callback skip it. The
        // callback runs last because it may remove components or release the owner.
        if (onUpdate) onUpdate();
    }
    void onEnter() override { g_journal.push_back(getName() + ".enter"); }
    void onExit() override { g_journal.push_back(getName() + ".exit"); }
    void onAdd() override {
        // Stored and owned by now.
        const bool found = getOwner() && getOwner()->getComponent(getName()) == this;
        g_journal.push_back(getName() + (found ? ".add(found)" : ".add(missing)"));
    }
    // Records two separate facts: whether the owner is still set, and whether the container still
    // finds this component by name. The tests expect "owned" without "found", so the entry is gone
    // before the hook runs and the owner is cleared after it.
    void onRemove() override {
        const bool owned = getOwner() != nullptr;
        const bool found = owned && getOwner()->getComponent(getName()) == this;
        g_journal.push_back(getName() + ".remove(" + (owned ? "owned" : "orphan") + (found ? ",found)" : ")"));
    }
    float lastDelta = 0;
    std::function<void()> onUpdate;
};

class ComponentContainerTest : public testing::Test {
protected:
    void SetUp() override {
        g_journal.clear();
        node = Node::create();
        // Retaining and then clearing the pool leaves the fixture with the only reference, which
        // one test depends on when it releases the node itself.
        node->retain();
        clearPool();
    }
    void TearDown() override {
        // A test that has released the node sets the pointer to null; otherwise a running node
        // leaves the stage before its release.
        if (node) {
            if (node->isRunning()) node->onExit();
            node->release();
        }
        clearPool();
    }
    void frame(float dt = 0.5f) { Director::getInstance()->getScheduler()->update(dt); }
    int updates() const {
        int n = 0;
        for (const auto& line : g_journal) n += line.find(".update") != std::string::npos ? 1 : 0;
        return n;
    }
    Node* node = nullptr;
};

}  // namespace

TEST_F(ComponentContainerTest, AddingSchedulesUpdatesAndOnlyRemoveAllStopsThem) {
    auto* a = RecordingComponent::make("a");
    auto* b = RecordingComponent::make("b");
    // Both are added before the node enters, and the first frame after entering still reaches
    // them.
    ASSERT_TRUE(node->addComponent(a));
    ASSERT_TRUE(node->addComponent(b));
    EXPECT_EQ(a->getOwner(), node);
    node->onEnter();
    frame(0.25f);
    EXPECT_EQ(updates(), 2);
    EXPECT_FLOAT_EQ(a->lastDelta, 0.25f);

    a->setEnabled(false);  // still updated: the flag is not the container's business
    EXPECT_TRUE(node->removeComponent("b"));
    g_journal.clear();
    frame();
    EXPECT_EQ(g_journal, std::vector<std::string>{"a.update"});

    EXPECT_TRUE(node->removeComponent("a"));
    frame();  // the update stays scheduled with an empty container
    g_journal.clear();
    node->addComponent(RecordingComponent::make("c"));
    node->removeAllComponents();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"c.add(found)", "c.remove(owned)"}));
    node->addComponent(RecordingComponent::make("d"));
    node->removeAllComponents();
    g_journal.clear();
    frame();
    EXPECT_TRUE(g_journal.empty());
}

TEST_F(ComponentContainerTest, HooksSeeTheContainerAsDocumented) {
    auto* a = RecordingComponent::make("a");
    node->addComponent(a);
    // Drops the pool's reference, so from here the container alone keeps the component alive.
    clearPool();
    node->onEnter();
    node->onExit();
    // Without this the removal would destroy the component and the checks after it would read
    // freed memory. The final count of 1 shows that the container gave up its reference.
    a->retain();
    EXPECT_TRUE(node->removeComponent(a));
    EXPECT_FALSE(node->removeComponent(a));
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"a.add(found)", "a.enter", "a.exit", "a.remove(owned)"}));
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
}

TEST_F(ComponentContainerTest, RemovingByObjectRemovesWhateverHasItsName) {
    auto* stored = RecordingComponent::make("x");
    auto* stranger = RecordingComponent::make("x");
    node->addComponent(stored);
    stored->retain();
    // The stranger was never added; only its name is used for the lookup, so the stored component
    // with that name goes.
    EXPECT_TRUE(node->removeComponent(stranger));
    EXPECT_EQ(node->getComponent("x"), nullptr);
    EXPECT_EQ(stored->getOwner(), nullptr);
    stored->release();
}

TEST_F(ComponentContainerTest, ProgrammingErrorsStopTheProgram) {
    node->addComponent(Component::create());  // stored under the empty name
    EXPECT_NE(node->getComponent(""), nullptr);
    // A death test runs its statement in a child process, so the failed add leaves this process's
    // container as it was.
    EXPECT_DEATH(node->addComponent(Component::create()), "ComponentContainer already have this kind of component");
    EXPECT_DEATH(node->addComponent(nullptr), "Component must be non-nil");
    auto* owned = RecordingComponent::make("owned");
    node->addComponent(owned);
    // Removes the name clash, so the component's existing owner is what the add has to object to.
    owned->setName("renamed");
    EXPECT_DEATH(node->addComponent(owned), "Component already added");
}

TEST_F(ComponentContainerTest, ComponentsMayChangeTheContainerDuringAPass) {
    auto* a = RecordingComponent::make("a");
    auto* b = RecordingComponent::make("b");
    node->addComponent(a);
    node->addComponent(b);
    // Whichever runs first removes the other and adds a newcomer; the removed one is not updated in
    // this pass and the newcomer waits for the next.
    auto churn = [this](const std::string& other) {
        // Captures the name by value: the parameter refers to a temporary string that is gone when
        // the callback finally runs.
        return [this, other] {
            // The removal succeeds just once. In the second frame the other component is already
            // gone, so no second newcomer is added under the same name.
            if (node->removeComponent(other)) node->addComponent(RecordingComponent::make("new"));
        };
    };
    a->onUpdate = churn("b");
    b->onUpdate = churn("a");
    node->onEnter();
    g_journal.clear();
    frame();
    EXPECT_EQ(updates(), 1);
    EXPECT_NE(node->getComponent("new"), nullptr);
    g_journal.clear();
    frame();
    // The survivor and the newcomer, one update each.
    EXPECT_EQ(updates(), 2);
}

TEST_F(ComponentContainerTest, OwnerOutlivesAPassThatDropsItsLastReference) {
    auto* a = RecordingComponent::make("a");
    auto* b = RecordingComponent::make("b");
    node->addComponent(a);
    node->addComponent(b);
    node->onEnter();
    Node* owner = node;
    bool released = false;
    auto dropOwner = [&] {
        // Both components share this callback and whichever runs first does the work; a second
        // release would hit a reference the test no longer holds.
        if (released) return;
        released = true;
        owner->onExit();
        owner->release();  // the test's, and last, reference
    };
    a->onUpdate = dropOwner;
    b->onUpdate = dropOwner;
    // Keeps TearDown from releasing the node again; the callbacks use the local copy.
    node = nullptr;
    g_journal.clear();
    frame();
    EXPECT_TRUE(released);
    // The second component is updated after the last outside reference is gone, so the pass itself
    // must keep the owner alive to its end.
    EXPECT_EQ(updates(), 2);
}
