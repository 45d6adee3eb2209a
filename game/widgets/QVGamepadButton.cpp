#include "game/widgets/QVGamepadButton.h"

#include "game/base/GameLog.h"
#include "game/models/GamepadModel.h"
#include "game/net/CurrentMatch.h"
#include "game/sound/SoundModel.h"
#include "game/widgets/ButtonContainer.h"
#include "game/widgets/FocusFrame.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/scene/Layer.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

namespace {

// The frame stands clear of the button's own outline (the images draw a light one just inside
// their edges, where a frame would only square the corners off).
constexpr float kBorderThickness = 8.0f;
constexpr float kBorderGap = 5.0f;
constexpr float kEdgeThickness = 3.0f;
static_assert(kBorderGap + kBorderThickness + kEdgeThickness == QVGamepadButton::kBorderReach);
const char* const kPosterFont = "fonts/Poster.ttf";

// The engine logs a missing tag; a button without a border is the normal case.
void removeBorder(tern::Node* button) {
    if (tern::Node* border = button->getChildByTag(QVGamepadButton::kBorderTag)) button->removeChild(border, true);
}

}  // namespace

QVGamepadButton* QVGamepadButton::create(const std::string& normalImage, const std::string& selectedImage,
                                         const std::string& disabledImage, TextureResType texType) {
    auto* button = new QVGamepadButton();
    return tern::autoreleasedOrNull(button, button->init(normalImage, selectedImage, disabledImage, texType));
}

QVGamepadButton* QVGamepadButton::createWithLabel(const std::string& label, const std::string& fontFile, int fontSize) {
    QVGamepadButton* button =
        create("btnAction_hover.png", "btnAction_press.png", "btnAction_press.png", TextureResType::LOCAL);
    if (!button) return nullptr;
    button->setScale9Enabled(true);
    button->setTitleFontSize(float(fontSize));
    button->setTitleFontName(fontFile);
    button->setTitleText(label);
    const tern::Size title = button->getTitleRenderer()->getContentSize();
    button->setContentSize(tern::Size(1.1f * title.width, 1.1f * title.height + 20));
    return button;
}

QVGamepadButton* QVGamepadButton::createWithLabel(const std::string& label, int fontSize) {
    return createWithLabel(label, kPosterFont, fontSize);
}

QVGamepadButton::~QVGamepadButton() = default;

const std::string& QVGamepadButton::getGamepadName() const {
    return _pressedByTouch ? GamepadModel::getTouchScreenGamepadName() : _pressingGamepadName;
}

void QVGamepadButton::setVisible(bool visible) {
    tern::ui::Button::setVisible(visible);
    if (visible) {
        // Off stage the button is not reachable; entering the stage registers it.
        if (isRunning()) executeEnterCall();
    } else {
        removeBorder(this);
        executeExitCall();
    }
}

void QVGamepadButton::setEnabled(bool enabled) {
    tern::ui::Button::setEnabled(enabled);
    // A focus must not stay on a button that cannot be pressed.
    if (!enabled) ButtonContainer::sharedInstance()->unselectUnreachableButtons();
}

void QVGamepadButton::onEnter() {
    _pressedByTouch = true;
    if (isVisible()) executeEnterCall();
    tern::ui::Button::onEnter();
}

void QVGamepadButton::onExit() {
    executeExitCall();
    removeBorder(this);
    tern::ui::Button::onExit();
}

void QVGamepadButton::press(const std::string& gamepadName) {
    // A handler may take the button off the stage and drop the last reference to it.
    retain();
    _pressedByTouch = false;
    _pressingGamepadName = gamepadName;
    pushDownEvent();
    releaseUpEvent();
    _pressedByTouch = true;
    release();
}

void QVGamepadButton::releaseUpEvent() {
    if (!isEnabled() || !isAncestorsEnabled()) {
        cancelUpEvent();
        return;
    }
    tern::ui::Button::releaseUpEvent();
}

void QVGamepadButton::onPressStateChangedToPressed() {
    tern::ui::Button::onPressStateChangedToPressed();
    SoundModel::sharedInstance()->playSound(SoundID(pressSoundId != 0 ? pressSoundId : SOUND_UI_MENU_CONFIRM));
}

void QVGamepadButton::setPreselected(const std::string& gamepadName, bool on) {
    removeBorder(this);
    if (!on) return;
    _gamepadName = gamepadName;
    const tern::Size size = getContentSize();
    // The match the focus registry was handed, if any.
    const CurrentMatch* current = ButtonContainer::sharedInstance()->getMatch();
    if (!current || !current->isInLevel()) {
        addBorder(tern::Color4B::WHITE);
        return;
    }
    // In a match the border shows the player's colour; a gamepad outside the match gets none.
    const int index = current->getArenaMatchData()->getGamepadIndex(gamepadName);
    if (index == -1) return;
    tern::Layer* border = addBorder(GamepadModel::getGamepadColor(index));
    tern::Sprite* marker = tern::Sprite::create(tern::StringUtils::format("shapePlayerMarker%i.png", index + 1));
    float labelY = 4;
    if (marker) {
        marker->setVisible(false);
        marker->setPosition(size.width / 2, 0);
        marker->setAnchorPoint(tern::Vec2(0.5f, 0));
        border->addChild(marker);
        labelY = marker->getPositionY() + marker->getContentSize().height / 2 + 4;
    } else {
        gameLog("QVGamepadButton::setPreselected no marker for player %i", index + 1);
    }
    tern::Label* label = tern::Label::createWithTTF(tern::StringUtils::format("P%i", index + 1), kPosterFont, 40);
    if (label) {
        label->setPosition(size.width / 2, labelY);
        label->setVisible(false);
        border->addChild(label);
    }
}

tern::Layer* QVGamepadButton::addBorder(const tern::Color4B& color) {
    tern::Layer* border = _frameInside ? FocusFrame::create(getContentSize(), color, -kBorderThickness, 0, 0)
                                       : FocusFrame::create(getContentSize(), color, kBorderGap,
                                                            kBorderGap + kBorderThickness, kEdgeThickness);
    border->setTag(kBorderTag);
    addChild(border);
    return border;
}
