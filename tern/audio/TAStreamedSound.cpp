/*
 * Streams music through OpenAL, with a decoding thread for each sound that has been set up.
 * Callers change the state under the sound's mutex and wake the thread, which refills played
 * buffers through libsndfile, steps a stop's fade or sleeps until the next change. Methods ending
 * in Locked expect that mutex to be held. Two process-wide registries, each with its own lock,
 * hold the sounds with a running thread and the ownerless ones kept for their fade. A registry
 * lock is taken before a sound's mutex, never while holding it.
 */
#include "tern/audio/TAStreamedSoundInternal.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>
#include <unordered_set>

#include "tern/audio/TASoundMemory.h"
#include "tern/base/Log.h"

namespace {

constexpr int kBufferCount = 4;
// At 44100 Hz one buffer lasts about 186 ms and four about 743 ms, which bounds how long the
// stream thread may be held up before the source runs dry.
constexpr int kFramesPerBuffer = 8192;
// How often the stream thread looks at a playing source: well inside one buffer's length.
constexpr auto kServiceInterval = std::chrono::milliseconds(20);
// During a fade: often enough that its steps are a few milliseconds apart.
constexpr auto kFadeInterval = std::chrono::milliseconds(4);

using SetThreadContextFn = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
using GetThreadContextFn = ALCcontext*(ALC_APIENTRY*)(void);

struct ThreadContextFunctions {
    SetThreadContextFn set = nullptr;
    GetThreadContextFn get = nullptr;
};

const ThreadContextFunctions& threadContextFunctions() {
    static const ThreadContextFunctions functions = [] {
        ThreadContextFunctions f;
        f.set = reinterpret_cast<SetThreadContextFn>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
        f.get = reinterpret_cast<GetThreadContextFn>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
        // The two work only as a pair: without the getter a scope could not restore the previous
        // context, so one missing function disables both.
        if (!f.set || !f.get) f = {};
        return f;
    }();
    return functions;
}

// Makes the sound's context current on this thread for one request. Without per-thread contexts the
// sound's context is the process-wide one and nothing needs switching.
class ContextScope {
public:
    explicit ContextScope(ALCcontext* context) {
        const ThreadContextFunctions& f = threadContextFunctions();
        if (!f.set || !context) return;
        _previous = f.get();
        // _switched stays false when the context was already current or could not be set, so the
        // destructor undoes only what this scope changed.
        if (_previous != context) _switched = f.set(context) == ALC_TRUE;
    }
    ~ContextScope() {
        if (_switched) threadContextFunctions().set(_previous);
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* _previous = nullptr;
    bool _switched = false;
};

// Every sound whose stream thread runs. Never destroyed, so that it outlives the exit handlers.
struct LiveStreams {
    std::mutex lock;
    std::unordered_set<TAStreamedSound*> sounds;
};
LiveStreams& liveStreams() {
    static auto* live = new LiveStreams;
    return *live;
}

// Sounds whose owner went while their stop's fade still sounded. Never destroyed, as above.
struct FadingOut {
    std::mutex lock;
    std::vector<std::unique_ptr<TAStreamedSound>> sounds;
};
FadingOut& fadingOut() {
    static auto* fading = new FadingOut;
    return *fading;
}

// Destroys the kept sounds whose fade has ended.
void releaseFadedSounds() {
    // Declared outside the locked block so that the sounds are destroyed after the lock is
    // released, as each destructor joins a thread. A kept sound is not freed the moment its fade
    // ends, but at a later open, releaseAfterFade or endStreamsIn.
    std::vector<std::unique_ptr<TAStreamedSound>> faded;
    {
        std::lock_guard<std::mutex> lock(fadingOut().lock);
        auto& sounds = fadingOut().sounds;
        for (auto it = sounds.begin(); it != sounds.end();) {
            if ((*it)->isFading()) {
                ++it;
            } else {
                faded.push_back(std::move(*it));
                it = sounds.erase(it);
            }
        }
    }
}

}  // namespace

std::unique_ptr<TAStreamedSound> TAStreamedSound::openFile(const std::string& path, ALCcontext* context) {
    releaseFadedSounds();
    if (!context || path.empty()) return nullptr;
    std::unique_ptr<TAStreamedSound> sound(new TAStreamedSound());
    // Zeroed because libsndfile expects an empty format field when it opens a file for reading.
    SF_INFO info{};
    sound->_file = sf_open(path.c_str(), SFM_READ, &info);
    if (!sound->_file) {
        tern::log("tern: audio: cannot open music %s: %s", path.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    sound->_channels = info.channels;
    sound->_rate = info.samplerate;
    sound->_totalFrames = info.frames;
    // When setUp fails, the unique_ptr destroys the half-built sound, and its destructor closes
    // the file and deletes the OpenAL objects made so far.
    return sound->setUp(context) ? std::move(sound) : nullptr;
}

std::unique_ptr<TAStreamedSound> TAStreamedSound::openData(std::vector<unsigned char> bytes, ALCcontext* context) {
    releaseFadedSounds();
    if (!context || bytes.empty()) return nullptr;
    std::unique_ptr<TAStreamedSound> sound(new TAStreamedSound());
    sound->_memoryBytes = std::move(bytes);
    // Made only after the bytes have moved into the sound, since it keeps a raw pointer into their
    // final storage.
    sound->_memory = std::make_unique<TASoundMemory>(sound->_memoryBytes.data(), sound->_memoryBytes.size());
    SF_INFO info{};
    sound->_file = TAOpenSoundMemory(sound->_memory.get(), &info);
    if (!sound->_file) {
        tern::log("tern: audio: cannot decode music from memory: %s", sf_strerror(nullptr));
        return nullptr;
    }
    sound->_channels = info.channels;
    sound->_rate = info.samplerate;
    sound->_totalFrames = info.frames;
    return sound->setUp(context) ? std::move(sound) : nullptr;
}

bool TAStreamedSound::setUp(ALCcontext* context) {
    // The rate must be positive because currentTime and duration divide by it; the channel limit
    // matches the two formats chosen below.
    if (_channels < 1 || _channels > 2 || _rate <= 0 || _totalFrames < 0) {
        tern::log("tern: audio: music with %d channels at %d Hz is not played", _channels, _rate);
        return false;
    }
    _context = context;
    _format = _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    _scratch.resize(static_cast<size_t>(kFramesPerBuffer * _channels));
    ContextScope scope(_context);
    // Clears any earlier error, so that the check after alGenSources reports that call alone.
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        _source = 0;
        return false;
    }
    _freeBuffers.resize(kBufferCount);
    alGenBuffers(kBufferCount, _freeBuffers.data());
    if (alGetError() != AL_NO_ERROR) {
        _freeBuffers.clear();
        return false;
    }
    // Music sits on the listener: no distance or direction applies to it.
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(_source, AL_ROLLOFF_FACTOR, 0.0f);
    try {
        // The new thread finds the sound stopped and sleeps until play wakes it.
        _thread = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        tern::log("tern: audio: cannot start the music stream thread (%s)", e.what());
        return false;
    }
    // Only a sound with a running thread is registered. One that failed earlier is not in the set,
    // and its destructor's erase does nothing.
    std::lock_guard<std::mutex> live(liveStreams().lock);
    liveStreams().sounds.insert(this);
    return true;
}

void TAStreamedSound::abandon() {
    {
        // The lock must be released before the join below, because the thread needs the mutex to
        // wake and see _quit.
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
        _abandoned = true;
        _fading = false;
        // Stopped with nothing queued: every later call but play and setVolume leaves OpenAL alone.
        _state = State::STOPPED;
        _queued.clear();
    }
    _wake.notify_all();
    _serviced.notify_all();
    if (_thread.joinable()) _thread.join();
}

void TAStreamedSound::abandonAllStreams() {
    // Held throughout: a sound destroyed meanwhile waits here, then finds itself abandoned.
    std::lock_guard<std::mutex> live(liveStreams().lock);
    for (TAStreamedSound* sound : liveStreams().sounds) sound->abandon();
    liveStreams().sounds.clear();
}

void TAStreamedSound::endStreamsIn(ALCcontext* effects, ALCcontext* music) {
    const auto playsIn = [&](const TAStreamedSound* sound) {
        // A sound without a context matches nothing, even when one of the arguments is null.
        return sound->_context && (sound->_context == effects || sound->_context == music);
    };
    // The sounds kept for their fade have no owner: destroyed here, outside both locks (a sound's
    // destructor takes the live lock).
    std::vector<std::unique_ptr<TAStreamedSound>> kept;
    {
        std::lock_guard<std::mutex> lock(fadingOut().lock);
        auto& sounds = fadingOut().sounds;
        for (auto it = sounds.begin(); it != sounds.end();) {
            if (playsIn(it->get())) {
                kept.push_back(std::move(*it));
                it = sounds.erase(it);
            } else {
                ++it;
            }
        }
    }
    kept.clear();
    std::lock_guard<std::mutex> live(liveStreams().lock);
    auto& sounds = liveStreams().sounds;
    for (auto it = sounds.begin(); it != sounds.end();) {
        TAStreamedSound* sound = *it;
        if (!playsIn(sound)) {
            ++it;
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(sound->_mutex);
            // The objects are deleted here, while their context is still open, because abandon
            // marks the sound so that its destructor leaves OpenAL alone.
            if (!sound->_abandoned) sound->deleteObjectsLocked();
        }
        sound->abandon();
        it = sounds.erase(it);
    }
}

size_t TAStreamedSound::runningStreams() {
    // Counts threads, not audible music: a stopped or paused sound is included until it is
    // destroyed or abandoned.
    std::lock_guard<std::mutex> live(liveStreams().lock);
    return liveStreams().sounds.size();
}

void TAStreamedSound::deleteObjectsLocked() {
    // A zero source means setUp never got one or it is already deleted, which makes a second call
    // harmless.
    if (!_source) return;
    ContextScope scope(_context);
    alSourceStop(_source);
    // Detaching comes before deletion: OpenAL refuses to delete a buffer that is still attached to
    // a source.
    alSourcei(_source, AL_BUFFER, 0);
    alDeleteSources(1, &_source);
    _source = 0;
    for (const Queued& queued : _queued) _freeBuffers.push_back(queued.buffer);
    _queued.clear();
    if (!_freeBuffers.empty()) alDeleteBuffers(static_cast<ALsizei>(_freeBuffers.size()), _freeBuffers.data());
    _freeBuffers.clear();
    alGetError();
}

TAStreamedSound::~TAStreamedSound() {
    {
        // Leaving the registry first means that neither abandonAllStreams nor endStreamsIn can
        // reach the sound while it is torn down.
        std::lock_guard<std::mutex> live(liveStreams().lock);
        liveStreams().sounds.erase(this);
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    _serviced.notify_all();
    // The thread has to be gone before the source, the buffers and the file it uses are released.
    if (_thread.joinable()) _thread.join();
    if (!_abandoned) {
        std::lock_guard<std::mutex> lock(_mutex);
        deleteObjectsLocked();
    }
    if (_file) sf_close(_file);
}

void TAStreamedSound::run() {
    const ThreadContextFunctions& f = threadContextFunctions();
    // Set once for the thread's whole life, so the Locked methods called from this loop need no
    // ContextScope of their own.
    if (f.set) f.set(_context);
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_quit) {
        if (_fading) {
            fadeLocked();
            ++_servicePasses;
            _serviced.notify_all();
            _wake.wait_for(lock, kFadeInterval);
            continue;
        }
        if (_state != State::PLAYING) {
            ++_servicePasses;
            _serviced.notify_all();
            // There is no timeout, so whatever gives the thread new work (play, resume, a stop's
            // fade, quitting) must notify _wake.
            _wake.wait(lock);
            continue;
        }
        serviceLocked();
        ++_servicePasses;
        _serviced.notify_all();
        // The lock is held since the state was seen as PLAYING, so STOPPED here can only come from
        // serviceLocked. A caller's stop takes the branches above and never runs the handler.
        if (_state == State::STOPPED && _finishHandler) {
            // Played to its end: tell the owner outside the lock, which its handler may need.
            std::function<void()> handler = _finishHandler;
            lock.unlock();
            handler();
            lock.lock();
            // The state may have changed while the lock was open, so the loop starts over instead
            // of waiting first.
            continue;
        }
        _wake.wait_for(lock, kServiceInterval);
    }
    if (f.set) f.set(nullptr);
}

void TAStreamedSound::seekLocked(int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, _totalFrames);
    // When the decoder refuses the frame, playback falls back to the start, and _decodeFrame
    // records where decoding really goes on.
    if (sf_seek(_file, frame, SEEK_SET) < 0) {
        frame = 0;
        sf_seek(_file, 0, SEEK_SET);
    }
    _decodeFrame = frame;
    _endOfData = false;
}

void TAStreamedSound::fillLocked() {
    // Counts reads in a row that gave nothing. The first at the end of a looping sound rewinds it;
    // a second straight after ends the data, so a file that yields no frames cannot spin here.
    int emptyReads = 0;
    while (!_freeBuffers.empty() && !_endOfData) {
        const sf_count_t frames = sf_readf_short(_file, _scratch.data(), kFramesPerBuffer);
        if (frames <= 0) {
            // A looping sound starts over; one that gives nothing even from its start ends.
            if (_looping && _totalFrames > 0 && ++emptyReads < 2) {
                seekLocked(0);
                continue;
            }
            _endOfData = true;
            break;
        }
        emptyReads = 0;
        const ALuint buffer = _freeBuffers.back();
        _freeBuffers.pop_back();
        // The size is in bytes, two for each 16-bit sample: a full stereo buffer is 8192 * 2 * 2 =
        // 32768.
        alBufferData(buffer, _format, _scratch.data(), static_cast<ALsizei>(frames * _channels * 2), _rate);
        alSourceQueueBuffers(_source, 1, &buffer);
        // The start frame is kept with the buffer so that currentTime can turn the source's offset
        // into a place in the file.
        _queued.push_back({buffer, _decodeFrame, frames});
        _decodeFrame += frames;
    }
    alGetError();
}

void TAStreamedSound::unqueueAllLocked() {
    // OpenAL lets the queue be detached only from a source that is not playing or paused, hence
    // the stop first.
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    for (const Queued& queued : _queued) _freeBuffers.push_back(queued.buffer);
    _queued.clear();
    alGetError();
}

int64_t TAStreamedSound::unqueueProcessedLocked() {
    int64_t frames = 0;
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL gives buffers back in the order they were queued, so the front of _queued is the one
    // just taken off.
    while (processed-- > 0 && !_queued.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        _freeBuffers.push_back(buffer);
        frames += _queued.front().frames;
        _queued.pop_front();
    }
    return frames;
}

void TAStreamedSound::fadeLocked() {
    _fadeUnqueued += unqueueProcessedLocked();
    fillLocked();
    ALint offset = 0, state = AL_STOPPED;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // Unqueueing lowers the source's offset by the removed frames, and _fadeUnqueued adds them
    // back. At 44100 Hz the fade is 6615 frames long; with a stop at offset 3000, one buffer of
    // 8192 removed and an offset of 100, 5292 have played and the gain is a fifth of the volume.
    const double played = static_cast<double>(_fadeUnqueued + offset - _fadeFrom);
    const double length = kStopFadeSeconds * _rate;
    // A source that no longer plays ends the fade too, since its frame count would not advance any
    // further.
    if (state != AL_PLAYING || played >= length) {
        unqueueAllLocked();
        _fading = false;
        alSourcef(_source, AL_GAIN, _volume);
    } else {
        alSourcef(_source, AL_GAIN, static_cast<float>(_volume * (1.0 - played / length)));
    }
    alGetError();
}

void TAStreamedSound::startLocked() {
    seekLocked(_position);
    fillLocked();
    alSourcef(_source, AL_GAIN, _volume);
    // With nothing decoded the state still becomes PLAYING; the stream thread's next pass then
    // finds the end of the data and stops the sound as if it had played out.
    if (!_queued.empty()) alSourcePlay(_source);
    alGetError();
    _state = State::PLAYING;
    _wake.notify_all();
}

void TAStreamedSound::serviceLocked() {
    unqueueProcessedLocked();
    // Refilling comes before the state check, so an empty queue below means that the decoder had
    // nothing more to give.
    fillLocked();
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        if (!_queued.empty()) {
            alSourcePlay(_source);  // it ran dry before the refill
        } else if (_endOfData) {
            unqueueAllLocked();
            _state = State::STOPPED;
            _position = 0;
        }
    }
    alGetError();
}

bool TAStreamedSound::play() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_state != State::STOPPED || _abandoned) return false;
    ContextScope scope(_context);
    if (_fading) {
        // The queue still holds the sound from before the stop, so it is dropped before decoding
        // starts anew.
        unqueueAllLocked();
        _fading = false;
    }
    startLocked();
    return true;
}

bool TAStreamedSound::resume() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_state != State::PAUSED) return false;
    ContextScope scope(_context);
    // This also serves a sound moved while paused: setCurrentTime left its source stopped with new
    // buffers queued, and playing starts from them.
    if (!_queued.empty()) alSourcePlay(_source);
    alGetError();
    _state = State::PLAYING;
    _wake.notify_all();
    return true;
}

bool TAStreamedSound::pause() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_state != State::PLAYING) return false;
    ContextScope scope(_context);
    alSourcePause(_source);
    alGetError();
    _state = State::PAUSED;
    return true;
}

bool TAStreamedSound::stop() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_state == State::STOPPED) return false;
    ContextScope scope(_context);
    // Only a source that is playing has something to fade. A paused one is emptied at once.
    const bool sounding = _state == State::PLAYING && !_queued.empty() && !_abandoned;
    _state = State::STOPPED;
    _position = 0;
    if (!sounding) {
        unqueueAllLocked();
        return true;
    }
    ALint offset = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    alGetError();
    _fading = true;
    // The offset also counts buffers that are played but still queued. Their frames enter
    // _fadeUnqueued once removed, so the difference in fadeLocked stays right.
    _fadeFrom = offset;
    _fadeUnqueued = 0;
    _wake.notify_all();
    return true;
}

bool TAStreamedSound::isFading() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _fading;
}

void TAStreamedSound::releaseAfterFade(std::unique_ptr<TAStreamedSound> sound) {
    releaseFadedSounds();
    // A sound that is not fading is destroyed when the parameter goes out of scope. If the fade
    // ends just after this check, the sound is merely kept until the next sweep.
    if (!sound || !sound->isFading()) return;
    std::lock_guard<std::mutex> lock(fadingOut().lock);
    fadingOut().sounds.push_back(std::move(sound));
}

void TAStreamedSound::waitForService() {
    std::unique_lock<std::mutex> lock(_mutex);
    const uint64_t seen = _servicePasses;
    _wake.notify_all();
    // The count is read under the mutex, so a higher one means a pass that began after this call.
    // _quit ends the wait when no further pass will come.
    _serviced.wait(lock, [&] { return _servicePasses > seen || _quit; });
}

bool TAStreamedSound::isPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state == State::PLAYING;
}

void TAStreamedSound::setVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _volume = volume;
    if (_abandoned) return;
    ContextScope scope(_context);
    alSourcef(_source, AL_GAIN, volume);
    alGetError();
}

float TAStreamedSound::volume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _volume;
}

void TAStreamedSound::setLooping(bool looping) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Takes effect when the decoder next reaches the end. Once _endOfData is set, the queued
    // buffers play out and the sound ends.
    _looping = looping;
}

bool TAStreamedSound::looping() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _looping;
}

void TAStreamedSound::setCurrentTime(double seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    // NaN and the infinities go to the start; 12 seconds in a sound of 10 becomes 10.
    const double clamped =
        std::isfinite(seconds) ? std::clamp(seconds, 0.0, static_cast<double>(_totalFrames) / _rate) : 0.0;
    const int64_t frame = static_cast<int64_t>(clamped * _rate);
    if (_state == State::STOPPED) {
        // Nothing is queued for playing while stopped, so the frame is only remembered for the
        // next play.
        _position = frame;
        return;
    }
    ContextScope scope(_context);
    // Buffers decoded from the old place must go first, or they would be heard before the new one.
    unqueueAllLocked();
    seekLocked(frame);
    fillLocked();
    if (_state == State::PLAYING && !_queued.empty()) alSourcePlay(_source);
    alGetError();
}

double TAStreamedSound::currentTime() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // During a stop's fade the state is already STOPPED, so this answers the next start position,
    // not the place still sounding.
    if (_state == State::STOPPED || _queued.empty()) return static_cast<double>(_position) / _rate;
    ContextScope scope(_context);
    ALint offset = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    alGetError();
    int64_t frame = _queued.front().startFrame + offset;
    // In a looping sound the offset can run past the front buffer into the next round: with 100000
    // frames, a front buffer starting at 98304 and an offset of 3000, 101304 becomes 1304.
    if (_totalFrames > 0) frame %= _totalFrames;
    return static_cast<double>(frame) / _rate;
}

double TAStreamedSound::duration() const { return static_cast<double>(_totalFrames) / _rate; }

uint32_t TAStreamedSound::channels() const { return static_cast<uint32_t>(_channels); }

void TAStreamedSound::setFinishHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The handler runs without the mutex and may call the sound's methods, but it must not destroy
    // the sound, whose destructor would join the very thread it runs on.
    _finishHandler = std::move(handler);
}
