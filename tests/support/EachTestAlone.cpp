#include "support/EachTestAlone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tern/audio/SimpleAudioEngine.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Random.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/TextureBackend.h"
#include "tern/scene/Director.h"

namespace tern::test {
namespace {

struct Steps {
    std::vector<std::function<void()>> first;
    std::vector<std::function<void()>> then;
};

Steps& steps() {
    static Steps added;
    return added;
}

// The director goes last: the steps before it may still post events through its dispatcher. Its end
// takes the scene, the caches, the file utilities and the view it holds; its textures go through the
// backend the test chose, and then GL has textures back. The audio device and its stream threads go
// too: a later test's forked child would find sounds whose threads it did not inherit.
void endEngine() {
    // A window view's end unloads the GL driver and what it loaded at its first frame: kept mapped, as
    // the fixtures keep what was loaded when their window opened (LoadedModules.h).
    pinLoadedModules();
    PoolManager::getInstance()->getCurrentPool()->clear();
    if (Director* director = Director::getInstanceIfCreated()) {
        director->end();
        director->mainLoop();
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    TextureBackend::set(nullptr);
    TernAudio::SimpleAudioEngine::end();
}

// Every test draws the same random numbers whatever ran before it and however often it runs: the
// engine's shared generator and the C library's rand() (particles and the console draw from it),
// which the game's draws go through too.
void seedRandomNumbers() {
    RandomHelper::getEngine().seed(kRandomSeed);
    std::srand(kRandomSeed);
}

class AroundEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { seedRandomNumbers(); }
    void OnTestEnd(const testing::TestInfo&) override {
        for (const auto& step : steps().first) step();
        for (const auto& step : steps().then) step();
        endEngine();
    }
};

// Each test process gets a data folder of its own below the run's: tests running at once are not
// two games on one folder (the one that finds it taken saves nothing). Removed at the end.
class OwnDataHome {
public:
    OwnDataHome() {
        const char* base = std::getenv("XDG_DATA_HOME");
        if (!base || base[0] != '/') return;
        std::string pattern = std::string(base) + "/process-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        _path = pattern;
        ::setenv("XDG_DATA_HOME", _path.c_str(), 1);
    }
    ~OwnDataHome() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }

private:
    std::string _path;
};

}  // namespace

bool afterEachTest(std::function<void()> step, bool first) {
    (first ? steps().first : steps().then).push_back(std::move(step));
    return true;
}

int runAllTests(int argc, char** argv) {
    OwnDataHome dataHome;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new AroundEachTest());
    return RUN_ALL_TESTS();
}

}  // namespace tern::test
