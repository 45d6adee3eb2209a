#pragma once
// The five distance bands (points) by which the combat behaviours decide. They are tested in this
// order and the first that holds decides.
namespace DistanceBands {

inline bool isInTooFarDistance(float d) { return d >= 1000.0f; }
inline bool isInFarDistance(float d) { return d >= 300.0f && d < 1000.0f; }
inline bool isInNearDistance(float d) { return d >= 200.0f && d < 300.0f; }
inline bool isInTooNearDistance(float d) { return d >= 100.0f && d < 200.0f; }
inline bool isInCriticalDistance(float d) { return d < 100.0f; }

enum class Band { TooFar, Far, Near, TooNear, Critical };

inline Band bandOf(float d) {
    if (isInTooFarDistance(d)) return Band::TooFar;
    if (isInFarDistance(d)) return Band::Far;
    if (isInNearDistance(d)) return Band::Near;
    if (isInTooNearDistance(d)) return Band::TooNear;
    return Band::Critical;
}

} // namespace DistanceBands
