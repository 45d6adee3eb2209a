#pragma once
// The result table's backdrop: a still picture of the match as the table comes, under the dark
// sheet. Built on the screenshot backdrop, so that while it shows the match beneath is not drawn:
// the table over a live match drew the whole match, the sheet and the table each frame. Once the
// picture is in place (or the capture failed) it calls its callback, which shows the table. Main
// thread only.
#include <functional>

#include "game/widgets/ScreenshotOverlay.h"

class ResultBackdrop : public ScreenshotOverlay {
public:
    // Returns the backdrop whatever initWithSize answered; `shown` runs once, after the contents.
    static ResultBackdrop* createWithSize(const tern::Size& size, std::function<void()> shown);
    ~ResultBackdrop() override;

protected:
    ResultBackdrop();

    void addContents() override;

    std::function<void()> _shown;
};
