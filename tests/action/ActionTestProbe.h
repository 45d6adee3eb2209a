#pragma once
// An interval action that records how a wrapper drives it, for the ease and camera tests.
#include <vector>

#include "tern/action/ActionInterval.h"
#include "tern/scene/Node.h"

namespace tern::testing_support {

// Records every progress handed to update and moves its target's x by 100 points per unit of
// progress from where it started. Clones and reverses remember where they came from.
class ProgressProbe : public ActionInterval {
public:
    static ProgressProbe* create(float duration) {
        auto* probe = new ProgressProbe();
        (void)probe->initWithDuration(duration);
        probe->autorelease();
        return probe;
    }

    ProgressProbe* clone() const override {
        ProgressProbe* copy = create(_duration);
        copy->cloneOf = this;
        return copy;
    }
    ProgressProbe* reverse() const override {
        ProgressProbe* reversed = create(_duration);
        reversed->reverseOf = this;
        return reversed;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
        startX = target->getPosition().x;
    }
    void update(float t) override {
        updates.push_back(t);
        if (_target) _target->setPosition(startX + 100 * t, _target->getPosition().y);
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    // A wrapper owns the timing: these two must never be asked.
    void step(float dt) override {
        ++timingCalls;
        ActionInterval::step(dt);
    }
    bool isDone() const override {
        ++timingCalls;
        return ActionInterval::isDone();
    }

    std::vector<float> updates;
    const ProgressProbe* cloneOf = nullptr;
    const ProgressProbe* reverseOf = nullptr;
    int starts = 0;
    int stops = 0;
    mutable int timingCalls = 0;
    float startX = 0;
};

}  // namespace tern::testing_support
