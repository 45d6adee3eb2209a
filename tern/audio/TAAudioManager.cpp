/*
 * Creates one shared manager under a lock, builds its effect engine and two channels, and turns
 * mode, mute, resign and interruption events into calls on them. The mode sets
 * willPlayBackgroundMusic_, which playBackgroundMusic, resumeBackgroundMusic and the return from a
 * resign all consult. Events arrive through observers that init and setResignBehavior add and the
 * destructor removes. The class lock covers creation, state and configured mode, not the members
 * of the manager. A call to configure counts only for a manager created after it.
 */
#include "tern/audio/TAAudioManager.h"

#include <AL/alc.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "tern/audio/TANotificationCenter.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"

const char* const AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
const char* const AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
const char* const AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
const char* const AVAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";
const char* const AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
const char* const AVAudioSessionCategoryAudioProcessing = "AVAudioSessionCategoryAudioProcessing";

namespace {

// Recursive because initAsynchronously holds it while calling configure and, when no thread can be
// started, sharedManager.
std::recursive_mutex s_classLock;
TAAudioManager* s_sharedManager = nullptr;
int s_managerState = TAAudioManager::kAMStateUninitialised;
int s_configuredMode = 2;
bool s_configured = false;
std::thread s_initialiser;  // the thread of initAsynchronously, joined by end

const char* const kWillResignActive = "UIApplicationWillResignActiveNotification";
const char* const kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
const char* const kWillTerminate = "UIApplicationWillTerminateNotification";

}  // namespace

TAAudioManager* TAAudioManager::sharedManager() {
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    if (!s_sharedManager) {
        const int mode = s_configured ? s_configuredMode : 2;
        auto* manager = new TAAudioManager();
        // The pointer is stored only after init, which asserts that it is still null. Code run by
        // init must therefore not call sharedManager: the recursive lock would let it through and
        // a second manager would be begun.
        manager->init(mode);
        s_sharedManager = manager;
        s_managerState = kAMStateInitialised;
        // Sent after the pointer and state are set but with the lock still held, so an observer
        // called on this thread can already use sharedManager.
        TANotificationCenter::getInstance()->postNotification(kTAN_AudioManagerInitialised);
    }
    return s_sharedManager;
}

TAAudioManager* TAAudioManager::existingManager() {
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    return s_sharedManager;
}

int TAAudioManager::sharedManagerState() {
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    return s_managerState;
}

void TAAudioManager::configure(int mode) {
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    s_configuredMode = mode;
    s_configured = true;
}

void TAAudioManager::initAsynchronously(int mode) {
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    if (s_managerState != kAMStateUninitialised) return;
    // The state changes before the thread exists, so a second call returns early and cannot assign
    // over a joinable std::thread, which would terminate the process.
    s_managerState = kAMStateInitialising;
    configure(mode);
    try {
        // The thread waits for the lock until this call returns. If another caller creates the
        // manager first, it finds that one and makes nothing.
        s_initialiser = std::thread([] { sharedManager(); });
    } catch (const std::system_error& e) {
        tern::log("tern: audio: cannot start the audio initialiser thread (%s); initialising here", e.what());
        sharedManager();
    }
}

void TAAudioManager::end() {
    // Joined before the lock is taken, because the thread needs that lock to finish and joining
    // under it could wait forever.
    if (s_initialiser.joinable()) s_initialiser.join();
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    TN_SAFE_RELEASE_NULL(s_sharedManager);
}

bool TAAudioManager::init(int mode) {
    TN_ASSERT(s_sharedManager == nullptr, "Attempted to allocate a second instance of a singleton.");
    _mode = mode;
    backgroundMusicCompletionListener = nullptr;
    _isObservingAppEvents = false;
    _mute = false;
    _resigned = false;
    _interrupted = false;
    enabled_ = true;
    _audioSessionActive = false;
    setMode(mode);

    soundEngine_ = new TASoundEngine();
    soundEngine_->init();

    for (int channel = 0; channel < 2; ++channel) {
        auto* source = new TALongAudioSource();
        source->init();
        source->setBackgroundMusic(channel == 0);
        audioSourceChannels.push_back(source);
    }
    backgroundMusic_ = audioSourceChannels[0];
    // Only channel 0 gets this delegate, so taAudioSourceDidFinishPlaying can ignore its argument.
    backgroundMusic_->setDelegate(this);
    TANotificationCenter::getInstance()->addObserver(this, kTAN_BadAlContext, [this] { badAlContextHandler(); });
    // The channels made their players while there was no device: they make them again and play on.
    TANotificationCenter::getInstance()->addObserver(this, kTAN_SoundDeviceOpenedLate, [this] {
        for (TALongAudioSource* channel : audioSourceChannels) channel->reloadIfSilent();
    });
    return true;
}

TAAudioManager::~TAAudioManager() {
    stopBackgroundMusic();
    // The observers captured a bare this, so they are removed before the channels and engine they
    // would use.
    TANotificationCenter::getInstance()->removeObserver(this);
    audioSessionSetActive(false);
    // The channels play in the engine's device, so they go first.
    for (TALongAudioSource* source : audioSourceChannels) source->release();
    audioSourceChannels.clear();
    backgroundMusic_ = nullptr;
    TN_SAFE_RELEASE_NULL(soundEngine_);
}

TALongAudioSource* TAAudioManager::audioSourceForChannel(int index) const {
    // With two channels, 0 and 1 pass while -1 and 2 give null. The sign is tested before the
    // cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(audioSourceChannels.size())) return nullptr;
    return audioSourceChannels[static_cast<size_t>(index)];
}

TALongAudioSource* TAAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
    TALongAudioSource* source = audioSourceForChannel(channel);
    if (source) source->load(filePath);
    return source;
}

void TAAudioManager::preloadBackgroundMusic(const std::string& filePath) { backgroundMusic_->load(filePath); }

void TAAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    backgroundMusic_->load(filePath);
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    // When muted or in a mode that bars music, the file is still loaded and its loop count set;
    // only the start is left out.
    if (willPlayBackgroundMusic_ && !_mute) backgroundMusic_->play();
}

void TAAudioManager::stopBackgroundMusic() {
    // The pointer is null until init has run, and the destructor comes through here too. The other
    // music calls have no such check and need init first.
    if (backgroundMusic_) backgroundMusic_->stop();
}

void TAAudioManager::pauseBackgroundMusic() { backgroundMusic_->pause(); }

void TAAudioManager::rewindBackgroundMusic() { backgroundMusic_->rewind(); }

void TAAudioManager::resumeBackgroundMusic() {
    if (!willPlayBackgroundMusic_ || _mute) return;
    if (backgroundMusic_->paused()) backgroundMusic_->resume();
}

bool TAAudioManager::isBackgroundMusicPlaying() const { return backgroundMusic_->isPlaying(); }

void TAAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener) {
    backgroundMusicCompletionListener = std::move(listener);
}

void TAAudioManager::taAudioSourceDidFinishPlaying(TALongAudioSource*) {
    if (backgroundMusicCompletionListener) backgroundMusicCompletionListener();
}

void TAAudioManager::setMute(bool muteValue) {
    // Repeating the current value reaches nobody, so it does not realign a channel whose mute was
    // changed directly.
    if (muteValue == _mute) return;
    _mute = muteValue;
    soundEngine_->setMute(muteValue);
    for (TALongAudioSource* source : audioSourceChannels) source->setMute(muteValue);
}

void TAAudioManager::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    soundEngine_->setEnabled(enabledValue);
    for (TALongAudioSource* source : audioSourceChannels) source->setEnabled(enabledValue);
}

// Stores the mode and derives the category and the permission to play. Mode 0 bars music; 1, 3 and
// 4 allow it. Any other number, such as 2, takes the default branch, where isOtherAudioPlaying
// answers false, giving the solo ambient category with music allowed. Music already playing is not
// stopped by a change to mode 0.
void TAAudioManager::setMode(int mode) {
    _mode = mode;
    switch (mode) {
    case 0:
        _audioSessionCategory = AVAudioSessionCategoryAmbient;
        willPlayBackgroundMusic_ = false;
        break;
    case 1:
        _audioSessionCategory = AVAudioSessionCategorySoloAmbient;
        willPlayBackgroundMusic_ = true;
        break;
    case 3:
        _audioSessionCategory = AVAudioSessionCategoryPlayback;
        willPlayBackgroundMusic_ = true;
        break;
    case 4:
        _audioSessionCategory = AVAudioSessionCategoryPlayAndRecord;
        willPlayBackgroundMusic_ = true;
        break;
    default:
        _audioSessionCategory =
            isOtherAudioPlaying() ? AVAudioSessionCategoryAmbient : AVAudioSessionCategorySoloAmbient;
        willPlayBackgroundMusic_ = !isOtherAudioPlaying();
        break;
    }
    audioSessionSetCategory(_audioSessionCategory);
}

// There is no audio session on this platform: every request to it fails and changes nothing.
bool TAAudioManager::audioSessionSetActive(bool) { return false; }

bool TAAudioManager::audioSessionSetCategory(const std::string&) { return false; }

void TAAudioManager::setResignBehavior(int behavior, bool autoHandle) {
    // The observers are added once, however often this is called. A later call with autoHandle
    // false leaves them in place and changes only the behavior.
    if (!_isObservingAppEvents && autoHandle) {
        TANotificationCenter* center = TANotificationCenter::getInstance();
        center->addObserver(this, kWillResignActive, [this] { applicationWillResignActive(); });
        center->addObserver(this, kDidBecomeActive, [this] { applicationDidBecomeActive(); });
        center->addObserver(this, kWillTerminate, [this] { applicationWillTerminate(); });
        _isObservingAppEvents = true;
    }
    _resignBehavior = behavior;
}

void TAAudioManager::applicationWillResignActive() {
    _resigned = true;
    audioSessionSetCategory(AVAudioSessionCategoryAmbient);
    if (_resignBehavior == kAMRBStopPlay) {
        for (TALongAudioSource* source : audioSourceChannels) {
            // Playing state and position are read before stop, while the player still has them.
            // The mark is written for idle channels too, which clears an old one.
            source->systemPaused = source->isPlaying();
            if (source->systemPaused && source->audioSourcePlayer())
                source->systemPauseLocation = source->audioSourcePlayer()->currentTime();
            source->stop();
        }
    } else if (_resignBehavior == kAMRBStop) {
        // No marks are set here, so this behavior brings nothing back on return.
        for (TALongAudioSource* source : audioSourceChannels) source->stop();
    }
}

void TAAudioManager::applicationDidBecomeActive() {
    if (!_resigned) return;
    _resigned = false;
    // Asks for the mode's own category again after the resign requested ambient, and refreshes
    // willPlayBackgroundMusic_ before it is tested below.
    setMode(_mode);
    if (_resignBehavior != kAMRBStopPlay || !willPlayBackgroundMusic_) return;
    for (TALongAudioSource* source : audioSourceChannels) {
        // If channel 0 was playing and channel 1 idle at the resign under kAMRBStopPlay, the marks
        // are true and false, and only channel 0 resumes.
        if (!source->systemPaused) continue;
        source->resume();
        source->systemPaused = false;
    }
}

void TAAudioManager::applicationWillTerminate() { stopBackgroundMusic(); }

void TAAudioManager::audioSessionInterrupted() {
    if (_interrupted) return;
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        // Reading the error clears it, so a later check does not pick up one left by the switch.
        alcGetError(nullptr);
    }
}

void TAAudioManager::audioSessionResumed() {
    if (!_interrupted) return;
    _interrupted = false;
    // The session cannot become active here, so there is nothing to wait and retry for.
    audioSessionSetActive(true);
    // A context that somebody else has made current meanwhile is left alone, and without an engine
    // context there is nothing to restore.
    if (!alcGetCurrentContext() && soundEngine_->openALContext()) {
        alcMakeContextCurrent(soundEngine_->openALContext());
        alcGetError(nullptr);
    }
}

void TAAudioManager::badAlContextHandler() {
    // Acts only when an interruption took the context away; a bad context report at any other time
    // changes nothing.
    if (_interrupted && !alcGetCurrentContext()) audioSessionResumed();
}
