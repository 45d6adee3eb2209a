#pragma once
// The match clock of the top bar: the playing time left until the match record's timeout time stamp
// on the shared server clock, as "MM : SS", and "TIMEOUT" once it has passed while the match still
// runs or the match has ended by its time. It ticks ten times a second on the server clock's tenths,
// so every peer shows the same value; in the other states it keeps its last text, and once the peer
// holds no match record it stops for good. As a layer its position is its lower-left corner; the box is 85 x 30 points.
// Main thread only.
#include <cstdint>
#include <string>

#include "game/base/FixedUpdateLayer.h"

namespace tern {
class Label;
}
class CurrentMatch;

class TimeCounterLayer : public FixedUpdateLayer {
public:
    static constexpr const char* kInitialText = "00:20:00";
    static constexpr float kBoxWidth = 85;
    // From the box's left edge to the text, and the least room kept on the right.
    static constexpr float kTextInset = 4;

    // Null when init fails. `match` is not owned and outlives the clock.
    static TimeCounterLayer* create(const CurrentMatch& match);
    ~TimeCounterLayer() override;

    bool init() override;
    void fixedUpdate(float elapsed) override;

    // "TIMEOUT" for a negative time left, else whole minutes and seconds as "%02lld : %02lld".
    static std::string formatRemaining(int64_t remainingMs);

    virtual tern::Label* getTimeLabel() { return _timeLabel; }
    // Retains the new label and releases the old one.
    virtual void setTimeLabel(tern::Label* label);

protected:
    explicit TimeCounterLayer(const CurrentMatch& match);

    void fitTextIntoBox();

    const CurrentMatch& _match;
    tern::Label* _timeLabel = nullptr;  // retained
};
