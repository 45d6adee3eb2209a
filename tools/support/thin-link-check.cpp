// A match's connection over a thin uplink, as the network namespace the caller shaped has one (the
// packets from port PORT): the host's end sends a client what a running match does, and more than the
// uplink carries, while the client pings as a game does; both sockets are tuned as a match's are, and
// both ends look at their lags every tick as the game's ends do, which fits each socket's longest
// wait before it sends again to the link's round trip (the client's acknowledgements come back over
// the thin uplink too). A link that carries, however late, keeps its
// connection: exits 0 when both ends are still connected after SECONDS, 1 naming the end the kernel
// cut and when. `GIVE_UP_MS` stands for the kernel's give-up instead of the game's, so that a run
// takes less time.
//   tern-thin-link-check PORT SECONDS [GIVE_UP_MS]
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "native/net/GameSockets.h"
#include "native/net/SendLag.h"

namespace {

using Clock = std::chrono::steady_clock;

int fail(const char* what) {
    std::fprintf(stderr, "thin-link-check: %s: %s\n", what, std::strerror(errno));
    return 2;
}

// Sends what the socket takes of `bytes` and notes it written as the game's ends do; false once the
// kernel ended the connection.
bool sendSome(int fd, const std::string& bytes, SendLag& lag, Clock::time_point now) {
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) {
        lag.written(fd, now);
        return true;
    }
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// Reads what waits; false once the kernel ended the connection.
bool drain(int fd) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) continue;
        if (got == 0) {
            errno = ECONNRESET;
            return false;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tern-thin-link-check PORT SECONDS [GIVE_UP_MS]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const auto seconds = std::chrono::seconds(std::atoi(argv[2]));
    const unsigned giveUp = argc > 3 ? unsigned(std::atoi(argv[3])) : 0;

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0)
        return fail("listen");
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    tuneGameSocket(client);
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail("connect");
    const int host = ::accept(listener, nullptr, nullptr);
    if (host < 0) return fail("accept");
    ::close(listener);
    tuneGameSocket(host);
    for (int fd : {host, client}) {
        if (giveUp) ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &giveUp, sizeof giveUp);
    }

    // A frame's batch to the client every 10 ms (20 KB a second, more than twice what the uplink carries),
    // a ping from it every 0.2 s.
    const std::string batch(200, 'b'), ping(60, 'p');
    SendLag hostLag, clientLag;
    const Clock::time_point start = Clock::now();
    Clock::time_point nextPing = start, nextLook = start;
    while (Clock::now() - start < seconds) {
        const Clock::time_point now = Clock::now();
        if (!sendSome(host, batch, hostLag, now) || !drain(host)) {
            std::printf("the host's end cut after %.1f s: %s\n", std::chrono::duration<double>(now - start).count(),
                        std::strerror(errno));
            return 1;
        }
        if (now >= nextPing) {
            nextPing += std::chrono::milliseconds(200);
            if (!sendSome(client, ping, clientLag, now)) {
                std::printf("the client's end cut after %.1f s: %s\n",
                            std::chrono::duration<double>(now - start).count(), std::strerror(errno));
                return 1;
            }
        }
        if (!drain(client)) {
            std::printf("the client's end cut after %.1f s: %s\n", std::chrono::duration<double>(now - start).count(),
                        std::strerror(errno));
            return 1;
        }
        if (now >= nextLook) {
            nextLook += std::chrono::milliseconds(250);
            hostLag.look(host, now, std::nullopt);
            clientLag.look(client, now, std::nullopt);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("both ends connected after %lld s\n", static_cast<long long>(seconds.count()));
    return 0;
}
