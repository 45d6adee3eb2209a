#pragma once
// Eased actions: each wraps one interval action, runs it over the same duration and reshapes its
// progress with an easing curve (tern/action/TweenFunction.h). At every step the ease turns its own
// linear progress t into f(t) and hands that to the inner action's update, unclamped: the elastic
// and back curves take the inner action past its start and end values.
//
// While the ease runs, the inner action only receives startWithTarget, update and stop; the ease
// owns the timing and is done when its own progress is. Main thread only.
#include "tern/action/ActionInterval.h"

namespace tern {

// The base of the eases. Retains its inner action; its duration is the inner's duration at
// creation (a later change of the inner's duration does not reach it). Passes t through unchanged.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    // The action must not be null (assertion). Copies its duration and retains it.
    bool initWithAction(ActionInterval* action);
    // The object passed at creation, not a copy.
    virtual ActionInterval* getInnerAction();

    // The base classes cannot copy or reverse themselves (assertion); concrete eases can.
    ActionEase* clone() const override;
    ActionEase* reverse() const override;
    // Without a target or inner action: one log line, and neither the ease nor the inner starts.
    void startWithTarget(Node* target) override;
    // Stops the inner action, then the ease.
    void stop() override;
    void update(float time) override;

protected:
    ActionEase() = default;
    // Hands the eased progress to the inner action of a started ease.
    void updateInner(float value);

    ActionInterval* _inner = nullptr;  // retained
};

// An ease with a rate, the exponent of the power curves. Made by its own create it runs uneased.
class EaseRateAction : public ActionEase {
public:
    static EaseRateAction* create(ActionInterval* action, float rate);
    bool initWithAction(ActionInterval* action, float rate);

    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

    EaseRateAction* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseRateAction() = default;

    float _rate = 0.0f;
};

// An ease with the period of the elastic curves. A period of 0 oscillates with the curve's default.
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period = 0.3f);

    void setPeriod(float period) { _period = period; }
    float getPeriod() const { return _period; }

    EaseElastic* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseElastic() = default;

    float _period = 0.3f;
};

// The base of the bounce eases.
class EaseBounce : public ActionEase {
public:
    EaseBounce* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseBounce() = default;
};

// The concrete eases. Each create returns an autoreleased ease around the action (retained), or
// null when the action is null; clone wraps a clone of the inner action with the same parameter;
// reverse wraps the inner action's reverse.
//
// Curves and reverses:
//   EaseIn t^rate, reverse EaseIn with 1 / rate;  EaseOut t^(1/rate), reverse EaseOut with 1 / rate;
//   EaseInOut, reverse EaseInOut with the same rate. A rate of 0 reverses into an infinite rate.
//   Exponential, Sine, Elastic (period kept), Bounce and Back: In and Out reverse into each other,
//   InOut into itself.
//   QuadraticAction, QuarticAction, QuinticAction, CircleAction, CubicAction: every class reverses
//   into itself. The quadratic eases use the quadratic* curves, not the quad* ones.
#define TN_DECLARE_EASE_MEMBERS(NAME)     \
public:                                   \
    NAME* clone() const override;         \
    ActionEase* reverse() const override; \
    void update(float time) override;     \
                                          \
protected:                                \
    NAME() = default

#define TN_DECLARE_EASE(NAME, BASE)                  \
    class NAME : public BASE {                       \
    public:                                          \
        static NAME* create(ActionInterval* action); \
        TN_DECLARE_EASE_MEMBERS(NAME);               \
    }

#define TN_DECLARE_RATE_EASE(NAME)                               \
    class NAME : public EaseRateAction {                         \
    public:                                                      \
        static NAME* create(ActionInterval* action, float rate); \
        TN_DECLARE_EASE_MEMBERS(NAME);                           \
    }

#define TN_DECLARE_ELASTIC_EASE(NAME)                              \
    class NAME : public EaseElastic {                              \
    public:                                                        \
        /* The period defaults to 0.3. */                          \
        static NAME* create(ActionInterval* action);               \
        static NAME* create(ActionInterval* action, float period); \
        TN_DECLARE_EASE_MEMBERS(NAME);                             \
    }

TN_DECLARE_RATE_EASE(EaseIn);
TN_DECLARE_RATE_EASE(EaseOut);
TN_DECLARE_RATE_EASE(EaseInOut);

TN_DECLARE_EASE(EaseExponentialIn, ActionEase);
TN_DECLARE_EASE(EaseExponentialOut, ActionEase);
TN_DECLARE_EASE(EaseExponentialInOut, ActionEase);
TN_DECLARE_EASE(EaseSineIn, ActionEase);
TN_DECLARE_EASE(EaseSineOut, ActionEase);
TN_DECLARE_EASE(EaseSineInOut, ActionEase);

TN_DECLARE_ELASTIC_EASE(EaseElasticIn);
TN_DECLARE_ELASTIC_EASE(EaseElasticOut);
TN_DECLARE_ELASTIC_EASE(EaseElasticInOut);

TN_DECLARE_EASE(EaseBounceIn, EaseBounce);
TN_DECLARE_EASE(EaseBounceOut, EaseBounce);
TN_DECLARE_EASE(EaseBounceInOut, EaseBounce);

TN_DECLARE_EASE(EaseBackIn, ActionEase);
TN_DECLARE_EASE(EaseBackOut, ActionEase);
TN_DECLARE_EASE(EaseBackInOut, ActionEase);

TN_DECLARE_EASE(EaseQuadraticActionIn, ActionEase);
TN_DECLARE_EASE(EaseQuadraticActionOut, ActionEase);
TN_DECLARE_EASE(EaseQuadraticActionInOut, ActionEase);
TN_DECLARE_EASE(EaseQuarticActionIn, ActionEase);
TN_DECLARE_EASE(EaseQuarticActionOut, ActionEase);
TN_DECLARE_EASE(EaseQuarticActionInOut, ActionEase);
TN_DECLARE_EASE(EaseQuinticActionIn, ActionEase);
TN_DECLARE_EASE(EaseQuinticActionOut, ActionEase);
TN_DECLARE_EASE(EaseQuinticActionInOut, ActionEase);
TN_DECLARE_EASE(EaseCircleActionIn, ActionEase);
TN_DECLARE_EASE(EaseCircleActionOut, ActionEase);
TN_DECLARE_EASE(EaseCircleActionInOut, ActionEase);
TN_DECLARE_EASE(EaseCubicActionIn, ActionEase);
TN_DECLARE_EASE(EaseCubicActionOut, ActionEase);
TN_DECLARE_EASE(EaseCubicActionInOut, ActionEase);

#undef TN_DECLARE_EASE
#undef TN_DECLARE_RATE_EASE
#undef TN_DECLARE_ELASTIC_EASE
#undef TN_DECLARE_EASE_MEMBERS

// The cubic Bezier ease: the inner action receives the polynomial of the four control values at
// t, so its first update is the first value and its last the fourth. Until setBezierParamer the
// values are 0, 1/3, 2/3, 1, which run the inner action uneased. Reverse takes the values backwards.
class EaseBezierAction : public ActionEase {
public:
    static EaseBezierAction* create(ActionInterval* action);
    virtual void setBezierParamer(float p0, float p1, float p2, float p3);

    EaseBezierAction* clone() const override;
    EaseBezierAction* reverse() const override;
    void update(float time) override;

protected:
    EaseBezierAction() = default;

    float _p0 = 0.0f;
    float _p1 = 1.0f / 3;
    float _p2 = 2.0f / 3;
    float _p3 = 1.0f;
};

}  // namespace tern
