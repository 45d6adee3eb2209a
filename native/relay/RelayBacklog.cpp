/*
 * Works out how long what the host reads was queued at the relay: stamped records each stamp's
 * wait, roundTrip takes the least of them as the way itself, and behind subtracts it. judge notes
 * since when the result has reached the limit, and backedUp holds that against the sustained time.
 */
#include "native/relay/RelayBacklog.h"

#include <algorithm>

namespace {
constexpr const char* kLink = "(link)";
}

RelayBacklog::RelayBacklog(Clock::duration period, Clock::duration limit, Clock::duration sustained,
                           Clock::duration floorWindow, Clock::duration floorMargin)
    : _period(period), _limit(limit), _sustained(sustained), _floorWindow(floorWindow), _floorMargin(floorMargin) {}

void RelayBacklog::read(size_t bytes, Clock::time_point now) { _reads.add(kLink, bytes, now); }

void RelayBacklog::heard(uint64_t bytesRead, Clock::time_point now) {
    if (bytesRead == _bytesHeard) return;
    _bytesHeard = bytesRead;
    if (!_heard || now - *_heard >= 2 * _period) _carryingSince = now;
    _heard = now;
}

bool RelayBacklog::carrying(Clock::time_point now, Clock::duration settled) const {
    return _heard && now - *_heard < 2 * _period && now - _carryingSince >= settled;
}

void RelayBacklog::stamped(Clock::time_point sent, Clock::time_point now) {
    // One sent before the newest, or before a restart, tells of an older queue.
    if (_sent && sent < *_sent) return;
    _sent = sent;
    _waited = std::max(Clock::duration::zero(), now - sent);
    while (!_waits.empty() && _waits.back().wait >= _waited) _waits.pop_back();
    // Waits rise from front to back: after 50 and 80 ms, a wait of 60 removes the 80 and leaves 50
    // and 60.
    _waits.push_back({now, _waited});
    while (now - _waits.front().at > _floorWindow) _waits.pop_front();
    judge(now);
}

void RelayBacklog::restart(Clock::time_point now) {
    // Makes stamped refuse whatever was sent earlier. The waits are kept, so the round trip is
    // still known.
    _sent = now;
    _waited = Clock::duration::zero();
    _behindSince.reset();
}

void RelayBacklog::clear() {
    _sent.reset();
    _waits.clear();
    _waited = Clock::duration::zero();
    _behindSince.reset();
}

RelayBacklog::Clock::duration RelayBacklog::roundTrip() const {
    if (_waits.empty()) return Clock::duration::zero();
    const Clock::duration least = _waits.front().wait;
    if (_leastRoundTrip <= Clock::duration::zero()) return least;
    // A least wait of 900 ms, with 100 from the kernel and a margin of 200, gives 300 ms.
    return std::min(least, _leastRoundTrip + _floorMargin);
}

RelayBacklog::Clock::duration RelayBacklog::behind(Clock::time_point now) const {
    if (!_sent) return Clock::duration::zero();
    // The next stamp leaves within a period and a tick of the last: later than that, it waits too.
    const Clock::duration late = now - (*_sent + 2 * _period);
    // With a period of 2 s and the last stamp sent at 10 s, late is 3 s at 17 s; if that stamp
    // waited 0.5 s and the round trip is 0.1 s, the result is 2.9 s.
    return std::max(Clock::duration::zero(), std::max(_waited, late) - roundTrip());
}

double RelayBacklog::drained(Clock::time_point now) const { return _reads.rate(kLink, now); }

void RelayBacklog::judge(Clock::time_point now) {
    if (behind(now) < _limit) {
        _behindSince.reset();
    } else if (!_behindSince) {
        _behindSince = now;
    }
}

bool RelayBacklog::backedUp(Clock::time_point now) {
    // Judged anew because a missing stamp lets the delay grow without stamped being called.
    judge(now);
    return _behindSince && now - *_behindSince >= _sustained;
}
