#pragma once
// The question asked by a start or escape press outside a match, over a still picture of the menus:
// switch between full screen and window (the program restarts), quit, or go back. A switch whose
// setting cannot be saved would restart into the same window, so the overlay says so and stays.
// Main thread only.
#include "game/widgets/ScreenshotOverlay.h"

class GlobalLevelModel;

class AskLeaveAppLayer : public ScreenshotOverlay {
public:
    static AskLeaveAppLayer* createWithSize(GlobalLevelModel& saved, const tern::Size& size);
    ~AskLeaveAppLayer() override;

    static constexpr const char* kNotSavedText = "FULL SCREEN NOT SWITCHED: THE SETTING COULD NOT BE SAVED";
    static constexpr const char* kNotSavedName = "notSaved";

    void onFullscreen(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onQuit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onResume(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

protected:
    void addContents() override;

private:
    explicit AskLeaveAppLayer(GlobalLevelModel& saved);
    // The line named kNotSavedName above the buttons, with the folder below it; added once.
    void showNotSaved();

    GlobalLevelModel& _saved;
};
