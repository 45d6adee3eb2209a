/*
 * Turns an elapsed fraction into a value and writes it to a retained target. modify asks the
 * interpolator for the value and passes it to the hook _setTargetProperty, which each fader
 * overrides for its own kind of target. init must come first, since the interpolator is null until
 * then.
 */
#include "tern/audio/TAPropertyModifier.h"

#include <cmath>

#include "tern/audio/TALongAudioSource.h"
#include "tern/audio/TASoundEngine.h"
#include "tern/base/Macros.h"

bool TAFloatInterpolator::init(int type, float startValue, float endValue) {
    interpolationType_ = type;
    start_ = startValue;
    end_ = endValue;
    return true;
}

float TAFloatInterpolator::interpolate(float t) const {
    // Negated so that a NaN also ends at end_.
    if (!(t < 1.0f)) return end_;
    switch (interpolationType_) {
    case kTAInterpolationLinear:
        return start_ + (end_ - start_) * t;
    case kTAInterpolationSCurve: {
        // Eases in and out: t = 0.25 gives f = 0.15625, and t = 0.5 gives 0.5.
        const float f = static_cast<float>(static_cast<double>(t) * t * (3.0 - 2.0 * t));
        return start_ + (end_ - start_) * f;
    }
    case kTAInterpolationExponential: {
        float f;
        // Both directions move slowly near the quiet end. At t = 0.5 a rise from 0 to 1 stands at
        // about 0.030, and a fall from 1 to 0 at about 0.031. The rise treats t = 0 apart, because
        // the formula would give slightly less than 0 there.
        if (end_ > start_)
            f = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
        else
            f = 1.0f - std::pow(2.0f, -10.0f * t);
        return start_ + (end_ - start_) * f;
    }
    default:
        return 0.0f;
    }
}

TAPropertyModifier::~TAPropertyModifier() {
    TN_SAFE_RELEASE(target);
    TN_SAFE_RELEASE(interpolator);
}

bool TAPropertyModifier::init(tern::Ref* newTarget, int interpolationType, float startValue, float endValue) {
    // The new target is retained before the old one is released; given the same target again, the
    // release could otherwise destroy it.
    TN_SAFE_RETAIN(newTarget);
    TN_SAFE_RELEASE(target);
    target = newTarget;
    startValue_ = startValue;
    endValue_ = endValue;
    TN_SAFE_RELEASE(interpolator);
    interpolator = new TAFloatInterpolator();
    interpolator->init(interpolationType, startValue, endValue);
    stopTargetWhenComplete_ = false;
    return true;
}

void TAPropertyModifier::modify(float t) {
    if (t < 1.0f) {
        _setTargetProperty(interpolator->interpolate(t));
        return;
    }
    // The end value is set exactly and before the stop. Each further call with t of 1 or more does
    // both again.
    _setTargetProperty(endValue_);
    if (stopTargetWhenComplete_) _stopTarget();
}

void TAPropertyModifier::setStartValue(float value) {
    // The value is held here and in the interpolator, so both must change together.
    startValue_ = value;
    interpolator->setStart(value);
}

void TAPropertyModifier::setEndValue(float value) {
    endValue_ = value;
    interpolator->setEnd(value);
}

int TAPropertyModifier::interpolationType() const { return interpolator->interpolationType(); }

void TAPropertyModifier::setInterpolationType(int type) { interpolator->setInterpolationType(type); }

// A target of another kind than the fader's is left alone.
#define TA_FADER_HOOKS(Fader, Target, setter, getter, stopper)         \
    void Fader::_setTargetProperty(float value) {                      \
        if (auto* t = dynamic_cast<Target*>(target)) t->setter(value); \
    }                                                                  \
    float Fader::_getTargetProperty() {                                \
        auto* t = dynamic_cast<Target*>(target);                       \
        return t ? t->getter() : 0.0f;                                 \
    }                                                                  \
    void Fader::_stopTarget() {                                        \
        if (auto* t = dynamic_cast<Target*>(target)) t->stopper();     \
    }

// The long channel is paused, not stopped: pause marks it paused, so a later rewind only moves its
// position.
TA_FADER_HOOKS(TASoundSourceFader, TASoundSource, setGain, gain, stop)
TA_FADER_HOOKS(TASoundSourcePanner, TASoundSource, setPan, pan, stop)
TA_FADER_HOOKS(TASoundSourcePitchBender, TASoundSource, setPitch, pitch, stop)
TA_FADER_HOOKS(TASoundEngineFader, TASoundEngine, setMasterGain, masterGain, stopAllSounds)
TA_FADER_HOOKS(TALongAudioSourceFader, TALongAudioSource, setVolume, volume, pause)
