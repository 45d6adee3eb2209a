#pragma once
// The overlay every peer shows while the host holds the match paused: a still picture of the match,
// the dark sheet, "GAME PAUSED BY HOST", RESUME on the host and QUIT on every peer. Built on the
// screenshot backdrop: it stays empty until the capture has completed. Whether this peer is the host
// is read once, when the contents are built. Main thread only.
#include "game/widgets/ScreenshotOverlay.h"

class PauseByHostLayer : public ScreenshotOverlay {
public:
    static constexpr float kButtonOffset = 70.0f;

    // Returns the overlay whatever initWithSize answered.
    static PauseByHostLayer* createWithSize(const tern::Size& size);
    ~PauseByHostLayer() override;

    void onResume(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onQuit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

protected:
    PauseByHostLayer();

    void addContents() override;
};
