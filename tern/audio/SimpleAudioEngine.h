#pragma once
// The game's way to sound: one background-music track at a time and any number of short effects,
// each addressed by the id that starting it returns (an OpenAL source name, or 0xFEEDFAC when no
// source could be taken, or 0xFEEDBAB when the effect was refused or its file failed to load). An id
// names a source, not a sound: once the source is taken for another effect, the old id addresses
// the new one. File names are looked up through tern::FileUtils. Main thread only.
#include <cstdint>

namespace TernAudio {

class SimpleAudioEngine {
public:
    // The one facade, created on the first call.
    static SimpleAudioEngine* getInstance();
    // Deletes the facade and ends the engine behind it (device, buffers, music).
    static void end();

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    // The flag is ignored.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to [0, 1]; not a number becomes 1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    // Clamped to [0, 1]; not a number becomes 1.
    virtual void setEffectsVolume(float volume);
    virtual uint32_t playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f);
    virtual void pauseEffect(uint32_t soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(uint32_t soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(uint32_t soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);
    virtual ~SimpleAudioEngine();

protected:
    SimpleAudioEngine() = default;
};

}  // namespace TernAudio
