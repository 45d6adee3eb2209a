#pragma once
// Interval actions that combine other actions or shape time: Sequence (one after the other), Spawn
// (at once), Repeat, RepeatForever, DelayTime (a wait), ReverseTime (backwards), TargetedAction (on
// another node) and ExtraAction (the empty filler of one-element lists).
//
// Composites retain their inner actions and drive them through startWithTarget, update, stop and
// isDone themselves; inner actions are never handed to the action manager. Lists longer than two
// are built as nested pairs: (a, b, c) is ((a, b), c). Main thread only.
#include <cstdarg>

#include "tern/action/ActionInterval.h"
#include "tern/base/RefPtr.h"
#include "tern/base/Vector.h"

namespace tern {

// An empty action of duration 0: pads a one-element sequence or spawn.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();
    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void update(float time) override;
    void step(float dt) override;
};

class Sequence : public ActionInterval {
public:
    // The actions up to the first null, as nested pairs; one action is paired with an ExtraAction.
    // Null when the first is null.
    static Sequence* create(FiniteTimeAction* action1, ...) __attribute__((sentinel));
    static Sequence* createWithVariableList(FiniteTimeAction* action1, va_list args);
    // Null for an empty vector.
    static Sequence* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    static Sequence* createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

    ~Sequence() override;

    // The duration is the sum of both (at least FLT_EPSILON). Null actions are a programming error.
    [[nodiscard]] bool initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);
    [[nodiscard]] bool init(const Vector<FiniteTimeAction*>& arrayOfActions);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence() = default;

    FiniteTimeAction* _actions[2] = {nullptr, nullptr};  // retained
    float _split = 0.0f;                                 // share of the duration taken by the first action
    int _last = -1;  // index of the inner action updated last; -1 right after a start
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(FiniteTimeAction* action1, ...) __attribute__((sentinel));
    static Spawn* createWithVariableList(FiniteTimeAction* action1, va_list args);
    static Spawn* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    static Spawn* createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

    ~Spawn() override;

    // The duration is the longer one's; the shorter action is followed by a wait to match it.
    [[nodiscard]] bool initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);
    [[nodiscard]] bool init(const Vector<FiniteTimeAction*>& arrayOfActions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Spawn() = default;

    FiniteTimeAction* _one = nullptr;  // retained
    FiniteTimeAction* _two = nullptr;  // retained
};

class Repeat : public ActionInterval {
public:
    // Null for a null action. The duration is the action's times the count.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    [[nodiscard]] bool initWithAction(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* getInnerAction() { return _innerAction; }

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float dt) override;
    // Done once every repetition has run.
    bool isDone() const override;

protected:
    Repeat() = default;

    unsigned int _times = 0;
    unsigned int _total = 0;  // repetitions completed
    float _nextDt = 0.0f;     // progress at which the current repetition ends
    bool _actionInstant = false;
    RefPtr<FiniteTimeAction> _innerAction;
};

// Runs an interval action again and again; never done. Stepped directly (it has no duration of its
// own), so inside a sequence or spawn it does nothing but log.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    [[nodiscard]] bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() { return _innerAction; }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    // Carries the time past the inner action's end into its next run.
    void step(float dt) override;
    bool isDone() const override;

protected:
    RepeatForever() = default;

    RefPtr<ActionInterval> _innerAction;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    void update(float time) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    DelayTime() = default;
};

// Plays a copy of an action backwards: update(t) updates it with 1 - t.
class ReverseTime : public ActionInterval {
public:
    // Null for a null action; the action is cloned.
    static ReverseTime* create(FiniteTimeAction* action);
    ~ReverseTime() override;
    [[nodiscard]] bool initWithAction(FiniteTimeAction* action);

    ReverseTime* clone() const override;
    // A copy of the action played forwards.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    ReverseTime() = default;

    FiniteTimeAction* _other = nullptr;  // retained
};

// Runs an action on a forced node instead of its own target.
class TargetedAction : public ActionInterval {
public:
    // The node may be null; the action may not.
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    [[nodiscard]] bool initWithTarget(Node* target, FiniteTimeAction* action);

    // Retained.
    void setForcedTarget(Node* forcedTarget);
    Node* getForcedTarget() { return _forcedTarget; }

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    // Stops the inner action only; this action's own target stays set.
    void stop() override;
    void update(float time) override;

protected:
    TargetedAction() = default;

    RefPtr<FiniteTimeAction> _action;
    RefPtr<Node> _forcedTarget;  // may be null
};

}  // namespace tern
