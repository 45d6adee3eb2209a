/*
 * Builds actions out of other actions: one after another, side by side, repeated, backwards in
 * time or on another node. A composite takes its own progress, turns it into a progress for each
 * child, and starts, updates and stops the child itself without calling the child's step.
 * RepeatForever is the exception: it steps its child, which then keeps its own elapsed time.
 * Longer lists become nested pairs, so Sequence and Spawn handle just two children each. Running
 * state lives in the children, so clone and reverse build new children instead of sharing them.
 */
#include "tern/action/ActionIntervalComposite.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "tern/action/ActionInstant.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/scene/Node.h"

namespace tern {

namespace {

// Folds a null-terminated list into nested pairs with Pair::createWithTwoActions.
template <class Pair>
Pair* pairsFromList(FiniteTimeAction* first, va_list args) {
    if (first == nullptr) return nullptr;
    FiniteTimeAction* now = nullptr;
    FiniteTimeAction* prev = first;
    bool oneAction = true;
    // first never changes, so the loop ends only at the null that closes the list; without that
    // null it would read past the arguments. A, B, C, null becomes Pair(Pair(A, B), C).
    while (first) {
        now = va_arg(args, FiniteTimeAction*);
        if (now) {
            prev = Pair::createWithTwoActions(prev, now);
            oneAction = false;
        } else {
            // A lone action is paired with an ExtraAction that does nothing, so that the result is
            // a Pair here too and the cast below holds.
            if (oneAction) prev = Pair::createWithTwoActions(prev, ExtraAction::create());
            break;
        }
    }
    return static_cast<Pair*>(prev);
}

// Pairs all but the last action of the vector; the caller pairs the result with the last one.
template <class Pair>
bool initPairsFromVector(Pair* self, const Vector<FiniteTimeAction*>& actions) {
    const int64_t count = actions.size();
    if (count == 0) return false;
    if (count == 1) return self->initWithTwoActions(actions.at(0), ExtraAction::create());
    FiniteTimeAction* prev = actions.at(0);
    // For A, B, C, D this builds Pair(Pair(A, B), C) and leaves D for self; with two actions the
    // loop does not run and prev stays the first.
    for (int64_t i = 1; i < count - 1; ++i) prev = Pair::createWithTwoActions(prev, actions.at(i));
    return self->initWithTwoActions(prev, actions.at(count - 1));
}

}  // namespace

// ExtraAction

ExtraAction* ExtraAction::create() {
    auto* ret = new ExtraAction();
    return autoreleasedOrNull(ret, ret != nullptr);
}

ExtraAction* ExtraAction::clone() const { return create(); }

ExtraAction* ExtraAction::reverse() const { return create(); }

void ExtraAction::update(float) {}

void ExtraAction::step(float) {}

// Sequence

Sequence* Sequence::create(FiniteTimeAction* action1, ...) {
    va_list params;
    va_start(params, action1);
    Sequence* ret = createWithVariableList(action1, params);
    va_end(params);
    return ret;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* action1, va_list args) {
    return pairsFromList<Sequence>(action1, args);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& arrayOfActions) {
    auto* ret = new Sequence();
    return autoreleasedOrNull(ret, ret && ret->init(arrayOfActions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo) {
    auto* ret = new Sequence();
    return autoreleasedOrNull(ret, ret && ret->initWithTwoActions(actionOne, actionTwo));
}

bool Sequence::init(const Vector<FiniteTimeAction*>& arrayOfActions) {
    return initPairsFromVector(this, arrayOfActions);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo) {
    TN_ASSERT(actionOne != nullptr, "actionOne can't be nullptr!");
    TN_ASSERT(actionTwo != nullptr, "actionTwo can't be nullptr!");
    (void)initWithDuration(actionOne->getDuration() + actionTwo->getDuration());
    // Both are retained before the old pair is released, so that passing in an action already held
    // here does not destroy it halfway.
    actionOne->retain();
    actionTwo->retain();
    TN_SAFE_RELEASE(_actions[0]);
    TN_SAFE_RELEASE(_actions[1]);
    _actions[0] = actionOne;
    _actions[1] = actionTwo;
    return true;
}

Sequence::~Sequence() {
    TN_SAFE_RELEASE(_actions[0]);
    TN_SAFE_RELEASE(_actions[1]);
}

Sequence* Sequence::clone() const {
    if (_actions[0] && _actions[1]) return Sequence::create(_actions[0]->clone(), _actions[1]->clone(), nullptr);
    return nullptr;
}

// Both the order and each child are reversed: A then B becomes reversed B, then reversed A.
Sequence* Sequence::reverse() const {
    if (_actions[0] && _actions[1])
        return Sequence::createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
    return nullptr;
}

void Sequence::startWithTarget(Node* target) {
    if (target == nullptr) {
        log("Sequence::startWithTarget error: target is nullptr!");
        return;
    }
    if (_actions[0] == nullptr || _actions[1] == nullptr) {
        log("Sequence::startWithTarget error: _actions[0] or _actions[1] is nullptr!");
        return;
    }
    // The split is the share of progress that belongs to the first action: 2 s followed by 3 s
    // gives 0.4. A duration at the floor leaves the split untouched.
    if (_duration > FLT_EPSILON) _split = _actions[0]->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    _last = -1;
}

void Sequence::stop() {
    // Only the action in progress needs stopping, since update has already stopped the one it
    // left; -1 means that neither has started.
    if (_last != -1 && _actions[_last]) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (_actions[0] == nullptr || _actions[1] == nullptr) return;
    int found = 0;
    float newT = 0.0f;

    // With a split of 0.4, progress 0.2 gives the first action 0.5, and progress 0.7 gives the
    // second (0.7 - 0.4) / 0.6 = 0.5.
    if (t < _split) {
        found = 0;
        newT = _split != 0.0f ? t / _split : 1.0f;
    } else {
        found = 1;
        // A split of 1 means that the second action takes no time; it gets its end progress at
        // once, which avoids a division by zero.
        newT = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
    }

    if (found == 1) {
        if (_last == -1) {
            // The first action never ran (zero duration, or a first update already past the split).
            _actions[0]->startWithTarget(_target);
            if (!sendUpdateEventToScript(1.0f, _actions[0])) _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // A frame seldom falls exactly on the split, so the first action is brought to its end
            // value before it is stopped.
            if (!sendUpdateEventToScript(1.0f, _actions[0])) _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Time went back across the split.
        if (!sendUpdateEventToScript(0.0f, _actions[1])) _actions[1]->update(0.0f);
        _actions[1]->stop();
    }

    // An instant action runs once; a finished inner repeat is left alone.
    if (found == _last && _actions[found]->isDone()) return;

    // Starting a child only when its part begins lets the second read the target as the first left
    // it, such as the opacity a fade ended on. After time has gone back, this starts the first
    // action afresh.
    if (found != _last) _actions[found]->startWithTarget(_target);
    if (!sendUpdateEventToScript(newT, _actions[found])) _actions[found]->update(newT);
    _last = found;
}

// Spawn

Spawn* Spawn::create(FiniteTimeAction* action1, ...) {
    va_list params;
    va_start(params, action1);
    Spawn* ret = createWithVariableList(action1, params);
    va_end(params);
    return ret;
}

Spawn* Spawn::createWithVariableList(FiniteTimeAction* action1, va_list args) {
    return pairsFromList<Spawn>(action1, args);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& arrayOfActions) {
    auto* ret = new Spawn();
    return autoreleasedOrNull(ret, ret && ret->init(arrayOfActions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2) {
    auto* ret = new Spawn();
    return autoreleasedOrNull(ret, ret && ret->initWithTwoActions(action1, action2));
}

bool Spawn::init(const Vector<FiniteTimeAction*>& arrayOfActions) { return initPairsFromVector(this, arrayOfActions); }

// Pads the shorter action with a delay so that both last equally long and can be given the same
// progress. With 3 s and 1 s, the second becomes 1 s of action and 2 s of delay and is done at
// progress 1/3; without the delay it would be stretched over 3 s.
bool Spawn::initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2) {
    TN_ASSERT(action1 != nullptr, "action1 can't be nullptr!");
    TN_ASSERT(action2 != nullptr, "action2 can't be nullptr!");
    const float d1 = action1->getDuration();
    const float d2 = action2->getDuration();
    (void)initWithDuration(std::max(d1, d2));

    FiniteTimeAction* one = action1;
    FiniteTimeAction* two = action2;
    if (d1 > d2) {
        two = Sequence::createWithTwoActions(action2, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = Sequence::createWithTwoActions(action1, DelayTime::create(d2 - d1));
    }
    one->retain();
    two->retain();
    TN_SAFE_RELEASE(_one);
    TN_SAFE_RELEASE(_two);
    _one = one;
    _two = two;
    return true;
}

Spawn::~Spawn() {
    TN_SAFE_RELEASE(_one);
    TN_SAFE_RELEASE(_two);
}

Spawn* Spawn::clone() const {
    if (_one && _two) return Spawn::createWithTwoActions(_one->clone(), _two->clone());
    return nullptr;
}

// Reversing a padded child puts its delay first, so a shorter action that ran at the beginning of
// the spawn now runs at the end, as in a film played backwards.
Spawn* Spawn::reverse() const {
    if (_one && _two) return Spawn::createWithTwoActions(_one->reverse(), _two->reverse());
    return nullptr;
}

void Spawn::startWithTarget(Node* target) {
    if (target == nullptr) {
        log("Spawn::startWithTarget error: target is nullptr!");
        return;
    }
    if (_one == nullptr || _two == nullptr) {
        log("Spawn::startWithTarget error: _one or _two is nullptr!");
        return;
    }
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    if (_one) _one->stop();
    if (_two) _two->stop();
    ActionInterval::stop();
}

// The order matters when both children set the same property: _two is updated last, so its value
// stays.
void Spawn::update(float time) {
    if (_one && !sendUpdateEventToScript(time, _one)) _one->update(time);
    if (_two && !sendUpdateEventToScript(time, _two)) _two->update(time);
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* ret = new Repeat();
    return autoreleasedOrNull(ret, ret && ret->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (action == nullptr) return false;
    (void)initWithDuration(action->getDuration() * float(times));
    _times = times;
    _innerAction = action;
    // An instant action acts on each update it gets, so this flag keeps update from sending it a
    // progress between repetitions.
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _total = 0;
    return true;
}

Repeat::~Repeat() = default;

Repeat* Repeat::clone() const { return Repeat::create(_innerAction->clone(), _times); }

Repeat* Repeat::reverse() const { return Repeat::create(_innerAction->reverse(), _times); }

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    _nextDt = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

// Closes the repetitions whose end has been passed, then gives the current one its own progress.
// For 2 s repeated 3 times the boundaries lie 1/3 apart: dt 0.5 closes one repetition, _nextDt
// becomes 2/3, and the next gets (0.5 - 1/3) / (1/3) = 0.5.
void Repeat::update(float dt) {
    // d is 0 only for an inner action of duration 0; then _nextDt stays 0, the loop below runs every
    // repetition at once and no division by d is reached.
    const float d = _innerAction->getDuration() / _duration;
    if (dt >= _nextDt) {
        while (dt >= _nextDt && _total < _times) {
            if (!sendUpdateEventToScript(1.0f, _innerAction)) _innerAction->update(1.0f);
            _total++;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            // Multiplied out from the count instead of added up, so that rounding errors do not
            // grow with each repetition.
            _nextDt = d * float(_total + 1);
        }
        // The last repetition ends exactly at 1 even when the sums above fall short of it.
        if (std::fabs(dt - 1.0f) < FLT_EPSILON && _total < _times) {
            if (!sendUpdateEventToScript(1.0f, _innerAction)) _innerAction->update(1.0f);
            _total++;
        }
        if (!_actionInstant) {
            if (_total == _times) {
                // The loop starts the action again even after the last repetition, so this stop
                // closes that extra start.
                _innerAction->stop();
            } else {
                const float u = (dt - (_nextDt - d)) / d;
                if (!sendUpdateEventToScript(u, _innerAction)) _innerAction->update(u);
            }
        }
    } else {
        // Short of the next boundary, the fraction of the repetitions covered so far is the inner
        // progress: with 3 repetitions, dt 0.25 gives 0.75, and dt 0.6 gives 1.8 and so 0.8.
        const float u = std::fmod(dt * float(_times), 1.0f);
        if (!sendUpdateEventToScript(u, _innerAction)) _innerAction->update(u);
    }
}

// Counts completed repetitions and not elapsed time, so it also holds when a composite calls
// update directly and _elapsed stays at 0.
bool Repeat::isDone() const { return _total == _times; }

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* ret = new RepeatForever();
    return autoreleasedOrNull(ret, ret && ret->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    TN_ASSERT(action != nullptr, "action can't be nullptr!");
    _innerAction = action;
    return true;
}

RepeatForever::~RepeatForever() = default;

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(_innerAction->clone()); }

RepeatForever* RepeatForever::reverse() const { return RepeatForever::create(_innerAction->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

// Passes the frame time on to the inner action, which decides when a run is over. With an inner
// duration of 1 s and 1.25 s elapsed, the action starts again and continues at 0.25 s, so the loop
// keeps its rhythm.
void RepeatForever::step(float dt) {
    _innerAction->step(dt);
    if (_innerAction->isDone()) {
        const float innerDuration = _innerAction->getDuration();
        float diff = _innerAction->getElapsed() - innerDuration;
        // A frame longer than several runs keeps only the remainder (the duration is at least
        // FLT_EPSILON, so the remainder is a number).
        if (diff > innerDuration) diff = std::fmod(diff, innerDuration);
        _innerAction->startWithTarget(_target);
        _innerAction->step(0.0f);  // the first tick: progress 0
        // The first tick ignores its time, so the remainder needs a step of its own; given to that
        // tick it would be lost.
        _innerAction->step(diff);
    }
}

bool RepeatForever::isDone() const { return false; }

// DelayTime

DelayTime* DelayTime::create(float d) {
    auto* ret = new DelayTime();
    return autoreleasedOrNull(ret, ret && ret->initWithDuration(d));
}

void DelayTime::update(float) {}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }

DelayTime* DelayTime::reverse() const { return DelayTime::create(_duration); }

// ReverseTime

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    TN_ASSERT(action != nullptr, "action can't be nullptr!");
    if (action == nullptr) return nullptr;
    auto* ret = new ReverseTime();
    // Works on a copy, so that running backwards does not disturb the start state of the action
    // passed in.
    return autoreleasedOrNull(ret, ret && ret->initWithAction(action->clone()));
}

bool ReverseTime::initWithAction(FiniteTimeAction* action) {
    TN_ASSERT(action != nullptr, "action can't be nullptr!");
    // The old action is released before the new one is retained, so the two must not be the same
    // object.
    TN_ASSERT(action != _other, "action doesn't equal to _other!");
    (void)initWithDuration(action->getDuration());
    TN_SAFE_RELEASE(_other);
    _other = action;
    action->retain();
    return true;
}

ReverseTime::~ReverseTime() { TN_SAFE_RELEASE(_other); }

ReverseTime* ReverseTime::clone() const { return ReverseTime::create(_other->clone()); }

// Undoing a time reversal is just the action played forwards, so a copy of it is returned without
// a wrapper.
ActionInterval* ReverseTime::reverse() const {
    FiniteTimeAction* copy = _other->clone();
    if (auto* interval = dynamic_cast<ActionInterval*>(copy)) return interval;
    // A copy of an action without duration, given the interval form that runs it once.
    return Sequence::createWithTwoActions(copy, ExtraAction::create());
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _other->startWithTarget(target);
}

void ReverseTime::stop() {
    _other->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float time) {
    // Progress 0.25 reaches the inner action as 0.75; an update at 0 puts it in its end state.
    if (_other && !sendUpdateEventToScript(1.0f - time, _other)) _other->update(1.0f - time);
}

// TargetedAction

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* ret = new TargetedAction();
    return autoreleasedOrNull(ret, ret && ret->initWithTarget(target, action));
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    TN_ASSERT(action != nullptr, "action can't be nullptr!");
    (void)initWithDuration(action->getDuration());
    _forcedTarget = target;
    _action = action;
    return true;
}

TargetedAction::~TargetedAction() = default;

TargetedAction* TargetedAction::clone() const { return TargetedAction::create(_forcedTarget, _action->clone()); }

TargetedAction* TargetedAction::reverse() const { return TargetedAction::create(_forcedTarget, _action->reverse()); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The base gets the node the action was run on, while the inner action works on the forced
    // one.
    _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() { _action->stop(); }

void TargetedAction::update(float time) {
    if (!sendUpdateEventToScript(time, _action)) _action->update(time);
}

// Reaches the inner action only at the next start, because startWithTarget is what hands the node
// over; a run in progress keeps its earlier node.
void TargetedAction::setForcedTarget(Node* forcedTarget) { _forcedTarget = forcedTarget; }

}  // namespace tern
