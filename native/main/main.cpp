// The game's entry point: the platform side first (the receiver of the game's messages, and the
// gamepad watcher reporting through the native bridge), then the application delegate on this stack
// frame; returns what run returns. A restart asked for by the game runs the program again in this
// same process once everything has shut down. Without a display it ends at once (status 1), without
// a whole resources folder once the message naming it is read (status 2), each saying so in one line.
//
// One optional argument: a number of frames after which the game ends (0 or none: run until the
// window is closed). SIGTERM, SIGINT and SIGHUP close the game as closing its window does (QuitSignals).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <optional>
#include <string>
#include <unistd.h>

#include "game/app/AppDelegate.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/WholeNumber.h"
#include "game/bridge/NativeHelper.h"
#include "game/net/ServerModel.h"
#include "native/app/WSHostAndClientApp.h"
#include "native/input/DesktopJoystick.h"
#include "native/platform/EnvironmentSettings.h"
#include "native/platform/InstallCheck.h"
#include "native/platform/NativeSettings.h"
#include "native/platform/QuitSignals.h"
#include "native/platform/Relauncher.h"
#include "tern/audio/SimpleAudioEngine.h"
#include "tern/base/Log.h"
#include "tern/base/WorkCounters.h"
#include "tern/platform/MessageBox.h"
#include "tern/platform/desktop/GLFWStart.h"
#include "tern/platform/linux/FileUtilsLinux.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"
#include "tern/scene/FramePhases.h"

namespace {

long parseFrameLimit(int argc, char** argv) {
    if (argc < 2) return 0;
    const std::optional<long> value = parseWholeNumber(argv[1], 0, LONG_MAX);
    if (!value) {
        tern::log("grubbleton: frame limit \"%s\" is not a whole number of frames; running until closed", argv[1]);
        return 0;
    }
    return *value;
}

// Frame times over each period, for long runs under test: GRUBBLETON_FRAME_LOG_SECONDS=N logs one
// line every N seconds with the period's frame count, mean and longest frame, and the bytes the
// allocator has handed out and not had back. Resident memory alone cannot tell a leak from pages the
// allocator keeps after a peak (the GL driver's per-frame buffers make such peaks). Every frame over
// 50 ms gets a line of its own with the director's steps and the work it did, to find the hitch's cause.
// Frame times are the director's wall-clock ones: its delta time turns any stall into one ordinary frame.
class FrameTimeLog {
public:
    void start() {
        if (GameSettings::secFrameLog() <= 0) return;
        _periodMicros = int64_t(GameSettings::secFrameLog()) * 1000000;
        tern::Director::getInstance()->getScheduler()->schedulePerFrame([this](float) { frame(); }, this, 0, false);
    }

private:
    static constexpr int64_t kSlowFrameMicros = 50000;

    void frame() {
        // This frame's update runs now: the phases are those of the frame before.
        const tern::FramePhases& phases = tern::Director::getInstance()->getLastFramePhases();
        if (phases.total <= 0) return;
        ++_frames;
        _elapsedMicros += phases.total;
        _longestMicros = std::max(_longestMicros, phases.total);
        if (phases.total > kSlowFrameMicros) logSlowFrame(phases);
        if (_elapsedMicros < _periodMicros) return;
        const struct mallinfo2 heap = mallinfo2();
        tern::log("grubbleton: frames %d in %.1f s, mean %.2f ms, longest %.2f ms, heap in use %.1f MB", _frames,
                  double(_elapsedMicros) / 1e6, double(_elapsedMicros) / 1000.0 / _frames,
                  double(_longestMicros) / 1000.0, double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0));
        _frames = 0;
        _elapsedMicros = 0;
        _longestMicros = 0;
    }

    static void logSlowFrame(const tern::FramePhases& phases) {
        std::string work;
        for (int kind = 0; kind < tern::WorkCounters::KIND_COUNT; ++kind) {
            if (phases.work[kind] == 0) continue;
            work += ' ';
            work += tern::WorkCounters::name(tern::WorkCounters::Kind(kind));
            work += '=' + std::to_string(phases.work[kind]);
        }
        const auto ms = [](int64_t micros) { return double(micros) / 1000.0; };
        tern::log(
            "grubbleton: frame %u took %.1f ms: events %.1f, update %.1f, scene %.1f, render %.1f, swap %.1f, "
            "pool %.1f ms;%s",
            tern::Director::getInstance()->getTotalFrames() - 1, ms(phases.total), ms(phases.events), ms(phases.update),
            ms(phases.scene), ms(phases.render), ms(phases.swap), ms(phases.pool),
            work.empty() ? " no counted work" : work.c_str());
    }

    int64_t _periodMicros = 0;
    int _frames = 0;
    int64_t _elapsedMicros = 0;
    int64_t _longestMicros = 0;
};

// Without a display every GLFW call fails with its own error line: this says once why, and what to
// do. GLFW stays initialised for the window the game opens next.
bool displayAvailable() {
    // Xlib writes its own lines (an X server that wants authorisation writes two per attempt): the
    // one line below says it all.
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedStderr >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    const bool started = tern::initGLFW();
    if (savedStderr >= 0 && devNull >= 0) dup2(savedStderr, STDERR_FILENO);
    if (devNull >= 0) close(devNull);
    if (savedStderr >= 0) close(savedStderr);
    if (started) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr,
                     "grubbleton: no display (DISPLAY is not set): set DISPLAY to a running X server, or "
                     "start the game with ./run.sh, which starts Xvfb\n");
    } else {
        std::fprintf(stderr,
                     "grubbleton: cannot open the display DISPLAY=%s (no X server answers there, or it refuses this "
                     "program): set DISPLAY to an X server it may use, or unset it and start the game with "
                     "./run.sh, which then starts Xvfb\n",
                     display);
    }
    return false;
}

// A missing or incomplete install is named before any window opens, in one line and in a message
// box a player sees, instead of a black window.
bool resourcesAvailable() {
    auto* files = dynamic_cast<tern::FileUtilsLinux*>(tern::FileUtils::getInstance());
    if (!files) return true;
    const std::string problem = InstallCheck::findProblem(files->getResourceRoot());
    if (problem.empty()) return true;
    tern::MessageBox(problem.c_str(), "DRIBBLEMARK cannot start");
    return false;
}

// The whole game, from the platform side's start to its shut-down; returns what run returns.
int runGame(int argc, char** argv) {
    EnvironmentSettings::readAll();
    ServerModel::setRelayAvailable(!NativeSettings::getRelay().host.empty());
    // The platform side answers the game's messages from the first frame on.
    WSHostAndClientApp receiver;
    // The watcher's messages reach the game through the bridge's queue, which the bridge's node
    // drains in the same frame: the watcher polls first, right after the frame's event poll.
    DesktopJoystick watcher([](const std::string& name, const tern::ValueMap& params) {
        tern::Value value(params);
        NativeHelper::handleMessageWithValue(name.c_str(), value);
    });
    watcher.start();
    tern::Director::getInstance()->getScheduler()->schedulePerFrame([&watcher](float) { watcher.poll(); }, &watcher, -1,
                                                                    false);
#if defined(__SANITIZE_ADDRESS__)
    // The first frame has the GL driver loaded.
    static int pinKey = 0;
    tern::Director::getInstance()->getScheduler()->schedulePerFrame(
        [](float) {
            static bool pinned = false;
            if (!pinned) tern::pinLoadedModules();
            pinned = true;
        },
        &pinKey, 0, false);
#endif
    FrameTimeLog frameTimes;
    frameTimes.start();
    AppDelegate app(parseFrameLimit(argc, argv));
    QuitSignals::install();
    const int result = tern::Application::getInstance()->run();
    if (const int number = QuitSignals::received()) {
        tern::log("grubbleton: %s received; the game closes as when its window is closed", QuitSignals::name(number));
    }
    // The audio device is closed here: left to the audio library's exit handler it aborts the exit.
    TernAudio::SimpleAudioEngine::end();
    receiver.shutdown();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) return 1;
    if (!resourcesAvailable()) return 2;
    const int result = runGame(argc, argv);
    // RESTART FULLSCREEN and LEAVE FULLSCREEN: the program again in this same process, so whoever
    // started it still follows it.
    (void)Relauncher::restartIfRequested();
    return result;
}
