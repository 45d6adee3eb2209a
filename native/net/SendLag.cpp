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

namespace {

// The bytes the peer acknowledged so far and those written but not yet acknowledged, and the smoothed
// round trip; false for a descriptor that is no TCP socket.
bool readAcknowledged(int fd, uint64_t& acked, uint64_t& unacked, std::chrono::microseconds* roundTrip = nullptr) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) {
        return false;
    }
    int waiting = 0;
    if (::ioctl(fd, SIOCOUTQ, &waiting) != 0 || waiting < 0) return false;
    acked = info.tcpi_bytes_acked;
    unacked = uint64_t(waiting);
    if (roundTrip) *roundTrip = std::chrono::microseconds(info.tcpi_rtt);
    return true;
}

}  // namespace

void SendLag::written(int fd, TimePoint queuedAt) {
    uint64_t acked = 0, unacked = 0;
    if (!readAcknowledged(fd, acked, unacked)) return;
    // Everything written so far ends where this message does.
    const uint64_t end = acked + unacked;
    if (end <= acked) return;
    if (_marks.size() >= kMaxMarks) {
        _marks.back().end = end;
        return;
    }
    _marks.push_back({queuedAt, end});
}

SendLag::Reading SendLag::look(int fd, TimePoint now, std::optional<TimePoint> oldestUnwritten) {
    uint64_t acked = 0, unacked = 0;
    std::chrono::microseconds roundTrip{0};
    if (readAcknowledged(fd, acked, unacked, &roundTrip)) {
        _acked = acked;
        while (!_marks.empty() && _marks.front().end <= acked) _marks.pop_front();
        // Set again only when it changes by a tenth or more: a look every tick costs no call.
        const int longest = retransmitLongestFor(roundTrip);
        if (_retransmitLongestMs == 0 ? longest != int(peercost::kRetransmitLongest.count())
                                      : std::abs(longest - _retransmitLongestMs) * 10 >= _retransmitLongestMs) {
            setRetransmitLongest(fd, longest);
            _retransmitLongestMs = longest;
        }
    } else {
        _marks.clear();
    }
    std::optional<TimePoint> oldest = oldestUnwritten;
    if (!_marks.empty()) oldest = oldest ? std::min(*oldest, _marks.front().queuedAt) : _marks.front().queuedAt;
    Reading reading;
    reading.acked = _acked;
    if (oldest && now > *oldest) reading.lag = std::chrono::duration_cast<std::chrono::milliseconds>(now - *oldest);
    return reading;
}
