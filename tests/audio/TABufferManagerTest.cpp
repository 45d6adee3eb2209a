// Decoding sound files, the buffer table and the path cache, and loading on the loader thread.
#include "tern/audio/TABufferManager.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "tern/audio/TAAsynchBufferLoader.h"
#include "tern/audio/TAAudioData.h"
#include "tern/audio/TANotificationCenter.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/base/Log.h"

using tern::test::TempFolder;
using tern::test::writeTone;

namespace {

// What a decode gave, as a plain value, so that results from a file and from memory can be
// compared whole, samples included. A failed decode compares too: the size, format and rate it
// leaves behind must match by both routes.
struct Decoded {
    bool ok = false;
    int32_t size = 0;
    int32_t format = 0;
    int32_t rate = 0;
    std::vector<unsigned char> samples;

    bool operator==(const Decoded&) const = default;
};

// Takes over the buffer: copies d.size bytes out of it and gives it back with std::free, which
// accepts the null of a failed decode. The decode must have filled in d.size first.
Decoded taken(void* data, Decoded d) {
    d.ok = data != nullptr;
    if (data) d.samples.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + d.size);
    std::free(data);
    return d;
}

Decoded decode(const std::string& path) {
    Decoded d;
    void* data = TAGetOpenALAudioData(path, &d.size, &d.format, &d.rate);
    return taken(data, d);
}

// The file's bytes decoded from memory, under the file's name.
Decoded decodeFromMemory(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Decoded d;
    // The path is passed along with the bytes because the name takes part in choosing the decoder:
    // FLAC data under a name without extension is refused.
    void* data = TAGetOpenALAudioDataFromMemory(path, bytes.data(), bytes.size(), &d.size, &d.format, &d.rate);
    return taken(data, d);
}

}  // namespace

TEST(TAAudioData, ReadsWaveAsStoredAndDecodesEverythingElseTo16Bits) {
    TempFolder folder;
    struct Case {
        const char* name;
        int format;
        int channels;
        double seconds;
        bool ok;
        int32_t alFormat;
        int32_t size;
    };
    // Sizes in the table are frames x channels x bytes per sample: one second of stereo 16-bit is
    // 44100 x 4 = 176400. The 24-bit CAF file has the same size because it is decoded to 16 bits,
    // whereas a 24-bit wave file, which would be taken as stored, is refused.
    const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const Case cases[] = {
        {"stereo16.wav", wav16, 2, 1.0, true, AL_FORMAT_STEREO16, 44100 * 4},
        {"mono8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 1.0, true, AL_FORMAT_MONO8, 44100},
        {"stereo8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 1.0, true, AL_FORMAT_STEREO8, 44100 * 2},
        {"CAPITALS.WAV", wav16, 1, 1.0, true, AL_FORMAT_MONO16, 44100 * 2},
        {"no-extension", wav16, 1, 1.0, true, AL_FORMAT_MONO16, 44100 * 2},
        {"three-channels.wav", wav16, 3, 0.1, false, 0, 0},
        {"deep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 0.1, false, 0, 0},
        {"big-endian.wav", wav16 | SF_ENDIAN_BIG, 1, 0.1, false, 0, 0},
        {"compressed.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 0.1, false, 0, 0},
        {"flac-without-extension", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 0.1, false, 0, 0},
        {"tone.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, 2, 1.0, true, AL_FORMAT_STEREO16, 44100 * 4},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 1.0, true, AL_FORMAT_MONO16, 44100 * 2},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 1.0, true, AL_FORMAT_MONO16, 44100 * 2},
        {"three-channels.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 3, 0.1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeTone(folder.file(c.name), c.format, c.channels, 44100, c.seconds));
        const Decoded d = decode(folder.file(c.name));
        EXPECT_EQ(d.ok, c.ok);
        EXPECT_TRUE(decodeFromMemory(folder.file(c.name)) == d) << "memory decodes otherwise";
        if (!c.ok) continue;
        EXPECT_EQ(d.format, c.alFormat);
        EXPECT_EQ(d.size, c.size);
        EXPECT_EQ(d.rate, 44100);
    }
    EXPECT_FALSE(decode(folder.file("missing.wav")).ok);
}

TEST(TAAudioData, HeaderSizesAreWorkedOutIn64BitsAndCappedBelow2To31Bytes) {
    TempFolder folder;
    struct Case {
        const char* what;
        uint64_t frames;  // stereo 16-bit: 4 bytes each
        bool ok;
    };
    // Sizes are reported in an int32_t, whose largest value is 2^31 - 1. 2^29 frames of 4 bytes
    // are 2^31, one too many; a frame fewer is 2147483644 bytes and fits. 2^34 frames still fit
    // the header's 36-bit count.
    const Case cases[] = {
        // 2^34 frames wrap to 0 in 32 bits; in 64 they are 2^36 bytes.
        {"far beyond", uint64_t(1) << 34, false},
        {"exactly 2^31 bytes", uint64_t(1) << 29, false},
        // Just under the cap, but the file holds nothing: memory follows what decodes, not the header.
        {"under the cap", (uint64_t(1) << 29) - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("claim.flac");
        tern::test::writeFlacHeaderClaiming(path, c.frames);
        const Decoded d = decode(path);
        EXPECT_EQ(d.ok, c.ok);
        EXPECT_TRUE(decodeFromMemory(path) == d) << "memory decodes otherwise";
        if (d.ok) {
            EXPECT_EQ(d.size, 0);
        }
    }
}

TEST(TAAudioData, AStreamOfUnknownLengthIsReadToItsEnd) {
    // A byte after the last Ogg page keeps libsndfile from finding the length (it reports the
    // largest count): the samples are read to the end, as from the file without it.
    TempFolder folder;
    const std::string tone = folder.file("tone.ogg");
    ASSERT_TRUE(writeTone(tone, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 0.25));
    const std::string trailed = folder.file("trailed.ogg");
    {
        // The scope closes both streams, so the copy is fully written out before libsndfile opens
        // it.
        std::ifstream in(tone, std::ios::binary);
        std::ofstream out(trailed, std::ios::binary);
        out << in.rdbuf() << '\0';
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(trailed.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    ASSERT_EQ(info.frames, SF_COUNT_MAX) << "libsndfile now finds the length; the case is gone";
    const Decoded whole = decode(tone);
    ASSERT_TRUE(whole.ok);
    // 0.25 s at 8000 Hz is 2000 frames of one 16-bit sample, 4000 bytes.
    EXPECT_EQ(whole.size, 2000 * 2);
    EXPECT_TRUE(decode(trailed) == whole);
    EXPECT_TRUE(decodeFromMemory(trailed) == whole);
}

class TABufferManagerTest : public testing::Test {
protected:
    void SetUp() override {
        engine = new TASoundEngine();
        engine->init();
        // The device may still be opening after init(), so the setup waits for it before a test
        // loads buffers.
        ASSERT_TRUE(engine->waitForDevice());
        cache = new TABufferManager();
        cache->initWithEngine(engine);
        ASSERT_TRUE(writeTone(folder.file("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 1.0));
    }
    void TearDown() override {
        // The cache was given the engine, so it goes first, while the engine is still there.
        cache->release();
        engine->release();
    }
    // A distinct small file for every index.
    std::string toneFile(int index) {
        const std::string path = folder.file("tone" + std::to_string(index) + ".wav");
        // 80 frames. Asking again for the same index rewrites the same file and gives the same
        // path, which is how a test names a cached file a second time.
        writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 0.01);
        return path;
    }

    TempFolder folder;
    TASoundEngine* engine = nullptr;
    TABufferManager* cache = nullptr;
};

TEST_F(TABufferManagerTest, LoadsOnceAndReportsTheBuffer) {
    const int number = cache->bufferForFile(folder.file("tone.wav"), true);
    ASSERT_EQ(number, 0);
    EXPECT_EQ(cache->bufferForFile(folder.file("tone.wav"), true), 0);
    EXPECT_EQ(cache->bufferForFile(folder.file("other.wav"), false), -1);
    EXPECT_TRUE(engine->validateBufferId(number));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(number), 1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(number), 44100 * 4);
    EXPECT_EQ(engine->bufferFrequencyInHertz(number), 44100);
}

TEST_F(TABufferManagerTest, NumbersOfUnloadedAndFailedFilesAreReused) {
    for (int i = 0; i < 4; ++i) ASSERT_EQ(cache->bufferForFile(toneFile(i), true), i);
    cache->releaseBufferForFile(toneFile(3));
    EXPECT_FALSE(engine->validateBufferId(3));
    // Number 3 has come free, so the new file takes it and not 4.
    EXPECT_EQ(cache->bufferForFile(toneFile(10), true), 3);

    // A failed file gives its number back, and is tried again the next time.
    EXPECT_EQ(cache->bufferForFile(folder.file("missing.wav"), true), -1);
    // The failed load could have used up number 4; that this file gets it shows the number came
    // back.
    EXPECT_EQ(cache->bufferForFile(toneFile(11), true), 4);
    EXPECT_EQ(cache->bufferForFile(folder.file("missing.wav"), true), -1);
    cache->releaseBufferForFile(folder.file("missing.wav"));  // unknown: nothing happens
    EXPECT_TRUE(engine->validateBufferId(4));
}

TEST_F(TABufferManagerTest, TableGrowsInStepsOf16ToFitTheNumber) {
    for (int i = 0; i < 64; ++i) ASSERT_EQ(cache->bufferForFile(toneFile(i), true), i);
    EXPECT_EQ(engine->bufferTotal(), 64);
    EXPECT_EQ(cache->bufferForFile(toneFile(64), true), 64);
    EXPECT_EQ(engine->bufferTotal(), 80);
    EXPECT_TRUE(engine->loadBuffer(80, toneFile(80)));
    EXPECT_EQ(engine->bufferTotal(), 96);
    // Called on the engine directly, with a number that leaves a gap: one step from 96 gives 112,
    // the first size above 100.
    EXPECT_TRUE(engine->loadBuffer(100, toneFile(100)));
    EXPECT_EQ(engine->bufferTotal(), 112);
}

TEST_F(TABufferManagerTest, NumbersThatNameNoLoadedBufferDoNotValidate) {
    const int total = engine->bufferTotal();
    // Below the table, one past its last entry, and inside it with nothing loaded.
    for (int number : {-1, total, 5}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(engine->validateBufferId(number));
        EXPECT_EQ(engine->bufferSizeInBytes(number), -1);
        EXPECT_EQ(engine->bufferFrequencyInHertz(number), -1);
        EXPECT_EQ(engine->bufferDurationInSeconds(number), -1.0f);
    }
}

TEST_F(TABufferManagerTest, LoaderThreadFillsBuffersWhileTheMainThreadGrowsTheTable) {
    std::vector<TABufferLoadRequest*> requests;
    for (int i = 0; i < 20; ++i) {
        auto* request = new TABufferLoadRequest();
        // Every fourth file is missing: its buffer is marked failed and the rest go on.
        request->init(i, i % 4 == 3 ? folder.file("missing.wav") : toneFile(i));
        requests.push_back(request);
    }
    std::atomic<int> completions{0};
    // Registered before the loading starts, so the notice cannot be missed. The count is atomic
    // because the wait below runs no scheduler: the notice has to come from another thread.
    TANotificationCenter::getInstance()->addObserver(this, kTAN_AsynchLoadComplete, [&] { ++completions; });
    engine->loadBuffersAsynchronously(requests);
    for (TABufferLoadRequest* request : requests) request->release();  // the loader keeps them

    // Meanwhile the main thread loads far above the table, moving it, and reads it.
    for (int number = 64; number < 400; number += 16) {
        EXPECT_TRUE(engine->loadBuffer(number, folder.file("tone.wav")));
        // number / 20 runs from 3 to 19, among the numbers the loader thread is filling. The
        // answer depends on how far it has got, so it is not checked; the call reads the table
        // while it changes.
        engine->validateBufferId(number / 20);
    }
    while (completions.load() == 0) std::this_thread::yield();
    // The observer refers to the local count, so it has to go before the test returns.
    TANotificationCenter::getInstance()->removeObserver(this);
    EXPECT_EQ(engine->asynchLoadProgress(), 1.0f);
    // The missing files are 3, 7, 11, 15 and 19; the other fifteen must have loaded despite the
    // failures between them and the table moving.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(engine->validateBufferId(i), i % 4 != 3) << i;
    EXPECT_TRUE(engine->validateBufferId(384));
}
