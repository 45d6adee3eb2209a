#pragma once
// Interval actions on how a node looks: Blink (visibility), FadeTo, FadeIn and FadeOut (opacity),
// TintTo and TintBy (colour), and ActionFloat, which changes no node but feeds a value running from
// one number to another into a callback.
//
// Each reads the target when it starts, so one action object can run again. Main thread only.
#include <cstdint>
#include <functional>

#include "tern/action/ActionInterval.h"
#include "tern/base/RefPtr.h"
#include "tern/math/ternTypes.h"

namespace tern {

// Hides the target during the first half of each of its periods and shows it during the second;
// when the action stops (finished or not) the target gets back the visibility it had at start.
class Blink : public ActionInterval {
public:
    // A negative count is a programming error.
    static Blink* create(float duration, int blinks);
    [[nodiscard]] bool initWithDuration(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    int _times = 0;
    bool _visibleAtStart = false;
};

class FadeIn;
class FadeOut;

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    [[nodiscard]] bool initWithDuration(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    friend class FadeIn;
    friend class FadeOut;

    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
    bool _hasFromOpacity = false;  // a start has read the target's opacity
};

// Fades to 255. Its reverse is a FadeOut back to the opacity this fade found at its start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    ~FadeIn() override;

    // Links this fade to the action it undoes: it then fades to the opacity that action found at its
    // own start. The linked action is retained (it must still exist when this one starts).
    void setReverseAction(FadeTo* ac);

    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    RefPtr<FadeTo> _reverseAction;  // may be null
};

// Fades to 0. Its reverse is a FadeIn back to the opacity this fade found at its start.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    ~FadeOut() override;

    void setReverseAction(FadeTo* ac);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    RefPtr<FadeTo> _reverseAction;  // may be null
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    [[nodiscard]] bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Color3B _to;
    Color3B _from;
};

// Adds a signed amount to each channel; a channel driven past 255 or below 0 wraps modulo 256.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    [[nodiscard]] bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    int16_t _deltaR = 0;
    int16_t _deltaG = 0;
    int16_t _deltaB = 0;
    int16_t _fromR = 0;
    int16_t _fromG = 0;
    int16_t _fromB = 0;
};

// Calls back with from + (to - from) x progress at every update; never touches its target.
class ActionFloat : public ActionInterval {
public:
    using ActionFloatCallback = std::function<void(float value)>;

    static ActionFloat* create(float duration, float from, float to, ActionFloatCallback callback);
    [[nodiscard]] bool initWithDuration(float duration, float from, float to, ActionFloatCallback callback);

    ActionFloat* clone() const override;
    ActionFloat* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float delta) override;

protected:
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
    ActionFloatCallback _callback;
};

}  // namespace tern
