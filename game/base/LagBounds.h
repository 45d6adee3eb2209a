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
};
