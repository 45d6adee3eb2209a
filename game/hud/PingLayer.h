#pragma once
// The box in the match top bar that shows the last round-trip time to the host ("42ms") from each
// "EVENT_PONG_RECEIVED", and "HIGH!!" once more than 1500 ms of the server clock have passed without
// an answer. It listens and checks only while on stage. 70 x 30 points from its origin, its own
// content size staying zero. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "tern/ui/UIWidget.h"

namespace tern {
class EventListenerCustom;
class Label;
}  // namespace tern

class PingLayer : public tern::ui::Widget {
public:
    // An answer older than this (server ms) makes the box read "HIGH!!".
    static constexpr int64_t kStaleAfterMs = 1500;

    // Null when init fails.
    static PingLayer* create();
    ~PingLayer() override;

    bool init() override;
    // The constant 70 x 30; reads no member.
    static tern::Size getSize() { return tern::Size(70, 30); }
    // "<ms>ms", and the answer's arrival on the server clock.
    void onPingUpdate(int64_t roundTripMs);
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // The text for a round-trip time: the decimal milliseconds followed by "ms".
    static std::string formatPing(int64_t roundTripMs);

    virtual tern::Label* getPingLabel() { return _pingLabel; }
    // Retains the new label and releases the old one.
    virtual void setPingLabel(tern::Label* label);
    int64_t getLastPongTime() const { return _lastPongTime; }

protected:
    PingLayer();

    // A long round trip ("12345ms") shrinks to fit the box rather than run over its edge.
    void fitTextIntoBox();

    tern::Label* _pingLabel = nullptr;  // retained
    int64_t _lastPongTime = 0;          // server ms; 0 before the first answer
    std::vector<tern::EventListenerCustom*> _listeners;
};
