/*
 * Gives the game one facade object that hands each call to the bridge, the class of the same name
 * in the global namespace. File names are resolved to full paths and volumes are brought into
 * range on the way; pitch, pan and gain pass through unchanged. The facade holds no sound state,
 * and each forwarded call asks for the bridge anew, so the first one starts the engine behind it.
 */
#include "tern/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tern/audio/SimpleAudioEngineBridge.h"
#include "tern/platform/FileUtils.h"

namespace {

TernAudio::SimpleAudioEngine* s_facade = nullptr;

// A null name is looked up as an empty one, because a null pointer must not be turned into a
// std::string.
std::string fullPath(const char* filePath) {
    return tern::FileUtils::getInstance()->fullPathForFilename(filePath ? filePath : "");
}

// The NaN test must come first: the comparisons below are false for NaN, so it would fall through
// and be returned. Otherwise -0.2 gives 0, 1.7 and infinity give 1, and 0.4 is kept.
float clampVolume(float volume) {
    if (std::isnan(volume)) return 1.0f;
    if (std::min(volume, 1.0f) <= 0.0f) return 0.0f;
    if (volume >= 1.0f) return 1.0f;
    return volume;
}

::SimpleAudioEngine* bridge() { return ::SimpleAudioEngine::sharedEngine(); }

}  // namespace

namespace TernAudio {

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!s_facade) s_facade = new SimpleAudioEngine();
    return s_facade;
}

// Pointers taken from getInstance() dangle after this; the next getInstance() builds a new facade.
// The bridge is ended even when no facade was ever created.
void SimpleAudioEngine::end() {
    if (s_facade) {
        delete s_facade;
        s_facade = nullptr;
    }
    ::SimpleAudioEngine::end();
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) {
    bridge()->preloadBackgroundMusic(fullPath(filePath).c_str());
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    bridge()->playBackgroundMusic(fullPath(filePath).c_str(), loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool) { bridge()->stopBackgroundMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { bridge()->pauseBackgroundMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { bridge()->resumeBackgroundMusic(); }
void SimpleAudioEngine::rewindBackgroundMusic() { bridge()->rewindBackgroundMusic(); }
bool SimpleAudioEngine::willPlayBackgroundMusic() { return bridge()->willPlayBackgroundMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return bridge()->isBackgroundMusicPlaying(); }
float SimpleAudioEngine::getBackgroundMusicVolume() { return bridge()->backgroundMusicVolume(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    bridge()->setBackgroundMusicVolume(clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume() { return bridge()->effectsVolume(); }

void SimpleAudioEngine::setEffectsVolume(float volume) { bridge()->setEffectsVolume(clampVolume(volume)); }

uint32_t SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan, float gain) {
    return bridge()->playEffect(fullPath(filePath).c_str(), loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(uint32_t soundId) { bridge()->pauseEffect(soundId); }
void SimpleAudioEngine::pauseAllEffects() { bridge()->pauseAllEffects(); }
void SimpleAudioEngine::resumeEffect(uint32_t soundId) { bridge()->resumeEffect(soundId); }
void SimpleAudioEngine::resumeAllEffects() { bridge()->resumeAllEffects(); }
void SimpleAudioEngine::stopEffect(uint32_t soundId) { bridge()->stopEffect(soundId); }
void SimpleAudioEngine::stopAllEffects() { bridge()->stopAllEffects(); }
void SimpleAudioEngine::preloadEffect(const char* filePath) { bridge()->preloadEffect(fullPath(filePath).c_str()); }
void SimpleAudioEngine::unloadEffect(const char* filePath) { bridge()->unloadEffect(fullPath(filePath).c_str()); }

}  // namespace TernAudio
