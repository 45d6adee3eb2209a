#pragma once
// What the sound model needs of the engine's audio facade: effects on sources, one music channel.
// The facade adapter is used when the engine's audio is built in; otherwise a silent output that
// plays nothing. Tests hand the model a recording output. Main thread only.
#include <cstdint>

class SoundOutput {
public:
    // The facade's failure handles: no buffer or effects off, and no free source.
    static constexpr uint32_t kNoBuffer = 0xFEEDBAB;
    static constexpr uint32_t kNoSource = 0xFEEDFAC;

    virtual ~SoundOutput() = default;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual void preloadEffect(const char* path) = 0;
    virtual void preloadBackgroundMusic(const char* path) = 0;
    virtual void playBackgroundMusic(const char* path, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    // The id of the playing source, or kNoBuffer / kNoSource.
    virtual uint32_t playEffect(const char* path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(uint32_t handle) = 0;
    virtual void stopAllEffects() = 0;

    // The engine's facade when it is built in, else a silent output. Lives for the process.
    static SoundOutput* defaultOutput();
};
