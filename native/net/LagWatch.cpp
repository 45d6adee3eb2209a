/*
 * Judges a link by successive lag readings: each look first settles when the link last advanced
 * and last came out of darkness, then files the lag in a sliding window, and only then picks the
 * state.
 */
#include "native/net/LagWatch.h"

LagWatch::State LagWatch::look(TimePoint now, const SendLag::Reading& reading) {
    if (!_started) {
        _started = true;
        _advanced = _dark = now;
        _acked = reading.acked;
    }
    // A gap without an acknowledgement while something waited: the link was dark for it.
    if (now - _advanced >= _bounds.dark) _dark = now;
    if (reading.acked != _acked || reading.lag.count() == 0) _advanced = now;
    _last = now;
    _acked = reading.acked;
    _lag = reading.lag;
    _samples.push_back({now, reading.lag});
    while (_samples.size() > 1 && _samples[1].at <= now - _bounds.window) _samples.pop_front();

    _lagging = _lag >= _bounds.notice || (_lagging && _lag >= _bounds.notice / 2);
    if (_lag >= _bounds.longest) return State::TooSlow;
    const Sample& base = _samples.front();
    // Until the front sample is a whole window old, growth cannot be measured and counts as none.
    const bool growing = base.at <= now - _bounds.window && _lag - base.lag >= _bounds.growth;
    const bool carried = now - _dark >= _bounds.window;
    if (_lag >= _bounds.letGo && growing && carried) return State::TooSlow;
    return _lagging ? State::Lagging : State::Fine;
}
