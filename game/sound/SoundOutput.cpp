/*
 * Chooses at compile time where sound goes. If the engine's audio header can be included, calls
 * are forwarded to its SimpleAudioEngine; otherwise they end in an output that does nothing.
 * Callers get either one through defaultOutput and the SoundOutput interface, so they need no
 * build checks of their own.
 */
#include "game/sound/SoundOutput.h"

#include "game/base/GameLog.h"

#if __has_include("tern/audio/SimpleAudioEngine.h")
#include "tern/audio/SimpleAudioEngine.h"
// Both the adapter class and the choice in defaultOutput depend on this macro, so they have to
// test the same name.
#define GAME_SOUND_HAS_FACADE 1
#endif

namespace {

#ifdef GAME_SOUND_HAS_FACADE
class FacadeOutput : public SoundOutput {
public:
    void setEffectsVolume(float volume) override { engine()->setEffectsVolume(volume); }
    void setBackgroundMusicVolume(float volume) override { engine()->setBackgroundMusicVolume(volume); }
    void preloadEffect(const char* path) override { engine()->preloadEffect(path); }
    void preloadBackgroundMusic(const char* path) override { engine()->preloadBackgroundMusic(path); }
    void playBackgroundMusic(const char* path, bool loop) override { engine()->playBackgroundMusic(path, loop); }
    void stopBackgroundMusic(bool releaseData) override { engine()->stopBackgroundMusic(releaseData); }
    uint32_t playEffect(const char* path, bool loop, float pitch, float pan, float gain) override {
        return engine()->playEffect(path, loop, pitch, pan, gain);
    }
    void stopEffect(uint32_t handle) override { engine()->stopEffect(handle); }
    void stopAllEffects() override { engine()->stopAllEffects(); }

private:
    // Looked up on each call, so the adapter holds no engine pointer and no state.
    static TernAudio::SimpleAudioEngine* engine() { return TernAudio::SimpleAudioEngine::getInstance(); }
};
#endif

// Plays nothing: every effect is refused as if effects were off.
class SilentOutput : public SoundOutput {
public:
    SilentOutput() { gameLog("SoundOutput: the engine has no audio; the game stays silent"); }
    void setEffectsVolume(float) override {}
    void setBackgroundMusicVolume(float) override {}
    void preloadEffect(const char*) override {}
    void preloadBackgroundMusic(const char*) override {}
    void playBackgroundMusic(const char*, bool) override {}
    void stopBackgroundMusic(bool) override {}
    // SoundModel reads this code as a failed start: it notes no one-shot, but still lists a loop
    // as running.
    uint32_t playEffect(const char*, bool, float, float, float) override { return kNoBuffer; }
    void stopEffect(uint32_t) override {}
    void stopAllEffects() override {}
};

}  // namespace

SoundOutput* SoundOutput::defaultOutput() {
#ifdef GAME_SOUND_HAS_FACADE
    static FacadeOutput output;
#else
    // Constructed on the first call, so the notice in the constructor is logged once.
    static SilentOutput output;
#endif
    return &output;
}
