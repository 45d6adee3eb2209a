#include "native/net/GameSockets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "game/base/PeerCosts.h"

void tuneGameSocket(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const int longest = int(peercost::kRetransmitLongest.count());
    ::setsockopt(fd, IPPROTO_TCP, kTcpRetransmitLongestOption, &longest, sizeof longest);
    const unsigned giveUp = unsigned(peercost::kKernelGiveUp.count());
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &giveUp, sizeof giveUp);
}

void limitUnsentBytes(int fd, int bytes) { ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof bytes); }
