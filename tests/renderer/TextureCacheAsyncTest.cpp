// Asynchronous loading of the texture cache: files decoded on the loader thread, textures made and
// callbacks run on the main thread by the completion step of a scheduler the test drives. Headless:
// uploads go to a recording backend. Run also under -DTERN_SANITIZE=thread.
#include "tern/renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Scheduler.h"
#include "tern/renderer/Texture2D.h"

namespace tern {
namespace {

using test::LogCapture;

// Drives background texture loading from request to callback: requests are queued, decoded off the
// main thread, and finished when a test advances the scheduler. The fixture installs the backend
// and environment before it creates the cache, and removes them after the cache and scheduler are
// released. A test issues requests, steps frames with runFramesUntil, then checks what its
// callbacks recorded. The string below names the completion step, scheduled with the cache as its
// target, so asking whether it is scheduled tells a test whether loads are outstanding.
const std::string kCompletion = "addImageAsyncCallBack";

class TextureCacheAsyncTest : public test::SharedFileUtilsTest {
protected:
    void SetUp() override {
        test::SharedFileUtilsTest::SetUp();
        TextureBackend::set(&backend);
        GLEnvironment::set(&env);
        // The setting is static and outlives the fixture, so TearDown puts AUTO back for the tests
        // that run later.
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
        scheduler = new Scheduler();
        cache = new TextureCache();
        env.textureCache = cache;
        env.scheduler = scheduler;
    }
    void TearDown() override {
        // Autoreleased textures go first, while the recording backend is still installed to take
        // their deletions.
        PoolManager::getInstance()->getCurrentPool()->clear();
        // Null when a test has already released the cache itself.
        if (cache) cache->release();
        scheduler->release();
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
        GLEnvironment::set(nullptr);
        TextureBackend::set(nullptr);
        test::SharedFileUtilsTest::TearDown();
    }

    // An opaque PNG of width x 1 pixels in the resource folder; the width tells the files apart.
    void writeImage(const std::string& name, int width) {
        std::vector<unsigned char> pixels(size_t(width) * 4, 255);
        // A fatal assertion returns only from this helper, so the calling test carries on after a
        // failed write.
        ASSERT_TRUE(test::writePng(res(name), pixels, width, 1));
    }

    // Frames until `done` holds; the bound only keeps a broken loader from hanging the test.
    template <typename Done>
    bool runFramesUntil(Done done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            scheduler->update(1.0f / 60);
            PoolManager::getInstance()->getCurrentPool()->clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test::RecordingTextureBackend backend;
    test::TextureTestEnvironment env;
    // The fixture owns a reference to the scheduler and one to the cache; a test that releases the
    // cache must null the pointer, or TearDown releases it twice.
    Scheduler* scheduler = nullptr;
    TextureCache* cache = nullptr;
};

struct Completion {
    int request;
    int width;  // of the texture, -1 for null
    bool onMainThread;
};

TEST_F(TextureCacheAsyncTest, FiftyImagesCompleteInOrderOnTheMainThreadAndSurviveAPurge) {
    constexpr int kImages = 50;
    for (int i = 0; i < kImages; ++i) writeImage("img" + std::to_string(i) + ".png", i + 1);
    const auto mainThread = std::this_thread::get_id();
    std::vector<Completion> completions;
    for (int i = 0; i < kImages; ++i) {
        // The index is captured by value because the callback runs after its loop step has ended;
        // the other captures are locals that outlive the frames.
        cache->addImageAsync("img" + std::to_string(i) + ".png", [&, i](Texture2D* texture) {
            completions.push_back({i, texture ? texture->getPixelsWide() : -1, std::this_thread::get_id() == mainThread});
        });
    }
    EXPECT_TRUE(completions.empty()) << "nothing completes inside the requests";
    EXPECT_TRUE(scheduler->isScheduled(kCompletion, cache));

    bool purged = false;
    size_t cachedAtPurge = 0;
    ASSERT_TRUE(runFramesUntil([&] {
        // Tested between frames, from 25 completions on, so the number cached is stored and not
        // assumed to be exactly 25.
        if (!purged && completions.size() >= kImages / 2) {
            cachedAtPurge = cache->getTextureCount();
            cache->removeAllTextures();
            cache->removeUnusedTextures();
            purged = true;
        }
        return completions.size() == kImages;
    }));
    ASSERT_TRUE(purged);
    for (int i = 0; i < kImages; ++i) {
        EXPECT_EQ(completions[size_t(i)].request, i);
        EXPECT_EQ(completions[size_t(i)].width, i + 1) << i;
        EXPECT_TRUE(completions[size_t(i)].onMainThread) << i;
    }
    // Fifty distinct files make fifty textures, each cached either before the purge or after it:
    // with 25 removed, 25 must remain.
    EXPECT_EQ(cache->getTextureCount() + cachedAtPurge, size_t(kImages));
    EXPECT_NE(cache->getTextureForKey("img49.png"), nullptr);
    EXPECT_FALSE(scheduler->isScheduled(kCompletion, cache)) << "unscheduled once nothing is outstanding";
}

TEST_F(TextureCacheAsyncTest, CachedAndMissingFilesCallBackAtOnce) {
    writeImage("a.png", 3);
    Texture2D* cached = cache->addImage("a.png");
    ASSERT_NE(cached, nullptr);
    std::vector<Texture2D*> results;
    auto record = [&results](Texture2D* texture) { results.push_back(texture); };
    cache->addImageAsync("a.png", record);
    // Started after the cached request, so the captured log belongs to the missing file alone.
    LogCapture logs;
    cache->addImageAsync("missing.png", record);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], cached);
    EXPECT_EQ(results[1], nullptr);
    EXPECT_TRUE(logs.contains("No file found at missing.png"));
    EXPECT_FALSE(scheduler->isScheduled(kCompletion, cache));
    cache->waitForQuit();  // no thread was started
}

TEST_F(TextureCacheAsyncTest, DuplicatesUndecodableFilesAndUnboundRequests) {
    writeImage("same.png", 4);
    writeImage("unbound.png", 5);
    test::writeFile(res("broken.png"), "not an image at all");
    std::vector<std::pair<std::string, Texture2D*>> results;
    auto record = [&results](const std::string& what) {
        return [&results, what](Texture2D* texture) { results.emplace_back(what, texture); };
    };
    cache->addImageAsync("same.png", record("first"));
    cache->addImageAsync("broken.png", record("broken"));
    cache->addImageAsync("unbound.png", record("unbound"));
    cache->addImageAsync("same.png", record("second"));
    // Called before any frame has run, so the callback cannot have fired yet; the load itself goes
    // on.
    cache->unbindImageAsync("unbound.png");
    LogCapture logs;
    // Waits for the completion step to be unscheduled instead of counting results, since the
    // unbound request adds none.
    ASSERT_TRUE(runFramesUntil([&] { return !scheduler->isScheduled(kCompletion, cache); }));

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].first, "first");
    EXPECT_EQ(results[1].first, "broken");
    EXPECT_EQ(results[2].first, "second");
    EXPECT_NE(results[0].second, nullptr);
    EXPECT_EQ(results[2].second, results[0].second) << "the second request gets the cached texture";
    EXPECT_EQ(results[1].second, nullptr);
    EXPECT_TRUE(logs.contains("tern: failed to call TextureCache::addImageAsync(" + res("broken.png") + ")"));
    EXPECT_NE(cache->getTextureForKey("unbound.png"), nullptr) << "an unbound request still caches its texture";
    // same.png counts once and unbound.png once; broken.png leaves no entry.
    EXPECT_EQ(cache->getTextureCount(), 2u);
}

TEST_F(TextureCacheAsyncTest, ReleasingTheCacheWithRequestsOutstandingDropsThemCleanly) {
    for (int i = 0; i < 20; ++i) writeImage("d" + std::to_string(i) + ".png", 8);
    int callbacks = 0;
    for (int i = 0; i < 20; ++i) cache->addImageAsync("d" + std::to_string(i) + ".png", [&](Texture2D*) { ++callbacks; });
    // Some requests may be decoded, some waiting; the loader may be mid-file.
    scheduler->update(1.0f / 60);
    TextureCache* released = cache;
    // How many callbacks the single frame ran depends on the loader's timing, so the test compares
    // with this count and not with a fixed number.
    const int before = callbacks;
    cache->release();
    cache = nullptr;
    env.textureCache = nullptr;
    EXPECT_FALSE(scheduler->isScheduled(kCompletion, released));
    // A further frame would run any completion the release had left behind.
    scheduler->update(1.0f / 60);
    EXPECT_EQ(callbacks, before) << "a released cache calls nobody back";
}

TEST_F(TextureCacheAsyncTest, WithoutASchedulerTheRequestFailsAtOnce) {
    writeImage("a.png", 2);
    // Only the environment loses the scheduler; the fixture keeps its pointer for TearDown to
    // release.
    env.scheduler = nullptr;
    LogCapture logs;
    bool called = false;
    // The flag turns true for a null texture only, so a callback with a real texture fails the
    // test too.
    cache->addImageAsync("a.png", [&called](Texture2D* texture) { called = texture == nullptr; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(logs.contains("no scheduler to complete the load on"));
}

} // namespace
} // namespace tern
