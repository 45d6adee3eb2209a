#pragma once
// How far behind the host's reading of its relay link is, and what the link drains meanwhile. The
// host's own member stamps its keep-opens with their sending time, and the relay queues the host's
// frames in the order they came, so each stamp read tells how long what the host reads now waited
// there. While something waits, the link carries all it can, so the bytes read a second are what it
// drains; a link that keeps up is not measured, nor needs to be. Used on the host link's thread.
#include <chrono>
#include <cstddef>
#include <optional>

#include "game/base/RateLimiter.h"
#include "native/relay/SendRates.h"

class RelayBacklog {
public:
    using Clock = LimiterClock;
    // The stamps come every `period`; one later than that and a tick is on its way behind what waits.
    // The link is backed up once what the host reads has waited `limit` or more for `sustained`.
    RelayBacklog(Clock::duration period, Clock::duration limit, Clock::duration sustained);

    // Every frame read, as it is read.
    void read(size_t bytes, Clock::time_point now);
    // The own member's stamp, sent at `sent`, read now.
    void stamped(Clock::time_point sent, Clock::time_point now);
    // The stamps sent before now tell of a queue that is no more (its members were closed, or the own
    // member left): the wait is judged again from the stamps sent after.
    void restart(Clock::time_point now);

    // How long what the host reads now waited at the relay: the last stamp's wait, or longer when
    // the next stamp is late; zero before the first.
    Clock::duration behind(Clock::time_point now) const;
    // Bytes read a second lately: what the link drains, while it is behind.
    double drained(Clock::time_point now) const;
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
    // The newest stamp read, or, after a restart, when the next is due from.
    std::optional<Clock::time_point> _sent;
    Clock::duration _waited{};  // by the newest stamp when it was read
    std::optional<Clock::time_point> _behindSince;
    SendRates _reads;  // of one sender, the link
};
