// Background music on the manager's channel 0, streamed to OpenAL Soft's null device.
#include "tern/audio/TAAudioManager.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <functional>
#include <thread>

#include "audio/AudioTestSupport.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

using tern::test::TempFolder;

namespace {

class TAAudioManagerTest : public testing::Test {
protected:
    void SetUp() override {
        tern::Director::getInstance();  // its scheduler carries the end-of-music notice
        manager = TAAudioManager::sharedManager();
        // Without this the first play could come before the device has opened and would not start
        // at once.
        ASSERT_TRUE(manager->soundEngine()->waitForDevice());
        music = manager->backgroundMusic();
        ASSERT_TRUE(writeMusic("long.wav", 10.0));
        ASSERT_TRUE(writeMusic("short.wav", 0.05));
    }
    void TearDown() override { TAAudioManager::end(); }

    bool writeMusic(const std::string& name, double seconds) {
        return tern::test::writeTone(folder.file(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, seconds);
    }
    // Runs main-thread frames until the condition holds; the stream thread plays in real time.
    bool frameUntil(const std::function<bool()>& condition) {
        // At most 2000 waits of 5 ms, about 10 s. The condition is asked once more at the end, so
        // one that counts as it goes, like the wrap counter below, must stay true once it has
        // become true.
        for (int i = 0; i < 2000 && !condition(); ++i) {
            tern::Director::getInstance()->getScheduler()->update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }
    double position() { return music->audioSourcePlayer()->currentTime(); }
    // Plays the long file until it has clearly left its start.
    void playIntoTheMiddle() {
        manager->playBackgroundMusic(folder.file("long.wav"), true);
        // 0.1 s is the line the tests draw between the start and the middle of the file, so what
        // follows begins past it.
        ASSERT_TRUE(frameUntil([&] { return position() > 0.1; }));
    }

    TempFolder folder;
    TAAudioManager* manager = nullptr;
    TALongAudioSource* music = nullptr;
};

}  // namespace

TEST_F(TAAudioManagerTest, MusicThatDoesNotLoopEndsAndTellsTheListener) {
    int finished = 0;
    // The notice arrives through the director's scheduler, so the count changes inside
    // frameUntil() on this thread and a plain int will do.
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager->playBackgroundMusic(folder.file("short.wav"), false);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_TRUE(frameUntil([&] { return finished == 1; }));
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, LoopingMusicPlaysOnPastItsEnd) {
    int finished = 0;
    manager->setBackgroundMusicCompletionListener([&] { ++finished; });
    manager->playBackgroundMusic(folder.file("short.wav"), true);
    // Wait for the position to wrap around the 50 ms file a few times.
    double last = 0.0;
    int wraps = 0;
    ASSERT_TRUE(frameUntil([&] {
        const double now = position();
        // A position lower than the last one means the file started over, for example 0.01 after
        // 0.04. The steps of 5 ms are short beside the 50 ms file, and a missed wrap merely makes
        // the wait longer.
        if (now < last) ++wraps;
        last = now;
        return wraps >= 3;
    }));
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_EQ(finished, 0);
    manager->stopBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, PlayingTheLoadedFileAgainRestartsItFromTheStart) {
    playIntoTheMiddle();
    // Taken past 0.1 s, so a restart shows as a smaller position even though the stream thread has
    // played a little since.
    const double before = position();
    manager->playBackgroundMusic(folder.file("long.wav"), true);
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_LT(position(), before);
}

TEST_F(TAAudioManagerTest, TransportFollowsTheChannelState) {
    struct Case {
        const char* what;
        std::function<void()> act;  // applied to music playing in the middle of the file
        bool playing;
        bool atStart;
    };
    const Case cases[] = {
        {"resume after stop does nothing",
         [&] {
             manager->stopBackgroundMusic();
             manager->resumeBackgroundMusic();
         },
         false, true},
        {"resume after pause goes on",
         [&] {
             manager->pauseBackgroundMusic();
             manager->resumeBackgroundMusic();
         },
         true, false},
        {"rewind of stopped music starts it",
         [&] {
             manager->stopBackgroundMusic();
             manager->rewindBackgroundMusic();
         },
         true, true},
        {"rewind of paused music only moves it back",
         [&] {
             // Compare the rewind of stopped music above, which starts it: a paused channel is
             // moved to the start and stays paused.
             manager->pauseBackgroundMusic();
             manager->rewindBackgroundMusic();
         },
         false, true},
        {"disabling pauses it at its start", [&] { manager->setEnabled(false); }, false, true},
        {"disabling stopped music does not start it",
         [&] {
             manager->stopBackgroundMusic();
             manager->setEnabled(false);
         },
         false, true},
        {"rewind of stopped music while muted does not start it",
         [&] {
             manager->stopBackgroundMusic();
             manager->setMute(true);
             // The same calls without the mute start the music, so it is the mute that holds it
             // back here.
             manager->rewindBackgroundMusic();
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        playIntoTheMiddle();
        c.act();
        EXPECT_EQ(manager->isBackgroundMusicPlaying(), c.playing);
        if (c.atStart)
            EXPECT_LT(position(), 0.1);
        else
            EXPECT_GT(position(), 0.1);
        // The cases share one manager, so both switches go back before the next one, whose music
        // would not play while muted. The stop comes last, in case turning them back set something
        // going.
        manager->setEnabled(true);
        manager->setMute(false);
        manager->stopBackgroundMusic();
    }
}

TEST_F(TAAudioManagerTest, PausedMusicResumesFromTheStartAfterARewind) {
    playIntoTheMiddle();
    manager->pauseBackgroundMusic();
    manager->rewindBackgroundMusic();
    // Resuming goes on from where the channel stands now, which the rewind moved to the start, not
    // from where it was paused.
    manager->resumeBackgroundMusic();
    EXPECT_TRUE(manager->isBackgroundMusicPlaying());
    EXPECT_LT(position(), 0.1);
}

TEST_F(TAAudioManagerTest, VolumeSetBeforeAnyLoadIsAppliedByTheFirst) {
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    music->setVolume(0.3f);
    manager->preloadBackgroundMusic(folder.file("long.wav"));
    // No file was loaded when the volume was set, so the channel has to keep the value and pass it
    // on when the first one is.
    EXPECT_FLOAT_EQ(music->audioSourcePlayer()->volume(), 0.3f);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, MutedManagerPlaysNothingAndUnmutingStartsNothing) {
    manager->setMute(true);
    manager->playBackgroundMusic(folder.file("long.wav"), true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->setMute(false);
    // A play asked for while muted is dropped, not put off until the mute is lifted.
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(music->audioSourcePlayer()->volume(), 1.0f);
}

TEST_F(TAAudioManagerTest, AFileThatCannotBeDecodedGivesSilence) {
    manager->playBackgroundMusic(folder.file("missing.wav"), true);
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
    manager->pauseBackgroundMusic();
    manager->resumeBackgroundMusic();
    // Rewinding stopped music normally starts it; with no decoded file there is nothing to start.
    manager->rewindBackgroundMusic();
    EXPECT_FALSE(manager->isBackgroundMusicPlaying());
}
