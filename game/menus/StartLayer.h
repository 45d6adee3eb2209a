#pragma once
// The first screen after start-up: the logo over the title artwork, a badge and "START GAME".
// The button, or ten seconds on stage, lead on to the start hub. Main thread only.
#include "tern/ui/UIWidget.h"

class ScreenFlow;

class StartLayer : public tern::ui::Widget {
public:
    static constexpr float kAutoAdvanceSeconds = 10;

    static StartLayer* createWithSize(ScreenFlow& flow, const tern::Size& size);
    ~StartLayer() override;

    bool initWithSize(const tern::Size& size);
    void TouchEnd(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

private:
    explicit StartLayer(ScreenFlow& flow);

    tern::Size _layerSize;

    ScreenFlow& _flow;
};
