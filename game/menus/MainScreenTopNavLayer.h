#pragma once
// The menu top bar along the main screen's top edge: BACK on the left (posts EventNames::GO_BACK; the main
// screen's current screen builder decides where it leads), the screen's title hanging below the
// bar (raised into it between the buttons on a low window, and shrunk to fit there), and CONTROLS
// on the right (asks for the HOW TO PLAY screen). No background of its own. A widget, so that the
// main screen holds its input as it holds a screen's while one slides in (InputHold): one press of
// BACK goes back one screen. Main thread only.
#include <string>

#include "game/base/EventNames.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class Label;
}
class QVGamepadButton;

class ScreenFlow;

class MainScreenTopNavLayer : public tern::ui::Widget {
public:
    static constexpr EventName<NoPayload> kGoBackEvent = EventNames::GO_BACK;
    // The name of each button's icon, which stands left of the button's title.
    static constexpr const char* kIconName = "icon";

    // CONTROLS opens its screen through `flow` (not owned; it outlives the bar).
    static MainScreenTopNavLayer* createWithSize(ScreenFlow& flow, const tern::Size& size);
    ~MainScreenTopNavLayer() override;

    bool initWithSize(const tern::Size& size);
    void updateTitle(const std::string& title);
    // How far a title reaches below the bar (0 where it is raised into the bar): on windows from 700
    // points high it hangs under the bar, over the top of the screen beneath.
    float getTitleReachBelow() const;
    // Hidden, CONTROLS also leaves focus navigation.
    void showControlsButton(bool show);
    // Changes nothing: BACK stays visible whenever the bar is shown.
    void showBackButton(bool show);
    void onGoBack(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onControls(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    // Retained members.
    virtual QVGamepadButton* getControlsBtn() { return _controlsBtn; }
    virtual void setControlsBtn(QVGamepadButton* button);
    virtual QVGamepadButton* getBackBtn() { return _backBtn; }
    virtual void setBackBtn(QVGamepadButton* button);
    virtual tern::Label* getTitle() { return _title; }
    virtual void setTitle(tern::Label* title);

private:
    explicit MainScreenTopNavLayer(ScreenFlow& flow) : _flow(flow) {}

    ScreenFlow& _flow;

    QVGamepadButton* _controlsBtn = nullptr;
    QVGamepadButton* _backBtn = nullptr;
    tern::Label* _title = nullptr;
    // How wide a title may be: the room between the buttons once a low window raises it beside
    // them; 0 (any width) while it hangs below the bar.
    float _titleRoom = 0.0f;
};
