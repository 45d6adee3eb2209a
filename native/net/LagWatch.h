#pragma once
// The game's rule for a connection that lags (peercost::kLagNotice and on), one look at a time: a
// lag past the notice is told until it is back under half the notice (so that one hovering at the
// bound does not come and go at every look); one past the let-go that still grows while the link carries, or one
// past the longest, is a link that cannot carry the match. A dark link (no acknowledgement for a
// while, a Wi-Fi drop) is not judged by its lag: the silence judges it. Pure: the times are given.
#include <chrono>
#include <cstdint>
#include <deque>

#include "game/base/LagBounds.h"
#include "native/net/SendLag.h"

class LagWatch {
public:
    using TimePoint = SendLag::TimePoint;
    enum class State { Fine, Lagging, TooSlow };

    explicit LagWatch(const LagBounds& bounds) : _bounds(bounds) {}
    State look(TimePoint now, const SendLag::Reading& reading);
    std::chrono::milliseconds lag() const { return _lag; }
    // Whether the link acknowledged something, or had nothing waiting, within the dark bound before
    // the last look (true before the first): a peer that does not read acknowledges nothing, however
    // much it sends.
    bool carries() const { return !_started || _last - _advanced < _bounds.dark; }

private:
    struct Sample {
        TimePoint at;
        std::chrono::milliseconds lag;
    };
    LagBounds _bounds;
    std::deque<Sample> _samples;  // the window's, and the newest before it
    std::chrono::milliseconds _lag{0};
    bool _lagging = false;  // past the notice, and not yet back under half of it
    uint64_t _acked = 0;
    bool _started = false;
    TimePoint _advanced{};  // the last look that found something acknowledged, or nothing waiting
    TimePoint _last{};      // the last look
    TimePoint _dark{};      // the last look that ended a gap of `dark` or more, or the first look
};

// A server's turns at letting a lagging peer go: one at a time, `apart` between them.
class LagTurns {
public:
    explicit LagTurns(std::chrono::milliseconds apart) : _apart(apart) {}
    bool mayLetGo(LagWatch::TimePoint now) const { return !_taken || now - _last >= _apart; }
    void letGo(LagWatch::TimePoint now) {
        _taken = true;
        _last = now;
    }

private:
    std::chrono::milliseconds _apart;
    bool _taken = false;
    LagWatch::TimePoint _last{};
};
