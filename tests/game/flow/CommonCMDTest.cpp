// Headless: a flow command lives exactly while it listens, and through every handler call.
#include "game/flow/CommonCMD.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/game/HeadlessDirector.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

namespace {

// Counts its handler calls and notes its destruction.
class ProbeCMD : public CommonCMD {
public:
    explicit ProbeCMD(bool* destroyed) : _destroyed(destroyed) {}
    ~ProbeCMD() override { *_destroyed = true; }
    // Registers a handler that counts its calls, then runs `body`.
    tern::EventListenerCustom* listen(const char* name, std::function<void()> body = {}) {
        return addListener(name, [this, body](tern::EventCustom*) {
            ++calls;
            if (body) body();
        });
    }
    int calls = 0;

private:
    bool* _destroyed;
};

void post(const char* name) { game::test::headlessDirector()->getEventDispatcher()->dispatchCustomEvent(name); }

void clearPool() { tern::PoolManager::getInstance()->getCurrentPool()->clear(); }

}  // namespace

TEST(CommonCMD, HoldsItselfWhileItListensAndGoesWithItsLastListener) {
    struct Case {
        const char* what;
        std::function<void(ProbeCMD*, tern::EventListenerCustom* a, tern::EventListenerCustom* b)> removeAll;
    };
    const std::vector<Case> cases = {
        {"by name, both records of it", [](ProbeCMD* c, auto*, auto*) { c->removeListenerByName("a"); }},
        {"one listener after the other",
         [](ProbeCMD* c, auto* a, auto* b) {
             c->removeListener(a);
             c->removeListener(b);
         }},
        {"all at once", [](ProbeCMD* c, auto*, auto*) { c->removeAllListeners(); }},
    };
    game::test::headlessDirector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool destroyed = false;
        auto* command = new ProbeCMD(&destroyed);
        tern::EventListenerCustom* a = command->listen("a");
        EXPECT_EQ(command->getReferenceCount(), 2u);
        tern::EventListenerCustom* b = command->listen("a");
        EXPECT_EQ(command->getReferenceCount(), 2u);  // one self-reference however many listeners
        command->release();                           // its creator lets go
        post("a");
        EXPECT_EQ(command->calls, 2);
        c.removeAll(command, a, b);
        EXPECT_TRUE(destroyed);
        post("a");  // nobody listens: no call on a dead command
    }
}

TEST(CommonCMD, RemovalsThatFindNothingChangeNothing) {
    game::test::headlessDirector();
    bool destroyed = false;
    auto* command = new ProbeCMD(&destroyed);
    command->removeAllListeners();  // idle: no release
    EXPECT_EQ(command->getReferenceCount(), 1u);
    command->listen("a");
    command->removeListenerByName("b");
    EXPECT_EQ(command->getReferenceCount(), 2u);
    // Not the command's listener: unregistered all the same, nothing released.
    int foreignCalls = 0;
    tern::EventListenerCustom* foreign = game::test::headlessDirector()->getEventDispatcher()->addCustomEventListener(
        "a", [&](tern::EventCustom*) { ++foreignCalls; });
    command->removeListener(foreign);
    command->removeListener(nullptr);
    post("a");
    EXPECT_EQ(foreignCalls, 0);
    EXPECT_EQ(command->calls, 1);
    EXPECT_EQ(command->getReferenceCount(), 2u);
    command->removeAllListeners();
    command->removeAllListeners();
    EXPECT_EQ(command->getReferenceCount(), 1u);
    EXPECT_FALSE(destroyed);
    command->release();
    EXPECT_TRUE(destroyed);
}

TEST(CommonCMD, AHandlerThatEndsItsCommandRunsToItsEndOnALiveCommand) {
    game::test::headlessDirector();
    bool destroyed = false;
    auto* command = new ProbeCMD(&destroyed);
    command->autorelease();
    std::vector<std::string> steps;
    command->listen("finish", [&] {
        command->removeAllListeners();
        steps.push_back(destroyed ? "gone" : "alive");
        command->removeAllListeners();  // a later step of the handler acts on an idle command
        command->removeListenerByName("finish");
    });
    int laterHandlerCalls = 0;
    command->listen("finish", [&] { ++laterHandlerCalls; });  // removed by the first one
    clearPool();  // the creator's pool is gone: only the listeners hold the command
    post("finish");
    EXPECT_EQ(steps, std::vector<std::string>{"alive"});
    EXPECT_EQ(laterHandlerCalls, 0);
    EXPECT_TRUE(destroyed);
}

TEST(CommonCMD, AHandlerThatRemovesItsOwnListenerIsNotCalledAgain) {
    game::test::headlessDirector();
    bool destroyed = false;
    auto* command = new ProbeCMD(&destroyed);
    command->listen("stage", [&] { command->removeListenerByName("stage"); });
    command->listen("lost");
    post("stage");
    post("stage");
    EXPECT_EQ(command->calls, 1);
    EXPECT_FALSE(destroyed);
    command->removeAllListeners();
    command->release();
    EXPECT_TRUE(destroyed);
}

TEST(CommonCMD, ACommandThatNeverListensGoesWithThePool) {
    bool destroyed = false;
    (new ProbeCMD(&destroyed))->autorelease();
    EXPECT_FALSE(destroyed);
    clearPool();
    EXPECT_TRUE(destroyed);
}

TEST(CommonCMD, TheDirectorsEndEndsEveryListeningCommand) {
    // Its reset unregisters every listener: a command still waiting could never be woken nor end.
    game::test::headlessDirector();
    bool firstDestroyed = false, secondDestroyed = false;
    auto* first = new ProbeCMD(&firstDestroyed);
    auto* second = new ProbeCMD(&secondDestroyed);
    first->listen("a");
    first->listen("b");
    second->listen("a");
    first->release();
    second->release();

    tern::Director* director = tern::Director::getInstance();
    director->end();
    director->mainLoop();
    ASSERT_EQ(tern::Director::getInstanceIfCreated(), nullptr);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_TRUE(secondDestroyed);
}
