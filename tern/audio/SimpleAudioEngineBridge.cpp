/*
 * Joins music, effects and the buffer cache behind one shared object. Music calls go to the audio
 * manager; effect calls first turn a path into a buffer number through the cache and then play
 * that buffer on the manager's sound engine. The three collaborators are file-level pointers that
 * init() fills and end() or the destructor clears, so the forwarding methods may run only between
 * sharedEngine() and end().
 */
#include "tern/audio/SimpleAudioEngineBridge.h"

#include <mutex>

#include "tern/audio/TAAudioManager.h"
#include "tern/audio/TABufferManager.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/base/Macros.h"

namespace {

// Held while the bridge is created or ended; the forwarding methods read the pointers below
// without it.
std::mutex s_bridgeLock;
SimpleAudioEngine* s_bridge = nullptr;
TAAudioManager* s_manager = nullptr;         // the manager's own singleton; not owned here
TASoundEngine* s_soundEngine = nullptr;      // the manager's engine; not owned here
TABufferManager* s_bufferManager = nullptr;  // owned

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    std::lock_guard<std::mutex> lock(s_bridgeLock);
    if (!s_bridge) {
        auto* engine = new SimpleAudioEngine();
        // init() asserts that s_bridge is still null, so the pointer is set only afterwards. A
        // failed allocation also leaves it null.
        engine->init();
        s_bridge = engine;
    }
    return s_bridge;
}

// The manager is torn down by its own end(), so its pointer is merely cleared here, while the
// cache and the bridge were created in this file and are released.
void SimpleAudioEngine::end() {
    std::lock_guard<std::mutex> lock(s_bridgeLock);
    s_manager = nullptr;
    TAAudioManager::end();
    TN_SAFE_RELEASE_NULL(s_bufferManager);
    TN_SAFE_RELEASE_NULL(s_bridge);
}

// The order matters: the sound engine comes from the manager, and the buffer cache is tied to that
// engine.
bool SimpleAudioEngine::init() {
    TN_ASSERT(s_bridge == nullptr, "Attempted to allocate a second instance of a singleton.");
    s_manager = TAAudioManager::sharedManager();
    s_soundEngine = s_manager->soundEngine();
    s_bufferManager = new TABufferManager();
    s_bufferManager->initWithEngine(s_soundEngine);
    mute_ = false;
    enabled_ = true;
    return true;
}

// Releases nothing: the cache, the one owned object, has its reference dropped in end().
SimpleAudioEngine::~SimpleAudioEngine() {
    s_manager = nullptr;
    s_soundEngine = nullptr;
    s_bufferManager = nullptr;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) { s_manager->preloadBackgroundMusic(filePath); }

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    s_manager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic() { s_manager->stopBackgroundMusic(); }
void SimpleAudioEngine::pauseBackgroundMusic() { s_manager->pauseBackgroundMusic(); }
void SimpleAudioEngine::resumeBackgroundMusic() { s_manager->resumeBackgroundMusic(); }
void SimpleAudioEngine::rewindBackgroundMusic() { s_manager->rewindBackgroundMusic(); }
bool SimpleAudioEngine::willPlayBackgroundMusic() { return s_manager->willPlayBackgroundMusic(); }
bool SimpleAudioEngine::isBackgroundMusicPlaying() { return s_manager->isBackgroundMusicPlaying(); }
float SimpleAudioEngine::backgroundMusicVolume() { return s_manager->backgroundMusic()->volume(); }
void SimpleAudioEngine::setBackgroundMusicVolume(float volume) { s_manager->backgroundMusic()->setVolume(volume); }
float SimpleAudioEngine::effectsVolume() { return s_soundEngine->masterGain(); }
void SimpleAudioEngine::setEffectsVolume(float volume) { s_soundEngine->setMasterGain(volume); }

// The buffer number -1 means the file gave no buffer, and the refusal id is returned without
// asking the engine for a source. Note that loop moves from second place here to last in
// playSound. preloadEffect makes the same lookup and drops the number.
uint32_t SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan, float gain) {
    const int buffer = s_bufferManager->bufferForFile(filePath, true);
    if (buffer == -1) return TASoundEngine::kRefusedId;
    return s_soundEngine->playSound(buffer, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::pauseEffect(uint32_t soundId) { s_soundEngine->pauseSound(soundId); }
void SimpleAudioEngine::pauseAllEffects() { s_soundEngine->pauseAllSounds(); }
void SimpleAudioEngine::resumeEffect(uint32_t soundId) { s_soundEngine->resumeSound(soundId); }
void SimpleAudioEngine::resumeAllEffects() { s_soundEngine->resumeAllSounds(); }
void SimpleAudioEngine::stopEffect(uint32_t soundId) { s_soundEngine->stopSound(soundId); }
void SimpleAudioEngine::stopAllEffects() { s_soundEngine->stopAllSounds(); }
void SimpleAudioEngine::preloadEffect(const char* filePath) { s_bufferManager->bufferForFile(filePath, true); }
void SimpleAudioEngine::unloadEffect(const char* filePath) { s_bufferManager->releaseBufferForFile(filePath); }

TASoundSource* SimpleAudioEngine::soundSourceForFile(const char* filePath) {
    const int buffer = s_bufferManager->bufferForFile(filePath, true);
    if (buffer == -1) return nullptr;
    return s_soundEngine->soundSourceForSound(buffer, 0);
}

// Compares with the last value set through this bridge, not with the manager's own state. As mute_
// starts false, setMute(false) on a new bridge never reaches the manager.
void SimpleAudioEngine::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    mute_ = muteValue;
    s_manager->setMute(muteValue);
}

void SimpleAudioEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    s_manager->setEnabled(enabledValue);
}
