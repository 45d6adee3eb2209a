/*
 * Lays out two picture buttons side by side and slides them in from beyond the right edge. The
 * screen builds both buttons, works out their resting places from their picture widths, and gives
 * each a delayed move to its place. Each button holds a touch listener while it is on stage:
 * onEnter() creates, retains and registers it, and onExit() unregisters and releases it.
 */
#include "game/campaign/ModeSelect.h"

#include "game/base/GameLog.h"
#include "game/campaign/ScreenButtons.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

ModeButton::ModeButton() { gameLogLifecycle("ModeButton", "constructor"); }

ModeButton::~ModeButton() {
    // Still set only if the button is destroyed without an onExit() after its last onEnter(); this
    // gives back the reference taken there.
    if (_touchListener) _touchListener->release();
    gameLogLifecycle("ModeButton", "destructor");
}

// The result is autoreleased, so the caller must add it to a parent or retain it to keep it. A
// button whose init fails was never autoreleased and is deleted directly.
ModeButton* ModeButton::createWithMode(const std::string& image, const std::string& caption, int mode) {
    auto* button = new ModeButton();
    if (!button->initWithMode(image, caption, mode)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool ModeButton::initWithMode(const std::string& image, const std::string& caption, int mode) {
    if (!tern::ui::Widget::init()) return false;
    _mode = mode;
    tern::Size size;
    // A missing picture does not fail the button: it is logged, the size stays zero and the
    // caption is still added.
    if (tern::Sprite* picture = tern::Sprite::create(image)) {
        // Anchor and position at zero put the picture's lower left corner on the button's own, so
        // the picture covers exactly the content size set below.
        picture->setAnchorPoint(tern::Vec2::ZERO);
        picture->setPosition(tern::Vec2::ZERO);
        addChild(picture);
        size = picture->getContentSize();
    } else {
        gameLog("ModeButton: %s not found", image.c_str());
    }
    setContentSize(size);
    tern::Label* label = tern::Label::createWithTTF(caption, ScreenButtons::kPosterFont, 40, tern::Size::ZERO,
                                                    tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    addChild(label);
    label->setAlignment(tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    // The anchor is the label's top left corner, which is placed 4 right of the button's left edge
    // and 2 below its top: a picture 300 high puts it at (4, 298).
    label->setAnchorPoint(tern::Vec2(0, 1));
    label->setPosition(tern::Vec2(4, size.height - 2));
    return true;
}

void ModeButton::onEnter() {
    tern::ui::Widget::onEnter();
    _touchListener = tern::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](tern::Touch* touch, tern::Event*) {
        // Returning true claims the touch, and with swallowing on, a claimed touch goes no further
        // to other listeners.
        return getBoundingBox().containsPoint(touch->getLocation());
    };
    _touchListener->onTouchEnded = [](tern::Touch*, tern::Event*) {};
    // The button's own reference keeps the pointer valid until onExit() or the destructor releases
    // it.
    _touchListener->retain();
    tern::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_touchListener, 30);
}

void ModeButton::onExit() {
    tern::ui::Widget::onExit();
    if (!_touchListener) return;
    // Must happen before the button goes away, because the listener's callback captures this.
    tern::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
    _touchListener->release();
    // Cleared so that neither a second onExit() nor the destructor releases the listener again.
    _touchListener = nullptr;
}

ModeSelect::ModeSelect() { gameLogLifecycle("ModeSelect", "constructor"); }
ModeSelect::~ModeSelect() { gameLogLifecycle("ModeSelect", "destructor"); }

ModeSelect* ModeSelect::createWithSize(const tern::Size& size) {
    auto* screen = new ModeSelect();
    if (!screen->initWithSize(size)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

ModeButton* ModeSelect::createModeLayer(const std::string& image, const std::string& caption, int mode) {
    return ModeButton::createWithMode(image, caption, mode);
}

bool ModeSelect::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    setContentSize(size);
    const float w = size.width, h = size.height;
    _campaignButton = createModeLayer("shapeMenueContainer_PlayGame.png", "CAMPAIN", 1);
    _battleArenaButton = createModeLayer("shapeMenueContainer_Online.png", "BATTLEARENA", 2);
    addChild(_campaignButton);
    addChild(_battleArenaButton);
    const float w1 = _campaignButton->getContentSize().width;
    const float w2 = _battleArenaButton->getContentSize().width;
    // The free width is split into three equal spaces: left, between and right. With w = 1000 and
    // both buttons 350 wide, gap is 300 and each space is 100, so the centres lie at 100 + 175 =
    // 275 and 1000 - 100 - 175 = 725.
    const float gap = w - (w1 + w2);
    const tern::Vec2 target1(gap / 3 + w1 / 2, h / 2);
    const tern::Vec2 target2(w - gap / 3 - w2 / 2, h / 2);
    constexpr float kSlide = 0.5f;
    // Starts one full screen width to the right of its target, so 275 becomes 1275 on a screen
    // 1000 wide.
    _campaignButton->setPosition(target1 + tern::Vec2(w, 0));
    // This button waits 0.25 s and the other 0.5 s before a slide of 0.5 s, so they settle one
    // after the other at 0.75 s and 1 s. The trailing nullptr ends the argument list.
    _campaignButton->runAction(
        tern::Sequence::create(tern::DelayTime::create(kSlide / 2),
                               tern::EaseElasticOut::create(tern::MoveTo::create(kSlide, target1), 2.0f), nullptr));
    _battleArenaButton->setPosition(target2 + tern::Vec2(w, 0));
    _battleArenaButton->runAction(
        tern::Sequence::create(tern::DelayTime::create(kSlide),
                               tern::EaseElasticOut::create(tern::MoveTo::create(kSlide, target2), 2.0f), nullptr));
    return true;
}
