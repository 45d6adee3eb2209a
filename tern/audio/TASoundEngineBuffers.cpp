// The buffer table of TASoundEngine: filling buffers from files and samples, unloading and growing.
#include <AL/al.h>

#include <cstdlib>
#include <new>

#include "tern/audio/TAAsynchBufferLoader.h"
#include "tern/audio/TAAudioData.h"
#include "tern/audio/TASoundEngine.h"

bool TASoundEngine::loadBuffer(int bufferNumber, const std::string& filePath) {
    return _loadResolvedBuffer(bufferNumber, TAUtilities::fullPathFromRelativePath(filePath));
}

// An empty path or a closed device returns false before the table is touched, so the record keeps
// its state; later failures can mark it failed.
bool TASoundEngine::_loadResolvedBuffer(int bufferNumber, const std::string& fullPath) {
    // Nothing is decoded for a device that is not open (yet): the load fails either way.
    if (fullPath.empty() || !_deviceReady()) return false;
    int32_t size = 0;
    int32_t format = 0;
    int32_t frequency = 0;
    // Decoding runs before the buffer lock is taken, so a long file does not hold up other threads
    // that use the table.
    void* data = TAGetOpenALAudioData(fullPath, &size, &format, &frequency);
    // Null data is passed on instead of being caught here, because loadBufferFromData is what
    // marks the record failed.
    const bool loaded = loadBufferFromData(bufferNumber, data, format, size, frequency);
    std::free(data);
    return loaded;
}

bool TASoundEngine::loadBufferFromData(int bufferNumber, const void* data, int format, int size, int frequency) {
    // Before the buffer lock: taking the device into use takes it too.
    if (!_deviceReady()) return false;
    // The lock is recursive because _resizeBuffers and unloadBuffer take it again below.
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    if (bufferNumber < 0) return false;
    const int total = static_cast<int>(_buffers.size());
    if (bufferNumber >= total) {
        // Rounds the growth up to whole steps of 16 that include the number itself: with 64
        // records, number 79 adds 16 (total 80), while number 80 adds 32 (total 96).
        const int increment = ((bufferNumber - total) / 16 + 1) * 16;
        if (!_resizeBuffers(increment)) return false;
    }
    if (!data) {
        _buffer(bufferNumber).state = 2;
        return false;
    }
    // A loaded or failed record is emptied first, which detaches it from its sources; OpenAL
    // refuses new data for a buffer still attached to one.
    if (_buffer(bufferNumber).state != 0 && !unloadBuffer(bufferNumber)) return false;
    // Clears any older error, so that the one read after alBufferData belongs to that call.
    alGetError();
    alBufferData(_buffer(bufferNumber).alBufferId, format, data, size, frequency);
    lastErrorCode_ = alGetError();
    _bufferInfo& info = _buffer(bufferNumber);
    if (lastErrorCode_ != AL_NO_ERROR) {
        info.state = 2;
        return false;
    }
    info.format = format;
    info.sizeInBytes = size;
    info.frequencyInHertz = frequency;
    info.state = 1;
    return true;
}

// Appends empty records and has OpenAL names generated for the new indexes only. When memory runs
// out the table stays as it was. Growth may move the records, so references taken earlier become
// invalid.
bool TASoundEngine::_resizeBuffers(int increment) {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    const int oldTotal = static_cast<int>(_buffers.size());
    try {
        _buffers.resize(static_cast<size_t>(oldTotal) + static_cast<size_t>(increment));
    } catch (const std::bad_alloc&) {
        return false;
    }
    _generateBuffers(oldTotal, oldTotal + increment - 1);
    return true;
}

bool TASoundEngine::unloadBuffer(int bufferNumber) {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    if (bufferNumber < 0 || bufferNumber >= static_cast<int>(_buffers.size())) return false;
    _bufferInfo& info = _buffer(bufferNumber);
    // OpenAL will not delete a buffer attached to a source, nor detach one from a playing source,
    // hence stop, detach, delete. The attachment is forgotten only once OpenAL accepted the
    // detaching.
    for (_sourceInfo& source : _sources) {
        if (!source.usable || source.attachedBufferId != info.alBufferId) continue;
        alSourceStop(source.alSourceId);
        lastErrorCode_ = alGetError();
        alSourcei(source.alSourceId, AL_BUFFER, 0);
        lastErrorCode_ = alGetError();
        if (lastErrorCode_ == AL_NO_ERROR) source.attachedBufferId = 0;
    }
    alDeleteBuffers(1, &info.alBufferId);
    bool failed = alGetError() != AL_NO_ERROR;
    // The record gets a new name at once, so an empty record can be filled without further setup.
    alGenBuffers(1, &info.alBufferId);
    // alGetError stands left of the || so that it is called, and the error cleared, even when the
    // deletion had failed.
    failed = alGetError() != AL_NO_ERROR || failed;
    info.state = failed ? 2 : 0;
    return !failed;
}

bool TASoundEngine::validateBufferId(int bufferNumber) const {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return bufferNumber >= 0 && bufferNumber < static_cast<int>(_buffers.size()) && _buffer(bufferNumber).state == 1;
}

float TASoundEngine::bufferDurationInSeconds(int bufferNumber) const {
    // Held across the check and the reads, so a loader thread cannot change the record in between.
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    if (!validateBufferId(bufferNumber)) return -1.0f;
    const _bufferInfo& info = _buffer(bufferNumber);
    // The factor is one over the bytes per sample frame: 176400 bytes of 16-bit stereo at 44100 Hz
    // give 176400 / 44100 * 0.25 = 1 second. Other formats keep 0 and give a duration of 0.
    float factor = 0.0f;
    switch (info.format) {
    case AL_FORMAT_MONO8:
        factor = 1.0f;
        break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        factor = 0.5f;
        break;
    case AL_FORMAT_STEREO16:
        factor = 0.25f;
        break;
    default:
        break;
    }
    return static_cast<float>(info.sizeInBytes) / static_cast<float>(info.frequencyInHertz) * factor;
}

int TASoundEngine::bufferSizeInBytes(int bufferNumber) const {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return validateBufferId(bufferNumber) ? _buffer(bufferNumber).sizeInBytes : -1;
}

int TASoundEngine::bufferFrequencyInHertz(int bufferNumber) const {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return validateBufferId(bufferNumber) ? _buffer(bufferNumber).frequencyInHertz : -1;
}

int TASoundEngine::bufferTotal() const {
    std::lock_guard<std::recursive_mutex> lock(_mutexBufferLoad);
    return static_cast<int>(_buffers.size());
}

void TASoundEngine::loadBuffersAsynchronously(const std::vector<TABufferLoadRequest*>& loadRequests) {
    std::lock_guard<std::mutex> lock(_loadersMutex);
    // Passing false removes only loaders that have finished, so this call does not wait for one
    // still running.
    _joinFinishedLoaders(false);
    asynchLoadProgress_ = 0.0f;
    auto* loader = new TAAsynchBufferLoader(loadRequests, this);
    // A loader that did not start is deleted here and never enters the list; the progress then
    // stays at 0.
    if (!loader->start()) {
        delete loader;
        return;
    }
    _loaders.push_back(loader);
}

// With all set, this blocks until every loader has ended. The predicate may delete because
// std::erase_if applies it exactly once to each pointer.
void TASoundEngine::_joinFinishedLoaders(bool all) {
    std::erase_if(_loaders, [all](TAAsynchBufferLoader* loader) {
        if (!all && !loader->isFinished()) return false;
        delete loader;  // joins
        return true;
    });
}
