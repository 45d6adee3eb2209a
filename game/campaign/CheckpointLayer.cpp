/*
 * Builds and runs a shop screen. createWithSize constructs it and initWithSize fills the list,
 * asking ItemModel which items can still be applied and calling addItem for each of them. A BUY
 * button carries its item's uid, which onBuyItem reads back to find the price, take the coins and
 * apply the item. Whether a button is enabled is settled once, when its row is built, from the
 * local player's state at that moment. Both handlers close the screen through the screen flow.
 */
#include "game/campaign/CheckpointLayer.h"

#include "game/base/GameLog.h"
#include "game/campaign/ScreenButtons.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/ItemModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/models/ScreenFlow.h"
#include "tern/base/Log.h"
#include "tern/deprecated/Integer.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"
#include "tern/ui/UIListView.h"

namespace {

// Whether the local player's state rules the item out.
bool buyDisabled(int itemType, const LevelModel& player) {
    switch (itemType) {
    case IT_CHARWEAPON_AMMO:
    case IT_TANK_AMMO:
    case IT_TANK_HP:
        return !player.isInTank();
    case IT_TANK:
        return player.isInTank();
    case IT_MOBILE_GUN:
        return player.getCanPickdown();
    default:
        // Other kinds have no rule here and can be bought in any state, coins permitting.
        return false;
    }
}

}  // namespace

CheckpointLayer::CheckpointLayer(GlobalLevelModel& saved, ScreenFlow& flow) : _saved(saved), _flow(flow) {
    gameLogLifecycle("CheckpointLayer", "constructor");
}
CheckpointLayer::~CheckpointLayer() { gameLogLifecycle("CheckpointLayer", "destructor"); }

CheckpointLayer* CheckpointLayer::createWithSize(GlobalLevelModel& saved, ScreenFlow& flow, const tern::Size& size) {
    auto* screen = new CheckpointLayer(saved, flow);
    if (!screen->initWithSize(size)) {
        // The screen is not yet autoreleased here, so a failed one is deleted by hand; only a
        // complete one goes to the autorelease pool.
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool CheckpointLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _size = size;
    const float w = size.width, h = size.height;
    tern::LayerColor* shade = tern::LayerColor::create(tern::Color4B(0, 255, 0, 127), w - 20, h - 20);
    shade->setPosition(tern::Vec2(10, 10));
    addChild(shade);

    _itemList = tern::ui::ListView::create();
    _itemList->setItemsMargin(6);
    _itemList->setGravity(tern::ui::ListView::Gravity::TOP);
    _itemList->setContentSize(tern::Size(w - 40, h - 120));
    // The y comes out at 100 for any height, which keeps the list clear of EXIT at y 50. With h =
    // 640 the list is 520 high, and 100 + 520 leaves 20 at the top.
    _itemList->setPosition(tern::Vec2(20, h - (h - 120) - 20));
    ItemModel* items = ItemModel::sharedInstance();
    for (const ItemData& item : items->getItemList()) {
        if (items->canApply(item.uid)) {
            ItemData copy = item;
            addItem(&copy);
        }
    }
    addChild(_itemList);

    tern::ui::Button* exit = ScreenButtons::create("Btn_popup.jpg", "Btn_popup_press.jpg", "");
    exit->setTitleText("EXIT");
    exit->setTitleFontSize(18);
    exit->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onBtnExit(sender, type); });
    addChild(exit);
    exit->setPosition(tern::Vec2(w / 2, 50));
    return true;
}

tern::ui::Button* CheckpointLayer::addItem(const ItemData* item) {
    const tern::Size rowSize(_size.width, 80);
    tern::ui::Widget* row = tern::ui::Widget::create();
    tern::ui::Button* buy = ScreenButtons::create("Btn_popup.jpg", "Btn_popup_press.jpg", "");
    buy->setTitleText(tern::StringUtils::format("BUY (%i)", item->price));
    buy->setTitleFontSize(14);
    // The uid is the button's only link to its item: the row keeps no pointer to the ItemData,
    // which is a local copy in initWithSize and gone after the call.
    buy->setUserObject(tern::__Integer::create(item->uid));
    buy->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onBuyItem(sender, type); });
    row->addChild(buy);
    buy->setPosition(tern::Vec2(buy->getContentSize().width / 2, 40));
    if (const LevelModel* player = levelModel()) {
        if (buyDisabled(item->itemType, *player)) buy->setEnabled(false);
    } else {
        // The rules read the local player's state: nothing can be bought without one.
        buy->setEnabled(false);
        buy->setVisible(false);
    }
    tern::Label* name = tern::Label::createWithTTF(item->name, ScreenButtons::kPosterFont, 20, tern::Size::ZERO,
                                                   tern::TextHAlignment::LEFT, tern::TextVAlignment::TOP);
    row->addChild(name);
    name->setAnchorPoint(tern::Vec2(0, 0.5f));
    name->setPosition(tern::Vec2(200, 40));
    row->setContentSize(rowSize);
    _itemList->pushBackCustomItem(row);
    return buy;
}

void CheckpointLayer::onBuyItem(tern::Ref* sender, tern::ui::Widget::TouchEventType type) {
    // A touch reports several stages; acting on the last alone keeps one tap from buying more than
    // once.
    if (type != TouchEventType::ENDED) return;
    auto* uidObject = dynamic_cast<tern::__Integer*>(static_cast<tern::Node*>(sender)->getUserObject());
    if (!uidObject) return;
    const int uid = uidObject->getValue();
    const int price = ItemModel::sharedInstance()->getItemDataByUID(uid).price;
    // Exactly enough is enough: 50 coins buy an item priced at 50, while 49 leave the screen open
    // and nothing changed.
    if (_saved.getSavedCoins() < price) return;
    _saved.spendSavedCoins(price);
    ItemModel::sharedInstance()->applyItem(uid);
    // Closing comes last, since this handler belongs to the screen being closed.
    _flow.enterCheckpoint(false);
}

void CheckpointLayer::onBtnExit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    // Closing takes the screen away at once: nothing of it is used after that.
    LevelModel* player = levelModel();
    // The model is fetched before this call and kept in a local, so the code after it needs no
    // member of the screen.
    _flow.enterCheckpoint(false);
    if (!player) {
        gameLog("CheckpointLayer::onBtnExit without a local player; no movement to stop");
        return;
    }
    if (QVJoystickEventDispatcher* joystick = player->getJoystick()) joystick->stopMovingBody();
}

LevelModel* CheckpointLayer::levelModel() const {
    const std::string& name = GamepadModel::getFirstPlayerGamepadName();
    // Asking for an instance first means getInstanceByGamepadName is called only for a name that
    // has one.
    if (name.empty() || !LevelModel::hasInstanceByGamepadName(name)) return nullptr;
    return LevelModel::getInstanceByGamepadName(name);
}
