// A relay on 127.0.0.1 for games to meet in online mode during tests:
//   tern-relay-harness [PORT]
// prints "relay-harness: listening on 127.0.0.1:PORT" once it listens (port 0 or none: any free port),
// then every line it receives as "uN: text", and runs until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "tools/support/RelayHarness.h"

int main(int argc, char** argv) {
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "relay-harness: port %s is out of range\n", argv[1]);
        return 2;
    }
    // Blocked before the relay's thread starts, so that only sigwait below takes them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    std::mutex out;
    RelayHarness relay(port, [&out](const std::string& line) {
        std::lock_guard<std::mutex> lock(out);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (!relay.listening()) {
        std::fprintf(stderr, "relay-harness: cannot listen on 127.0.0.1:%i\n", port);
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(out);
        std::printf("relay-harness: listening on 127.0.0.1:%i\n", relay.port());
        std::fflush(stdout);
    }
    int signal = 0;
    sigwait(&stops, &signal);
    return 0;
}
