// Headless: speeches read from a speech file, started, advanced and stopped.
#include "game/models/SpeechModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/TempFolder.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

using game::test::EventRecorder;
using game::test::TempFolder;

namespace {

// Gives each test a new model read from a speech file in its own temporary folder. The destructor
// body releases the model before the members are destroyed, so the folder and the recorder outlive
// it.
struct SpeechModelTest : testing::Test {
    SpeechModelTest() {
        // One key per case: level 4 has three lines, 5 an empty list, 6 a string where a list
        // belongs, 7 an integer ahead of a string, and -1 a negative level. Level 9 is left out on
        // purpose for the missing-key case.
        folder.write("speeches.xml",
                     "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                     "<key>level_4</key><array><string>one</string><string>two</string><string>three</string></array>"
                     "<key>level_5</key><array/>"
                     "<key>level_6</key><string>not a list</string>"
                     "<key>level_7</key><array><integer>3</integer><string>after</string></array>"
                     "<key>level_-1</key><array><string>below</string><string>zero</string></array>"
                     "</dict></plist>");
        model = new SpeechModel(folder.path() + "speeches.xml");
    }
    ~SpeechModelTest() override { model->release(); }

    TempFolder folder;
    SpeechModel* model = nullptr;
    // Members are initialised before the constructor body runs, so the recorder is already
    // listening when the model is created.
    EventRecorder events{{EventNames::SPEECHMODEL_SPEECH_UPDATE, EventNames::SPEECHMODEL_SPEECH_STOP}};
};

}  // namespace

// An idle model has index -1 and maximum 0. Advancing it is refused, and stopping it posts no stop
// event.
TEST_F(SpeechModelTest, NewModelIsIdle) {
    EXPECT_FALSE(model->hasSpeech());
    EXPECT_EQ(model->getCurrentSpeechText(), "");
    EXPECT_EQ(model->getCurrentSpeechIndex(), -1);
    EXPECT_EQ(model->getCurrentSpeekerUID(), 0);
    EXPECT_EQ(model->getMaxSpeechIndex(), 0);
    EXPECT_FALSE(model->nextSpeech());
    model->stopSpeech();
    EXPECT_TRUE(events.events().empty());
}

// Three updates come from one start and two successful advances. The refused third advance leaves
// the text on "three" and posts nothing, or the count would be 4.
TEST_F(SpeechModelTest, SpeechRunsThroughItsLinesAndStaysOnTheLast) {
    model->startSpeech(300, 4);
    EXPECT_EQ(model->getCurrentSpeechText(), "one");
    EXPECT_TRUE(model->nextSpeech());
    EXPECT_TRUE(model->nextSpeech());
    EXPECT_EQ(model->getCurrentSpeechText(), "three");
    EXPECT_FALSE(model->nextSpeech());
    EXPECT_EQ(model->getCurrentSpeechText(), "three");
    EXPECT_EQ(events.count(EventNames::SPEECHMODEL_SPEECH_UPDATE), 3u);
    EXPECT_EQ(events.payload(EventNames::SPEECHMODEL_SPEECH_UPDATE), 300);
}

// Level -1 is looked up as "level_-1" like any other number, so a negative level must not be taken
// to mean that there is no speech.
TEST_F(SpeechModelTest, ANegativeLevelShowsItsLines) {
    model->startSpeech(2, -1);
    ASSERT_TRUE(model->hasSpeech());
    EXPECT_EQ(model->getCurrentSpeechText(), "below");
    EXPECT_TRUE(model->nextSpeech());
    EXPECT_EQ(model->getCurrentSpeechText(), "zero");
}

// A stop listener can still ask who was speaking: the speaker is 300 during delivery and 0 once
// stopSpeech returns. Clearing it before posting would give the listener 0.
TEST_F(SpeechModelTest, StopNamesTheSpeakerDuringDeliveryThenGoesIdle) {
    int speakerDuringStop = 0;
    auto* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    auto* listener = dispatcher->addCustomEventListener(EventNames::SPEECHMODEL_SPEECH_STOP, [&](tern::EventCustom*) {
        speakerDuringStop = model->getCurrentSpeekerUID();
    });
    model->startSpeech(300, 4);
    model->stopSpeech();
    EXPECT_EQ(speakerDuringStop, 300);
    EXPECT_EQ(events.count(EventNames::SPEECHMODEL_SPEECH_STOP), 1u);
    EXPECT_FALSE(model->hasSpeech());
    EXPECT_EQ(model->getCurrentSpeekerUID(), 0);
    dispatcher->removeEventListener(listener);
}

TEST_F(SpeechModelTest, MissingEmptyOrMalformedListsShowNothing) {
    tern::test::LogCapture log;
    // An empty list, a value that is no list and a missing key all end alike: no speech, no event
    // and one log line each, hence the 3 below.
    for (int level : {5, 6, 9}) {
        model->startSpeech(1, level);
        EXPECT_FALSE(model->hasSpeech()) << level;
        EXPECT_EQ(model->getCurrentSpeechText(), "") << level;
    }
    EXPECT_TRUE(events.events().empty());
    EXPECT_EQ(log.count("no speech for level"), 3);

    // An entry that is no string keeps its place as an empty line, so the integer 3 reads as ""
    // and one advance reaches "after".
    model->startSpeech(1, 7);
    EXPECT_EQ(model->getCurrentSpeechText(), "");
    EXPECT_TRUE(model->nextSpeech());
    EXPECT_EQ(model->getCurrentSpeechText(), "after");

    // A model whose file does not exist can still be created and started; it just has no speech.
    SpeechModel* withoutFile = new SpeechModel(folder.path() + "missing.xml");
    withoutFile->startSpeech(1, 4);
    EXPECT_FALSE(withoutFile->hasSpeech());
    withoutFile->release();
}
