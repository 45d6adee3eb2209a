#pragma once
// How far behind the host's reading of its relay link is, and what the link drains meanwhile. The
// host's own member stamps its keep-opens with their sending time, and the relay queues the host's
// frames in the order they came, so each stamp read tells how long what the host reads now waited
// there, on top of the way there and back: the least wait seen lately is that round trip (a far
// relay's, a satellite link's), and only what waits beyond it is behind. While something waits, the
// link carries all it can, so the bytes read a second are what it drains; a link that keeps up is not
// measured, nor needs to be. Used on the host link's thread.
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

#include "game/base/RateLimiter.h"
#include "native/relay/SendRates.h"

class RelayBacklog {
public:
    using Clock = LimiterClock;
    // The stamps come every `period`; one later than that and a tick is on its way behind what waits.
    // The link is backed up once what the host reads has waited `limit` or more for `sustained`.
    // The round trip is the least wait of the stamps read over `floorWindow`, but no more than
    // `floorMargin` past the link's least round trip as its kernel measured it, where it tells one:
    // members who keep the relay's queue full for a while cannot make it pass for the way there.
    RelayBacklog(Clock::duration period, Clock::duration limit, Clock::duration sustained, Clock::duration floorWindow,
                 Clock::duration floorMargin);

    // Every frame read, as it is read.
    void read(size_t bytes, Clock::time_point now);
    // The bytes the link has read so far, frames whole or not (a long frame takes a while on a thin
    // link), at every frame and every tick.
    void heard(uint64_t bytesRead, Clock::time_point now);
    // The own member's stamp, sent at `sent`, read now.
    void stamped(Clock::time_point sent, Clock::time_point now);
    // The stamps sent before now tell of a queue that is no more (its members were closed, or the own
    // member left): the wait is judged again from the stamps sent after.
    void restart(Clock::time_point now);

    // The kernel's least round trip of the host's link to the relay (zero: it tells none).
    void setLeastRoundTrip(Clock::duration roundTrip) { _leastRoundTrip = roundTrip; }
    // How long what the host reads now waited at the relay beyond the round trip: the last stamp's
    // wait, or longer when the next stamp is late; zero before the first.
    Clock::duration behind(Clock::time_point now) const;
    // The round trip the waits are counted from.
    Clock::duration roundTrip() const;
    // Bytes read a second lately: what the link drains, while it is behind.
    double drained(Clock::time_point now) const;
    // Whether the link has carried for `settled` without a gap of two periods (by heard): a dark one
    // (a Wi-Fi drop) drains nothing, whatever waits, and what it drains shows only once it has carried
    // again for a while.
    bool carrying(Clock::time_point now, Clock::duration settled) const;
    // Stamps are no more to come (the own member left): nothing is judged until the next.
    void clear();
    // Whether the link has been behind by the limit or more for the sustained time: a host whose
    // network thread stood still reads one late stamp, then a fresh one, and is not backed up.
    bool backedUp(Clock::time_point now);

private:
    void judge(Clock::time_point now);

    Clock::duration _period;
    Clock::duration _limit;
    Clock::duration _sustained;
    Clock::duration _floorWindow;
    Clock::duration _floorMargin;
    Clock::duration _leastRoundTrip{};
    // The stamps' waits over the window, each shorter than all after it: the first is the least.
    struct Wait {
        Clock::time_point at;
        Clock::duration wait;
    };
    std::deque<Wait> _waits;
    // The newest stamp read, or, after a restart, when the next is due from.
    std::optional<Clock::time_point> _sent;
    Clock::duration _waited{};  // by the newest stamp when it was read, the round trip included
    std::optional<Clock::time_point> _behindSince;
    SendRates _reads;  // of one sender, the link
    uint64_t _bytesHeard = 0;
    std::optional<Clock::time_point> _heard;  // when they last grew
    Clock::time_point _carryingSince{};       // the first growth after the last gap
};
