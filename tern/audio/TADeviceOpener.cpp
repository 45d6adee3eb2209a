#include "tern/audio/TADeviceOpener.h"

#include <AL/alc.h>
#include <dlfcn.h>

#include <condition_variable>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "tern/audio/TASoundEngine.h"
#include "tern/base/Log.h"

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);

void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Once per process, before the first OpenAL call (which reads ALSOFT_LOGLEVEL and may load ALSA).
void quietSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* level = std::getenv("ALSOFT_LOGLEVEL");
        if (level && *level) return;  // the user wants the libraries' own log
        setenv("ALSOFT_LOGLEVEL", "0", 1);
        // OpenAL Soft loads ALSA by this name too, so the handler set here is the one it reports through.
        // The library stays loaded for the handler's sake.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return;
        using SetHandler = int (*)(AlsaErrorHandler);
        auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler) setHandler(&silentAlsaError);
    });
}

void closeContexts(const TADeviceOpener::Contexts& contexts) {
    if (!contexts.effects) return;
    ALCdevice* device = alcGetContextsDevice(contexts.effects);
    if (alcGetCurrentContext() == contexts.effects) alcMakeContextCurrent(nullptr);
    if (contexts.music) alcDestroyContext(contexts.music);
    alcDestroyContext(contexts.effects);
    if (device) alcCloseDevice(device);
}

std::mutex s_openFunctionLock;
TADeviceOpener::OpenFunction s_openFunction;

// Openings still running. OpenAL Soft tears its device lists down when the process ends (its
// library destructor) and aborts when a thread still inside alcOpenDevice then takes their lock, so
// the process's end waits for them; a bounded while only, since a stuck server holds one for 30 s.
// Never destroyed: a detached thread may still count down after the wait gave up.
struct RunningOpenings {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};
RunningOpenings& runningOpenings() {
    static auto* running = new RunningOpenings();
    return *running;
}
constexpr std::chrono::seconds kExitWaitsForOpeningsAtMost{2};

void openingBegins() {
    static std::once_flag once;
    // Registered after OpenAL Soft was loaded, so it runs before the library's destructor.
    std::call_once(once, [] {
        std::atexit([] {
            RunningOpenings& running = runningOpenings();
            std::unique_lock<std::mutex> lock(running.lock);
            running.ended.wait_for(lock, kExitWaitsForOpeningsAtMost, [&running] { return running.count == 0; });
        });
    });
    std::lock_guard<std::mutex> lock(runningOpenings().lock);
    ++runningOpenings().count;
}

void openingEnded() {
    RunningOpenings& running = runningOpenings();
    {
        std::lock_guard<std::mutex> lock(running.lock);
        --running.count;
    }
    running.ended.notify_all();
}

}  // namespace

void TADeviceOpener::setOpenFunction(OpenFunction function) {
    std::lock_guard<std::mutex> lock(s_openFunctionLock);
    s_openFunction = std::move(function);
}

std::shared_ptr<TADeviceOpener> TADeviceOpener::start(double mixerRate, std::function<void()> ended) {
    quietSoundLibraries();
    std::shared_ptr<TADeviceOpener> opener(new TADeviceOpener());
    openingBegins();
    try {
        std::thread([opener, mixerRate, ended]() mutable {
            {
                // Let go of the owner's objects before counting this opening as ended.
                auto running = std::move(opener);
                auto whenEnded = std::move(ended);
                running->run(mixerRate, whenEnded);
            }
            openingEnded();
        }).detach();
    } catch (const std::system_error& e) {
        tern::log("tern: audio: cannot start the thread that opens the sound device (%s); opening it here", e.what());
        opener->run(mixerRate, nullptr);
        openingEnded();
    }
    return opener;
}

void TADeviceOpener::run(double mixerRate, const std::function<void()>& ended) {
    OpenFunction open;
    {
        std::lock_guard<std::mutex> lock(s_openFunctionLock);
        open = s_openFunction;
    }
    const Contexts contexts = open ? open(mixerRate) : openDefaultDevice(mixerRate);
    bool kept = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _finished = true;
        kept = !_abandoned;
        if (kept) _contexts = contexts;
    }
    _ended.notify_all();
    if (!kept) {
        closeContexts(contexts);
        return;
    }
    // The owner may go meanwhile: the callback asks isAbandoned where it acts.
    if (ended) ended();
}

bool TADeviceOpener::isAbandoned() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _abandoned;
}

TADeviceOpener::Contexts TADeviceOpener::openDefaultDevice(double mixerRate) {
    Contexts contexts;
    alcMacOSXMixerOutputRateProc(mixerRate);
    if (ALCdevice* device = alcOpenDevice(nullptr)) {
        contexts.effects = alcCreateContext(device, nullptr);
        if (!contexts.effects) {
            alcCloseDevice(device);
        } else if (alcIsExtensionPresent(device, "ALC_EXT_thread_local_context")) {
            contexts.music = alcCreateContext(device, nullptr);
        }
    }
    return contexts;
}

bool TADeviceOpener::waitFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _ended.wait_for(lock, limit, [this] { return _finished; });
}

bool TADeviceOpener::finished() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _finished;
}

TADeviceOpener::Contexts TADeviceOpener::take() {
    std::lock_guard<std::mutex> lock(_mutex);
    const Contexts contexts = _contexts;
    _contexts = {};
    return contexts;
}

void TADeviceOpener::abandon() {
    Contexts contexts;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _abandoned = true;
        contexts = _contexts;
        _contexts = {};
    }
    closeContexts(contexts);
}
