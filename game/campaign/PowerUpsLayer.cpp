/*
 * Keeps a row of captioned buttons in step with the items applied in the level. Entering the stage
 * subscribes to item and tank events and then replays the items already applied; each goes through
 * onApplyItem, which drops the button of the same type, appends a new one and lays out the row. A
 * button's tag holds its item type, and both removal and the tank-state update go by that tag.
 * Leaving the stage removes the listeners but keeps the buttons.
 */
#include "game/campaign/PowerUpsLayer.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/campaign/ScreenButtons.h"
#include "game/models/GamepadModel.h"
#include "game/models/ItemModel.h"
#include "game/models/LevelModel.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/ui/UIButton.h"

PowerUpsLayer::PowerUpsLayer() { gameLogLifecycle("PowerUpsLayer", "constructor"); }
PowerUpsLayer::~PowerUpsLayer() { gameLogLifecycle("PowerUpsLayer", "destructor"); }

PowerUpsLayer* PowerUpsLayer::createWithSize(const tern::Size& size) {
    auto* bar = new PowerUpsLayer();
    if (!bar->initWithSize(size)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool PowerUpsLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _size = size;
    tern::LayerColor* background = tern::LayerColor::create(tern::Color4B::RED, size.width, size.height);
    background->setPosition(tern::Vec2::ZERO);
    addChild(background);
    return true;
}

void PowerUpsLayer::onEnter() {
    tern::ui::Widget::onEnter();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    // The lambdas capture this, so the listeners must not outlive the layer; the pointers are kept
    // for onExit to remove them.
    _applyItemListener = dispatcher->addCustomEventListener(
        EventNames::ITEMMODEL_APPLY_ITEM,
        [this](tern::EventCustom* e) { onApplyItem(QVEventData::read(EventNames::ITEMMODEL_APPLY_ITEM, e)); });
    _enterTankListener = dispatcher->addCustomEventListener(EventNames::LEVELMODEL_ON_ENTER_MY_TANK,
                                                            [this](tern::EventCustom*) { onUpdateTankState(); });
    _exitTankListener = dispatcher->addCustomEventListener(EventNames::LEVELMODEL_ON_EXIT_MY_TANK,
                                                           [this](tern::EventCustom*) { onUpdateTankState(); });
    _canPickdownListener = dispatcher->addCustomEventListener(EventNames::LEVELMODEL_CAN_PICKDOWN,
                                                              [this](tern::EventCustom*) { onCanPickDown(); });
    // Items applied before the layer entered sent their event unheard, so they are caught up on
    // here. On a second entry the replay replaces buttons instead of doubling them, as onApplyItem
    // removes first.
    const std::vector<ItemData> applied = ItemModel::sharedInstance()->getAppliedItemList();
    for (const ItemData& item : applied) onApplyItem(item);
}

void PowerUpsLayer::onExit() {
    tern::ui::Widget::onExit();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    // Goes over the addresses of the members so that each can be nulled after its removal; a
    // second onExit then removes nothing.
    for (tern::EventListenerCustom** listener :
         {&_applyItemListener, &_enterTankListener, &_exitTankListener, &_canPickdownListener}) {
        if (*listener) dispatcher->removeEventListener(*listener);
        *listener = nullptr;
    }
}

std::string PowerUpsLayer::getWeaponShortcutByType(WeaponType type) {
    switch (int(type)) {
    case 2:
        return "W9";
    case 3:
        return "W1";
    case 4:
        return "W2";
    case 5:
        return "W3";
    case 6:
        return "W4";
    case 8:
        return "W5";
    case 9:
        return "W6";
    case 10:
        return "W7";
    case 11:
        return "W8";
    case 13:
        return "W10";
    case 14:
        return "W11";
    case 15:
        return "W12";
    default:
        return "???";
    }
}

void PowerUpsLayer::onApplyItem(ItemData item) {
    removeButtonByItemType(item.itemType);
    gameLog("PowerUpsLayer::onApplyItem %i", item.itemType);
    std::string caption;
    switch (item.itemType) {
    case IT_CHARWEAPON:
    case IT_CHARWEAPON_AMMO:
        caption = getWeaponShortcutByType(WeaponType(item.weaponType));
        break;
    case IT_TANK_FIRE_FREQUENCY:
        caption = "TF";
        break;
    case IT_TANK_SPEED:
        caption = "TS";
        break;
    case IT_COIN_MAGNET:
        caption = "C";
        break;
    default:
        // Returning before the layout leaves no gap: a type without a caption never got a button,
        // so the removal above found none.
        return;
    }
    tern::ui::Button* button = ScreenButtons::create("", "", "");
    button->setTitleText(caption);
    button->setTag(item.itemType);
    gameLog("PowerUpsLayer::onApplyItem done %i, uid=%i", item.itemType, item.uid);
    _buttons.pushBack(button);
    addChild(button);
    updateButtonsPositions();
}

void PowerUpsLayer::removeButtonByItemType(int itemType) {
    gameLog("PowerUpsLayer::removeButtonByItemType %i", itemType);
    for (int64_t i = 0; i < _buttons.size(); ++i) {
        tern::ui::Button* button = _buttons.at(i);
        if (button->getTag() != itemType) continue;
        // At most one button carries a given tag, since onApplyItem removes before it adds, so the
        // search ends at the first match.
        button->removeFromParentAndCleanup(true);
        _buttons.erase(i);
        return;
    }
}

void PowerUpsLayer::updateButtonsPositions() {
    for (int64_t i = 0; i < _buttons.size(); ++i) {
        // Buttons stand at x 30, 60, 90 and so on, at half the height; the third in a layer 40
        // high is at (90, 20).
        _buttons.at(i)->setPosition(tern::Vec2(30 + 30 * float(i), _size.height / 2));
    }
}

void PowerUpsLayer::onUpdateTankState() {
    const std::string& name = GamepadModel::getFirstPlayerGamepadName();
    const bool hasPlayer = !name.empty() && LevelModel::hasInstanceByGamepadName(name);
    // The instance is fetched by name only once one is known to exist.
    const bool inTank = hasPlayer && LevelModel::getInstanceByGamepadName(name)->isInTank();
    if (!hasPlayer) gameLog("PowerUpsLayer::onUpdateTankState without a local player; tank and weapon items hidden");
    for (tern::ui::Button* button : _buttons) {
        bool enabled;
        switch (button->getTag()) {
        case IT_CHARWEAPON_AMMO:
        case IT_TANK_SPEED:
        case IT_TANK_FIRE_FREQUENCY:
            enabled = inTank;
            break;
        case IT_CHARWEAPON:
            enabled = !inTank;
            break;
        // Coin magnet buttons are left as they are, with or without a player.
        default:
            continue;
        }
        button->setEnabled(hasPlayer && enabled);
        button->setVisible(hasPlayer);
    }
}
