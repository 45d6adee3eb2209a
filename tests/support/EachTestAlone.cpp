#include "support/EachTestAlone.h"

#include <gtest/gtest.h>

#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/scene/Director.h"

namespace tern::test {
namespace {

std::vector<std::function<void()>>& steps() {
    static std::vector<std::function<void()>> added;
    return added;
}

// The director goes last: the steps before it may still post events through its dispatcher. Its end
// takes the scene, the caches, the file utilities and the view it holds.
void endDirector() {
    PoolManager::getInstance()->getCurrentPool()->clear();
    if (Director* director = Director::getInstanceIfCreated()) {
        director->end();
        director->mainLoop();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

class AfterEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        for (auto it = steps().rbegin(); it != steps().rend(); ++it) (*it)();
        endDirector();
    }
};

} // namespace

bool afterEachTest(std::function<void()> step) {
    steps().push_back(std::move(step));
    return true;
}

int runAllTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new AfterEachTest());
    return RUN_ALL_TESTS();
}

} // namespace tern::test
