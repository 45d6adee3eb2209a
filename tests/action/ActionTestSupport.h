/*
 * Wraps a real action base class so that starts, updates and stops land as text lines in a journal
 * that several actions can share, which lets a test compare the exact order of calls. Start, step,
 * stop and isDone go on to the base class, while update ends at the journal and its hook. The two
 * concrete classes build autoreleased instances, and their clones and reverses write to the same
 * journal.
 */
#pragma once
// Actions that record what is done to them, for the action tests.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tern/action/ActionInstant.h"
#include "tern/action/ActionInterval.h"
#include "tern/scene/Node.h"

namespace tern::testing_support {

// Appends "name:start", "name:update <t>" and "name:stop" to a shared journal.
template <class Base>
class Journaled : public Base {
public:
    ~Journaled() override {
        if (destroyed) *destroyed = true;
    }
    bool isDone() const override {
        ++isDoneCalls;
        return Base::isDone();
    }
    void step(float dt) override {
        if (onStep) onStep(dt);
        Base::step(dt);
    }
    void startWithTarget(Node* target) override {
        note(":start");
        Base::startWithTarget(target);
    }
    void update(float t) override {
        // %g drops trailing zeros, so 0.5 is noted as ":update 0.5" and 1 as ":update 1".
        char buf[64];
        std::snprintf(buf, sizeof buf, ":update %g", double(t));
        note(buf);
        if (onUpdate) onUpdate(t);
    }
    void stop() override {
        note(":stop");
        // Runs before Base::stop, so the hook sees the action as it was before the base class
        // stops it.
        if (onStop) onStop();
        Base::stop();
    }

    // Not owned, so it must outlive the action; null turns the notes off.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    std::function<void(float)> onUpdate;
    std::function<void(float)> onStep;  // runs before the step
    std::function<void()> onStop;
    bool* destroyed = nullptr;
    mutable int isDoneCalls = 0;

protected:
    void note(const char* what) {
        if (journal) journal->push_back(name + what);
    }
};

class JournalInterval : public Journaled<ActionInterval> {
public:
    static JournalInterval* create(float d, std::vector<std::string>* journal, const std::string& name) {
        auto* a = new JournalInterval();
        (void)a->initWithDuration(d);
        a->journal = journal;
        a->name = name;
        a->autorelease();
        return a;
    }
    JournalInterval* clone() const override { return create(_duration, journal, name); }
    // One apostrophe per reversal: "a" becomes "a'", then "a''". Hooks, counters and the destroyed
    // pointer are not carried over.
    JournalInterval* reverse() const override { return create(_duration, journal, name + "'"); }
};

class JournalInstant : public Journaled<ActionInstant> {
public:
    static JournalInstant* create(std::vector<std::string>* journal, const std::string& name) {
        auto* a = new JournalInstant();
        a->journal = journal;
        a->name = name;
        a->autorelease();
        return a;
    }
    JournalInstant* clone() const override { return create(journal, name); }
    JournalInstant* reverse() const override { return create(journal, name + "'"); }
};

}  // namespace tern::testing_support
