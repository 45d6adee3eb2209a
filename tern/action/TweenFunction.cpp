#include "tern/action/TweenFunction.h"

#include <cmath>

// Single-precision arithmetic throughout (except where noted): the curves fix exact float results.
namespace tern {
namespace tweenfunc {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = 2.5949094f;  // the float nearest 1.70158 * 1.525
constexpr float kExpoOffset = 0.001f;
constexpr float kElasticInOutZeroPeriod = 0.45000002f;  // 0.3f * 1.5f

// The radicand of the circular curves, kept at 0 where the circle has no point (|t| > 1 from a
// wrapping ease) so that the result stays a number. Not-a-number stays as it is.
float circleRadicand(float v) {
    const float r = 1 - v * v;
    return r < 0 ? 0.0f : r;
}

// The elastic sine's angle (v - period / 4) * 2pi / period.
float elasticAngle(float v, float period) {
    const float s = period / 4;
    return (v - s) * kPi * 2 / period;
}

// A period of 0 (or one whose angle is not finite: not a number, infinite, or so small that the
// division overflows) has no usable oscillation; the curve takes the fallback instead.
float usablePeriod(float v, float period, float fallback) {
    if (period == 0 || !std::isfinite(elasticAngle(v, period))) return fallback;
    return period;
}

// pow with the base kept at 0 where a negative base and a fractional exponent have no real power
// (a wrapping ease can hand a power curve a negative time). 0^0 is taken as its limit over
// positive exponents, 0, so that a rate of 0 still starts the power curves at 0 and ends them at 1.
float realPow(float base, float exponent) {
    if (base < 0 && exponent != std::trunc(exponent)) base = 0;
    if (base == 0 && exponent == 0) return 0.0f;
    return std::pow(base, exponent);
}

}  // namespace

float tweenTo(float time, TweenType type, const float* easingParam) {
    switch (type) {
    case TweenType::CUSTOM_EASE:
        return customEase(time, easingParam);
    case TweenType::LINEAR:
        return linear(time);
    case TweenType::SINE_EASE_IN:
        return sineEaseIn(time);
    case TweenType::SINE_EASE_OUT:
        return sineEaseOut(time);
    case TweenType::SINE_EASE_IN_OUT:
        return sineEaseInOut(time);
    case TweenType::QUAD_EASE_IN:
        return quadEaseIn(time);
    case TweenType::QUAD_EASE_OUT:
        return quadEaseOut(time);
    case TweenType::QUAD_EASE_IN_OUT:
        return quadEaseInOut(time);
    case TweenType::CUBIC_EASE_IN:
        return cubicEaseIn(time);
    case TweenType::CUBIC_EASE_OUT:
        return cubicEaseOut(time);
    case TweenType::CUBIC_EASE_IN_OUT:
        return cubicEaseInOut(time);
    case TweenType::QUART_EASE_IN:
        return quartEaseIn(time);
    case TweenType::QUART_EASE_OUT:
        return quartEaseOut(time);
    case TweenType::QUART_EASE_IN_OUT:
        return quartEaseInOut(time);
    case TweenType::QUINT_EASE_IN:
        return quintEaseIn(time);
    case TweenType::QUINT_EASE_OUT:
        return quintEaseOut(time);
    case TweenType::QUINT_EASE_IN_OUT:
        return quintEaseInOut(time);
    case TweenType::EXPO_EASE_IN:
        return expoEaseIn(time);
    case TweenType::EXPO_EASE_OUT:
        return expoEaseOut(time);
    case TweenType::EXPO_EASE_IN_OUT:
        return expoEaseInOut(time);
    case TweenType::CIRC_EASE_IN:
        return circEaseIn(time);
    case TweenType::CIRC_EASE_OUT:
        return circEaseOut(time);
    case TweenType::CIRC_EASE_IN_OUT:
        return circEaseInOut(time);
    case TweenType::ELASTIC_EASE_IN:
        return elasticEaseIn(time, easingParam ? easingParam[0] : kDefaultElasticPeriod);
    case TweenType::ELASTIC_EASE_OUT:
        return elasticEaseOut(time, easingParam ? easingParam[0] : kDefaultElasticPeriod);
    case TweenType::ELASTIC_EASE_IN_OUT:
        return elasticEaseInOut(time, easingParam ? easingParam[0] : kDefaultElasticPeriod);
    case TweenType::BACK_EASE_IN:
        return backEaseIn(time);
    case TweenType::BACK_EASE_OUT:
        return backEaseOut(time);
    case TweenType::BACK_EASE_IN_OUT:
        return backEaseInOut(time);
    case TweenType::BOUNCE_EASE_IN:
        return bounceEaseIn(time);
    case TweenType::BOUNCE_EASE_OUT:
        return bounceEaseOut(time);
    case TweenType::BOUNCE_EASE_IN_OUT:
        return bounceEaseInOut(time);
    }
    return sineEaseInOut(time);
}

float linear(float time) { return time; }

float sineEaseIn(float time) { return -std::cos(time * kHalfPi) + 1; }

float sineEaseOut(float time) { return std::sin(time * kHalfPi); }

float sineEaseInOut(float time) { return -0.5f * (std::cos(kPi * time) - 1); }

float quadEaseIn(float time) { return time * time; }

float quadEaseOut(float time) { return -time * (time - 2); }

float quadEaseInOut(float time) {
    const float u = time * 2;
    if (u < 1) return 0.5f * u * u;
    const float v = u - 1;
    return -0.5f * (v * (v - 2) - 1);
}

float cubicEaseIn(float time) { return time * time * time; }

float cubicEaseOut(float time) {
    const float v = time - 1;
    return v * v * v + 1;
}

float cubicEaseInOut(float time) {
    const float u = time * 2;
    if (u < 1) return 0.5f * u * u * u;
    const float v = u - 2;
    return 0.5f * (v * v * v + 2);
}

float quartEaseIn(float time) { return time * time * time * time; }

float quartEaseOut(float time) {
    const float v = time - 1;
    return -(v * v * v * v - 1);
}

float quartEaseInOut(float time) {
    const float u = time * 2;
    if (u < 1) return 0.5f * u * u * u * u;
    const float v = u - 2;
    return -0.5f * (v * v * v * v - 2);
}

float quintEaseIn(float time) { return time * time * time * time * time; }

float quintEaseOut(float time) {
    const float v = time - 1;
    return v * v * v * v * v + 1;
}

float quintEaseInOut(float time) {
    const float u = time * 2;
    if (u < 1) return 0.5f * u * u * u * u * u;
    const float v = u - 2;
    return 0.5f * (v * v * v * v * v + 2);
}

float expoEaseIn(float time) { return time == 0 ? 0.0f : std::pow(2.0f, 10 * (time - 1)) - kExpoOffset; }

float expoEaseOut(float time) { return time == 1 ? 1.0f : 1 - std::pow(2.0f, -10 * time); }

float expoEaseInOut(float time) {
    const float u = time / 0.5f;
    if (u < 1) return 0.5f * std::pow(2.0f, 10 * (u - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (u - 1)));
}

// The circular curves take the root, and do the arithmetic around it, in double precision.
float circEaseIn(float time) { return float(-(std::sqrt(double(circleRadicand(time))) - 1)); }

float circEaseOut(float time) { return float(std::sqrt(double(circleRadicand(time - 1)))); }

float circEaseInOut(float time) {
    const float u = time * 2;
    if (u < 1) return float(-0.5 * (std::sqrt(double(circleRadicand(u))) - 1));
    return float(0.5 * (std::sqrt(double(circleRadicand(u - 2))) + 1));
}

float elasticEaseIn(float time, float period) {
    if (time == 0 || time == 1) return time;
    const float v = time - 1;
    period = usablePeriod(v, period, kDefaultElasticPeriod);
    return -std::pow(2.0f, 10 * v) * std::sin(elasticAngle(v, period));
}

float elasticEaseOut(float time, float period) {
    if (time == 0 || time == 1) return time;
    period = usablePeriod(time, period, kDefaultElasticPeriod);
    return std::pow(2.0f, -10 * time) * std::sin(elasticAngle(time, period)) + 1;
}

float elasticEaseInOut(float time, float period) {
    if (time == 0 || time == 1) return time;
    const float v = time * 2 - 1;
    period = usablePeriod(v, period, kElasticInOutZeroPeriod);
    const float angle = elasticAngle(v, period);
    if (v < 0) return -0.5f * std::pow(2.0f, 10 * v) * std::sin(angle);
    return std::pow(2.0f, -10 * v) * std::sin(angle) * 0.5f + 1;
}

float backEaseIn(float time) {
    const float k = kBackOvershoot;
    return time * time * ((k + 1) * time - k);
}

float backEaseOut(float time) {
    const float k = kBackOvershoot;
    const float v = time - 1;
    return v * v * ((k + 1) * v + k) + 1;
}

float backEaseInOut(float time) {
    const float k = kBackInOutOvershoot;
    const float u = time * 2;
    if (u < 1) return (u * u * ((k + 1) * u - k)) / 2;
    const float v = u - 2;
    return (v * v * ((k + 1) * v + k)) / 2 + 1;
}

float bounceTime(float time) {
    // The thresholds are compared in double; the pieces are evaluated in float.
    const double t = time;
    if (t < 1 / 2.75) return 7.5625f * time * time;
    if (t < 2 / 2.75) {
        const float v = time - 0.54545456f;
        return 7.5625f * v * v + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        const float v = time - 0.8181818f;
        return 7.5625f * v * v + 0.9375f;
    }
    const float v = time - 0.95454544f;
    return 7.5625f * v * v + 0.984375f;
}

float bounceEaseIn(float time) { return 1 - bounceTime(1 - time); }

float bounceEaseOut(float time) { return bounceTime(time); }

float bounceEaseInOut(float time) {
    if (time < 0.5f) return (1 - bounceTime(1 - time * 2)) * 0.5f;
    return bounceTime(time * 2 - 1) * 0.5f + 0.5f;
}

float easeIn(float time, float rate) { return realPow(time, rate); }

float easeOut(float time, float rate) {
    // 1 / 0 would make the exponent infinite: take its limit, which stays put until the end.
    if (rate == 0) return time < 1 ? 0.0f : 1.0f;
    return realPow(time, 1 / rate);
}

float easeInOut(float time, float rate) {
    const float u = time * 2;
    if (u < 1) return 0.5f * realPow(u, rate);
    return 1.0f - 0.5f * realPow(2 - u, rate);
}

float quadraticIn(float time) { return std::pow(time, 2.0f); }

float quadraticOut(float time) { return -time * (time - 2); }

float quadraticInOut(float time) {
    const float u = time * 2;
    if (u < 1) return u * u * 0.5f;
    const float v = u - 1;
    return -0.5f * (v * (v - 2) - 1);
}

float bezieratFunction(float a, float b, float c, float d, float t) {
    return std::pow(1 - t, 3.0f) * a + 3 * t * std::pow(1 - t, 2.0f) * b + 3 * std::pow(t, 2.0f) * (1 - t) * c +
           std::pow(t, 3.0f) * d;
}

float customEase(float time, const float* easingParam) {
    if (!easingParam) return time;
    const float a = 1 - time;
    return easingParam[1] * a * a * a + 3 * easingParam[3] * time * a * a + 3 * easingParam[5] * time * time * a +
           easingParam[7] * time * time * time;
}

}  // namespace tweenfunc
}  // namespace tern
