// The game's rule for a lagging connection, look by look at the ends' pace (peercost::kLagTick), on
// links of several kinds: told past the notice; let go only while a lag past the bound grows on a
// link that carries, or past the longest; never for a dark link that comes back.
#include "native/net/LagWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "game/base/PeerCosts.h"

namespace {

using std::chrono::milliseconds;

// What a link shows at `seconds` into the case: its lag and how much it has acknowledged so far.
struct Shown {
    double lagSeconds;
    uint64_t acked;
};

// Something acknowledged at every look.
uint64_t everyLook(double seconds) { return uint64_t(std::lround(seconds / 0.25)); }

struct Seen {
    // The first look of each, seconds into the case; fine again: the first look after lagging that
    // was not.
    std::optional<double> lagging, tooSlow, fineAgain;
};

// Drives a fresh LagWatch with a made-up clock, so a case of 300 s takes no real time. The look at
// `until` itself is included, and the run ends early once the watch says TooSlow.
Seen watch(const std::function<Shown(double)>& link, double until) {
    LagWatch watch(LagBounds{});
    const LagWatch::TimePoint start{};
    Seen seen;
    const double tick = std::chrono::duration<double>(peercost::kLagTick).count();
    for (int i = 0; i * tick <= until; ++i) {
        // Multiplied from the index rather than summed, so rounding does not build up over a long
        // case.
        const double at = i * tick;
        const Shown shown = link(at);
        SendLag::Reading reading;
        reading.lag = milliseconds(std::lround(shown.lagSeconds * 1000));
        reading.acked = shown.acked;
        const LagWatch::State state = watch.look(start + milliseconds(std::lround(at * 1000)), reading);
        // TooSlow counts as lagging too, so a link judged so at once still gets a time here.
        if (state != LagWatch::State::Fine && !seen.lagging) seen.lagging = at;
        // Asked only after a lag was seen; otherwise the first look of a good link would count as
        // a recovery.
        if (state == LagWatch::State::Fine && seen.lagging && !seen.fineAgain) seen.fineAgain = at;
        if (state == LagWatch::State::TooSlow) {
            seen.tooSlow = at;
            break;
        }
    }
    return seen;
}

}  // namespace

TEST(LagWatch, ALinkThatCarriesLessThanItIsSentGoesAndADarkOneThatComesBackStays) {
    // The times expected below are worked out from these bounds. With a lag of t / 2, the notice
    // of 2 s is met at t = 4, the bound of 6 s at t = 12 and the longest of 15 s at t = 30.
    static_assert(peercost::kLagNotice.count() == 2000 && peercost::kLagLetGo.count() == 6000 &&
                  peercost::kLagLongest.count() == 15000 && peercost::kLagDark.count() == 2000);
    struct Case {
        const char* what;
        std::function<Shown(double)> link;
        double until;
        std::optional<double> lagging, tooSlow, fineAgain = std::nullopt;
    };
    const std::vector<Case> cases = {
        {"half a second behind for every second, acknowledging all the while",
         [](double t) {
             return Shown{t / 2, everyLook(t)};
         },
         60, 4.0, 12.0},
        {"the same acknowledging once a second: the link still carries",
         [](double t) {
             return Shown{t / 2, uint64_t(t)};
         },
         60, 4.0, 12.0},
        {"the same acknowledging once in a second and a half, as a thin link shared by four: it carries",
         [](double t) {
             return Shown{t / 2, uint64_t(t / 1.5)};
         },
         60, 4.0, 12.0},
        {"the same acknowledging once in two seconds: taken for dark, judged at the longest only",
         [](double t) {
             return Shown{t / 2, uint64_t(t / 2)};
         },
         60, 4.0, 30.0},
        {"dark for 9 s, then drained at once",
         [](double t) {
             // The lag passes 6 s at t = 6 with nothing acknowledged, yet the link is kept: the
             // dark ends at 9 s, before the longest of 15 s.
             return t < 9 ? Shown{t, 0} : Shown{0, 100 + everyLook(t)};
         },
         60, 2.0, std::nullopt, 9.0},
        {"dark for 9 s, then drained over half a second",
         [](double t) {
             // While draining, the lag of 8 s is past the bound and acknowledgements flow, but it
             // no longer grows, so the link stays.
             if (t < 9) return Shown{t, 0};
             return t < 9.5 ? Shown{8, 100 + everyLook(t)} : Shown{0.05, 100 + everyLook(t)};
         },
         60, 2.0, std::nullopt, 9.5},
        {"7 s behind and catching up, as when another player left a shared link",
         [](double t) {
             // Still past the bound until t = 10, but shrinking. At the last look the lag is 7 -
             // 60 / 10 = 1 s, under the notice, and the watch does not yet call it fine.
             return Shown{std::max(0.0, 7 - t / 10), everyLook(t)};
         },
         60, 0.0, std::nullopt},
        {"creeping behind slower than the growth the rule asks for, up to the longest",
         [](double t) {
             // The bound of 6 s is passed at t = 20, but a growth of 0.05 s a second is too little
             // to let go. The longest is met at 5 + 200 / 20 = 15 s, hence the longer run.
             return Shown{5 + t / 20, everyLook(t)};
         },
         300, 0.0, 200.0},
        {"a round trip behind: a link that carries the match",
         [](double t) {
             return Shown{0.05, everyLook(t)};
         },
         60, std::nullopt, std::nullopt},
        {"a second and a half behind for a map now and then",
         [](double t) {
             return Shown{std::fmod(t, 10) < 2 ? 1.5 : 0.05, everyLook(t)};
         },
         60, std::nullopt, std::nullopt},
        {"hovering at the notice for 8 s, then a round trip behind: told once, for all of it",
         [](double t) {
             if (t < 2 || t >= 10) return Shown{0.05, everyLook(t)};
             // Alternate looks fall on either side of the notice. A look at 1.9 s must not end the
             // lag, or fineAgain would be 2.25 instead of 10.
             return Shown{everyLook(t) % 2 == 0 ? 2.1 : 1.9, everyLook(t)};
         },
         60, 2.0, std::nullopt, 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen seen = watch(c.link, c.until);
        // Compared exactly, so each expected time has to be the time of a look.
        EXPECT_EQ(seen.lagging, c.lagging);
        EXPECT_EQ(seen.tooSlow, c.tooSlow);
        EXPECT_EQ(seen.fineAgain, c.fineAgain);
    }
}

TEST(LagWatch, AServerLetsOneGoAtATime) {
    LagTurns turns(peercost::kLagLetGoApart);
    const LagWatch::TimePoint start{};
    EXPECT_TRUE(turns.mayLetGo(start));
    // Asking does not use up the turn; letGo() starts the wait, which is over exactly when
    // kLagLetGoApart has passed.
    turns.letGo(start);
    EXPECT_FALSE(turns.mayLetGo(start + peercost::kLagLetGoApart - milliseconds(1)));
    EXPECT_TRUE(turns.mayLetGo(start + peercost::kLagLetGoApart));
}
