// The texture cache without a GL context: real files decoded by Image, uploads recorded by a fake backend.
#include "tern/renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <epoxy/gl.h>

#include "platform/FileTestSupport.h"
#include "renderer/TextureTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"
#include "tern/runtime/Scheduler.h"

namespace tern {
namespace {

using test::LogCapture;

// Loads image files and in-memory images through the cache and checks object identity, reference
// counts, recorded uploads and log text. SetUp installs the backend and environment before
// creating the cache; TearDown empties the autorelease pool and releases the cache before removing
// them. Reference counts are the main evidence of ownership: a file's texture starts with one,
// held by the cache, while a texture made from an in-memory image has a second until clearPool
// runs. The asynchronous tests queue requests and then step the scheduler, which is where loaded
// files reach their callbacks.
class TextureCacheTest : public test::SharedFileUtilsTest {
protected:
    void SetUp() override {
        test::SharedFileUtilsTest::SetUp();
        TextureBackend::set(&backend);
        GLEnvironment::set(&env);
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
        scheduler = new Scheduler();
        cache = new TextureCache();
        env.textureCache = cache;
        env.scheduler = scheduler;
    }
    void TearDown() override {
        // The pool may still hold textures, which must go while the backend that records their
        // deletion is set.
        PoolManager::getInstance()->getCurrentPool()->clear();
        if (cache) cache->release();
        // Released after the cache, whose completion step may still be scheduled on it.
        scheduler->release();
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
        GLEnvironment::set(nullptr);
        TextureBackend::set(nullptr);
        test::SharedFileUtilsTest::TearDown();
    }

    // Writes a w x h opaque PNG into the resource folder and returns its full path.
    std::string writeImage(const std::string& name, int width, int height) {
        std::vector<unsigned char> pixels = test::clearPixels(width, height);
        // Alpha is every fourth byte from index 3: a 2 x 1 image sets bytes 3 and 7.
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        // A non-fatal check, since a fatal assertion cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(test::writePng(res(name), pixels, width, height));
        return res(name);
    }
    void clearPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Frames of the scheduler until `done` holds; the bound only keeps a broken loader thread from
    // hanging the test.
    template <typename Done>
    bool runFramesUntil(Done done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Checked before the first frame, so a condition that already holds costs no update.
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            scheduler->update(1.0f / 60);
            clearPool();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    test::RecordingTextureBackend backend;
    test::TextureTestEnvironment env;
    Scheduler* scheduler = nullptr;
    TextureCache* cache = nullptr;
};

// Asynchronous loading: files decoded on the loader thread, textures made and callbacks run on the
// main thread by the completion step of the scheduler the test drives. Run also with
// -DTERN_SANITIZE=thread.
const std::string kCompletion = "addImageAsyncCallBack";

// One callback as it arrived; comparing the request number with the position in the vector proves
// the order.
struct Completion {
    int request;
    int width;  // of the texture, -1 for null
    bool onMainThread;
};

TEST_F(TextureCacheTest, NewCacheIsEmptyAndTheStaticAccessorsReachTheDirectorsCache) {
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 0>");
    EXPECT_EQ(TextureCache::getInstance(), cache);
    EXPECT_EQ(TextureCache::sharedTextureCache(), cache);
    Texture2D* texture = cache->addImage("a.png");
    EXPECT_EQ(texture, nullptr);
    // The failed lookup above must not be remembered: the same name loads once the file exists.
    writeImage("a.png", 2, 2);
    texture = cache->addImage("a.png");
    // Neither call empties the environment's cache: the texture stays findable, with the cache's
    // single reference.
    TextureCache::destroyInstance();
    TextureCache::purgeSharedTextureCache();
    EXPECT_EQ(cache->getTextureForKey("a.png"), texture);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
}

TEST_F(TextureCacheTest, FileFormFailuresLeaveTheMapUnchanged) {
    writeImage("good.png", 2, 2);
    test::writeFile(res("bad.png"), "not an image at all");
    {
        LogCapture logs;
        EXPECT_EQ(cache->addImage(""), nullptr);
        EXPECT_EQ(cache->addImage("missing.png"), nullptr);
        EXPECT_TRUE(logs.contains("tern: fullPathForFilename: No file found at missing.png. Possible missing file."));
        EXPECT_EQ(cache->addImage("bad.png"), nullptr);
        // Undecodable data fails before a texture is attempted, so the creation message is absent.
        EXPECT_FALSE(logs.contains("Couldn't create texture"));
    }
    {
        LogCapture logs;
        // good.png decodes, which moves the failure to the upload and so brings out the
        // texture-creation message.
        backend.failUploadWith = GL_OUT_OF_MEMORY;
        EXPECT_EQ(cache->addImage("good.png"), nullptr);
        EXPECT_TRUE(logs.contains("tern: Couldn't create texture for file:good.png in TextureCache"));
    }
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_TRUE(backend.generated.size() == backend.deleted.size());  // the failed texture was destroyed
}

TEST_F(TextureCacheTest, NamesResolvingToOneFileShareOneTexture) {
    const std::string fullpath = writeImage("hero.png", 4, 2);
    Texture2D* texture = cache->addImage("hero.png");
    ASSERT_NE(texture, nullptr);
    // The single reference is the cache's: the file form hands out a borrowed pointer, so callers
    // must retain what they want to keep.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getPath(), fullpath);

    // The full path and the short name reach the same entry, without another reference or upload.
    EXPECT_EQ(cache->addImage(fullpath), texture);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(backend.levels.size(), 1u);  // decoded and uploaded once

    EXPECT_EQ(cache->getTextureForKey("hero.png"), texture);
    EXPECT_EQ(cache->getTextureForKey(fullpath), texture);
    EXPECT_EQ(cache->getTextureFilePath(texture), fullpath);
    Texture2D stranger;
    EXPECT_EQ(cache->getTextureFilePath(&stranger), "");
    LogCapture logs;
    EXPECT_EQ(cache->getTextureForKey("other.png"), nullptr);
    EXPECT_TRUE(logs.contains("No file found at other.png"));
}

TEST_F(TextureCacheTest, ImageFormKeepsTheFirstTextureAndAutoreleasesIt) {
    Image* red = test::makeImage(test::clearPixels(2, 2), 2, 2);
    Image* big = test::makeImage(test::clearPixels(8, 8), 8, 8);
    Texture2D* texture = cache->addImage(red, "generated");
    ASSERT_NE(texture, nullptr);
    // One reference is the cache's and one waits in the autorelease pool; clearPool below drops
    // the second.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    // The key is taken, so the new image is ignored: the width stays 2 and does not become 8.
    EXPECT_EQ(cache->addImage(big, "generated"), texture);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(cache->getTextureFilePath(texture), "generated");
    EXPECT_FALSE(texture->isContain9PatchInfo());
    clearPool();
    EXPECT_EQ(texture->getReferenceCount(), 1u);

    LogCapture logs;
    backend.failUploadWith = GL_OUT_OF_MEMORY;
    // A failed upload under a new key adds no entry, so the count stays at 1.
    EXPECT_EQ(cache->addImage(red, "other"), nullptr);
    EXPECT_TRUE(logs.contains("tern: Couldn't add UIImage in TextureCache"));
    EXPECT_EQ(cache->getTextureCount(), 1u);
    red->release();
    big->release();
}

TEST_F(TextureCacheTest, NinePatchFilesGetTheirInsetsOthersNone) {
    std::vector<unsigned char> pixels = test::clearPixels(10, 8);
    // The marks cover x 3 to 6 on the top row and y 2 to 4 on the left column. That gives an inset
    // at 3, 2 with width 7 - 3 = 4 and height 5 - 2 = 3, in coordinates of the full image with its
    // border row and column included.
    for (int x = 3; x < 7; ++x) test::setPixel(pixels, 10, x, 0, 0, 0, 0, 255);
    for (int y = 2; y < 5; ++y) test::setPixel(pixels, 10, 0, y, 0, 0, 0, 255);
    ASSERT_TRUE(test::writePng(res("panel.9.png"), pixels, 10, 8));
    // The same pixels under a name without ".9", so only the name can account for the different
    // result.
    ASSERT_TRUE(test::writePng(res("panel.png"), pixels, 10, 8));
    ASSERT_TRUE(test::writePng(res("flat.9.png"), pixels, 10, 8, true));

    Texture2D* ninePatch = cache->addImage("panel.9.png");
    ASSERT_NE(ninePatch, nullptr);
    ASSERT_TRUE(ninePatch->isContain9PatchInfo());
    EXPECT_TRUE(ninePatch->getSpriteFrameCapInset(nullptr).equals(Rect(3, 2, 4, 3)));

    Texture2D* plain = cache->addImage("panel.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isContain9PatchInfo());

    LogCapture logs;
    // The file still loads as an ordinary texture; only the insets are given up, with a message.
    Texture2D* rgb = cache->addImage("flat.9.png");
    ASSERT_NE(rgb, nullptr);
    EXPECT_FALSE(rgb->isContain9PatchInfo());
    EXPECT_TRUE(logs.contains("flat.9.png: nine-patch marks need an RGBA8888 image; no cap insets"));
}

TEST_F(TextureCacheTest, RemoveUnusedTexturesDropsOnlyWhatNobodyElseHolds) {
    writeImage("kept.png", 2, 2);
    writeImage("unused.png", 2, 2);
    Texture2D* kept = cache->addImage("kept.png");
    // The GL name is read now because the sweep destroys the texture and leaves no object to ask.
    const uint32_t unusedName = cache->addImage("unused.png")->getName();
    Image* image = test::makeImage(test::clearPixels(2, 2), 2, 2);
    Texture2D* fresh = cache->addImage(image, "fresh");
    image->release();
    // Counts before the sweep: kept has 2, from the cache and this retain; fresh has 2, from the
    // cache and the pool; the unused texture has 1 and is the one to go.
    kept->retain();

    {
        LogCapture logs;
        cache->removeUnusedTextures();
        // Comparing the whole text shows that exactly one texture was dropped.
        EXPECT_EQ(logs.text(), "tern: TextureCache: removing unused texture: " + res("unused.png") + "\n");
    }
    EXPECT_EQ(cache->getTextureForKey(res("kept.png")), kept);
    EXPECT_EQ(cache->getTextureForKey("fresh"), fresh);             // still autoreleased this frame
    EXPECT_EQ(backend.deleted, std::vector<uint32_t>{unusedName});  // destroyed at once
    // Once the pool lets go, fresh is down to the cache's reference, and the second sweep takes
    // it.
    clearPool();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    kept->release();
}

TEST_F(TextureCacheTest, RemovalByValueAndByKey) {
    writeImage("a.png", 2, 2);
    writeImage("b.png", 2, 2);
    Texture2D* a = cache->addImage("a.png");
    cache->addImage("b.png");
    // Keeps the object readable after the cache gives up its own reference.
    a->retain();

    // Null and a texture from outside the cache are both ignored.
    cache->removeTexture(nullptr);
    Texture2D stranger;
    cache->removeTexture(&stranger);
    EXPECT_EQ(cache->getTextureCount(), 2u);

    cache->removeTexture(a);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(a->getReferenceCount(), 1u);

    cache->removeTextureForKey("b.png");
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // The entry is already gone, so a repeated removal does nothing.
    cache->removeTextureForKey("b.png");
    EXPECT_EQ(cache->getTextureCount(), 0u);
    a->release();
}

TEST_F(TextureCacheTest, RemoveAllTexturesKeepsHeldTexturesAliveAndUnshared) {
    writeImage("a.png", 2, 2);
    writeImage("b.png", 2, 2);
    Texture2D* held = cache->addImage("a.png");
    cache->addImage("b.png");
    // Takes the count to 2, so the purge leaves 1 and the pointer stays valid.
    held->retain();
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_EQ(held->getPixelsWide(), 2);
    // The cache has forgotten the file and loads it anew. The old texture is still alive, so its
    // address cannot have been reused and comparing the pointers is meaningful.
    Texture2D* again = cache->addImage("a.png");
    EXPECT_NE(again, held);
    held->release();
}

TEST_F(TextureCacheTest, ReloadKeepsTheObjectAndTakesTheFilesCurrentPixels) {
    writeImage("a.png", 2, 2);
    Texture2D* texture = cache->addImage("a.png");
    // The file changes behind the cache; after the reload, a pointer handed out earlier must show
    // the new 4 x 8 size without being fetched again.
    writeImage("a.png", 4, 8);
    EXPECT_TRUE(cache->reloadTexture("a.png"));
    EXPECT_EQ(cache->getTextureForKey(res("a.png")), texture);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getPixelsHigh(), 8);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getTextureCount(), 1u);

    writeImage("b.png", 2, 2);
    // A file not yet cached is loaded and cached, which is why the final count is 2.
    EXPECT_TRUE(cache->reloadTexture("b.png"));
    EXPECT_NE(cache->getTextureForKey("b.png"), nullptr);
    EXPECT_FALSE(cache->reloadTexture("missing.png"));

    // Bad data makes the reload fail but leaves the previous texture in its entry, still 4 wide.
    test::writeFile(res("a.png"), "garbage");
    EXPECT_FALSE(cache->reloadTexture("a.png"));
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(cache->getTextureCount(), 2u);
}

TEST_F(TextureCacheTest, RenameMovesTheTextureToTheDestinationsKey) {
    writeImage("a.png", 2, 2);
    writeImage("dest.png", 6, 3);
    test::writeFile(res("bad.png"), "garbage");
    Texture2D* texture = cache->addImage("a.png");

    // An unknown key changes nothing, and neither does a destination that cannot be decoded: the
    // texture keeps its key and its width of 2.
    cache->renameTextureWithKey("missing-key", "dest.png");
    cache->renameTextureWithKey("a.png", "bad.png");
    EXPECT_EQ(cache->getTextureForKey(res("a.png")), texture);
    EXPECT_EQ(texture->getPixelsWide(), 2);

    // The object moves to the new key and takes that file's pixels: the width goes from 2 to 6
    // while the pointer stays the same.
    cache->renameTextureWithKey("a.png", "dest.png");
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureFilePath(texture), res("dest.png"));
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(texture->getReferenceCount(), 1u);

    // Source and destination resolve to one key here. Releasing the occupant as in an ordinary
    // replacement would drop the very texture being moved, so its count must stay at 1.
    cache->renameTextureWithKey(res("dest.png"), "dest.png");  // onto its own key
    EXPECT_EQ(cache->getTextureFilePath(texture), res("dest.png"));
    EXPECT_EQ(texture->getReferenceCount(), 1u);
}

TEST_F(TextureCacheTest, RenameOntoATakenKeyReleasesTheReplacedTexture) {
    writeImage("a.png", 2, 2);
    writeImage("b.png", 5, 5);
    Texture2D* moved = cache->addImage("a.png");
    Texture2D* replaced = cache->addImage("b.png");
    // Raises the count to 2, so the test can see the cache's reference go while the object
    // survives.
    replaced->retain();

    // Two entries become one: the moved texture takes over b.png's key and its 5 x 5 pixels.
    cache->renameTextureWithKey("a.png", "b.png");
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("b.png"), moved);
    EXPECT_EQ(moved->getReferenceCount(), 1u);
    EXPECT_EQ(moved->getPixelsWide(), 5);
    EXPECT_EQ(replaced->getReferenceCount(), 1u);  // the cache's reference is gone
    replaced->release();
}

TEST_F(TextureCacheTest, ReportListsEveryTextureAndTheTotal) {
    EXPECT_EQ(cache->getCachedTextureInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
    Image* image = test::makeImage(test::clearPixels(256, 256), 256, 256);
    Texture2D* texture = cache->addImage(image, "white");
    image->release();
    // Without this the pool's reference would make the report say rc=2.
    clearPool();
    // 256 x 256 pixels at 4 bytes each are 262144 bytes, which is 256 KB or 0.25 MB.
    EXPECT_EQ(cache->getCachedTextureInfo(), "\"white\" rc=1 id=" + std::to_string(texture->getName()) +
                                                 " 256 x 256 @ 32 bpp => 256 KB\n"
                                                 "TextureCache dumpDebugInfo: 1 textures, for 256 KB (0.25 MB)\n");
}

TEST_F(TextureCacheTest, FiftyImagesCompleteInOrderOnTheMainThreadAndSurviveAPurge) {
    constexpr int kImages = 50;
    for (int i = 0; i < kImages; ++i) writeImage("img" + std::to_string(i) + ".png", i + 1, 1);
    const auto mainThread = std::this_thread::get_id();
    std::vector<Completion> completions;
    size_t cachedAtPurge = 0;
    for (int i = 0; i < kImages; ++i) {
        cache->addImageAsync("img" + std::to_string(i) + ".png", [&, i](Texture2D* texture) {
            // The width is read before the purge below, which removes this callback's own texture
            // from the cache.
            completions.push_back(
                {i, texture ? texture->getPixelsWide() : -1, std::this_thread::get_id() == mainThread});
            // Index 24 is the 25th request. Purging inside its callback fixes the moment exactly,
            // where a check between frames could come after further completions.
            if (i == kImages / 2 - 1) {
                // Purged half way: the textures made so far leave the cache, later ones still arrive.
                cachedAtPurge = cache->getTextureCount();
                cache->removeAllTextures();
                cache->removeUnusedTextures();
            }
        });
    }
    EXPECT_TRUE(completions.empty()) << "nothing completes inside the requests";
    EXPECT_TRUE(scheduler->isScheduled(kCompletion, cache));

    ASSERT_TRUE(runFramesUntil([&] { return completions.size() == kImages; }));
    for (int i = 0; i < kImages; ++i) {
        EXPECT_EQ(completions[size_t(i)].request, i);
        EXPECT_EQ(completions[size_t(i)].width, i + 1) << i;
        EXPECT_TRUE(completions[size_t(i)].onMainThread) << i;
    }
    // A texture is cached before its callback runs, so requests 0 to 24 give 25 here; requests 25
    // to 49 then leave another 25 in the cache.
    EXPECT_EQ(cachedAtPurge, size_t(kImages / 2));
    EXPECT_EQ(cache->getTextureCount(), size_t(kImages / 2));
    // Lookup does not load: the file is still on disk, yet the purged entry stays absent.
    EXPECT_EQ(cache->getTextureForKey("img0.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("img49.png"), nullptr);
    EXPECT_FALSE(scheduler->isScheduled(kCompletion, cache)) << "unscheduled once nothing is outstanding";
}

TEST_F(TextureCacheTest, CachedAndMissingFilesCallBackAtOnce) {
    writeImage("a.png", 3, 1);
    Texture2D* cached = cache->addImage("a.png");
    ASSERT_NE(cached, nullptr);
    std::vector<Texture2D*> results;
    auto record = [&results](Texture2D* texture) { results.push_back(texture); };
    cache->addImageAsync("a.png", record);
    LogCapture logs;
    cache->addImageAsync("missing.png", record);
    // No frame has run, so both callbacks were made inside addImageAsync itself.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], cached);
    EXPECT_EQ(results[1], nullptr);
    EXPECT_TRUE(logs.contains("No file found at missing.png"));
    EXPECT_FALSE(scheduler->isScheduled(kCompletion, cache));
    cache->waitForQuit();  // no thread was started
}

TEST_F(TextureCacheTest, DuplicatesUndecodableFilesAndUnboundRequests) {
    writeImage("same.png", 4, 1);
    writeImage("unbound.png", 5, 1);
    test::writeFile(res("broken.png"), "not an image at all");
    std::vector<std::pair<std::string, Texture2D*>> results;
    // Builds a callback that carries its own copy of the label, because the argument is gone by
    // the time the callback runs.
    auto record = [&results](const std::string& what) {
        return [&results, what](Texture2D* texture) { results.emplace_back(what, texture); };
    };
    cache->addImageAsync("same.png", record("first"));
    cache->addImageAsync("broken.png", record("broken"));
    cache->addImageAsync("unbound.png", record("unbound"));
    cache->addImageAsync("same.png", record("second"));
    // Takes away only the callback, and in time, because completions wait for the first frame.
    cache->unbindImageAsync("unbound.png");
    LogCapture logs;
    // The unbound request records no result, so the end is read from the scheduler and not from
    // the number of results.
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
    // Four requests leave two textures: the same.png requests share one, unbound.png has one, and
    // broken.png has none.
    EXPECT_EQ(cache->getTextureCount(), 2u);
}

TEST_F(TextureCacheTest, ReleasingTheCacheWithRequestsOutstandingDropsThemCleanly) {
    for (int i = 0; i < 20; ++i) writeImage("d" + std::to_string(i) + ".png", 8, 1);
    int callbacks = 0;
    for (int i = 0; i < 20; ++i)
        cache->addImageAsync("d" + std::to_string(i) + ".png", [&](Texture2D*) { ++callbacks; });
    // Some requests may be decoded, some waiting; the loader may be mid-file.
    scheduler->update(1.0f / 60);
    TextureCache* released = cache;
    // The frame above may have finished some loads or none, so later callbacks are measured
    // against this count.
    const int before = callbacks;
    cache->release();
    // TearDown skips a null cache, and the environment must not go on pointing at the released
    // one.
    cache = nullptr;
    env.textureCache = nullptr;
    // The old pointer serves only to identify the target of the schedule entry.
    EXPECT_FALSE(scheduler->isScheduled(kCompletion, released));
    scheduler->update(1.0f / 60);
    EXPECT_EQ(callbacks, before) << "a released cache calls nobody back";
}

TEST_F(TextureCacheTest, WithoutASchedulerTheRequestFailsAtOnce) {
    writeImage("a.png", 2, 1);
    // The fixture's own pointer stays set, so TearDown can still release the scheduler.
    env.scheduler = nullptr;
    LogCapture logs;
    bool called = false;
    // Storing the comparison and not plain true makes the check cover both that the callback ran
    // and that it received null.
    cache->addImageAsync("a.png", [&called](Texture2D* texture) { called = texture == nullptr; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(logs.contains("no scheduler to complete the load on"));
}

}  // namespace
}  // namespace tern
