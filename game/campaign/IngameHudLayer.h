#pragma once
// The campaign's touch-screen display in the top right corner of the match: the exit button (leave
// the tank) while the touch-screen player drives one, otherwise the drop button while that player
// holds a picked-up weapon with ammunition. Follows the level models' events while on stage. Without
// a touch-screen player's model both buttons hide; without a first player a press does nothing.
// Main thread only.
#include <string>
#include <vector>

#include "tern/ui/UIButton.h"

namespace tern {
class EventListenerCustom;
}

class IngameHudLayer : public tern::ui::Widget {
public:
    static IngameHudLayer* createWithSize(const tern::Size& size);
    ~IngameHudLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onEnter() override;
    void onExit() override;

    // The longer side 1.2 cm, top edge on the display's top, right edge 8 points in.
    tern::ui::Button* createSecondaryButton(const std::string& image);
    void updateButtons();
    void touchEventExit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void touchEventDrop(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    virtual tern::ui::Button* getBtnDrop() const { return _btnDrop; }
    virtual void setBtnDrop(tern::ui::Button* button);
    virtual tern::ui::Button* getBtnExit() const { return _btnExit; }
    virtual void setBtnExit(tern::ui::Button* button);

protected:
    IngameHudLayer();

private:
    std::vector<tern::EventListenerCustom*> _listeners;
    tern::ui::Button* _btnDrop = nullptr;  // retained
    tern::ui::Button* _btnExit = nullptr;  // retained
};
