#include "native/platform/QuitSignals.h"

#include <time.h>

#include <atomic>
#include <csignal>
#include <cstdint>

#include "tern/platform/Application.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// A logout sends SIGTERM and SIGHUP about a millisecond apart, a closed terminal its two SIGHUPs (the
// shell's, the kernel's) within a few; a player presses Ctrl-C again only after seeing the game stay,
// a second or more later. Half a second lies well between: what comes sooner is the same request.
constexpr std::int64_t kOneRequestNanoseconds = 500'000'000;

// Lock-free, so the handler may touch them; on another thread a second handler can run beside the first.
std::atomic<int> receivedSignal{0};
std::atomic<std::int64_t> firstAt{0};
bool installed[kCount] = {};

std::int64_t monotonicNow() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void onQuitSignal(int number) {
    const std::int64_t now = monotonicNow();
    int none = 0;
    if (receivedSignal.compare_exchange_strong(none, number)) {
        firstAt.store(now);
        tern::Application::requestClose();
        return;
    }
    // Zero: the first one's handler has not noted its time yet, so this one came with it.
    const std::int64_t first = firstAt.load();
    if (first == 0 || now - first < kOneRequestNanoseconds) return;
    // Closing has not ended the game: this one does, as if no handler were there (143 for SIGTERM,
    // 130 for SIGINT). It is blocked while the handler runs and acts as the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    raise(number);
}

void onBrokenPipe(int) {}

// Caught rather than ignored: the write fails with EPIPE all the same, and a caught signal goes back to
// its default in the programs the game starts (xdg-open, a dialog), where an ignored one would stay so.
void catchBrokenPipe() {
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    struct sigaction handler {};
    handler.sa_handler = onBrokenPipe;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &handler, nullptr);
}

}  // namespace

void QuitSignals::install() {
    for (int i = 0; i < kCount; ++i) {
        if (installed[i]) continue;
        struct sigaction old {};
        if (sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = onQuitSignal;
        sigemptyset(&handler.sa_mask);
        // Each blocks the others while the handler runs on its thread.
        for (int other : kSignals) sigaddset(&handler.sa_mask, other);
        handler.sa_flags = SA_RESTART;
        if (sigaction(kSignals[i], &handler, nullptr) == 0) installed[i] = true;
    }
    catchBrokenPipe();
}

int QuitSignals::received() { return receivedSignal.load(); }

const char* QuitSignals::name(int number) {
    switch (number) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}
