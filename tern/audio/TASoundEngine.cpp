/*
 * Plays short sounds from a pool of OpenAL sources dealt into groups, on a device that may answer
 * long after the engine is made. init starts the opening, and calls that need the device pass
 * through _deviceReady, which takes the opened contexts into use once and then builds buffers,
 * sources and one default group. playSound picks a source by its group's rotating search, while
 * soundSourceForSound locks one for a caller until its TASoundSource is destroyed. _adoptMutex
 * guards the taking of the device and _mutexBufferLoad the buffer table; where both are needed,
 * _adoptMutex comes first.
 */
#include "tern/audio/TASoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "tern/audio/TAAsynchBufferLoader.h"
#include "tern/audio/TADeviceOpener.h"
#include "tern/audio/TANotificationCenter.h"
#include "tern/audio/TAStreamedSoundInternal.h"
#include "tern/base/Log.h"
#include "tern/runtime/AsyncTaskPool.h"
#include "tern/runtime/Scheduler.h"

namespace {

float s_mixerSampleRate = 44100.0f;
bool s_mixerSampleRateSet = false;
// Shared by all engines, so the message that no device could be opened is logged once in the
// process.
std::atomic<bool> s_noDeviceLogged{false};

using alcMacOSXMixerOutputRateFn = ALvoid(AL_APIENTRY*)(const ALdouble value);
using alBufferDataStaticFn = ALvoid(AL_APIENTRY*)(const ALint bid, ALenum format, ALvoid* data, ALsizei size,
                                                  ALsizei freq);
using alcSetThreadContextFn = ALCboolean(ALC_APIENTRY*)(ALCcontext* context);

// A source name from a caller: 0 and the reserved effect ids name no source.
bool isSourceName(uint32_t sourceId) {
    return sourceId != 0 && sourceId != TASoundEngine::kNoSourceId && sourceId != TASoundEngine::kRefusedId;
}

}  // namespace

void alcMacOSXMixerOutputRateProc(double rate) {
    static alcMacOSXMixerOutputRateFn proc = nullptr;
    // The extension is looked up again on each call until it is found; where it is missing, the
    // call does nothing.
    if (!proc)
        proc = reinterpret_cast<alcMacOSXMixerOutputRateFn>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    if (proc) proc(rate);
}

void alBufferDataStaticProc(unsigned int bufferId, int format, void* data, int size, int frequency) {
    static alBufferDataStaticFn proc = nullptr;
    if (!proc) proc = reinterpret_cast<alBufferDataStaticFn>(alcGetProcAddress(nullptr, "alBufferDataStatic"));
    if (proc) proc(static_cast<ALint>(bufferId), format, data, size, frequency);
}

void TASoundEngine::setMixerSampleRate(float rate) {
    s_mixerSampleRate = rate;
    s_mixerSampleRateSet = true;
}

TASoundEngine::TASoundEngine() = default;

bool TASoundEngine::init() {
    asynchLoadProgress_ = 0.0f;
    _buffers.resize(kInitialBufferTotal);
    {
        // _adoptDevice takes the same lock, so it cannot run between the storing of the opener and
        // the setting of the pending flag. Otherwise it could clear the flag first and this thread
        // would set it again for good.
        std::lock_guard<std::mutex> lock(_adoptMutex);
        // A device that answers late is taken into use on the main thread at once, so that what was
        // asked of it meanwhile (the music) sounds without waiting for the next request.
        std::weak_ptr<bool> alive = _alive;
        _opener = TADeviceOpener::start(s_mixerSampleRateSet ? s_mixerSampleRate : 44100.0, [this, alive] {
            tern::Scheduler* scheduler = tern::AsyncTaskPool::getScheduler();
            if (!scheduler) return;
            // The opener's thread only queues the work. The destructor resets _alive, so a call
            // still queued by then finds the token gone and leaves the engine alone.
            scheduler->performFunctionInMainThread([this, alive] {
                if (alive.lock()) _deviceReady();
            });
        });
        _devicePending = true;
    }
    if (_opener->waitFor(std::chrono::milliseconds(kDeviceWaitMs))) {
        _deviceReady();
    } else {
        // Remembered so that _adoptDevice reports a late device only when the log has said that
        // sound is off.
        _saidSoundIsOff = true;
        tern::log("tern: audio: the sound device has not answered; sound is off until it does");
    }
    return true;
}

bool TASoundEngine::waitForDevice() {
    std::shared_ptr<TADeviceOpener> opener;
    {
        std::lock_guard<std::mutex> lock(_adoptMutex);
        // The opener is copied so that the lock is not held during the wait, which would block
        // other threads in _adoptDevice. It is null once the device has been taken, and then the
        // loop is skipped.
        opener = _opener;
    }
    while (opener && !opener->waitFor(std::chrono::milliseconds(100))) {
    }
    return _deviceReady();
}

TASoundEngine* TASoundEngine::s_liveEngine = nullptr;
std::mutex TASoundEngine::s_liveEngineLock;

bool TASoundEngine::_deviceReady() const {
    // The acquire load pairs with the release store in _adoptDevice: a thread that sees the flag
    // cleared also sees the contexts, the sources and functioning_. After that the check costs one
    // atomic load. The const_cast is there because const getters such as masterGain can be the
    // first to find the device ready.
    if (_devicePending.load(std::memory_order_acquire) && const_cast<TASoundEngine*>(this)->_adoptDevice()) {
        tern::log("tern: audio: the sound device answered; sound is on");
        // Told from the main thread's queue, never from inside the call that took the device (a music
        // channel loading its file would be told to load again halfway).
        std::weak_ptr<bool> alive = _alive;
        const auto tell = [alive] {
            if (alive.lock()) TANotificationCenter::getInstance()->postNotification(kTAN_SoundDeviceOpenedLate);
        };
        if (tern::Scheduler* scheduler = tern::AsyncTaskPool::getScheduler()) {
            scheduler->performFunctionInMainThread(tell);
        } else {
            tell();
        }
    }
    return functioning_;
}

// The result does not mean success: it is true only when a device was taken after the log had said
// sound was off. A device that answers within init's wait gives false with functioning_ set. A
// second thread that waited on the lock finds _opener empty and returns false.
bool TASoundEngine::_adoptDevice() {
    std::lock_guard<std::mutex> lock(_adoptMutex);
    if (!_opener || !_opener->finished()) return false;
    const TADeviceOpener::Contexts contexts = _opener->take();
    _opener.reset();
    if (!contexts.effects) {
        functioning_ = false;
        // Clearing the flag ends the attempts: the engine stays off for its whole life.
        _devicePending.store(false, std::memory_order_release);
        if (!s_noDeviceLogged.exchange(true))
            tern::log("tern: audio: no sound device could be opened; sound stays off");
        return false;
    }
    context = contexts.effects;
    _musicContext = contexts.music;
    // The OpenAL calls below act on the current context, so this comes before them all.
    alcMakeContextCurrent(context);
    {
        // A device still open when the program exits makes OpenAL Soft's own exit handler abort the
        // exit, so the live engine closes its device at exit when nobody ended it before.
        std::lock_guard<std::mutex> live(s_liveEngineLock);
        s_liveEngine = this;
    }
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(&TASoundEngine::_closeLiveEngineAtExit); });
    _generateBuffers(0, static_cast<int>(_buffers.size()) - 1);
    _generateSources();
    alGetError();
    const int everySource[] = {sourceTotal_};
    // Set up directly, in one group holding every source. Nothing called in here may pass through
    // _deviceReady: the flag is still set, so it would lock _adoptMutex a second time and hang.
    _setUpSourceGroups(everySource, 1);
    // A mute set meanwhile keeps the gain it stored for unmuting.
    alListenerf(AL_GAIN, mute_ ? 0.0f : _gainForDevice);
    if (!mute_) _preMuteGain = _gainForDevice;
    _testGetGain();
    alGetError();
    functioning_ = true;
    // Cleared last, since from here on other threads skip the lock and use what was built above.
    _devicePending.store(false, std::memory_order_release);
    return _saidSoundIsOff;
}

// Asks for sources one at a time until OpenAL refuses or kMaxSources is reached, because the
// device's limit is not known beforehand. sourceTotal_ ends as the number obtained, and the usable
// sources fill the table from index 0 without gaps.
void TASoundEngine::_generateSources() {
    sourceTotal_ = 0;
    alGetError();
    bool failed = false;
    while (!failed && sourceTotal_ < kMaxSources) {
        _sourceInfo& info = _source(sourceTotal_);
        alGenSources(1, &info.alSourceId);
        if (alGetError() != AL_NO_ERROR) {
            info.usable = false;
            break;
        }
        alSourcei(info.alSourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            failed = true;
            alDeleteSources(1, &info.alSourceId);
            break;
        }
        info.usable = true;
        ++sourceTotal_;
    }
    for (int i = sourceTotal_; i < kMaxSources; ++i) _source(i).usable = false;
}

// Names the buffers of a range, both ends included. State 0 marks a buffer that has a name but no
// sound yet, and 2 one that got no name; playSound takes only state 1.
void TASoundEngine::_generateBuffers(int startIndex, int endIndex) {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    alGetError();
    for (int i = startIndex; i <= endIndex; ++i) {
        _bufferInfo& info = _buffer(i);
        alGenBuffers(1, &info.alBufferId);
        info.sampleData = nullptr;
        info.state = alGetError() == AL_NO_ERROR ? 0 : 2;
    }
}

void TASoundEngine::_testGetGain() {
    if (sourceTotal_ == 0) return;
    const ALuint source = _sources[0].alSourceId;
    // Writing 0 first shows whether the 0.7 is really read back and is not a leftover. The
    // comparison is exact because the same float goes in and out. Source 0 keeps the 0.7 until
    // playSound or soundSourceForSound sets its gain.
    alSourcef(source, AL_GAIN, 0.0f);
    alSourcef(source, AL_GAIN, 0.7f);
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    getGainWorks_ = gain == 0.7f;
}

TASoundEngine::~TASoundEngine() {
    // The order matters. The token goes first, so queued calls do nothing; then the opener is
    // abandoned and the flag cleared, so that stopAllSounds below cannot take a device into use.
    // The loaders are joined before _closeOpenAL deletes the buffers.
    _alive.reset();
    {
        std::lock_guard<std::mutex> lock(_adoptMutex);
        if (_opener) _opener->abandon();
        _opener.reset();
        _devicePending = false;
    }
    _joinFinishedLoaders(true);
    stopAllSounds();
    _freeSourceGroups();
    _closeOpenAL();
}

void TASoundEngine::_closeOpenAL() {
    {
        std::lock_guard<std::mutex> lock(s_liveEngineLock);
        // Withdrawn first, so that the exit handler does not find an engine that is already
        // closed. A second call ends at the null context below.
        if (s_liveEngine == this) s_liveEngine = nullptr;
    }
    if (!context) return;
    // Music still streaming or fading in these contexts would go on calling OpenAL in them once they
    // are destroyed: a fade never ends on a device that no longer plays.
    TAStreamedSound::endStreamsIn(context, _musicContext);
    alcMakeContextCurrent(context);
    for (_sourceInfo& info : _sources) {
        if (!info.usable) continue;
        // OpenAL will not delete a buffer that is attached to a source, so the sources let go of
        // theirs before the buffers are deleted.
        alSourcei(info.alSourceId, AL_BUFFER, 0);
        alDeleteSources(1, &info.alSourceId);
        info.usable = false;
        lastErrorCode_ = alGetError();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
        for (_bufferInfo& info : _buffers) alDeleteBuffers(1, &info.alBufferId);
        _buffers.clear();
    }
    // The device is asked for while its context still exists. Then the context stops being
    // current, both contexts are destroyed and the device is closed, since OpenAL refuses to close
    // a device that still has contexts.
    ALCdevice* device = alcGetContextsDevice(context);
    alcMakeContextCurrent(nullptr);
    if (_musicContext) alcDestroyContext(_musicContext);
    alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    _musicContext = nullptr;
    context = nullptr;
    functioning_ = false;
}

void TASoundEngine::_closeLiveEngineAtExit() {
    TASoundEngine* engine = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_liveEngineLock);
        // Only the pointer is copied under the lock: _closeOpenAL takes the same mutex and would
        // deadlock if it were still held.
        engine = s_liveEngine;
    }
    // Stream threads still running would reach into the device after OpenAL has torn it down.
    TAStreamedSound::abandonAllStreams();
    if (!engine) return;
    engine->stopAllSounds();
    engine->_closeOpenAL();
}

// Source groups

bool TASoundEngine::_setUpSourceGroups(const int* definitions, int total) {
    if (total < 0 || (total > 0 && !definitions)) return false;
    int sum = 0;
    for (int i = 0; i < total; ++i) {
        if (definitions[i] < 0) return false;
        sum += definitions[i];
        if (sum > sourceTotal_) return false;
    }
    // A source's word holds its index shifted left by one, with the lowest bit as its lock.
    // Definitions {2, 3} deal indexes 0 and 1 to the first group and 2 to 4 to the second, so the
    // words are 0, 2 and 4, 6, 8. Sources left over belong to no group and are never picked.
    std::vector<_sourceGroup> groups(static_cast<size_t>(total));
    int dealt = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        _sourceGroup& group = groups[i];
        group.totalSources = definitions[i];
        group.statusWords.resize(static_cast<size_t>(definitions[i]));
        for (int& word : group.statusWords) word = dealt++ << 1;
    }
    _sourceGroups = std::move(groups);
    return true;
}

void TASoundEngine::_freeSourceGroups() { _sourceGroups.clear(); }

bool TASoundEngine::_redefineSourceGroups(const int* definitions, int total) {
    // The old groups go before the new definition is checked. If it is refused, no group is left
    // and playSound returns kRefusedId.
    if (!_sourceGroups.empty()) {
        stopAllSounds();
        _freeSourceGroups();
    }
    return _setUpSourceGroups(definitions, total);
}

bool TASoundEngine::defineSourceGroups(const int* sourceGroupDefinitions, int total) {
    return _redefineSourceGroups(sourceGroupDefinitions, total);
}

bool TASoundEngine::defineSourceGroups(const tern::ValueVector& sourceGroupDefinitions) {
    std::vector<int> counts;
    counts.reserve(sourceGroupDefinitions.size());
    for (const tern::Value& value : sourceGroupDefinitions) {
        const bool isNumber =
            value.getType() == tern::Value::Type::INTEGER || value.getType() == tern::Value::Type::UNSIGNED ||
            value.getType() == tern::Value::Type::FLOAT || value.getType() == tern::Value::Type::DOUBLE;
        // An entry that is not a number becomes an empty group, so the groups after it keep their
        // ids.
        counts.push_back(isNumber ? value.asInt() : 0);
    }
    return _redefineSourceGroups(counts.data(), static_cast<int>(counts.size()));
}

uint32_t TASoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId) {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return kNoSourceId;
    _sourceGroup& group = _group(sourceGroupId);
    if (group.totalSources == 0) return kNoSourceId;
    int candidate = -1;
    // The search goes round from the source after the last one taken, so an interruptible group
    // reuses its sources in turn and may cut off one still playing. With four sources, searchStart
    // 2 and source 2 locked, it takes 3, and the next search begins at 0. One full round without a
    // find gives kNoSourceId. The empty group was turned away above, as the remainder would divide
    // by zero.
    group.searchPosition = group.searchStart;
    while (true) {
        const int word = group.statusWords[static_cast<size_t>(group.searchPosition)];
        bool take = false;
        if ((word & 1) == 0) {
            candidate = word >> 1;
            take = true;
            if (group.nonInterruptible) {
                ALint state = 0;
                alGetSourcei(_source(candidate).alSourceId, AL_SOURCE_STATE, &state);
                if (state == AL_PLAYING) {
                    candidate = -1;
                    take = false;
                }
            }
        }
        if (take) {
            group.searchStart = group.searchPosition + 1;
            break;
        }
        group.searchPosition = (group.searchPosition + 1) % group.totalSources;
        if (group.searchPosition == group.searchStart) break;
    }
    if (group.searchStart >= group.totalSources) group.searchStart = 0;
    return candidate == -1 ? kNoSourceId : static_cast<uint32_t>(candidate);
}

void TASoundEngine::_lockSource(int sourceIndex, bool lock) {
    for (_sourceGroup& group : _sourceGroups) {
        for (int& word : group.statusWords) {
            if ((word >> 1) != sourceIndex) continue;
            word = lock ? (word | 1) : (word & ~1);
            // A source is dealt to at most one group, so the first match is the only one.
            return;
        }
    }
}

void TASoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!_deviceReady() || sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    // Sources locked by callers are stopped too; the shift drops the lock bit.
    for (int word : _group(sourceGroupId).statusWords) alSourceStop(_source(word >> 1).alSourceId);
    alGetError();
}

void TASoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    _group(sourceGroupId).nonInterruptible = isNonInterruptible;
}

void TASoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabledValue) {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return;
    _group(sourceGroupId).blocked = enabledValue;
    if (enabledValue) stopSourceGroup(sourceGroupId);
}

bool TASoundEngine::sourceGroupEnabled(int sourceGroupId) const {
    if (sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal()) return false;
    return _group(sourceGroupId).blocked;
}

// Playing

uint32_t TASoundEngine::playSound(int bufferNumber, int sourceGroupId, float pitch, float pan, float gain, bool loop) {
    // Before the buffer lock: taking the device into use takes it too.
    if (!_deviceReady()) return kRefusedId;
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    // kRefusedId means the request itself cannot be met: the engine is disabled, the buffer is not
    // loaded, or the group does not exist or is blocked. kNoSourceId below means that no source
    // was free or that OpenAL failed to play.
    if (!enabled_ || bufferNumber < 0 || bufferNumber >= static_cast<int>(_buffers.size()) ||
        _buffer(bufferNumber).state != 1 || sourceGroupId < 0 || sourceGroupId >= sourceGroupTotal() ||
        _group(sourceGroupId).blocked)
        return kRefusedId;
    const uint32_t sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == kNoSourceId) return kNoSourceId;
    _sourceInfo& source = _sources[sourceIndex];
    const ALuint sourceId = source.alSourceId;

    alGetError();
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // OpenAL does not accept another buffer on a source that is playing.
    if (state == AL_PLAYING) alSourceStop(sourceId);
    const ALuint bufferId = _buffer(bufferNumber).alBufferId;
    alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(bufferId));
    alSourcef(sourceId, AL_PITCH, pitch);
    alSourcei(sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(sourceId, AL_GAIN, gain);
    // Pan is the source's x coordinate, so it acts on mono sounds; OpenAL does not place stereo
    // buffers in space.
    const ALfloat position[3] = {pan, 0.0f, 0.0f};
    alSourcefv(sourceId, AL_POSITION, position);
    // Errors from the settings are dropped here, so the check below judges alSourcePlay alone.
    alGetError();

    alSourcePlay(sourceId);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ == AL_NO_ERROR) {
        source.attachedBufferId = bufferId;
        // The caller gets OpenAL's source name, not the table index; stopSound, pauseSound and
        // resumeSound expect that name. Once the source has been reused, the same name refers to
        // the newer sound.
        return sourceId;
    }
    // The handlers run inside this call, with the buffer lock still held by this thread.
    if (!alcGetCurrentContext()) TANotificationCenter::getInstance()->postNotification(kTAN_BadAlContext);
    return kNoSourceId;
}

void TASoundEngine::stopSound(uint32_t sourceId) {
    if (!_deviceReady() || !isSourceName(sourceId)) return;
    alSourceStop(sourceId);
    alGetError();
}

void TASoundEngine::pauseSound(uint32_t sourceId) {
    if (!_deviceReady() || !isSourceName(sourceId)) return;
    alSourcePause(sourceId);
    alGetError();
}

void TASoundEngine::resumeSound(uint32_t sourceId) {
    if (!_deviceReady() || !isSourceName(sourceId)) return;
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only a paused source is started: alSourcePlay would restart one that is playing and set a
    // stopped one going again.
    if (state == AL_PAUSED) alSourcePlay(sourceId);
    lastErrorCode_ = alGetError();
}

void TASoundEngine::stopAllSounds() {
    // The result is not needed: a device that has just answered is taken into use, and without one
    // alGetError is skipped below.
    _deviceReady();
    for (const _sourceInfo& source : _sources)
        if (source.usable) alSourceStop(source.alSourceId);
    if (context) alGetError();
}

void TASoundEngine::pauseAllSounds() {
    for (const _sourceInfo& source : _sources)
        if (source.usable) pauseSound(source.alSourceId);
    if (context) alGetError();
}

void TASoundEngine::resumeAllSounds() {
    // Nothing records who paused a source, so those paused one by one resume as well.
    for (const _sourceInfo& source : _sources)
        if (source.usable) resumeSound(source.alSourceId);
    if (context) alGetError();
}

// Gain, mute and enabling

float TASoundEngine::masterGain() const {
    // The gain lives in one of three places: _preMuteGain while muted, _gainForDevice until a
    // device is there, and the OpenAL listener after that. A gain of 0.5 set before the device
    // answers is passed to the listener by _adoptDevice.
    if (mute_) return _preMuteGain;
    if (!_deviceReady()) return _gainForDevice;
    ALfloat gain = 1.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void TASoundEngine::setMasterGain(float gain) {
    if (mute_) {
        _preMuteGain = gain;
        return;
    }
    if (_deviceReady()) {
        alListenerf(AL_GAIN, gain);
    } else {
        _gainForDevice = gain;
    }
}

void TASoundEngine::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    if (muteValue) {
        // Read before mute_ is set, because masterGain would then return the old _preMuteGain.
        // With no context yet, _adoptDevice silences the listener itself.
        _preMuteGain = masterGain();
        mute_ = true;
        if (context) alListenerf(AL_GAIN, 0.0f);
    } else {
        // Cleared first, or setMasterGain would only store the gain again and the listener would
        // stay at 0.
        mute_ = false;
        setMasterGain(_preMuteGain);
    }
}

void TASoundEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    // Enabling again does not bring the stopped sounds back.
    if (!enabledValue) stopAllSounds();
}

// Sources held by callers

TASoundSource* TASoundEngine::soundSourceForSound(int bufferNumber, int sourceGroupId) {
    if (!_deviceReady()) return nullptr;
    const uint32_t sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex == kNoSourceId) return nullptr;
    auto* source = new TASoundSource();
    source->init(_sources[sourceIndex].alSourceId, sourceIndex, this);
    // Locked before the buffer is attached, so that the failure path needs no cleanup of its own:
    // release destroys the object, whose destructor unlocks the source. While it is locked, the
    // group's search passes over it.
    _lockSource(static_cast<int>(sourceIndex), true);
    if (!_soundSourceAttachToBuffer(source, bufferNumber)) {
        source->release();
        return nullptr;
    }
    // The OpenAL source keeps the settings of its last use, so all four are set afresh.
    source->setPitch(1.0f);
    source->setPan(0.0f);
    source->setGain(1.0f);
    source->setLooping(false);
    // The caller must retain the object to keep it; once it is destroyed, the source goes back to
    // its group.
    source->autorelease();
    return source;
}

bool TASoundEngine::_soundSourceAttachToBuffer(TASoundSource* soundSource, int bufferNumber) {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    // A number outside the table names no buffer: OpenAL would be handed garbage.
    if (bufferNumber < 0 || bufferNumber >= static_cast<int>(_buffers.size())) return false;
    const ALuint sourceId = soundSource->_sourceId;
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourceStop(sourceId);
    // Clears earlier errors so that the one read after attaching belongs to the attaching.
    alGetError();
    const ALuint bufferId = _buffer(bufferNumber).alBufferId;
    alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(bufferId));
    const int error = alGetError();
    if (error != AL_NO_ERROR) {
        lastErrorCode_ = error;
        return false;
    }
    _sources[soundSource->_sourceIndex].attachedBufferId = bufferId;
    soundSource->_soundId = bufferNumber;
    return true;
}

void TASoundEngine::_soundSourcePreRelease(TASoundSource* soundSource) {
    _lockSource(static_cast<int>(soundSource->_sourceIndex), false);
}

// TASoundSource

TASoundSource::~TASoundSource() {
    // Unlocks the source without stopping it: a sound still playing goes on until it ends or the
    // group's search takes the source again.
    if (_engine) _engine->_soundSourcePreRelease(this);
}

bool TASoundSource::init(unsigned int sourceId, unsigned int sourceIndex, TASoundEngine* engine) {
    _sourceId = sourceId;
    _engine = engine;
    _sourceIndex = sourceIndex;
    enabled_ = true;
    mute_ = false;
    ALfloat current = 1.0f;
    alGetSourcef(_sourceId, AL_GAIN, &current);
    _preMuteGain = current;
    lastError_ = alGetError();
    return true;
}

void TASoundSource::setPitch(float pitch) {
    alSourcef(_sourceId, AL_PITCH, pitch);
    // alGetError returns the stored error and clears it, so reading it after each call keeps one
    // call's error from being blamed on the next.
    lastError_ = alGetError();
}

float TASoundSource::pitch() {
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_PITCH, &value);
    lastError_ = alGetError();
    return value;
}

void TASoundSource::setGain(float gain) {
    if (mute_) {
        // While muted the gain is only kept, and setMute(false) applies it.
        _preMuteGain = gain;
        return;
    }
    alSourcef(_sourceId, AL_GAIN, gain);
    lastError_ = alGetError();
}

float TASoundSource::gain() {
    if (mute_) return _preMuteGain;
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_GAIN, &value);
    lastError_ = alGetError();
    return value;
}

void TASoundSource::setPan(float pan) {
    const ALfloat position[3] = {pan, 0.0f, 0.0f};
    alSourcefv(_sourceId, AL_POSITION, position);
    lastError_ = alGetError();
}

float TASoundSource::pan() {
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    alGetSourcefv(_sourceId, AL_POSITION, position);
    lastError_ = alGetError();
    return position[0];
}

void TASoundSource::setLooping(bool looping) {
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    lastError_ = alGetError();
}

bool TASoundSource::looping() {
    ALint value = 0;
    alGetSourcei(_sourceId, AL_LOOPING, &value);
    lastError_ = alGetError();
    return value == AL_TRUE;
}

bool TASoundSource::isPlaying() {
    ALint state = 0;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    lastError_ = alGetError();
    return state == AL_PLAYING;
}

bool TASoundSource::play() {
    // Being disabled blocks only play; the other calls still reach the source.
    if (!enabled_) return false;
    alSourcePlay(_sourceId);
    lastError_ = alGetError();
    if (lastError_ == AL_NO_ERROR) return true;
    if (!alcGetCurrentContext()) TANotificationCenter::getInstance()->postNotification(kTAN_BadAlContext);
    return false;
}

bool TASoundSource::stop() {
    alSourceStop(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

bool TASoundSource::pause() {
    alSourcePause(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

bool TASoundSource::rewind() {
    alSourceRewind(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

void TASoundSource::setSoundId(int soundId) { _engine->_soundSourceAttachToBuffer(this, soundId); }

float TASoundSource::durationInSeconds() const { return _engine->bufferDurationInSeconds(_soundId); }

void TASoundSource::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    if (muteValue) {
        // gain must be read before mute_ is set, as it returns _preMuteGain while muted. The zero
        // goes straight to OpenAL, so the kept gain is not touched. Unmuting clears the flag
        // first, so that setGain reaches the source.
        _preMuteGain = gain();
        alSourcef(_sourceId, AL_GAIN, 0.0f);
        lastError_ = alGetError();
        mute_ = true;
    } else {
        mute_ = false;
        setGain(_preMuteGain);
    }
}

void TASoundSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    if (!enabledValue) stop();
}
