/*
 * Sets TCP options on a plain descriptor and ignores each setsockopt result; retransmitLongestFor
 * only computes a wait, which takes effect once passed to setRetransmitLongest.
 */
#include "native/net/GameSockets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

#include "game/base/PeerCosts.h"

void tuneGameSocket(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setRetransmitLongest(fd, int(peercost::kRetransmitLongest.count()));
    const unsigned giveUp = unsigned(peercost::kKernelGiveUp.count());
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &giveUp, sizeof giveUp);
}

int retransmitLongestFor(std::chrono::microseconds roundTrip) {
    // The kernel takes no more than 120 s.
    constexpr long long kKernelLongestMs = 120000;
    // Multiplied before the cast, so the fraction is dropped only once: 1500 microseconds give 4
    // ms, not 3.
    const long long threeTrips = std::chrono::duration_cast<std::chrono::milliseconds>(3 * roundTrip).count();
    // A round trip of 50 s asks for 150000 ms and gets 120000.
    return int(std::clamp<long long>(threeTrips, peercost::kRetransmitLongest.count(), kKernelLongestMs));
}

void setRetransmitLongest(int fd, int milliseconds) {
    ::setsockopt(fd, IPPROTO_TCP, kTcpRetransmitLongestOption, &milliseconds, sizeof milliseconds);
}

void limitUnsentBytes(int fd, int bytes) { ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof bytes); }
