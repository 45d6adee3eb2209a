// The facade the game calls: volumes, effect ids, music preloading, and sound reaching a device or
// going nowhere when there is none.
#include "tern/audio/SimpleAudioEngine.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <limits>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "tern/audio/SimpleAudioEngineBridge.h"
#include "tern/audio/TAAudioManager.h"
#include "tern/audio/TADeviceOpener.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/runtime/AsyncTaskPool.h"
#include "tern/runtime/Scheduler.h"

using tern::test::TempFolder;
using Facade = TernAudio::SimpleAudioEngine;

namespace {

constexpr uint32_t kNoSource = TASoundEngine::kNoSourceId;
constexpr uint32_t kRefused = TASoundEngine::kRefusedId;

bool writeEffect(const std::string& path, double seconds) {
    return tern::test::writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, seconds);
}

// The facade once the sound device's opening has ended, opened or not.
Facade* openFacade() {
    Facade* audio = Facade::getInstance();
    // The result is not checked, since the test without a device comes through here too, where the
    // opening fails.
    TAAudioManager::sharedManager()->soundEngine()->waitForDevice();
    return audio;
}

class SimpleAudioEngineTest : public testing::Test {
protected:
    // Also runs in the parent half of the child-process tests, where no facade was made, and again
    // after the bodies that end the facade themselves, so end() has to accept both.
    void TearDown() override { Facade::end(); }
    TempFolder folder;
};

// Frames of the file whose loudest channel is above a whisper, in [from, to) seconds.
int loudFrames(const std::string& path, double from, double to) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // -1 is below each threshold the test compares with, so an output file that cannot be opened
    // fails it.
    if (!file) return -1;
    std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    int loud = 0;
    const int64_t first = static_cast<int64_t>(from * info.samplerate);
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(to * info.samplerate), info.frames);
    for (int64_t frame = first; frame < last; ++frame) {
        float peak = 0.0f;
        // A frame counts once however many channels sound. The tone also dips below the limit near
        // its zero crossings, so the result comes out a little under the true length.
        for (int c = 0; c < info.channels; ++c) peak = std::max(peak, std::fabs(samples[frame * info.channels + c]));
        if (peak > 0.01f) ++loud;
    }
    return loud;
}

off_t fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace

TEST_F(SimpleAudioEngineTest, VolumesAreClampedOnTheWayIn) {
    struct Case {
        const char* what;
        float given;
        float stored;
    };
    // NaN has to be turned into 1 before it is stored: it compares unequal to everything, itself
    // included, so one let through would fail the check.
    const Case cases[] = {
        {"negative", -0.5f, 0.0f},
        {"above one", 3.0f, 1.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {"in range", 0.4f, 0.4f},
        {"one", 1.0f, 1.0f},
    };
    Facade* audio = openFacade();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.stored);
        audio->setBackgroundMusicVolume(c.given);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.stored);
    }
}

TEST_F(SimpleAudioEngineTest, EffectIdsNameSourcesOrSayWhyNot) {
    Facade* audio = openFacade();
    ASSERT_TRUE(writeEffect(folder.file("shot.wav"), 2.0));
    EXPECT_EQ(audio->playEffect("no-such-effect.wav"), kRefused);
    // The effect lasts 2 s, so the first play is still sounding when the second starts, and the
    // two need different sources.
    const uint32_t first = audio->playEffect(folder.file("shot.wav").c_str());
    const uint32_t second = audio->playEffect(folder.file("shot.wav").c_str());
    for (uint32_t id : {first, second}) {
        EXPECT_NE(id, kRefused);
        EXPECT_NE(id, kNoSource);
    }
    EXPECT_NE(first, second);
    // Stale and reserved ids go nowhere.
    audio->stopEffect(kRefused);
    audio->pauseEffect(kNoSource);
    audio->resumeEffect(12345);
    audio->stopEffect(first);
    // The second play was not stopped, so the buffer is unloaded while a source may still be using
    // it.
    audio->unloadEffect(folder.file("shot.wav").c_str());
    EXPECT_NE(audio->playEffect(folder.file("shot.wav").c_str()), kRefused);  // loads again
}

TEST_F(SimpleAudioEngineTest, OnlyTheLastPreloadedMusicStaysLoaded) {
    Facade* audio = openFacade();
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_TRUE(writeEffect(folder.file(name), 0.5));
        audio->preloadBackgroundMusic(folder.file(name).c_str());
    }
    TALongAudioSource* music = TAAudioManager::sharedManager()->backgroundMusic();
    EXPECT_EQ(music->audioSourceFilePath(), folder.file("c.wav"));
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // a.wav was replaced by the later preloads, so this play has to load it again in place of
    // c.wav.
    audio->playBackgroundMusic(folder.file("a.wav").c_str(), true);
    EXPECT_EQ(music->audioSourceFilePath(), folder.file("a.wav"));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// OpenAL Soft's wave device writes what it mixes to a file, in real time.
TEST_F(SimpleAudioEngineTest, EffectsAndLoopingMusicReachTheDevice) {
    // The test runs in two roles. The parent, without this variable, writes the files and starts
    // one child per case; the child plays its case through the wave driver and leaves the parent
    // to judge the recording.
    if (const char* which = getenv("TERN_TEST_WAVE_CASE")) {
        // The parent's folder, since the child's fixture has a folder of its own in which none of
        // these files exist.
        const std::string dir = getenv("TERN_TEST_WAVE_DIR");
        Facade* audio = openFacade();
        if (std::string(which) == "effect") {
            const uint32_t id = audio->playEffect((dir + "/effect.wav").c_str());
            ASSERT_NE(id, kRefused);
            ASSERT_NE(id, kNoSource);
        } else {
            // The game's main-menu music, as its start-up plays it, or a short looping file.
            const std::string music = std::string(which) == "game music"
                                          ? std::string(TERN_RESOURCES_DIR) + "common/sounds/main_menu.wav"
                                          : dir + "/music.wav";
            audio->playBackgroundMusic(music.c_str(), true);
            ASSERT_TRUE(audio->isBackgroundMusicPlaying());
        }
        // 0.8 s more of 32-bit float stereo at 44100 Hz: the device has been writing since it opened.
        const off_t wanted = fileSize(dir + "/out.wav") + 44100 * 8 * 8 / 10;
        // 44100 x 8 x 8 / 10 is 282240 bytes beyond the size found above. The wait ends after 2000
        // sleeps of 5 ms, about 10 s, even when the file has not grown that far; the parent's
        // count of loud frames then decides.
        for (int i = 0; i < 2000 && fileSize(dir + "/out.wav") < wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Facade::end();  // closes the device, which completes the file
        return;
    }
    ASSERT_TRUE(writeEffect(folder.file("effect.wav"), 0.2));
    ASSERT_TRUE(writeEffect(folder.file("music.wav"), 0.1));
    // The temporary stream is destroyed at the end of the statement, which writes the settings out
    // before a child reads them.
    std::ofstream(folder.file("alsoft.conf")) << "[wave]\nfile = " << folder.file("out.wav") << "\n";
    struct Case {
        const char* which;
        double loudSeconds;  // at least this much of what is written sounds
    };
    const Case cases[] = {
        {"effect", 0.1},  // of its 0.2 s
        {"music", 0.3},   // three times the 0.1 s file: it loops
        {"game music", 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        // A recording left by the case before would add to the size the child measures and could
        // pass for this case's sound.
        std::remove(folder.file("out.wav").c_str());
        ASSERT_EQ(tern::test::runCurrentTestInChild({{"ALSOFT_DRIVERS", "wave"},
                                                     {"ALSOFT_CONF", folder.file("alsoft.conf")},
                                                     {"TERN_TEST_WAVE_CASE", c.which},
                                                     {"TERN_TEST_WAVE_DIR", folder.path()}}),
                  0);
        // For the music case 0.3 s is 13230 frames, while one pass of the 0.1 s file has at most
        // about 4410, so passing takes repeats.
        EXPECT_GT(loudFrames(folder.file("out.wav"), 0.0, 10.0), c.loudSeconds * 44100);
    }
}

TEST_F(SimpleAudioEngineTest, RunsSilentlyWithoutAnySoundDevice) {
    // This half runs in the child, whose driver name matches no backend, so the device opening
    // fails.
    if (getenv("TERN_TEST_NO_DEVICE")) {
        ASSERT_TRUE(writeEffect(folder.file("shot.wav"), 0.2));
        Facade* audio = openFacade();
        EXPECT_FALSE(TAAudioManager::sharedManager()->soundEngine()->functioning());
        EXPECT_EQ(audio->playEffect(folder.file("shot.wav").c_str()), kRefused);
        audio->preloadEffect(folder.file("shot.wav").c_str());
        audio->setEffectsVolume(0.2f);
        audio->setBackgroundMusicVolume(0.2f);
        audio->playBackgroundMusic(folder.file("shot.wav").c_str(), true);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        // The calls from here on have nothing checked after them. They have to return without
        // bringing the child down, which the parent sees as exit code 0.
        audio->pauseBackgroundMusic();
        audio->resumeBackgroundMusic();
        audio->rewindBackgroundMusic();
        audio->pauseAllEffects();
        audio->resumeAllEffects();
        audio->stopAllEffects();
        audio->stopBackgroundMusic();
        Facade::end();
        return;
    }
    EXPECT_EQ(tern::test::runCurrentTestInChild({{"ALSOFT_DRIVERS", "no-such-driver"}, {"TERN_TEST_NO_DEVICE", "1"}}),
              0);
}

// A device that answers after the engine was made (a slow sound server): the music asked for
// meanwhile plays once it does, and effects play as they are asked for.
TEST_F(SimpleAudioEngineTest, MusicAskedForBeforeTheDeviceAnsweredPlaysWhenItDoes) {
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    // Set before getInstance(), because making the engine starts the opening. The opener then
    // blocks until this thread fulfils the promise; a shared_future, unlike a plain future, can be
    // copied into the function.
    TADeviceOpener::setOpenFunction([answered](double rate) {
        answered.wait();
        return TADeviceOpener::openDefaultDevice(rate);
    });
    ASSERT_TRUE(writeEffect(folder.file("music.wav"), 5.0));
    ASSERT_TRUE(writeEffect(folder.file("shot.wav"), 0.5));
    // openFacade() would hang here: it waits for the device, and the device waits for the answer
    // this same thread gives further down.
    Facade* audio = Facade::getInstance();
    TASoundEngine* engine = TAAudioManager::sharedManager()->soundEngine();
    EXPECT_FALSE(engine->functioning());
    audio->playBackgroundMusic(folder.file("music.wav").c_str(), true);
    // Unlike the music, an effect asked for too early is refused and not kept for later.
    EXPECT_EQ(audio->playEffect(folder.file("shot.wav").c_str()), kRefused);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    answer.set_value();
    EXPECT_TRUE(engine->waitForDevice());
    // The channels hear of the device from the main thread's queue.
    if (tern::Scheduler* scheduler = tern::AsyncTaskPool::getScheduler()) scheduler->update(0.0f);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_NE(audio->playEffect(folder.file("shot.wav").c_str()), kRefused);
    // The opener is shared by the whole process, so the default is put back for the tests that
    // follow.
    TADeviceOpener::setOpenFunction(nullptr);
}
