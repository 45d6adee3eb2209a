#pragma once
// A focusable button for navigation tests (tests that link game_widgets): a widget at a position
// that records what the registry does to it, "<label>+<pad>" and "<label>-<pad>" for a preselection
// shown and removed, "<label> pressed by <pad>" for a press.
#include <string>
#include <vector>

#include "game/widgets/QVGamepadArea.h"
#include "tern/scene/Node.h"

namespace game::test {

class RecordingButton : public tern::ui::Widget, public QVGamepadArea {
public:
    static RecordingButton* make(const std::string& label, float x, float y) {
        auto* button = new RecordingButton();
        (void)button->init();
        button->label = label;
        button->setPosition(tern::Vec2(x, y));
        button->autorelease();
        return button;
    }
    void setPreselected(const std::string& gamepadName, bool on) override {
        calls.push_back(label + (on ? "+" : "-") + gamepadName);
    }
    void press(const std::string& gamepadName) override { calls.push_back(label + " pressed by " + gamepadName); }

    std::string label;
    static inline std::vector<std::string> calls;
};

}  // namespace game::test
