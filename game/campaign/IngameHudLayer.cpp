/*
 * Places two buttons in the same corner and shows at most one of them, chosen from the state of a
 * level model. While on stage, four level-model events lead to updateButtons, which reads the
 * whole state afresh instead of using the event's data. The press handlers look the model up again
 * by gamepad name, so no model pointer is kept between calls. The layer holds its own references
 * to both buttons besides those of the child list.
 */
#include "game/campaign/IngameHudLayer.h"

#include <algorithm>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/campaign/ScreenButtons.h"
#include "game/campaign/ScreenHelper.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

// The model of that gamepad, or null when there is no gamepad or no model of it.
LevelModel* modelOf(const std::string& gamepadName) {
    // The existence check comes first, so the instance is requested only for a name that already
    // has a model.
    if (gamepadName.empty() || !LevelModel::hasInstanceByGamepadName(gamepadName)) return nullptr;
    return LevelModel::getInstanceByGamepadName(gamepadName);
}

}  // namespace

IngameHudLayer::IngameHudLayer() { gameLogLifecycle("IngameHudLayer", "constructor"); }

IngameHudLayer::~IngameHudLayer() {
    // Gives up the layer's own references, taken in initWithSize.
    setBtnExit(nullptr);
    setBtnDrop(nullptr);
    gameLogLifecycle("IngameHudLayer", "destructor");
}

IngameHudLayer* IngameHudLayer::createWithSize(const tern::Size& size) {
    auto* hud = new IngameHudLayer();
    if (!hud->initWithSize(size)) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool IngameHudLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    // Must precede the buttons: createSecondaryButton reads the content size to find the corner,
    // and a zero size would put them off the display.
    setContentSize(size);
    tern::ui::Button* exit = createSecondaryButton("btnTouch_exit.png");
    exit->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { touchEventExit(sender, type); });
    setBtnExit(exit);
    tern::ui::Button* drop = createSecondaryButton("btnTouch_drop.png");
    drop->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { touchEventDrop(sender, type); });
    setBtnDrop(drop);
    // Both start hidden, as no model has been consulted yet; onEnter makes the first real choice.
    _btnExit->setVisible(false);
    _btnDrop->setVisible(false);
    return true;
}

tern::ui::Button* IngameHudLayer::createSecondaryButton(const std::string& image) {
    // The side is given in centimetres and converted to points, so the button keeps a size fit for
    // a finger on different screens.
    const float side = ScreenHelper::fromCmToPoint(1.2f);
    const tern::Size size = getContentSize();
    tern::ui::Button* button = ScreenButtons::create(image, image, "");
    const tern::Size own = button->getContentSize();
    // An image that did not load has no size: it keeps scale 1 instead of dividing by zero.
    float scale = ScreenButtons::scaleForSide(own, side);
    if (scale <= 0.0f) {
        gameLog("IngameHudLayer::createSecondaryButton %s has no size; not scaled", image.c_str());
        scale = 1.0f;
    }
    button->setScale(scale);
    addChild(button, 1);
    // The image's own size is multiplied by the scale, since the content size is read before
    // scaling. On a 480 x 320 display, a 100 x 50 image at scale 0.5 is centred at 447, 307.5: its
    // right edge lies at 472 and its top edge at 320.
    button->setPosition(tern::Vec2(size.width - own.width * scale / 2 - 8, size.height - own.height * scale / 2));
    return button;
}

void IngameHudLayer::onEnter() {
    tern::ui::Widget::onEnter();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    for (const char* name :
         {EventNames::LEVELMODEL_INGAME_CHANGE_AMMO.name, EventNames::LEVELMODEL_UPDATE_WEAPON.name,
          EventNames::LEVELMODEL_ON_ENTER_MY_TANK.name, EventNames::LEVELMODEL_ON_EXIT_MY_TANK.name}) {
        _listeners.push_back(dispatcher->addCustomEventListener(name, [this](tern::EventCustom*) { updateButtons(); }));
    }
    // Changes made while the layer was off stage raised no call here, so the state is read once on
    // entering.
    updateButtons();
}

void IngameHudLayer::onExit() {
    tern::ui::Widget::onExit();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    // The lambdas hold a plain pointer to this layer. Clearing the list afterwards lets a later
    // onEnter start anew without keeping stale listeners.
    for (tern::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    _listeners.clear();
}

void IngameHudLayer::updateButtons() {
    LevelModel* model = modelOf(GamepadModel::getTouchScreenGamepadName());
    if (!model) {
        _btnExit->setVisible(false);
        _btnDrop->setVisible(false);
        return;
    }
    const bool inTank = model->isInTank();
    _btnExit->setVisible(inTank);
    // The tank excludes the drop button, so the two never overlap in their shared corner. On foot,
    // a weapon with 0 rounds left shows neither button.
    _btnDrop->setVisible(!inTank && model->hasWeapon() && model->getCurrentAmmo() > 0);
}

void IngameHudLayer::touchEventExit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    LevelModel* model = modelOf(GamepadModel::getFirstPlayerGamepadName());
    if (!model) {
        gameLog("IngameHudLayer::touchEventExit without a local player; ignored");
        return;
    }
    model->exitTankRequest();
}

void IngameHudLayer::touchEventDrop(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    LevelModel* model = modelOf(GamepadModel::getFirstPlayerGamepadName());
    if (!model) {
        gameLog("IngameHudLayer::touchEventDrop without a local player; ignored");
        return;
    }
    // Dropping is a change to no weapon with 0 rounds. The button is not hidden here; that waits
    // for the next event that runs updateButtons.
    model->uiUpdateWeapon(WEAPON_NONE, 0);
}

// The retained reference keeps the pointer valid even if the button is taken out of the layer, and
// passing null releases it.
void IngameHudLayer::setBtnDrop(tern::ui::Button* button) { game::setRetained(_btnDrop, button); }
void IngameHudLayer::setBtnExit(tern::ui::Button* button) { game::setRetained(_btnExit, button); }
