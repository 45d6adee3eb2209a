#pragma once
// Fading one float property of a sound object from a start value to an end value. The caller drives
// the fade by calling modify with the elapsed fraction (0 to 1) as often as it likes.
#include "tern/base/Ref.h"

class TALongAudioSource;
class TASoundEngine;
class TASoundSource;

enum TAInterpolationType { kTAInterpolationLinear = 0, kTAInterpolationSCurve = 1, kTAInterpolationExponential = 2 };

class TAFloatInterpolator : public tern::Ref {
public:
    bool init(int type, float startValue, float endValue);
    // The value at fraction t; the end value for t >= 1 or a t that is not a number; 0 for an
    // unknown type.
    float interpolate(float t) const;
    float start() const { return start_; }
    void setStart(float value) { start_ = value; }
    float end() const { return end_; }
    void setEnd(float value) { end_ = value; }
    int interpolationType() const { return interpolationType_; }
    void setInterpolationType(int type) { interpolationType_ = type; }

private:
    float start_ = 0.0f;
    float end_ = 0.0f;
    float lastValue = 0.0f;
    int interpolationType_ = kTAInterpolationLinear;
};

// The base of the faders: its hooks do nothing. Retains its target.
class TAPropertyModifier : public tern::Ref {
public:
    enum class TargetKind { ANY, SOUND_SOURCE, SOUND_ENGINE, LONG_AUDIO_SOURCE };

    ~TAPropertyModifier() override;
    bool init(tern::Ref* target, int interpolationType, float startValue, float endValue);
    // Below 1 sets the interpolated value; from 1 on sets the end value and, when asked to, stops
    // the target.
    void modify(float t);
    float startValue() const { return startValue_; }
    void setStartValue(float value);
    float endValue() const { return endValue_; }
    void setEndValue(float value);
    int interpolationType() const;
    void setInterpolationType(int type);
    bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
    void setStopTargetWhenComplete(bool stop) { stopTargetWhenComplete_ = stop; }
    // The kind of target the modifier is meant for; init does not check it.
    virtual TargetKind _allowableType() const { return TargetKind::ANY; }

protected:
    virtual void _setTargetProperty(float /*value*/) {}
    virtual float _getTargetProperty() { return 0.0f; }
    virtual void _stopTarget() {}

    TAFloatInterpolator* interpolator = nullptr;  // owned
    float startValue_ = 0.0f;
    float endValue_ = 0.0f;
    tern::Ref* target = nullptr;  // retained
    bool stopTargetWhenComplete_ = false;
};

// Gain of a TASoundSource.
class TASoundSourceFader : public TAPropertyModifier {
public:
    TargetKind _allowableType() const override { return TargetKind::SOUND_SOURCE; }

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

// Pan of a TASoundSource.
class TASoundSourcePanner : public TAPropertyModifier {
public:
    TargetKind _allowableType() const override { return TargetKind::SOUND_SOURCE; }

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

// Pitch of a TASoundSource.
class TASoundSourcePitchBender : public TAPropertyModifier {
public:
    TargetKind _allowableType() const override { return TargetKind::SOUND_SOURCE; }

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

// Master gain of a TASoundEngine; stopping stops all its sounds.
class TASoundEngineFader : public TAPropertyModifier {
public:
    TargetKind _allowableType() const override { return TargetKind::SOUND_ENGINE; }

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};

// Volume of a TALongAudioSource; stopping pauses it.
class TALongAudioSourceFader : public TAPropertyModifier {
public:
    TargetKind _allowableType() const override { return TargetKind::LONG_AUDIO_SOURCE; }

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
};
