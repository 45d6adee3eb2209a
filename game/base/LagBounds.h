#pragma once
// The bounds of the game's rule for a lagging connection (native/net/LagWatch.h), as one value: the
// game's own are peercost's, and a test sets others through NativeSettings.
#include <chrono>

#include "game/base/PeerCosts.h"

struct LagBounds {
    std::chrono::milliseconds notice = peercost::kLagNotice;
    std::chrono::milliseconds letGo = peercost::kLagLetGo;
    std::chrono::milliseconds window = peercost::kLagWindow;
    std::chrono::milliseconds growth = peercost::kLagGrowth;
    std::chrono::milliseconds dark = peercost::kLagDark;
    std::chrono::milliseconds longest = peercost::kLagLongest;
    std::chrono::milliseconds apart = peercost::kLagLetGoApart;

    // The bounds by which a client judges its own link: past the longest alone. Its host sees every
    // player's link and lets go one at a time, which on a link the players share (the host's uplink,
    // whose queue holds a client's acknowledgements too) may be all it takes; a client leaving by the
    // growth as well would leave with every other at once.
    LagBounds ownLink() const {
        LagBounds own = *this;
        own.letGo = own.longest;
        return own;
    }
};
