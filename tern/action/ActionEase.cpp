/*
 * Drives a wrapped interval action through an easing curve: the ease takes its own linear
 * progress, bends it and passes the result on through updateInner. initWithAction has to succeed
 * first, as it supplies both the duration and the retained inner action that starting, stopping
 * and updating work on. Three macros generate create, clone, reverse and update for the concrete
 * eases, one macro each for curves with no parameter, with a rate and with a period, so an edit to
 * a macro reaches its whole family. The Bezier ease is written out by hand because it carries four
 * values.
 */
#include "tern/action/ActionEase.h"

#include <limits>
#include <new>

#include "tern/action/TweenFunction.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"

namespace tern {

namespace {

// The second phase of every create: autoreleased on success, deleted on failure.
// The reversed rate. The limit of 1 / rate at 0 is infinite, which the power curves take as
// "hold until the end" rather than dividing by zero.
float inverseRate(float rate) { return rate == 0 ? std::numeric_limits<float>::infinity() : 1 / rate; }

}  // namespace

// Balances the retain in initWithAction. After a refused init _inner is still null, so the release
// macro has to accept null.
ActionEase::~ActionEase() { TN_SAFE_RELEASE(_inner); }

bool ActionEase::initWithAction(ActionInterval* action) {
    TN_ASSERT(action != nullptr, "action couldn't be nullptr!");
    // Refuses null even where the assertion does not stop the program, and does so before
    // getDuration reads the action.
    if (!action) return false;
    // Runs before _inner is touched, so a refused duration leaves the ease holding whatever it
    // held before.
    if (!ActionInterval::initWithDuration(action->getDuration())) return false;
    // Retained before the old one is released: if init is repeated with the same action and this
    // ease holds its last reference, the count goes 1, 2, 1 instead of reaching 0 and destroying
    // the action.
    action->retain();
    TN_SAFE_RELEASE(_inner);
    _inner = action;
    return true;
}

ActionInterval* ActionEase::getInnerAction() { return _inner; }

// There is no return statement, so this relies on refuseAction not coming back. A subclass that
// can be copied has to override it.
ActionEase* ActionEase::clone() const { detail::refuseAction("ActionEase::clone: only concrete eases copy"); }

ActionEase* ActionEase::reverse() const { detail::refuseAction("ActionEase::reverse: only concrete eases reverse"); }

void ActionEase::startWithTarget(Node* target) {
    if (!target || !_inner) {
        log("ActionEase::startWithTarget error: target or _inner is nullptr!");
        return;
    }
    // The base start comes first because the next line reads _target, and updateInner lets
    // progress through only once _target is set.
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_target);
}

void ActionEase::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

// The identity curve. EaseRateAction inherits it, so a rate changes the progress only in
// subclasses whose own update reads _rate.
void ActionEase::update(float time) { updateInner(time); }

// Every update in these classes ends here, which keeps the check for a started ease in one place
// instead of in each curve.
void ActionEase::updateInner(float value) {
    // An ease whose start was refused has not started its inner action either.
    if (_inner && _target) _inner->update(value);
}

EaseRateAction* EaseRateAction::create(ActionInterval* action, float rate) {
    auto* ease = new EaseRateAction();
    // The init runs while the arguments are evaluated, so the helper receives the object together
    // with the verdict on it. A null action therefore gives the caller null, not a half-built
    // ease.
    return autoreleasedOrNull(ease, ease && ease->initWithAction(action, rate));
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action)) return false;
    // Any rate is stored as given, 0 and negative values included; inverseRate deals with 0 when
    // the ease is reversed.
    _rate = rate;
    return true;
}

EaseRateAction* EaseRateAction::clone() const {
    detail::refuseAction("EaseRateAction::clone: only concrete eases copy");
}

ActionEase* EaseRateAction::reverse() const {
    detail::refuseAction("EaseRateAction::reverse: only concrete eases reverse");
}

// This declaration hides the one in ActionEase, so a call with just an action on an elastic ease
// lands here and sets the period to the default.
bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    if (!ActionEase::initWithAction(action)) return false;
    _period = period;
    return true;
}

EaseElastic* EaseElastic::clone() const { detail::refuseAction("EaseElastic::clone: only concrete eases copy"); }

ActionEase* EaseElastic::reverse() const { detail::refuseAction("EaseElastic::reverse: only concrete eases reverse"); }

EaseBounce* EaseBounce::clone() const { detail::refuseAction("EaseBounce::clone: only concrete eases copy"); }

ActionEase* EaseBounce::reverse() const { detail::refuseAction("EaseBounce::reverse: only concrete eases reverse"); }

// An ease whose curve takes the time alone.
#define TN_DEFINE_EASE(NAME, CURVE, REVERSE)                                               \
    NAME* NAME::create(ActionInterval* action) {                                           \
        auto* ease = new NAME();                                                           \
        return autoreleasedOrNull(ease, ease && ease->initWithAction(action));             \
    }                                                                                      \
    NAME* NAME::clone() const { return _inner ? NAME::create(_inner->clone()) : nullptr; } \
    ActionEase* NAME::reverse() const { return REVERSE::create(_inner->reverse()); }       \
    void NAME::update(float time) { updateInner(tweenfunc::CURVE(time)); }

// Each row gives the class, its curve and the class its reverse is built from. Pairing In with Out
// plays the motion backwards exactly: with the usual sine curves, Out at 1/3 is 0.5, and the
// original at the mirrored time 2/3 is also at 0.5. A row that names itself keeps its curve and
// turns round only the inner action.
TN_DEFINE_EASE(EaseExponentialIn, expoEaseIn, EaseExponentialOut)
TN_DEFINE_EASE(EaseExponentialOut, expoEaseOut, EaseExponentialIn)
TN_DEFINE_EASE(EaseExponentialInOut, expoEaseInOut, EaseExponentialInOut)
TN_DEFINE_EASE(EaseSineIn, sineEaseIn, EaseSineOut)
TN_DEFINE_EASE(EaseSineOut, sineEaseOut, EaseSineIn)
TN_DEFINE_EASE(EaseSineInOut, sineEaseInOut, EaseSineInOut)
TN_DEFINE_EASE(EaseBounceIn, bounceEaseIn, EaseBounceOut)
TN_DEFINE_EASE(EaseBounceOut, bounceEaseOut, EaseBounceIn)
TN_DEFINE_EASE(EaseBounceInOut, bounceEaseInOut, EaseBounceInOut)
TN_DEFINE_EASE(EaseBackIn, backEaseIn, EaseBackOut)
TN_DEFINE_EASE(EaseBackOut, backEaseOut, EaseBackIn)
TN_DEFINE_EASE(EaseBackInOut, backEaseInOut, EaseBackInOut)
TN_DEFINE_EASE(EaseQuadraticActionIn, quadraticIn, EaseQuadraticActionIn)
TN_DEFINE_EASE(EaseQuadraticActionOut, quadraticOut, EaseQuadraticActionOut)
TN_DEFINE_EASE(EaseQuadraticActionInOut, quadraticInOut, EaseQuadraticActionInOut)
TN_DEFINE_EASE(EaseQuarticActionIn, quartEaseIn, EaseQuarticActionIn)
TN_DEFINE_EASE(EaseQuarticActionOut, quartEaseOut, EaseQuarticActionOut)
TN_DEFINE_EASE(EaseQuarticActionInOut, quartEaseInOut, EaseQuarticActionInOut)
TN_DEFINE_EASE(EaseQuinticActionIn, quintEaseIn, EaseQuinticActionIn)
TN_DEFINE_EASE(EaseQuinticActionOut, quintEaseOut, EaseQuinticActionOut)
TN_DEFINE_EASE(EaseQuinticActionInOut, quintEaseInOut, EaseQuinticActionInOut)
TN_DEFINE_EASE(EaseCircleActionIn, circEaseIn, EaseCircleActionIn)
TN_DEFINE_EASE(EaseCircleActionOut, circEaseOut, EaseCircleActionOut)
TN_DEFINE_EASE(EaseCircleActionInOut, circEaseInOut, EaseCircleActionInOut)
TN_DEFINE_EASE(EaseCubicActionIn, cubicEaseIn, EaseCubicActionIn)
TN_DEFINE_EASE(EaseCubicActionOut, cubicEaseOut, EaseCubicActionOut)
TN_DEFINE_EASE(EaseCubicActionInOut, cubicEaseInOut, EaseCubicActionInOut)

// A power ease; REVERSE_RATE turns the rate into the reverse's rate.
#define TN_DEFINE_RATE_EASE(NAME, CURVE, REVERSE_RATE)                                                 \
    NAME* NAME::create(ActionInterval* action, float rate) {                                           \
        auto* ease = new NAME();                                                                       \
        return autoreleasedOrNull(ease, ease && ease->initWithAction(action, rate));                   \
    }                                                                                                  \
    NAME* NAME::clone() const { return _inner ? NAME::create(_inner->clone(), _rate) : nullptr; }      \
    ActionEase* NAME::reverse() const { return NAME::create(_inner->reverse(), REVERSE_RATE(_rate)); } \
    void NAME::update(float time) { updateInner(tweenfunc::CURVE(time, _rate)); }

namespace {
// Stands in for inverseRate in the macro's third argument, so EaseInOut can share the macro while
// keeping its rate.
float sameRate(float rate) { return rate; }
}  // namespace

// A rate of 2 reverses into 0.5, and reversing again gives 2. Rate 0 also survives the round trip,
// since it becomes infinity and 1 / infinity is 0. The rate is read at each update, so setRate
// takes effect on a running ease.
TN_DEFINE_RATE_EASE(EaseIn, easeIn, inverseRate)
TN_DEFINE_RATE_EASE(EaseOut, easeOut, inverseRate)
TN_DEFINE_RATE_EASE(EaseInOut, easeInOut, sameRate)

// An elastic ease; the reverse keeps the period.
#define TN_DEFINE_ELASTIC_EASE(NAME, CURVE, REVERSE)                                                \
    NAME* NAME::create(ActionInterval* action) { return create(action, 0.3f); }                     \
    NAME* NAME::create(ActionInterval* action, float period) {                                      \
        auto* ease = new NAME();                                                                    \
        return autoreleasedOrNull(ease, ease && ease->initWithAction(action, period));              \
    }                                                                                               \
    NAME* NAME::clone() const { return _inner ? NAME::create(_inner->clone(), _period) : nullptr; } \
    ActionEase* NAME::reverse() const { return REVERSE::create(_inner->reverse(), _period); }       \
    void NAME::update(float time) { updateInner(tweenfunc::CURVE(time, _period)); }

TN_DEFINE_ELASTIC_EASE(EaseElasticIn, elasticEaseIn, EaseElasticOut)
TN_DEFINE_ELASTIC_EASE(EaseElasticOut, elasticEaseOut, EaseElasticIn)
TN_DEFINE_ELASTIC_EASE(EaseElasticInOut, elasticEaseInOut, EaseElasticInOut)

#undef TN_DEFINE_EASE
#undef TN_DEFINE_RATE_EASE
#undef TN_DEFINE_ELASTIC_EASE

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    auto* ease = new EaseBezierAction();
    return autoreleasedOrNull(ease, ease && ease->initWithAction(action));
}

// The values are not checked, and the next update uses them. For the inner action to run from its
// start to its end, p0 must be 0 and p3 must be 1. With 0, 0, 1, 1 progress begins slowly: time
// 0.25 gives about 0.156.
void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

EaseBezierAction* EaseBezierAction::clone() const {
    if (!_inner) return nullptr;
    EaseBezierAction* copy = create(_inner->clone());
    // create leaves the default values in place, so without this step the copy would run uneased.
    if (copy) copy->setBezierParamer(_p0, _p1, _p2, _p3);
    return copy;
}

EaseBezierAction* EaseBezierAction::reverse() const {
    EaseBezierAction* reversed = create(_inner->reverse());
    if (reversed) reversed->setBezierParamer(_p3, _p2, _p1, _p0);
    return reversed;
}

// Time is the curve's parameter itself, not an x coordinate to solve for. With the default values,
// time 0.5 gives 0.125 + 0.25 + 0.125 = 0.5.
void EaseBezierAction::update(float time) { updateInner(tweenfunc::bezieratFunction(_p0, _p1, _p2, _p3, time)); }

}  // namespace tern
