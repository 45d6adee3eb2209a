#include "native/platform/QuitSignals.h"

#include <csignal>

#include "tern/platform/Application.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

volatile std::sig_atomic_t receivedSignal = 0;
bool installed[kCount] = {};

void onQuitSignal(int number) {
    if (receivedSignal != 0) {
        // Closing has not ended the game: this one does, as if no handler were there (143 for SIGTERM,
        // 130 for SIGINT). It is blocked while the handler runs and acts as the handler returns.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(number, &fallback, nullptr);
        raise(number);
        return;
    }
    receivedSignal = number;
    tern::Application::requestClose();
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
        // Each blocks the others while the handler runs: a second one acts only once the first is noted.
        for (int other : kSignals) sigaddset(&handler.sa_mask, other);
        handler.sa_flags = SA_RESTART;
        if (sigaction(kSignals[i], &handler, nullptr) == 0) installed[i] = true;
    }
}

int QuitSignals::received() { return receivedSignal; }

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
