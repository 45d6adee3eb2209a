#pragma once
// The angle constants and the shortest turn, defined once for the whole game. The float forms are
// the double values rounded once, the same floats the single-precision literals gave.
#include <cmath>
#include <numbers>

namespace angles {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDegPerRad = 180.0 / std::numbers::pi;
inline constexpr double kRadPerDeg = std::numbers::pi / 180.0;

inline constexpr float kPiF = std::numbers::pi_v<float>;
inline constexpr float kDegPerRadF = float(kDegPerRad);
inline constexpr float kRadPerDegF = float(kRadPerDeg);

// The turn in radians from angle a to angle b, the short way round: b - a, brought within (-pi, pi)
// by one whole turn when a and b are less than a turn apart.
inline float shortestArc(float a, float b) {
    const float d = b - a;
    if (std::fabs(d) < kPiF) return d;
    return b > a ? d - 2.0f * kPiF : d + 2.0f * kPiF;
}

}  // namespace angles
