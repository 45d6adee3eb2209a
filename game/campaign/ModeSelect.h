#pragma once
// Two large picture buttons, "CAMPAIN" (mode 1) and "BATTLEARENA" (mode 2), that slide in from the
// right. A mode button claims and swallows a touch that begins on it; choosing does nothing yet.
// Main thread only.
#include <string>

#include "tern/ui/UIWidget.h"

namespace tern {
class EventListenerTouchOneByOne;
}

class ModeButton : public tern::ui::Widget {
public:
    static ModeButton* createWithMode(const std::string& image, const std::string& caption, int mode);
    ~ModeButton() override;

    [[nodiscard]] bool initWithMode(const std::string& image, const std::string& caption, int mode);
    void onEnter() override;
    void onExit() override;

    int getMode() const { return _mode; }
    tern::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

protected:
    ModeButton();

private:
    int _mode = 0;
    tern::EventListenerTouchOneByOne* _touchListener = nullptr;  // retained while on stage
};

class ModeSelect : public tern::ui::Widget {
public:
    static ModeSelect* createWithSize(const tern::Size& size);
    ~ModeSelect() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    ModeButton* createModeLayer(const std::string& image, const std::string& caption, int mode);

    ModeButton* getCampaignButton() const { return _campaignButton; }
    ModeButton* getBattleArenaButton() const { return _battleArenaButton; }

protected:
    ModeSelect();

private:
    ModeButton* _campaignButton = nullptr;
    ModeButton* _battleArenaButton = nullptr;
};
