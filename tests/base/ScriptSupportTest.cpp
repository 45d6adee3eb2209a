/*
 * Runs the script engine hooks against a fake engine that records what reaches it. The manager
 * owns the installed engine and deletes it when it is replaced or the manager is destroyed. Ref
 * destructors, event senders and failed assertions look the engine up through the manager and must
 * cope with finding none. The manager is global, so tests that leave an engine behind would affect
 * later ones.
 */
#include "tern/base/ScriptSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/Ref.h"

using namespace tern;

namespace {

// Stands in for a real engine. Its public fields set the answers it gives and collect the calls it
// gets, and the optional flag reports its deletion.
struct FakeEngine : ScriptEngineProtocol {
    explicit FakeEngine(int engineKind = kScriptTypeLua, bool* deletedFlag = nullptr)
        : kind(engineKind), deleted(deletedFlag) {}
    ~FakeEngine() override {
        if (deleted) *deleted = true;
    }
    int scriptKind() override { return kind; }
    void dropScriptObject(Ref* object) override { droppedObjects.push_back(object); }
    void dropScriptHandler(int) override {}
    int deliverScriptEvent(ScriptEvent* event) override {
        // The type is noted for all events, but the data is read only for node events, where value
        // points to an int code. An action event carries other data and must not be read this way.
        events.push_back(event->type);
        if (event->type == kNodeEvent)
            codes.push_back(*static_cast<int*>(static_cast<BasicScriptData*>(event->data)->value));
        return handled;
    }
    bool filterAssert(const char* msg) override {
        // Written to stderr because that is the stream a death test matches. Returning true tells
        // the assertion that the message has been taken.
        std::fprintf(stderr, "engine took: %s\n", msg);
        return true;
    }
    void setScriptCallMark(bool value) override { mark = value; }
    bool scriptCallMark() override { return mark; }

    int kind;
    bool* deleted;
    int handled = 1;
    bool mark = false;
    std::vector<Ref*> droppedObjects;
    std::vector<int> events;
    std::vector<int> codes;
};

struct Plain : Ref {};

// log writes to standard output, which a death test does not match, so this forwarder repeats the
// line on stderr.
void logToStderr(const char* line) { std::fprintf(stderr, "log: %s", line); }

// Installs an engine for one test and removes it afterwards.
struct WithEngine : ::testing::Test {
    FakeEngine* engine = new FakeEngine();
    // Ownership passes to the manager here, so the fixture does not delete the engine itself.
    WithEngine() { ScriptEngineManager::getInstance()->setScriptEngine(engine); }
    ~WithEngine() override { ScriptEngineManager::getInstance()->removeScriptEngine(); }
};
using ScriptEngineHooks = WithEngine;

}  // namespace

TEST(ScriptEngineManager, WithoutAnEngineTheHookDeclines) {
    // Drops any manager left by an earlier test, so that the checks start without an engine.
    ScriptEngineManager::destroyInstance();
    EXPECT_EQ(ScriptEngineManager::findScriptEngine(), nullptr);
    EXPECT_FALSE(tn_assert_script_compatible("anything"));
    ScriptEngineManager* manager = ScriptEngineManager::getInstance();
    EXPECT_EQ(manager, ScriptEngineManager::getInstance());
    EXPECT_EQ(manager->getScriptEngine(), nullptr);
    delete new Plain();  // the destructor's hook finds no engine
}

TEST(ScriptEngineManager, DestroyingTheManagerDeletesItsEngine) {
    bool first = false, second = false;
    ScriptEngineManager::getInstance()->setScriptEngine(new FakeEngine(kScriptTypeLua, &first));
    // Installing the second engine deletes the first at once, before the manager itself goes.
    ScriptEngineManager::getInstance()->setScriptEngine(new FakeEngine(kScriptTypeLua, &second));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    ScriptEngineManager::destroyInstance();
    EXPECT_TRUE(second);
    EXPECT_EQ(ScriptEngineManager::findScriptEngine(), nullptr);
}

TEST_F(ScriptEngineHooks, RefDestructorDropsBoundObjects) {
    auto* bound = new Plain();
    // A non-zero id marks the object as bound to a script, so its destructor reports it to the
    // engine.
    bound->_scriptRefId = 3;
    // Taken while the object lives; afterwards it serves only for comparing addresses.
    Ref* boundAddress = bound;
    bound->release();
    delete new Plain();  // unbound, and the engine is not JavaScript
    EXPECT_EQ(engine->droppedObjects, (std::vector<Ref*>{boundAddress}));
    // For a JavaScript engine the destructor reports the object even though it has no script id.
    engine->kind = kScriptTypeJavascript;
    auto* any = new Plain();
    Ref* anyAddress = any;
    any->release();
    EXPECT_EQ(engine->droppedObjects.back(), anyAddress);
}

TEST_F(ScriptEngineHooks, NodeEventSendersHonourTheCallMark) {
    int node = 0;
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventToJS(&node, kNodeOnExit));
    engine->mark = true;
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJS(&node, kNodeOnEnter));  // clears the mark, sends nothing
    EXPECT_FALSE(engine->mark);
    engine->mark = true;
    // The extended sender declines as well, but unlike the plain one it leaves the mark set.
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJSExtended(&node, kNodeOnEnter));
    EXPECT_TRUE(engine->mark);
    engine->mark = false;
    // The event is still delivered, as its code in the list below shows; the 0 only turns the
    // sender's answer into false.
    engine->handled = 0;
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJSExtended(&node, kNodeOnCleanup));
    ScriptEngineManager::sendNodeEventToLua(&node, kNodeOnEnterTransitionDidFinish);
    EXPECT_FALSE(ScriptEngineManager::sendActionEventToJS(&node, 0, nullptr));
    // kNodeOnEnter is missing because the mark held it back both times. The other three node
    // events and the action event arrived in call order, though the fake's kind is Lua throughout.
    EXPECT_EQ(engine->codes, (std::vector<int>{kNodeOnExit, kNodeOnCleanup, kNodeOnEnterTransitionDidFinish}));
    EXPECT_EQ(engine->events, (std::vector<int>{kNodeEvent, kNodeEvent, kNodeEvent, kScriptActionEvent}));
}

TEST(ScriptEngineManagerDeathTest, FailedAssertionLogsItsMessageWithoutAnEngine) {
    EXPECT_DEATH(
        {
            setLogForwarder(&logToStderr);
            TN_ASSERT(1 + 1 == 3, "arithmetic is broken");
        },
        "log: Assert failed: arithmetic is broken");
}

TEST(ScriptEngineManagerDeathTest, AnEngineThatTakesTheMessageSuppressesTheLogLine) {
    // Engine and forwarder are installed in the child process, so nothing has to be undone here.
    // Taking the message silences the log line but does not stop the assertion from ending the
    // process.
    EXPECT_DEATH(
        {
            ScriptEngineManager::getInstance()->setScriptEngine(new FakeEngine());
            setLogForwarder(&logToStderr);
            TN_ASSERT(false, "taken by the engine");
        },
        ::testing::AllOf(::testing::HasSubstr("engine took: taken by the engine"),
                         ::testing::Not(::testing::HasSubstr("log: Assert failed"))));
}
