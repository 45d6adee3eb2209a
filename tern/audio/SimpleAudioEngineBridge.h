#pragma once
// The engine bridge behind the facade: joins the audio manager (music), its effect engine and the
// buffer cache. Paths arrive resolved. Main thread only; sharedEngine is locked.
#include <cstdint>

#include "tern/audio/AudioProtocols.h"
#include "tern/base/Ref.h"

class TASoundSource;

class SimpleAudioEngine : public tern::Ref, public TAAudioInterruptProtocol {
public:
    // Creates and initialises the bridge, and with it the audio manager, on the first call.
    static SimpleAudioEngine* sharedEngine();
    // Ends the audio manager, releases the buffer cache and the bridge.
    static void end();

    ~SimpleAudioEngine() override;

    void preloadBackgroundMusic(const char* filePath);
    void playBackgroundMusic(const char* filePath, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);
    uint32_t playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void pauseEffect(uint32_t soundId);
    void pauseAllEffects();
    void resumeEffect(uint32_t soundId);
    void resumeAllEffects();
    void stopEffect(uint32_t soundId);
    void stopAllEffects();
    void preloadEffect(const char* filePath);
    void unloadEffect(const char* filePath);
    // Autoreleased source of the file's buffer, or null.
    TASoundSource* soundSourceForFile(const char* filePath);

    bool mute() const override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabledValue) override;

private:
    SimpleAudioEngine() = default;
    bool init();

    bool mute_ = false;
    bool enabled_ = true;
};
