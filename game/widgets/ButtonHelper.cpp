/*
 * Builds buttons that gamepads can focus and passes gamepad input on to the shared registry. Each
 * factory makes a QVGamepadButton and hands it the registry's add and remove functions, which the
 * button calls itself as it enters or leaves the stage or is shown or hidden. Moves and presses go
 * to that same registry, while start and escape bypass it and go out as events.
 */
#include "game/widgets/ButtonHelper.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/widgets/ButtonContainer.h"
#include "game/widgets/QVGamepadButton.h"

namespace {

// Registered with the shared registry while on stage and visible.
QVGamepadButton* wired(QVGamepadButton* button) {
    // The casts turn members of ButtonContainer into members of tern::Ref, which is valid only
    // because the target passed with them really is a ButtonContainer. The button keeps that
    // target without retaining it, which works because the shared registry is never destroyed.
    button->setHandler(button, ButtonContainer::sharedInstance(),
                       static_cast<QVGamepadArea::Handler>(&ButtonContainer::addButton),
                       static_cast<QVGamepadArea::Handler>(&ButtonContainer::removeButton));
    return button;
}

}  // namespace

QVGamepadButton* ButtonHelper::createWithLabel(const std::string& label, int fontSize) {
    return wired(QVGamepadButton::createWithLabel(label, fontSize));
}

QVGamepadButton* ButtonHelper::createWithLabel(const std::string& label, const std::string& fontFile, int fontSize) {
    return wired(QVGamepadButton::createWithLabel(label, fontFile, fontSize));
}

QVGamepadButton* ButtonHelper::create(const std::string& normalImage, const std::string& selectedImage,
                                      const std::string& disabledImage, tern::ui::Widget::TextureResType texType) {
    QVGamepadButton* button = QVGamepadButton::create(normalImage, selectedImage, disabledImage, texType);
    button->setTitleFontName("fonts/Poster.ttf");
    return wired(button);
}

void ButtonHelper::enable(bool on) {
    gameDetailLog("ButtonHelper enable(%i)", on ? 1 : 0);
    ButtonContainer::sharedInstance()->enable(on);
}

bool ButtonHelper::isEnabled() { return ButtonContainer::sharedInstance()->isEnabled(); }

void ButtonHelper::setKeyboardEvent(bool keyboardEvent) {
    ButtonContainer::sharedInstance()->keyboardEvent = keyboardEvent;
}

void ButtonHelper::preselectButton(const std::string& gamepadName, int dx, int dy) {
    gameDetailLog("ButtonHelper preselectButton()");
    ButtonContainer::sharedInstance()->preselectButton(gamepadName, dx, dy);
    ButtonContainer::sharedInstance()->printDesc();
}

void ButtonHelper::pressPreselectedButton(const std::string& gamepadName) {
    gameDetailLog("ButtonHelper pressPreselectedButton()");
    ButtonContainer::sharedInstance()->pressPreselectedButton(gamepadName);
    ButtonContainer::sharedInstance()->printDesc();
}

void ButtonHelper::pressStartButton(const std::string& gamepadName) {
    gameDetailLog("ButtonHelper pressStartButton()");
    // isEnabled() is not consulted: the event goes out even while navigation is switched off, and
    // whichever button has the focus plays no part in it.
    QVEventData::post(EventNames::BUTTONHELPER_PRESS_START_BUTTON, gamepadName);
}

void ButtonHelper::pressEscapeButton(const std::string& gamepadName) {
    gameDetailLog("ButtonHelper pressEscapeButton()");
    QVEventData::post(EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON, gamepadName);
}
