#pragma once
// The game's one entry point for sound, by sound identifier: a one-shot effect with a randomly
// drawn variant, the one looping effect (the rolling tank), or the background music, each at its
// row's gain. The looping effect and the music stay in a running list until stopped, and a request
// for a sound in that list is ignored. One moment makes one sound: a one-shot asked for again within
// kOnceWithinMs of its last play is not played again (several parts of the game may report the same
// kick). Identifiers come from peers too: one without a row logs once and plays nothing. Time is the
// engine's frame clock. Main thread only.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "game/sound/SoundTable.h"
#include "tern/base/Ref.h"

class SoundOutput;

class SoundModel : public tern::Ref {
public:
    // Created on the first call, on SoundOutput::defaultOutput(); never destroyed.
    static SoundModel* sharedInstance();

    // The effects volume (under every effect's own gain) and the music channel's volume before a
    // track's own gain. The music plays in a context of its own: the effects volume leaves it alone.
    static constexpr float kEffectsVolume = kSoundEffectsVolume;
    static constexpr float kMusicVolume = kSoundMusicVolume;
    static constexpr int64_t kOnceWithinMs = 50;
    // A menu chime started this recently is left to finish by stopAll: it was pressed to change the
    // screen whose arrival stops every sound.
    static constexpr int64_t kChimeMs = 500;

    // Sets both volumes and preloads every effect and the three music tracks.
    explicit SoundModel(SoundOutput* output);
    ~SoundModel() override;

    void playSound(SoundID id);
    // Stops a running loop or music track and forgets it; anything else touches no source.
    void stopSound(SoundID id);
    // Every loop, the music and every effect still sounding but a menu chime that has just started.
    void stopAll();
    // Plays the sound after the delay through an action on the running scene (so a scene that
    // leaves the stage takes the sound with it). Without a running scene: one log line, no sound.
    // The model must outlive the delay (the shared one does).
    void playSoundWithDelay(SoundID id, float delaySeconds);

    // The file a draw r in [0, 1] picks among count variants: count x r truncated, at most the last.
    static size_t variantIndex(size_t count, float r);

    struct SoundData {
        SoundID id;
        uint32_t handle;  // the loop's source; 0 for music
    };
    const std::vector<SoundData>& getRunningSounds() const { return _running; }

private:
    struct Started {
        SoundID id;
        int64_t atUs;
    };
    static int64_t nowUs();
    static bool isChime(SoundID id);
    // Whether the one-shot played less than kOnceWithinMs ago; notes this play when not.
    bool playedJustNow(SoundID id, int64_t now);

    SoundOutput* _output;
    SoundTable _table;
    std::vector<SoundData> _running;
    std::set<int> _loggedUnknownIds;
    std::map<SoundID, int64_t> _lastPlayUs;
    std::map<uint32_t, Started> _oneShots;  // by source: the one-shot started on it last
};
