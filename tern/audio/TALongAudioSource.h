#pragma once
// A long-sound channel: one streamed file at a time on its own player. Channel 0 of the audio
// manager carries the background music. Main thread only.
#include <cstdint>
#include <string>

#include "tern/audio/AudioProtocols.h"
#include "tern/audio/TNAudioPlayer.h"
#include "tern/base/Ref.h"

class TALongAudioSource;

// Both operations are optional: the defaults do nothing.
class TALongAudioSourceDelegate {
public:
    virtual ~TALongAudioSourceDelegate() = default;
    virtual void taAudioSourceDidFinishPlaying(TALongAudioSource* /*source*/) {}
    virtual void taAudioSourceFileDidChange(TALongAudioSource* /*source*/) {}
};

class TALongAudioSource : public tern::Ref, public TAAudioInterruptProtocol, public AVAudioPlayerDelegate {
public:
    ~TALongAudioSource() override;
    bool init();

    // Loads the file; loading the file already loaded keeps its player and goes back to its start,
    // playing on when it was playing. Applies the stored volume (0 while muted) and loop count.
    void load(const std::string& filePath);
    // A loaded file whose player has no sound (no device was open) is loaded again, and played if it
    // was asked to play and was not stopped or paused since: for a device that answered late.
    void reloadIfSilent();
    // Only while enabled.
    bool play();
    bool stop();
    bool pause();
    // Back to the start. Playback starts (or restarts) from there only while the channel is enabled,
    // not muted and not paused: a paused, disabled or muted channel just moves its position.
    bool rewind();
    bool resume();
    bool isPlaying() const;
    void setVolume(float newVolume);
    float volume() const { return volume_; }
    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    // Disabling pauses and goes back to the start.
    void setEnabled(bool enabledValue) override;
    int64_t numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int64_t loops);

    void audioPlayerDidFinishPlaying(TNAudioPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(TNAudioPlayer* player) override;
    void audioPlayerEndInterruption(TNAudioPlayer* player) override;

    TNAudioPlayer* audioSourcePlayer() const { return audioSourcePlayer_; }
    const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }
    // Not owned.
    TALongAudioSourceDelegate* delegate() const { return delegate_; }
    void setDelegate(TALongAudioSourceDelegate* delegate) { delegate_ = delegate; }
    bool backgroundMusic() const { return backgroundMusic_; }
    void setBackgroundMusic(bool isBackgroundMusic) { backgroundMusic_ = isBackgroundMusic; }
    bool paused() const { return paused_; }

private:
    friend class TAAudioManager;

    TNAudioPlayer* audioSourcePlayer_ = nullptr;  // owned
    std::string audioSourceFilePath_;
    int64_t numberOfLoops_ = 0;
    float volume_ = 1.0f;
    TALongAudioSourceDelegate* delegate_ = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
    bool backgroundMusic_ = false;
    bool paused_ = false;
    bool playAsked_ = false;  // play since the last stop or pause
    bool loading_ = false;    // inside load: a late device's reload waits for it to end
    bool systemPaused = false;
    double systemPauseLocation = 0.0;
    int state = 0;  // 1 once a file is loaded
};
