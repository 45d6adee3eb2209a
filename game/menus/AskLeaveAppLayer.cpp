/*
 * Builds the overlay's three buttons and carries out the choice made on them. Switching between
 * full screen and window stores the setting first and asks the platform for a restart only once
 * that succeeded; otherwise a message appears and the overlay stays open. Quitting sends the same
 * platform message without the restart, and resuming removes the overlay. Each handler acts only
 * on the end of a press.
 */
#include "game/menus/AskLeaveAppLayer.h"

#include "game/base/GameLog.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/menus/MenuNodes.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/PersistedFiles.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/OpeningFocus.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/action/ActionInstant.h"
#include "tern/base/Create.h"
#include "tern/base/Value.h"
#include "tern/text/Label.h"

namespace {

// Distance between button centres: in a layer 720 high the three stand at 490, 360 and 230.
constexpr float kRowGap = 130;

// The platform ends the program, and starts it again when asked to.
void quitApp(bool restart) {
    tern::ValueMap params;
    // The flag travels as text, "1" for a restart and "0" for a plain quit.
    params[bridge::param::kRestart] = tern::Value(restart ? "1" : "0");
    sendMessageWithParams(bridge::kCppQuitApp, tern::Value(params));
}

}  // namespace

AskLeaveAppLayer* AskLeaveAppLayer::createWithSize(GlobalLevelModel& saved, const tern::Size& size) {
    auto* layer = new AskLeaveAppLayer(saved);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

AskLeaveAppLayer::AskLeaveAppLayer(GlobalLevelModel& saved) : _saved(saved) {
    gameLogLifecycle("AskLeaveAppLayer", "constructor");
}

AskLeaveAppLayer::~AskLeaveAppLayer() { gameLogLifecycle("AskLeaveAppLayer", "destructor"); }

void AskLeaveAppLayer::addContents() {
    const tern::Size size = getOverlaySize();
    addChild(SwallowColorLayer::createWithSize(size));
    // Any value other than 1 counts as windowed, here for the button's text and in onFullscreen
    // for the switch itself.
    const bool fullscreen = _saved.isInFullscreen() == 1;
    QVGamepadButton* first = ButtonHelper::createWithLabel(fullscreen ? "LEAVE FULLSCREEN" : "RESTART FULLSCREEN", 40);
    addOverlayButton(first, size.height / 2 + kRowGap,
                     [this](tern::Ref* sender, TouchEventType type) { onFullscreen(sender, type); });
    addOverlayButton(ButtonHelper::createWithLabel("QUIT GAME", 40), size.height / 2,
                     [this](tern::Ref* sender, TouchEventType type) { onQuit(sender, type); });
    addOverlayButton(ButtonHelper::createWithLabel("RESUME", 40), size.height / 2 - kRowGap,
                     [this](tern::Ref* sender, TouchEventType type) { onResume(sender, type); });
    // The focus goes to the first button only if it exists and really became a child of this
    // overlay.
    if (first && first->getParent() == this) OpeningFocus::give(first);
}

void AskLeaveAppLayer::onFullscreen(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (!menus::isPressEnd(type)) return;
    // Asks for the opposite of the saved state: a stored 1 requests false, anything else true. The
    // setting is read again at the press, not remembered from when the button was labelled.
    if (_saved.setFullscreen(_saved.isInFullscreen() != 1)) {
        quitApp(true);
        return;
    }
    showNotSaved();
}

void AskLeaveAppLayer::showNotSaved() {
    // The child's name serves as the marker, so further failed presses do not pile up labels.
    if (getChildByName(kNotSavedName)) return;
    const tern::Size size = getOverlaySize();
    const std::string text =
        std::string(kNotSavedText) + "\n" + GlobalLevelModel::getFileInWriteableFolder(PersistedFiles::WINDOW_SETTINGS);
    tern::Label* label = menus::makeLabel(text, menus::kDisplayFont, 30);
    if (!label) return;
    label->setAlignment(tern::TextHAlignment::CENTER);
    // Long folder paths are fitted to the overlay's width less a margin on both sides.
    menus::fitLabelWidth(label, size.width - 2 * menus::kPanelMargin);
    label->setAnchorPoint(tern::Vec2(0.5f, 0.5f));
    // One row above the top button: 620 in a layer 720 high, where that button is at 490.
    label->setPosition(size.width / 2, size.height / 2 + 2 * kRowGap);
    label->setName(kNotSavedName);
    addChild(label, 1);
}

void AskLeaveAppLayer::onQuit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (!menus::isPressEnd(type)) return;
    quitApp(false);
}

void AskLeaveAppLayer::onResume(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (!menus::isPressEnd(type)) return;
    // Not inside the button's own callback: the overlay goes in the next action step.
    runAction(tern::RemoveSelf::create());
}
