#pragma once
// Easing curves: pure functions from a normalised time t (0 at the start, 1 at the end) to an
// eased progress. Most are Penner's equations with start 0, change 1 and duration 1. Arguments
// outside 0..1 are not clamped. They keep no state; any thread may call them.

namespace tern {
namespace tweenfunc {

// Selects a curve for tweenTo. Values outside CUSTOM_EASE..BOUNCE_EASE_IN_OUT fall back to sineEaseInOut.
enum class TweenType : int {
    CUSTOM_EASE = -1,
    LINEAR,
    SINE_EASE_IN,
    SINE_EASE_OUT,
    SINE_EASE_IN_OUT,
    QUAD_EASE_IN,
    QUAD_EASE_OUT,
    QUAD_EASE_IN_OUT,
    CUBIC_EASE_IN,
    CUBIC_EASE_OUT,
    CUBIC_EASE_IN_OUT,
    QUART_EASE_IN,
    QUART_EASE_OUT,
    QUART_EASE_IN_OUT,
    QUINT_EASE_IN,
    QUINT_EASE_OUT,
    QUINT_EASE_IN_OUT,
    EXPO_EASE_IN,
    EXPO_EASE_OUT,
    EXPO_EASE_IN_OUT,
    CIRC_EASE_IN,
    CIRC_EASE_OUT,
    CIRC_EASE_IN_OUT,
    ELASTIC_EASE_IN,
    ELASTIC_EASE_OUT,
    ELASTIC_EASE_IN_OUT,
    BACK_EASE_IN,
    BACK_EASE_OUT,
    BACK_EASE_IN_OUT,
    BOUNCE_EASE_IN,
    BOUNCE_EASE_OUT,
    BOUNCE_EASE_IN_OUT,
};

// The period the elastic curves use when the caller names none.
constexpr float kDefaultElasticPeriod = 0.3f;

// Evaluates the curve of the type. The parameters (caller-owned, may be null) are read only by
// CUSTOM_EASE (see customEase) and the elastic types (element 0 is the period, 0.3 without an array).
float tweenTo(float time, TweenType type, const float* easingParam);

float linear(float time);

float sineEaseIn(float time);
float sineEaseOut(float time);
float sineEaseInOut(float time);

float quadEaseIn(float time);
float quadEaseOut(float time);
float quadEaseInOut(float time);

float cubicEaseIn(float time);
float cubicEaseOut(float time);
float cubicEaseInOut(float time);

float quartEaseIn(float time);
float quartEaseOut(float time);
float quartEaseInOut(float time);

float quintEaseIn(float time);
float quintEaseOut(float time);
float quintEaseInOut(float time);

// expoEaseIn ends at 0.999, and expoEaseInOut runs from 2^-11 to 1 - 2^-11: neither is pinned at its ends.
float expoEaseIn(float time);
float expoEaseOut(float time);
float expoEaseInOut(float time);

// Outside -1..1 the circle has no point; there the root is taken of 0 rather than of a negative number.
float circEaseIn(float time);
float circEaseOut(float time);
float circEaseInOut(float time);

// Amplitude 1, phase period / 4. A period of 0 (or one so small, or not finite, that the sine's
// angle is not finite) is replaced by 0.3 for In and Out and by 0.45000002 for InOut.
float elasticEaseIn(float time, float period);
float elasticEaseOut(float time, float period);
float elasticEaseInOut(float time, float period);

float backEaseIn(float time);
float backEaseOut(float time);
float backEaseInOut(float time);

// The bounce-out curve; 0 at 0 and exactly 1 at 1.
float bounceTime(float time);
float bounceEaseIn(float time);
float bounceEaseOut(float time);
float bounceEaseInOut(float time);

// Power curves with a free exponent: t^rate, t^(1/rate) and the two halves of t^rate.
// A rate of 0 takes the limit of the curve as the rate shrinks to 0: easeIn jumps to 1 right after
// the start, easeOut holds 0 until the end, easeInOut holds 0.5 in between. A negative time with a
// fractional exponent (no real power) is taken as 0.
float easeIn(float time, float rate);
float easeOut(float time, float rate);
float easeInOut(float time, float rate);

// A second quadratic set: quadraticIn uses a power where quadEaseIn multiplies.
float quadraticIn(float time);
float quadraticOut(float time);
float quadraticInOut(float time);

// The cubic Bezier polynomial with control values a, b, c, d at parameter t.
float bezieratFunction(float a, float b, float c, float d, float t);

// The cubic Bezier polynomial at t with the control values in elements 1, 3, 5 and 7 of the
// array (the even elements are not read); t unchanged when the array is null.
float customEase(float time, const float* easingParam);

}  // namespace tweenfunc
}  // namespace tern
