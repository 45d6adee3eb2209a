// A relay on 127.0.0.1 for games to meet in online mode during tests:
//   tern-relay-harness [[ADDRESS:]PORT [HOST_LINK_BYTES_PER_SECOND [RATE_FILE]]]
// prints "relay-harness: listening on ADDRESS:PORT" once it listens (port 0 or none: any free port;
// ADDRESS, an IPv4 address of this machine, 127.0.0.1 when not given: a network namespace's address,
// for games in namespaces of their own), then every line it receives as "uN: text", and runs until
// SIGTERM or SIGINT. SIGUSR1 slows every room host's link to HOST_LINK_BYTES_PER_SECOND (default
// 2,500,000: 20 Mbit), or to the bytes a second RATE_FILE holds then, when given and it holds a
// number, as a host on a slow link reads; SIGUSR2 lifts it. Each of them, and the end, also tells on
// standard error the most bytes that waited for a room's host at once since the last telling.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "tools/support/RelayHarness.h"

int main(int argc, char** argv) {
    const std::string where = argc > 1 ? argv[1] : "0";
    const size_t colon = where.rfind(':');
    const std::string address = colon == std::string::npos ? "127.0.0.1" : where.substr(0, colon);
    const int port = std::atoi(where.c_str() + (colon == std::string::npos ? 0 : colon + 1));
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "relay-harness: port %s is out of range\n", argv[1]);
        return 2;
    }
    const double hostLinkRate = argc > 2 ? std::atof(argv[2]) : 2.5e6;
    if (hostLinkRate <= 0) {
        std::fprintf(stderr, "relay-harness: a host link rate of %s bytes a second is none\n", argv[2]);
        return 2;
    }
    const std::string rateFile = argc > 3 ? argv[3] : "";
    // The rate a slowing takes: the file's, when it holds one.
    auto slowedRate = [&] {
        double rate = 0;
        if (!rateFile.empty()) std::ifstream(rateFile) >> rate;
        return rate > 0 ? rate : hostLinkRate;
    };
    // Blocked before the relay's thread starts, so that only sigwait below takes them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGUSR1);
    sigaddset(&stops, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    std::mutex out;
    RelayHarness::Limits limits;
    limits.address = address;
    RelayHarness relay(
        port,
        [&out](const std::string& line) {
            std::lock_guard<std::mutex> lock(out);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        },
        limits);
    if (!relay.listening()) {
        std::fprintf(stderr, "relay-harness: cannot listen on %s:%i\n", address.c_str(), port);
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(out);
        std::printf("relay-harness: listening on %s:%i\n", address.c_str(), relay.port());
        std::fflush(stdout);
    }
    for (;;) {
        int signal = 0;
        sigwait(&stops, &signal);
        const size_t waited = relay.takePeakHostQueueBytes();
        std::lock_guard<std::mutex> lock(out);
        std::fprintf(stderr, "relay-harness: at most %zu bytes waited for a room's host at once\n", waited);
        if (signal == SIGTERM || signal == SIGINT) return 0;
        const double rate = signal == SIGUSR1 ? slowedRate() : 0;
        relay.setHostLinkRate(rate);
        if (rate > 0) {
            std::fprintf(stderr, "relay-harness: host links slowed to %.0f bytes a second\n", rate);
        } else {
            std::fprintf(stderr, "relay-harness: host links as fast as they read\n");
        }
    }
}
