#pragma once
// The kick-off countdown in the middle of the match screen: "...wait..." for the part of a second
// left over, then the whole seconds that remain, one number per second fading in and out within its
// second, so that the last number ("1") has faded out when the countdown ends. Given a duration once,
// it runs the whole sequence as actions on its label and never removes itself. A duration longer
// than a minute (a far-off end from a peer) counts down from a minute. Main thread only.
#include <cstdint>

#include "tern/scene/Layer.h"

namespace tern {
class Label;
}

class CountdownLayer : public tern::Layer {
public:
    // The longest countdown shown.
    static constexpr int64_t kMaxDurationMs = 60000;

    // Null when the duration is below one second (or init fails).
    static CountdownLayer* createWithTotalMs(int64_t durationMs);
    ~CountdownLayer() override;

    // Takes a duration in milliseconds: false when it is negative or below 1000, or when the
    // layer's init fails.
    [[nodiscard]] bool initWithTimestamp(int64_t durationMs);

    tern::Label* getLabel() const { return _label; }
    int64_t getRemainingMs() const { return _remainingMs; }

protected:
    CountdownLayer();

    // Shows the next number and lowers the remaining time by a second.
    void step(tern::Node* label);

    int64_t _remainingMs = 0;
    tern::Label* _label = nullptr;  // the child label; not retained
};
