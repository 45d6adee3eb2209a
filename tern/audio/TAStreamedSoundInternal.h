#pragma once
// One sound file played from disk (or memory) on one OpenAL source: a stream thread decodes it with
// libsndfile into a ring of four buffers and keeps them queued. Stands in for the platform sound
// behind TNAudioPlayer. Every method may be called from the main thread while the stream thread
// runs; one mutex orders their OpenAL requests and the stream state.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ALCcontext_struct;
typedef struct ALCcontext_struct ALCcontext;
typedef struct sf_private_tag SNDFILE;
struct TASoundMemory;

class TAStreamedSound {
public:
    // Null when there is no context to play in, when the file cannot be decoded or has more than
    // two channels, or when no source or thread can be made.
    static std::unique_ptr<TAStreamedSound> openFile(const std::string& path, ALCcontext* context);
    static std::unique_ptr<TAStreamedSound> openData(std::vector<unsigned char> bytes, ALCcontext* context);
    ~TAStreamedSound();
    TAStreamedSound(const TAStreamedSound&) = delete;
    TAStreamedSound& operator=(const TAStreamedSound&) = delete;

    // Starts from the current position; false while playing or paused.
    bool play();
    // Continues a paused sound; false otherwise.
    bool resume();
    bool pause();
    // Stops and goes back to the start; false when already stopped. A playing sound is not cut: it
    // fades out over kStopFadeSeconds of what it plays, while it already counts as stopped (a play
    // meanwhile starts it again from its start at once).
    bool stop();
    static constexpr double kStopFadeSeconds = 0.15;
    // Whether a stop's fade still sounds.
    bool isFading() const;
    // Destroys the sound once its fade has sounded, or now when it has none: for an owner that goes
    // (music replaced by another track) without cutting the fade.
    static void releaseAfterFade(std::unique_ptr<TAStreamedSound> sound);
    // Wakes the stream thread and waits until it has looked at the source once more: for a caller
    // that advances the mix itself (a loopback device).
    void waitForService();
    bool isPlaying() const;
    void setVolume(float volume);
    float volume() const;
    void setLooping(bool looping);
    bool looping() const;
    // Seconds, clamped to the sound; keeps playing or paused as it was.
    void setCurrentTime(double seconds);
    double currentTime() const;
    double duration() const;
    uint32_t channels() const;
    // Runs on the stream thread when a sound that does not loop has played to its end, after the
    // sound has gone back to stopped at its start.
    void setFinishHandler(std::function<void()> handler);

    // Ends every stream thread and lets go of the OpenAL objects without touching them: for the
    // engine closing its device at exit, while sounds nobody destroyed may still be streaming.
    static void abandonAllStreams();
    // Cuts every sound that plays in one of the contexts, fading or not, while they are still open:
    // for the engine about to destroy them. Sounds kept only for their fade go; the others end their
    // thread, give their source and buffers back, and from then on are silent as abandoned ones are.
    static void endStreamsIn(ALCcontext* effects, ALCcontext* music);
    // The sounds whose stream thread runs.
    static size_t runningStreams();

private:
    enum class State { STOPPED, PLAYING, PAUSED };
    struct Queued {
        unsigned int buffer;
        int64_t startFrame;
        int64_t frames;
    };

    TAStreamedSound() = default;
    bool setUp(ALCcontext* context);
    void run();
    void startLocked();
    void fillLocked();
    void serviceLocked();
    // Takes the buffers the source has played off its queue; answers their frames.
    int64_t unqueueProcessedLocked();
    // One step of a stop's fade: the gain from the frames played since the stop; ends it at its end.
    void fadeLocked();
    // Detaches every queued buffer from the stopped source.
    void unqueueAllLocked();
    void seekLocked(int64_t frame);
    // Deletes the source and the buffers, in the sound's context.
    void deleteObjectsLocked();
    // Ends the thread; every later call but play and setVolume leaves OpenAL alone.
    void abandon();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::thread _thread;
    bool _quit = false;
    bool _abandoned = false;  // by abandonAllStreams: no OpenAL call is made any more

    ALCcontext* _context = nullptr;
    SNDFILE* _file = nullptr;
    std::vector<unsigned char> _memoryBytes;  // what openData decodes, read through _memory
    std::unique_ptr<TASoundMemory> _memory;
    int _channels = 0;
    int _rate = 0;
    int64_t _totalFrames = 0;
    int _format = 0;

    unsigned int _source = 0;
    std::vector<unsigned int> _freeBuffers;
    std::deque<Queued> _queued;  // mirrors the source's queue, oldest first
    std::vector<short> _scratch;
    int64_t _decodeFrame = 0;  // next frame the decoder gives
    int64_t _position = 0;     // where play starts while stopped
    bool _endOfData = false;
    State _state = State::STOPPED;
    bool _looping = false;
    float _volume = 1.0f;
    std::function<void()> _finishHandler;
    bool _fading = false;
    int64_t _fadeFrom = 0;      // the source's sample offset at the stop
    int64_t _fadeUnqueued = 0;  // frames of the buffers unqueued since
    uint64_t _servicePasses = 0;
    std::condition_variable _serviced;
};
