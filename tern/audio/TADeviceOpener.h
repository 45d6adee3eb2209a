#pragma once
// Opens the default output device and its contexts on a thread of its own. A sound server that takes
// the connection and never answers holds alcOpenDevice for its client library's own timeout (30 s for
// PulseAudio), and a process's first OpenAL call probes the servers the same way; so the caller's
// thread makes no OpenAL call until the opening has ended. The process's end waits up to 2 s for
// an opening still running.
//
// Before that first call the sound libraries' own messages are quieted, unless the user asked for
// OpenAL Soft's log (ALSOFT_LOGLEVEL): OpenAL Soft's errors, and ALSA's (some 10 to 25 lines when
// there is no sound card). The engine says in one line of its own whether sound is on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

struct ALCcontext_struct;
typedef struct ALCcontext_struct ALCcontext;

class TADeviceOpener : public std::enable_shared_from_this<TADeviceOpener> {
public:
    struct Contexts {
        ALCcontext* effects = nullptr;  // null when no device could be opened
        ALCcontext* music = nullptr;    // a second context, where each thread can pick its context
    };

    // Starts opening at once. The mixer rate goes first to implementations that take it. `ended`
    // runs on the opener's thread once the opening has ended, unless the owner abandoned it.
    static std::shared_ptr<TADeviceOpener> start(double mixerRate, std::function<void()> ended = nullptr);
    // What opening runs: the default device through OpenAL. Tests put a slower one in front of it;
    // an empty function restores it.
    using OpenFunction = std::function<Contexts(double mixerRate)>;
    static void setOpenFunction(OpenFunction function);
    static Contexts openDefaultDevice(double mixerRate);

    // Waits at most `limit` for the opening to end; true when it has.
    bool waitFor(std::chrono::milliseconds limit);
    bool finished() const;
    // Once finished: the contexts, handed over once; the taker destroys them and closes the device.
    Contexts take();
    // The owner goes before the opening ends: what it opens is closed on the opener's thread.
    void abandon();
    bool isAbandoned() const;

private:
    TADeviceOpener() = default;
    void run(double mixerRate, const std::function<void()>& ended);

    mutable std::mutex _mutex;
    std::condition_variable _ended;
    bool _finished = false;
    bool _abandoned = false;
    Contexts _contexts;
};
