#pragma once
// The speech texts of the levels, read once from "speeches.xml" (a property list whose keys
// "level_<n>" hold arrays of lines), and the speech that runs: who speaks, in which level's list,
// at which line. Starting, advancing and stopping each post one event with the speaker's element
// UID. Main thread only.
#include <string>

#include "game/base/EventName.h"

#include "tern/base/Ref.h"
#include "tern/base/Value.h"

namespace tern {
class EventDispatcher;
}

class SpeechModel : public tern::Ref {
public:
    // Created, with the speeches of "speeches.xml", by the first call.
    static SpeechModel* sharedInstance();

    // A model with the speeches of that file (through the search paths); a missing or unreadable
    // file gives no speeches.
    explicit SpeechModel(const std::string& file = "speeches.xml");

    // Starts at line 0 and posts the update event. A level whose list is missing, empty or not a
    // list starts nothing (one log line).
    void startSpeech(int speakerUID, int level);
    // The next line and the update event; false when idle or on the last line.
    bool nextSpeech();
    // Ends a running speech and posts the stop event, during which the speaker is still readable.
    void stopSpeech();
    bool hasSpeech() const { return _currentSpeechIndex != -1; }
    // The current line; empty while idle, or when the entry is not text.
    std::string getCurrentSpeechText() const;
    int getCurrentSpeechIndex() const { return _currentSpeechIndex; }
    // The number of lines of the current level's list; 0 without one.
    int getMaxSpeechIndex() const;
    int getCurrentSpeekerUID() const { return _currentSpeaker; }
    tern::EventDispatcher* getEventDispatcher() const;

private:
    const tern::ValueVector* linesOfLevel(int level) const;
    void post(const EventName<int>& name);

    int _currentSpeaker = 0;
    int _currentLevel = -1;
    int _currentSpeechIndex = -1;
    tern::ValueMap _speeches;
};
