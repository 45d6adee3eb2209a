/*
 * Keeps one streaming player and the settings that must outlive it. Volume, mute, loop count and
 * the wish to play are stored here, and load hands volume and loops to each player it makes, so a
 * channel can be set up before any file is there. The flags paused_, enabled_ and mute_ decide
 * whether rewind may start sound, while playAsked_ lets reloadIfSilent carry out a play that found
 * no device. Player callbacks come back here as the player's delegate and go on to the channel's
 * own delegate.
 */
#include "tern/audio/TALongAudioSource.h"

#include "tern/audio/TAAudioData.h"
#include "tern/audio/TAAudioManager.h"

TALongAudioSource::~TALongAudioSource() {
    if (audioSourcePlayer_) {
        audioSourcePlayer_->setDelegate(nullptr);
        audioSourcePlayer_->release();
    }
}

bool TALongAudioSource::init() {
    volume_ = 1.0f;
    numberOfLoops_ = 0;
    mute_ = false;
    enabled_ = true;
    state = 0;
    return true;
}

void TALongAudioSource::load(const std::string& filePath) {
    loading_ = true;
    // A player without a sound (the device was not open yet) is made again.
    if (state == 1 && filePath == audioSourceFilePath_ && audioSourcePlayer_ && audioSourcePlayer_->hasSound()) {
        // The same file again: back to its start, and only on where it was playing.
        const bool wasPlaying = isPlaying();
        // pause sets paused_, so the rewind after it only moves the position; without it rewind
        // would start the player by itself. play clears the flag again.
        pause();
        rewind();
        if (wasPlaying && enabled_ && !mute_) play();
    } else {
        if (state == 1 && audioSourcePlayer_) {
            // The delegate is cleared first so that the old player cannot call back into this
            // channel if something else still holds it.
            audioSourcePlayer_->setDelegate(nullptr);
            audioSourcePlayer_->release();
            audioSourcePlayer_ = nullptr;
        }
        audioSourceFilePath_ = filePath;
        const std::string fullPath = TAUtilities::fullPathFromRelativePath(filePath);
        audioSourcePlayer_ = new TNAudioPlayer();
        audioSourcePlayer_->initWithContentsOfURL(fullPath);
        audioSourcePlayer_->prepareToPlay();
        audioSourcePlayer_->setDelegate(this);
        if (delegate_) delegate_->taAudioSourceFileDidChange(this);
    }
    audioSourcePlayer_->setVolume(mute_ ? 0.0f : volume_);
    audioSourcePlayer_->setNumberOfLoops(numberOfLoops_);
    state = 1;
    loading_ = false;
}

void TALongAudioSource::reloadIfSilent() {
    if (loading_ || state != 1 || (audioSourcePlayer_ && audioSourcePlayer_->hasSound())) return;
    const bool playing = playAsked_;
    load(audioSourceFilePath_);
    if (playing && !mute_) play();
}

bool TALongAudioSource::play() {
    if (!enabled_) return false;
    // The wish is noted before the player is tried, so reloadIfSilent can honour it later even
    // when this call makes no sound.
    playAsked_ = true;
    if (!audioSourcePlayer_) return false;
    systemPaused = false;
    paused_ = false;
    return audioSourcePlayer_->play();
}

bool TALongAudioSource::stop() {
    paused_ = false;
    playAsked_ = false;
    return audioSourcePlayer_ && audioSourcePlayer_->stop();
}

bool TALongAudioSource::pause() {
    paused_ = true;
    playAsked_ = false;
    return audioSourcePlayer_ && audioSourcePlayer_->pause();
}

bool TALongAudioSource::rewind() {
    if (!audioSourcePlayer_) return false;
    audioSourcePlayer_->setCurrentTime(0.0);
    if (paused_ || !enabled_ || mute_) return true;
    return audioSourcePlayer_->isPlaying() || audioSourcePlayer_->play();
}

bool TALongAudioSource::resume() {
    paused_ = false;
    return audioSourcePlayer_ && audioSourcePlayer_->resume();
}

bool TALongAudioSource::isPlaying() const {
    return state == 1 && audioSourcePlayer_ && audioSourcePlayer_->isPlaying();
}

void TALongAudioSource::setVolume(float newVolume) {
    volume_ = newVolume;
    if (state == 1 && !mute_ && audioSourcePlayer_) audioSourcePlayer_->setVolume(newVolume);
}

// Only the player's volume changes and volume_ is kept. Muted at 0.8 and then set to 0.5, the
// channel stays silent, and unmuting gives the player 0.5.
void TALongAudioSource::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    if (audioSourcePlayer_) audioSourcePlayer_->setVolume(muteValue ? 0.0f : volume_);
    mute_ = muteValue;
}

void TALongAudioSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    // Set before rewind, which must see the channel disabled. Enabling again starts nothing.
    enabled_ = enabledValue;
    if (!enabledValue) {
        pause();
        rewind();
    }
}

void TALongAudioSource::setNumberOfLoops(int64_t loops) {
    if (audioSourcePlayer_) audioSourcePlayer_->setNumberOfLoops(loops);
    numberOfLoops_ = loops;
}

void TALongAudioSource::audioPlayerDidFinishPlaying(TNAudioPlayer*, bool) {
    if (delegate_) delegate_->taAudioSourceDidFinishPlaying(this);
}

void TALongAudioSource::audioPlayerBeginInterruption(TNAudioPlayer*) {}

void TALongAudioSource::audioPlayerEndInterruption(TNAudioPlayer*) {
    if (backgroundMusic_) {
        // Background music goes on only if the manager still wants it; with no manager it simply
        // plays.
        TAAudioManager* manager = TAAudioManager::existingManager();
        if (manager && !manager->willPlayBackgroundMusic()) return;
    }
    if (audioSourcePlayer_) audioSourcePlayer_->play();
}
