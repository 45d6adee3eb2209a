#pragma once
// The question asked by a start or escape press outside a match, over a still picture of the menus:
// switch between full screen and window (the program restarts), quit, or go back. Main thread only.
#include "game/widgets/ScreenshotOverlay.h"

class AskLeaveAppLayer : public ScreenshotOverlay {
public:
    // Autoreleased; built whatever initWithSize answers.
    static AskLeaveAppLayer* createWithSize(const tern::Size& size);
    ~AskLeaveAppLayer() override;

    void onFullscreen(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onQuit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onResume(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

protected:
    void addContents() override;

private:
    AskLeaveAppLayer();
};
