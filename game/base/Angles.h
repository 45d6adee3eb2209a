#pragma once
// The angle constants, the degree conversions, the heading from one point to another and the
// shortest turn, defined once for the whole game. The float forms are the double values rounded
// once, the same floats the single-precision literals gave.
#include <cmath>
#include <numbers>

#include "tern/math/Vec2.h"

namespace angles {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDegPerRad = 180.0 / std::numbers::pi;
inline constexpr double kRadPerDeg = std::numbers::pi / 180.0;

inline constexpr float kPiF = std::numbers::pi_v<float>;
inline constexpr float kDegPerRadF = float(kDegPerRad);
inline constexpr float kRadPerDegF = float(kRadPerDeg);

// Degrees to radians and back, multiplied first and divided after, as the game always has: the
// rounded ratios above can differ from these in the last bit, and host and clients must agree.
inline double degToRad(double degrees) { return degrees * kPi / 180.0; }
inline double radToDeg(double radians) { return radians * 180.0 / kPi; }
inline float degToRadF(float degrees) { return degrees * kPiF / 180.0f; }
// A bullet's flight has always turned its degrees with the float pi widened; kept so that its path
// stays the same to the last bit.
inline double degToRadByFloatPi(double degrees) { return degrees * double(kPiF) / 180.0; }

// The heading in radians of a body at `from` that faces `to`: the angle counter-clockwise from +x
// plus one whole turn, written as 2pi - atan2(dy, dx) with dy = from.y - to.y and dx = to.x - from.x
// (pi to 3pi). Each caller keeps the precision it always had, since the results travel between peers:
// heading() of offsets the caller took, headingTo() in float throughout, headingToWide() from the
// coordinates widened to double before they are subtracted.
inline double heading(double dy, double dx) { return 2.0 * kPi - std::atan2(dy, dx); }
inline float headingTo(const tern::Vec2& from, const tern::Vec2& to) {
    return 2.0f * kPiF - std::atan2(from.y - to.y, to.x - from.x);
}
inline double headingToWide(const tern::Vec2& from, const tern::Vec2& to) {
    return heading(double(from.y) - to.y, double(to.x) - from.x);
}
// Facing away from `to`: half a turn less than headingToWide, from 0 to 2pi (pi - atan2, not the
// heading minus pi, which can round differently).
inline double headingAwayWide(const tern::Vec2& from, const tern::Vec2& to) {
    return kPi - std::atan2(double(from.y) - to.y, double(to.x) - from.x);
}

// The turn in radians from angle a to angle b, the short way round: b - a, brought within (-pi, pi)
// by one whole turn when a and b are less than a turn apart.
inline float shortestArc(float a, float b) {
    const float d = b - a;
    if (std::fabs(d) < kPiF) return d;
    return b > a ? d - 2.0f * kPiF : d + 2.0f * kPiF;
}

}  // namespace angles
