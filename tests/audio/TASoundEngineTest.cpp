// The effect engine on OpenAL Soft's null device: choosing sources, refusing plays, gain and mute.
#include "tern/audio/TADeviceOpener.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/audio/TAStreamedSoundInternal.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "support/LogCapture.h"
#include "tern/base/AutoreleasePool.h"

namespace {

constexpr int kLong = 0;   // a five-second buffer: every effect started in a test still plays
constexpr int kEmpty = 1;  // never loaded

class TASoundEngineTest : public testing::Test {
protected:
    void SetUp() override {
        engine = new TASoundEngine();
        ASSERT_TRUE(engine->init());
        ASSERT_TRUE(engine->waitForDevice()) << "the null device should open";
        const std::vector<int16_t> tone = tern::test::toneSamples(1, 22050, 5.0);
        ASSERT_TRUE(
            engine->loadBufferFromData(kLong, tone.data(), AL_FORMAT_MONO16, static_cast<int>(tone.size() * 2), 22050));
    }
    void TearDown() override {
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
        engine->release();
    }
    uint32_t play(int group = 0) { return engine->playSound(kLong, group, 1.0f, 0.0f, 1.0f, false); }
    ALint stateOf(uint32_t source) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    TASoundEngine* engine = nullptr;
};

}  // namespace

TEST_F(TASoundEngineTest, HandsSourcesOutInTurnAndCutsTheNextOneWhenAllPlay) {
    ASSERT_EQ(engine->sourceTotal(), TASoundEngine::kMaxSources);
    std::vector<uint32_t> ids;
    for (int i = 0; i < TASoundEngine::kMaxSources; ++i) ids.push_back(play());
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    for (uint32_t id : ids) EXPECT_EQ(stateOf(id), AL_PLAYING);

    // The 33rd takes the first source again, restarting it for the new effect.
    EXPECT_EQ(play(), ids[0]);
    EXPECT_EQ(stateOf(ids[0]), AL_PLAYING);
    EXPECT_EQ(play(), ids[1]);
}

TEST_F(TASoundEngineTest, NonInterruptibleGroupWhoseSourcesAllPlayGivesNoSource) {
    const int groups[] = {2, 30};
    ASSERT_TRUE(engine->defineSourceGroups(groups, 2));
    engine->setSourceGroupNonInterruptible(0, true);
    const uint32_t first = play(0);
    const uint32_t second = play(0);
    EXPECT_NE(first, second);
    EXPECT_EQ(play(0), TASoundEngine::kNoSourceId);
    // The other group is unaffected, and once a source stops it can be taken again.
    EXPECT_NE(play(1), TASoundEngine::kNoSourceId);
    engine->stopSound(second);
    EXPECT_EQ(play(0), second);
}

TEST_F(TASoundEngineTest, RefusesWhatCannotPlay) {
    const int failed = 2;
    engine->loadBufferFromData(failed, nullptr, AL_FORMAT_MONO16, 0, 22050);
    struct Case {
        const char* what;
        int buffer;
        int group;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"empty buffer", kEmpty, 0, nullptr},
        {"failed buffer", failed, 0, nullptr},
        {"buffer outside the table", 1000, 0, nullptr},
        {"negative buffer", -1, 0, nullptr},
        {"unknown group", kLong, 5, nullptr},
        {"blocked group", kLong, 0, [this] { engine->setSourceGroupEnabled(0, true); }},
        {"disabled engine", kLong, 0, [this] { engine->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before();
        EXPECT_EQ(engine->playSound(c.buffer, c.group, 1.0f, 0.0f, 1.0f, false), TASoundEngine::kRefusedId);
        engine->setSourceGroupEnabled(0, false);
        engine->setEnabled(true);
    }
    EXPECT_NE(play(), TASoundEngine::kRefusedId);
}

TEST_F(TASoundEngineTest, DisablingStopsEverySoundUntilEnabledAgain) {
    const uint32_t id = play();
    engine->setEnabled(false);
    EXPECT_EQ(stateOf(id), AL_STOPPED);
    EXPECT_EQ(play(), TASoundEngine::kRefusedId);
    engine->setEnabled(true);
    EXPECT_NE(play(), TASoundEngine::kRefusedId);
}

TEST_F(TASoundEngineTest, MuteKeepsTheMasterGainForUnmuting) {
    struct Case {
        const char* what;
        float before;      // set before muting
        float whileMuted;  // set while muted, or < 0 for none
        float expected;
    };
    const Case cases[] = {
        {"gain set before muting comes back", 0.5f, -1.0f, 0.5f},
        {"gain set while muted wins", 0.5f, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->setMasterGain(c.before);
        engine->setMute(true);
        ALfloat listener = -1.0f;
        alGetListenerf(AL_GAIN, &listener);
        EXPECT_EQ(listener, 0.0f);
        if (c.whileMuted >= 0.0f) engine->setMasterGain(c.whileMuted);
        EXPECT_FLOAT_EQ(engine->masterGain(), c.whileMuted >= 0.0f ? c.whileMuted : c.before);
        engine->setMute(false);
        EXPECT_FLOAT_EQ(engine->masterGain(), c.expected);
    }
}

TEST_F(TASoundEngineTest, ResumePlaysOnlyAPausedSource) {
    const uint32_t id = play();
    engine->resumeSound(id);
    EXPECT_EQ(stateOf(id), AL_PLAYING);
    engine->pauseSound(id);
    EXPECT_EQ(stateOf(id), AL_PAUSED);
    engine->resumeSound(id);
    EXPECT_EQ(stateOf(id), AL_PLAYING);
    engine->stopSound(id);
    engine->resumeSound(id);
    EXPECT_EQ(stateOf(id), AL_STOPPED);
}

TEST_F(TASoundEngineTest, SourceHeldByACallerIsPassedByUntilReleased) {
    const int groups[] = {2};
    ASSERT_TRUE(engine->defineSourceGroups(groups, 1));
    TASoundSource* held = engine->soundSourceForSound(kLong, 0);
    ASSERT_NE(held, nullptr);
    held->retain();
    for (int i = 0; i < 3; ++i) EXPECT_NE(play(), held->sourceId());
    held->release();
    tern::PoolManager::getInstance()->getCurrentPool()->clear();  // the last reference goes
    std::set<uint32_t> seen = {play(), play()};
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TASoundEngineTest, SourceGroupDefinitions) {
    struct Case {
        const char* what;
        tern::ValueVector counts;
        bool accepted;
        int groups;
    };
    const Case cases[] = {
        {"numbers", {tern::Value(4), tern::Value(28)}, true, 2},
        {"anything else counts 0", {tern::Value("four"), tern::Value(2)}, true, 2},
        {"more sources than there are", {tern::Value(20), tern::Value(20)}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine->defineSourceGroups(c.counts), c.accepted);
        EXPECT_EQ(engine->sourceGroupTotal(), c.groups);
    }
    const tern::ValueVector zeroFirst = {tern::Value("four"), tern::Value(2)};
    ASSERT_TRUE(engine->defineSourceGroups(zeroFirst));
    EXPECT_EQ(play(0), TASoundEngine::kNoSourceId);
    EXPECT_NE(play(1), TASoundEngine::kNoSourceId);
}

// A sound server that takes the connection and never answers holds the opening of the device for its
// client library's timeout (30 s): the engine answers at once, with sound off, and takes the outcome
// when it comes. Each case runs in a process of its own, since OpenAL reads its drivers once.
TEST(TASoundEngineDevice, AStuckSoundServerHoldsNoCaller) {
    if (const char* socketPath = getenv("TERN_TEST_STUCK_SERVER")) {
        tern::test::StandInSoundServer server(socketPath);
        ASSERT_TRUE(server.listening());
        tern::test::LogCapture log;
        auto* engine = new TASoundEngine();
        ASSERT_TRUE(engine->init());
        ASSERT_TRUE(server.waitForConnection());
        // The engine answered while the server's client still waited for an answer.
        EXPECT_TRUE(server.connectionsStillOpen()) << "init waited until the client gave up";
        EXPECT_FALSE(engine->functioning());
        EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), TASoundEngine::kRefusedId);
        engine->setMasterGain(0.2f);
        EXPECT_FLOAT_EQ(engine->masterGain(), 0.2f);
        EXPECT_TRUE(log.contains("the sound device has not answered; sound is off until it does"));
        server.hangUp();
        EXPECT_FALSE(engine->waitForDevice());
        EXPECT_TRUE(log.contains("no sound device could be opened; sound stays off"));
        engine->release();
        return;
    }
    tern::test::TempFolder folder;
    EXPECT_EQ(tern::test::runCurrentTestInChild({{"ALSOFT_DRIVERS", "pulse"},
                                                 {"PULSE_SERVER", "unix:" + folder.file("pulse")},
                                                 {"TERN_TEST_STUCK_SERVER", folder.file("pulse")}}),
              0);
}

// OpenAL Soft tears its device lists down as the process ends and aborts when a thread still opens a
// device then: the end waits for an opening about to end, and for a stuck one a short while only.
TEST(TASoundEngineDevice, TheProcessEndsAfterAnOpeningAboutToEndAndDespiteAStuckOne) {
    if (const char* marker = getenv("TERN_TEST_OPENING_ENDED")) {
        const bool stuck = std::string(getenv("TERN_TEST_OPENING")) == "stuck";
        TADeviceOpener::setOpenFunction([file = std::string(marker), stuck](double mixerRate) {
            if (stuck) std::promise<void>().get_future().wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::ofstream(file) << "ended\n";
            return TADeviceOpener::openDefaultDevice(mixerRate);
        });
        static auto opener = TADeviceOpener::start(44100);
        std::exit(0);
    }
    for (const std::string opening : {"soon", "stuck"}) {
        tern::test::TempFolder folder;
        EXPECT_EQ(tern::test::runCurrentTestInChild({{"ALSOFT_DRIVERS", "null"},
                                                     {"TERN_TEST_OPENING", opening},
                                                     {"TERN_TEST_OPENING_ENDED", folder.file("ended")}}),
                  0)
            << opening;
        EXPECT_EQ(std::ifstream(folder.file("ended")).good(), opening == "soon") << opening;
    }
}

// Without a sound device the engine's line is the only one: the sound libraries' own (ALSA's error
// reports and OpenAL Soft's log) are quieted. ALSA is pointed at a card no machine has.
TEST(TASoundEngineDevice, WithoutADeviceOnlyTheEnginesLineIsWritten) {
    if (const char* output = getenv("TERN_TEST_OUTPUT_FILE")) {
        // Both streams into the file: the log writes to one, the libraries to the other.
        std::fflush(stdout);
        std::fflush(stderr);
        const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
        const int file = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        dup2(file, STDOUT_FILENO);
        dup2(file, STDERR_FILENO);
        auto* engine = new TASoundEngine();
        engine->init();
        const bool opened = engine->waitForDevice();
        engine->release();
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut, STDOUT_FILENO);
        dup2(savedErr, STDERR_FILENO);
        for (int fd : {file, savedOut, savedErr}) close(fd);
        EXPECT_FALSE(opened);
        return;
    }
    tern::test::TempFolder folder;
    std::ofstream(folder.file("alsa.conf")) << "pcm.!default { type hw card nosuchcard }\n";
    ASSERT_EQ(tern::test::runCurrentTestInChild({{"ALSOFT_DRIVERS", "alsa"},
                                                 {"ALSOFT_LOGLEVEL", ""},
                                                 {"ALSA_CONFIG_PATH", folder.file("alsa.conf")},
                                                 {"TERN_TEST_OUTPUT_FILE", folder.file("output.txt")}}),
              0);
    std::ifstream in(folder.file("output.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{"tern: audio: no sound device could be opened; sound stays off"});
}

namespace {

// OpenAL Soft's loopback device, which mixes only when its owner renders: there a stopped track's
// fade never ends by itself, as on a device that no longer plays.
TADeviceOpener::Contexts openLoopbackDevice(double) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device) return {};
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, 22050, 0};
    TADeviceOpener::Contexts contexts;
    contexts.effects = alcCreateContext(device, attributes);
    if (contexts.effects) contexts.music = alcCreateContext(device, attributes);
    return contexts;
}

}  // namespace

// The engine closing its device first ends the music that plays in it: a track still fading (its
// owner's, or one let go of for its fade) and one still playing. Before, their threads went on
// calling OpenAL in the destroyed contexts, a fade every 4 ms for good.
TEST(TASoundEngineDevice, ClosingTheDeviceEndsTheMusicFadingOrPlayingInIt) {
    tern::test::TempFolder folder;
    const std::string music = folder.file("music.wav");
    ASSERT_TRUE(tern::test::writeTone(music, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2.0));
    TADeviceOpener::setOpenFunction(&openLoopbackDevice);
    auto* engine = new TASoundEngine();
    engine->init();
    const bool opened = engine->waitForDevice();
    TADeviceOpener::setOpenFunction(nullptr);
    ASSERT_TRUE(opened) << "OpenAL Soft's loopback device";
    const size_t before = TAStreamedSound::runningStreams();
    std::unique_ptr<TAStreamedSound> fading = TAStreamedSound::openFile(music, engine->musicContext());
    std::unique_ptr<TAStreamedSound> letGo = TAStreamedSound::openFile(music, engine->musicContext());
    std::unique_ptr<TAStreamedSound> playing = TAStreamedSound::openFile(music, engine->musicContext());
    for (TAStreamedSound* sound : {fading.get(), letGo.get(), playing.get()}) {
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->play());
    }
    ASSERT_TRUE(fading->stop());
    ASSERT_TRUE(letGo->stop());
    ASSERT_TRUE(fading->isFading());
    TAStreamedSound::releaseAfterFade(std::move(letGo));
    ASSERT_EQ(TAStreamedSound::runningStreams(), before + 3);

    engine->release();
    EXPECT_EQ(TAStreamedSound::runningStreams(), before);
    EXPECT_FALSE(fading->isFading());
    EXPECT_FALSE(playing->isPlaying());
    // Silent from then on: there is no device to play in.
    EXPECT_FALSE(playing->play());
    playing->setVolume(0.5f);
    EXPECT_FLOAT_EQ(playing->volume(), 0.5f);
}

// What the engine is told before its device answers holds once it does: a disabled engine plays
// nothing, an enabled one plays.
TEST(TASoundEngineDevice, EnablingSetBeforeTheDeviceAnswersHoldsOnceItDoes) {
    const std::vector<int16_t> tone = tern::test::toneSamples(1, 22050, 1.0);
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        std::promise<void> answer;
        std::shared_future<void> answered = answer.get_future().share();
        TADeviceOpener::setOpenFunction([answered](double rate) {
            answered.wait();
            return TADeviceOpener::openDefaultDevice(rate);
        });
        auto* engine = new TASoundEngine();
        engine->init();
        ASSERT_FALSE(engine->functioning());
        engine->setEnabled(enabled);
        answer.set_value();
        const bool opened = engine->waitForDevice();
        TADeviceOpener::setOpenFunction(nullptr);
        ASSERT_TRUE(opened) << "the null device should open";
        EXPECT_EQ(engine->enabled(), enabled);
        ASSERT_TRUE(
            engine->loadBufferFromData(kLong, tone.data(), AL_FORMAT_MONO16, static_cast<int>(tone.size() * 2), 22050));
        const uint32_t played = engine->playSound(kLong, 0, 1.0f, 0.0f, 1.0f, false);
        EXPECT_EQ(played == TASoundEngine::kRefusedId, !enabled);
        engine->release();
    }
}
