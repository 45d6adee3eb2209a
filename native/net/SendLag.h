#pragma once
// How late a connection's peer is with what it is sent (peercost::kLagNotice): the age of the oldest
// message its writer queued that the peer's TCP has not yet acknowledged, wherever the message waits,
// in the writer's queue, in the kernel or on the link. The writer notes each message whose write
// completed with the time it was queued; the socket's count of acknowledged bytes says which of those
// the peer has. A descriptor that is no TCP socket (a test's socket pair) tells nothing of that: a
// message written is taken as acknowledged. Each look also fits the socket's longest wait before it
// sends again to the link's round trip (retransmitLongestFor): one that a thin link's queue has grown
// past the bound waits for its acknowledgements instead of sending all again. Loop thread of the
// writer.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

class SendLag {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Reading {
        std::chrono::milliseconds lag{0};
        uint64_t acked = 0;  // bytes the peer acknowledged so far: it grows while the link carries
    };

    // What the kernel holds of a socket's stream: the bytes the peer acknowledged so far, those written
    // and not yet acknowledged (sent or not), the smoothed round trip and the least seen lately (zero
    // when the kernel tells none). None for a descriptor that is no TCP socket.
    struct Kernel {
        uint64_t acked = 0;
        uint64_t unacked = 0;
        std::chrono::microseconds roundTrip{0};
        std::chrono::microseconds leastRoundTrip{0};
    };
    static std::optional<Kernel> readKernel(int fd);

    // The round trip to fit the socket's longest wait before it sends again to: the smoothed one, or,
    // while the link still carries (the peer acknowledged something new `sinceAcked` ago, within
    // kCarriedLately), the age of the oldest message it has not acknowledged if that is longer. A thin
    // link's queue can grow faster than the smoothed round trip follows (more than a second a second
    // as a match starts over it): each wait fitted to that would end before its acknowledgement came,
    // and the kernel, sending again what is on its way, would never end its retransmission and give up
    // on the connection. A dark link, or one dark one way, acknowledges nothing and keeps the bound it
    // needs.
    static std::chrono::microseconds tripToFit(std::chrono::microseconds roundTrip,
                                               std::optional<std::chrono::microseconds> oldestUnacked,
                                               std::chrono::microseconds sinceAcked);
    static constexpr std::chrono::milliseconds kCarriedLately{1000};

    // A message queued at `queuedAt` is written whole into the socket.
    void written(int fd, TimePoint queuedAt);
    // As of `now`; `oldestUnwritten` is when the oldest message still in the writer's queue was queued.
    Reading look(int fd, TimePoint now, std::optional<TimePoint> oldestUnwritten);
    void clear() { _marks.clear(); }

    // Messages written and not yet acknowledged that are told apart; past it the newest mark stands for
    // more of them, as old as the oldest of those (a lag never shown shorter than it is).
    static constexpr size_t kMaxMarks = 4096;

private:
    struct Mark {
        TimePoint queuedAt;
        uint64_t end;  // where the message ends in the socket's count of bytes acknowledged
    };
    std::deque<Mark> _marks;
    uint64_t _acked = 0;
    std::optional<TimePoint> _ackedAt;  // when a look last saw the count grow
    int _retransmitLongestMs = 0;       // as last set by a look; 0: the socket's own
};
