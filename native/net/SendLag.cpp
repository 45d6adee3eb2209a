/*
 * Measures how long a TCP connection's oldest outstanding data has waited, by joining the kernel's
 * byte counters with the times messages were queued. written() marks where in the byte stream a
 * message ends; look() drops the marks that are acknowledged and takes the age of the oldest left,
 * or of older data not yet written. look() also fits the socket's retransmit setting to the trip
 * it sees.
 */
#include "native/net/SendLag.h"

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>

#include "game/base/PeerCosts.h"
#include "native/net/GameSockets.h"

std::optional<SendLag::Kernel> SendLag::readKernel(int fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    // The kernel reports in size how much of the struct it filled in, and an older one fills in
    // less; a reading without the acknowledged byte count is no use here.
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) {
        return std::nullopt;
    }
    int waiting = 0;
    if (::ioctl(fd, SIOCOUTQ, &waiting) != 0 || waiting < 0) return std::nullopt;
    Kernel kernel;
    kernel.acked = info.tcpi_bytes_acked;
    kernel.unacked = uint64_t(waiting);
    kernel.roundTrip = std::chrono::microseconds(info.tcpi_rtt);
    // An unset least round trip reads as ~0U.
    if (size >= offsetof(tcp_info, tcpi_min_rtt) + sizeof info.tcpi_min_rtt && info.tcpi_min_rtt != ~0U)
        kernel.leastRoundTrip = std::chrono::microseconds(info.tcpi_min_rtt);
    return kernel;
}

std::chrono::microseconds SendLag::tripToFit(std::chrono::microseconds roundTrip,
                                             std::optional<std::chrono::microseconds> oldestUnacked,
                                             std::chrono::microseconds sinceAcked) {
    // While acknowledgements still arrive, a round trip of 40 ms with a message unacknowledged for
    // 300 ms gives 300 ms. After a longer silence the message's age says nothing of the trip, so
    // the kernel's figure stands.
    if (!oldestUnacked || sinceAcked > kCarriedLately) return roundTrip;
    return std::max(roundTrip, *oldestUnacked);
}

void SendLag::written(int fd, TimePoint queuedAt) {
    const std::optional<Kernel> kernel = readKernel(fd);
    if (!kernel) return;
    // Everything written so far ends where this message does.
    const uint64_t end = kernel->acked + kernel->unacked;
    if (end <= kernel->acked) return;
    if (_marks.size() >= kMaxMarks) {
        // At the cap the newest mark is stretched over this message and keeps its own queue time,
        // so the list stays bounded and the message counts as being as old as that mark.
        _marks.back().end = end;
        return;
    }
    _marks.push_back({queuedAt, end});
}

SendLag::Reading SendLag::look(int fd, TimePoint now, std::optional<TimePoint> oldestUnwritten) {
    if (const std::optional<Kernel> kernel = readKernel(fd)) {
        // The first look sets the time too, so the dereference below is valid and sinceAcked
        // starts at zero.
        if (kernel->acked != _acked || !_ackedAt) _ackedAt = now;
        _acked = kernel->acked;
        while (!_marks.empty() && _marks.front().end <= _acked) _marks.pop_front();
        std::optional<std::chrono::microseconds> oldestUnacked;
        if (!_marks.empty() && now > _marks.front().queuedAt)
            oldestUnacked = std::chrono::duration_cast<std::chrono::microseconds>(now - _marks.front().queuedAt);
        const auto sinceAcked = std::chrono::duration_cast<std::chrono::microseconds>(now - *_ackedAt);
        const int longest = retransmitLongestFor(tripToFit(kernel->roundTrip, oldestUnacked, sinceAcked));
        // Set again only when it changes by a tenth or more: a look every tick costs no call.
        if (_retransmitLongestMs == 0 ? longest != int(peercost::kRetransmitLongest.count())
                                      : std::abs(longest - _retransmitLongestMs) * 10 >= _retransmitLongestMs) {
            // With 200 set, 219 does not get here (19 * 10 is under 200) but 220 does.
            setRetransmitLongest(fd, longest);
            _retransmitLongestMs = longest;
        }
    } else {
        // Without the kernel's counters no mark can be matched to an acknowledgement, so the marks
        // go and only unwritten data counts towards the lag.
        _marks.clear();
    }
    std::optional<TimePoint> oldest = oldestUnwritten;
    if (!_marks.empty()) oldest = oldest ? std::min(*oldest, _marks.front().queuedAt) : _marks.front().queuedAt;
    Reading reading;
    reading.acked = _acked;
    if (oldest && now > *oldest) reading.lag = std::chrono::duration_cast<std::chrono::milliseconds>(now - *oldest);
    return reading;
}
