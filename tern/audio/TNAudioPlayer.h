#pragma once
// A general audio player over one streamed sound. Created from a file or from bytes; a source that
// cannot be decoded (or no sound device) leaves a player without a sound, whose every request does
// nothing and answers false, zero or null. Main thread; the delegate is told on the main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "tern/base/Data.h"
#include "tern/base/Ref.h"

class TNAudioPlayer;
class TAStreamedSound;

// Every operation is optional: the defaults do nothing.
class AVAudioPlayerDelegate {
public:
    virtual ~AVAudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(TNAudioPlayer* /*player*/, bool /*successfully*/) {}
    virtual void audioPlayerDecodeErrorDidOccur(TNAudioPlayer* /*player*/, const std::string& /*error*/) {}
    virtual void audioPlayerBeginInterruption(TNAudioPlayer* /*player*/) {}
    virtual void audioPlayerEndInterruption(TNAudioPlayer* /*player*/, uint64_t /*flags*/) {}
    virtual void audioPlayerEndInterruption(TNAudioPlayer* /*player*/) {}
};

class TNAudioPlayer : public tern::Ref {
public:
    TNAudioPlayer();
    ~TNAudioPlayer() override;

    // Both always succeed and never write the error; without a sound the player is silent.
    bool initWithContentsOfURL(const std::string& path, std::string* error = nullptr);
    bool initWithData(const tern::Data& data, std::string* error = nullptr);

    // Plays from the current position; a paused player resumes. False while already playing.
    bool play();
    bool resume();
    bool pause();
    bool stop();
    bool isPlaying() const;
    // Whether a sound was made of the file: not when it could not be read, nor while no sound device
    // was open.
    bool hasSound() const { return _player != nullptr; }
    void setVolume(float volume);
    float volume() const;
    // Negative loops forever; anything else plays once.
    void setNumberOfLoops(int64_t loops);
    int64_t numberOfLoops() const;
    void setCurrentTime(double seconds);
    double currentTime() const;
    double duration() const;
    bool prepareToPlay() { return true; }
    bool playAtTime(double) { return true; }
    void setMeteringEnabled(bool) {}
    bool isMeteringEnabled() const { return false; }
    void updateMeters() {}
    float peakPowerForChannel(uint64_t) const { return 0.0f; }
    float averagePowerForChannel(uint64_t) const { return 0.0f; }

    // Not owned.
    AVAudioPlayerDelegate* delegate() const { return _delegate; }
    void setDelegate(AVAudioPlayerDelegate* delegate) { _delegate = delegate; }
    uint64_t numberOfChannels() const { return numberOfChannels_; }
    float pan() const { return pan_; }
    void setPan(float pan) { pan_ = pan; }
    double deviceCurrentTime() const { return deviceCurrentTime_; }
    const std::string& url() const { return url_; }
    const tern::Data& data() const { return data_; }

    // The sound's end: tells the delegate.
    void sound(bool didFinishPlaying);

private:
    void adopt(std::unique_ptr<TAStreamedSound> sound);

    AVAudioPlayerDelegate* _delegate = nullptr;
    uint64_t numberOfChannels_ = 0;
    bool playing_ = false;
    double duration_ = 0.0;
    std::string url_;
    tern::Data data_;
    float pan_ = 0.0f;
    float volume_ = 0.0f;
    double currentTime_ = 0.0;
    double deviceCurrentTime_ = 0.0;
    int64_t numberOfLoops_ = 0;
    bool meteringEnabled_ = false;
    std::unique_ptr<TAStreamedSound> _player;
    // Shared with the finish notices on their way to the main thread; false once the player is gone.
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
};
