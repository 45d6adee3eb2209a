#include "native/relay/RelayBacklog.h"

#include <algorithm>

namespace {
constexpr const char* kLink = "(link)";
}

RelayBacklog::RelayBacklog(Clock::duration period, Clock::duration limit, Clock::duration sustained)
    : _period(period), _limit(limit), _sustained(sustained) {}

void RelayBacklog::read(size_t bytes, Clock::time_point now) { _reads.add(kLink, bytes, now); }

void RelayBacklog::stamped(Clock::time_point sent, Clock::time_point now) {
    // One sent before the newest, or before a restart, tells of an older queue.
    if (_sent && sent < *_sent) return;
    _sent = sent;
    _waited = std::max(Clock::duration::zero(), now - sent);
    judge(now);
}

void RelayBacklog::restart(Clock::time_point now) {
    _sent = now;
    _waited = Clock::duration::zero();
    _behindSince.reset();
}

void RelayBacklog::clear() {
    _sent.reset();
    _waited = Clock::duration::zero();
    _behindSince.reset();
}

RelayBacklog::Clock::duration RelayBacklog::behind(Clock::time_point now) const {
    if (!_sent) return Clock::duration::zero();
    // The next stamp leaves within a period and a tick of the last: later than that, it waits too.
    const Clock::duration late = now - (*_sent + 2 * _period);
    return std::max(_waited, late);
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
    judge(now);
    return _behindSince && now - *_behindSince >= _sustained;
}
