#pragma once
// A client's request for the match's map, from its first sending until the answer: sent again when
// no answer came (the host drops a request when the machine's map budget is spent), each try
// waiting twice as long as the one before (peercost::kMapRequestResendFirstSeconds, at most
// peercost::kMapRequestsAtMost tries), and given up once the last try has waited its turn too.
// It counts the frames' time, not the wall clock, which may step. Main thread only.
class MapRequestTries {
public:
    enum class Due { Nothing, Resend, GiveUp };

    // The first request has gone out.
    void start();
    // Answered, or its connection closed.
    void stop() { _pending = false; }
    bool isPending() const { return _pending; }
    // `seconds` more have passed: what is due now. A resend counts as a try at once; after GiveUp
    // the request is no longer pending.
    Due advance(float seconds);
    int tries() const { return _tries; }
    // Since the first try.
    double waitedSeconds() const { return _waited; }

private:
    bool _pending = false;
    int _tries = 0;
    double _waited = 0.0;
    double _nextAt = 0.0;  // when the next try, or the giving up, is due
    double _wait = 0.0;    // the wait after the last try
};
