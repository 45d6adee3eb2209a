/*
 * Counts frame time against a deadline that moves on with each resend, until an answer or the last
 * wait ends the request.
 */
#include "game/net/MapRequestTries.h"

#include "game/base/PeerCosts.h"

void MapRequestTries::start() {
    _pending = true;
    _tries = 1;
    _waited = 0.0;
    _wait = peercost::kMapRequestResendFirstSeconds;
    _nextAt = _wait;
}

MapRequestTries::Due MapRequestTries::advance(float seconds) {
    if (!_pending) return Due::Nothing;
    _waited += double(seconds);
    if (_waited < _nextAt) return Due::Nothing;
    if (_tries >= peercost::kMapRequestsAtMost) {
        _pending = false;
        return Due::GiveUp;
    }
    // With a first wait of w, deadlines fall at w, 3w and 7w. They build on _nextAt, not on
    // _waited, so a late frame does not shift them.
    ++_tries;
    _wait *= 2.0;
    _nextAt += _wait;
    return Due::Resend;
}
