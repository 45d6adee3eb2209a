#pragma once
// An invisible area of a touch screen that acts as the primary button of the touch pseudo gamepad:
// the first finger landing inside holds it (press), lifting or cancelling that finger frees it
// (release). Further fingers while it is held change nothing. The press goes through the same
// gamepad-button command as a real gamepad's, so the host sees an ordinary request from this peer's
// own player. Main thread only.
#include <string>
#include <vector>

#include "tern/scene/Layer.h"

namespace tern {
class EventListenerTouchAllAtOnce;
class Touch;
}  // namespace tern

// The touch's location in GL coordinates.
tern::Vec2 locationInGLFromTouch(tern::Touch* touch);

class HandheldHoldArea : public tern::Layer {
public:
    HandheldHoldArea();
    ~HandheldHoldArea() override;

    bool initHandheldWithSize(tern::Size size);
    void onEnter() override;
    void onExit() override;
    void onTouchesBegan(const std::vector<tern::Touch*>& touches, tern::Event* event) override;
    void onTouchesEnded(const std::vector<tern::Touch*>& touches, tern::Event* event) override;
    void onTouchesCancelled(const std::vector<tern::Touch*>& touches, tern::Event* event) override;

    const std::string& getGamepadName() const { return _gamepadName; }
    tern::Touch* getHoldingTouch() const { return _holdingTouch; }

private:
    std::string _gamepadName;
    tern::Touch* _holdingTouch = nullptr;                         // not retained
    tern::EventListenerTouchAllAtOnce* _touchListener = nullptr;  // retained
};
