// Script handler entries: ids, the touch entry's settings, and the handler handed back to the script
// engine when an entry goes.
#include "tern/runtime/ScriptHandlerEntry.h"

#include <gtest/gtest.h>

#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/base/ScriptSupport.h"
#include "tern/runtime/Timer.h"

using namespace tern;

namespace {

// Stands in for the script engine and notes each handler id passed to dropScriptHandler, in call
// order; the other overrides do nothing.
struct DropRecorder : ScriptEngineProtocol {
    int scriptKind() override { return kScriptTypeLua; }
    void dropScriptObject(Ref*) override {}
    void dropScriptHandler(int handler) override { dropped.push_back(handler); }
    int deliverScriptEvent(ScriptEvent*) override { return 0; }
    std::vector<int> dropped;
};

TEST(ScriptHandlerEntry, EntriesCarryTheirSettingsAndHandBackTheirHandler) {
    auto* engine = new DropRecorder();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    {
        ScriptHandlerEntry* plain = ScriptHandlerEntry::create(0);
        TouchScriptHandlerEntry* touch = TouchScriptHandlerEntry::create(21, true, -3, true);
        SchedulerScriptHandlerEntry* timer = SchedulerScriptHandlerEntry::create(22, 0.5f, true);
        ASSERT_TRUE(plain && touch && timer);
        // Ids are compared only with each other, because earlier entries in the same process may
        // have used some up: if plain gets 5, touch must get 6 and timer 7.
        EXPECT_GE(plain->getEntryId(), 1);
        EXPECT_EQ(touch->getEntryId(), plain->getEntryId() + 1);
        EXPECT_EQ(timer->getEntryId(), touch->getEntryId() + 1);
        EXPECT_TRUE(touch->isMultiTouches());
        EXPECT_EQ(touch->getPriority(), -3);
        EXPECT_TRUE(touch->getSwallowsTouches());
        EXPECT_TRUE(timer->isPaused());
        EXPECT_FALSE(timer->isMarkedForDeletion());
        timer->markedForDeletion();
        EXPECT_TRUE(timer->isMarkedForDeletion());
        ASSERT_NE(timer->getTimer(), nullptr);
        EXPECT_EQ(timer->getTimer()->getScriptHandler(), 22);
        // The test retains none of the entries, so emptying the pool destroys them and leaves the
        // three pointers dangling. That destruction is what hands handlers 21 and 22 back.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Handler 0 is no handler: only the other two went back.
    EXPECT_EQ(engine->dropped, (std::vector<int>{21, 22}));
    // Comes after the last read of engine->dropped, as the test keeps no reference of its own to
    // the engine.
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

}  // namespace
