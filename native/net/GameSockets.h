#pragma once
// What every TCP socket that carries a match needs, at either end of it: the LAN server's connections
// and the LAN client's, the relay links of host and members, and the relay harness's connections.
// Plain descriptors, so that the harness (which does not run on Asio) sets the same.
#include <chrono>

// Small messages go out at once, not after the previous one's ACK (Nagle's wait is a round trip), and
// what the peer has not acknowledged goes out again at least every peercost::kRetransmitLongest,
// where the kernel lets a socket say so. The kernel gives up on the connection only once what it sent
// has waited peercost::kKernelGiveUp unacknowledged: the game's own rules (the silence, the lag) end
// a connection it cannot serve before that, and say why. Failures are left alone: a descriptor that is
// not a TCP socket (a test's socket pair) has none of it, and an older kernel keeps its own
// retransmission waits.
void tuneGameSocket(int fd);

// Lets the kernel hold at most about `bytes` unsent (TCP_NOTSENT_LOWAT); the rest waits with the
// writer, whose queue sees its age and can drop it.
void limitUnsentBytes(int fd, int bytes);

// The longest wait before sending again that suits a link of this smoothed round trip: the bound
// (peercost::kRetransmitLongest) on a link of a home's round trip, which a dark link needs; three round
// trips on one whose round trip has grown past a third of it (a thin link's queue). Under the bound
// such a link's every wait would end before the acknowledgement could come: the kernel would send
// again and again what arrives, crowding the thin link, and never end its retransmission, after which
// it gives up (kKernelGiveUp) however much the link carries.
int retransmitLongestFor(std::chrono::microseconds roundTrip);
// Sets that wait, in milliseconds, where the kernel lets a socket say so.
void setRetransmitLongest(int fd, int milliseconds);

// TCP_RTO_MAX_MS (Linux 6.15 on), in milliseconds: the C library's headers may not know it yet.
constexpr int kTcpRetransmitLongestOption = 44;
