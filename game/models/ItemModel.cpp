/*
 * Holds a fixed table of items for sale and a list of copies of the rows applied so far in the
 * level. The constructor fills the table; applyItem looks a row up by uid, appends the copy and
 * posts it, and the queries on applied items read that second list until removeAppliedItems
 * empties it.
 */
#include "game/models/ItemModel.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

ItemModel* ItemModel::sharedInstance() {
    static ItemModel* instance = new ItemModel();
    return instance;
}

ItemModel::ItemModel() {
    // The order of these calls sets the uids, 1 to 4, so a row put in between renumbers those
    // after it.
    addItem(IT_MOBILE_GUN, 10, "IT_MOBILE_GUN", 1, 0);
    addItem(IT_CHARWEAPON, 10, "WT_CHARWEAPON_DOUBLE", 500, WEAPON_SIMPLE_2);
    addItem(IT_CHARWEAPON, 10, "WT_CHARWEAPON_TRIPPLE", 500, WEAPON_SIMPLE_3);
    addItem(IT_TANK, 10, "IT_TANK", 1, 0);
}

int ItemModel::addItem(int itemType, int price, const std::string& name, int count, int weaponType) {
    ItemData row;
    row.name = name;
    row.itemType = itemType;
    row.weaponType = weaponType;
    row.price = price;
    row.uid = int(_items.size()) + 1;
    row.count = count;
    _items.push_back(row);
    return row.uid;
}

// applyItem does not ask this itself; a caller that wants an item applied once per level asks
// first.
bool ItemModel::canApply(int uid) const {
    for (const ItemData& item : _appliedItems) {
        if (item.uid == uid) return false;
    }
    return true;
}

void ItemModel::applyItem(int uid) {
    gameLog("ItemModel::applyItem");
    _appliedItems.push_back(getItemDataByUID(uid));
    // A copy: a listener that applies another item grows the list under the record's address.
    QVEventData::post(EventNames::ITEMMODEL_APPLY_ITEM, _appliedItems.back());
}

bool ItemModel::didApplyItem(int itemType) const {
    for (const ItemData& item : _appliedItems) {
        if (item.itemType == itemType) return true;
    }
    return false;
}

ItemData ItemModel::getLastAppliedItemByType(int itemType) const {
    // Walks backwards because applied rows are appended, so the first match is the latest.
    for (auto it = _appliedItems.rbegin(); it != _appliedItems.rend(); ++it) {
        if (it->itemType == itemType) return *it;
    }
    return ItemData();
}

ItemData ItemModel::getItemDataByUID(int uid) const {
    for (const ItemData& item : _items) {
        if (item.uid == uid) return item;
    }
    TN_ASSERT(false, "no item found");
    return ItemData();
}

ItemData ItemModel::getItemDataByType(int itemType) const {
    // Two rows share IT_CHARWEAPON; asking for that type gives the first, uid 2. Use the uid to
    // reach the other.
    for (const ItemData& item : _items) {
        if (item.itemType == itemType) return item;
    }
    ItemData fallback;
    fallback.name = "empty";
    fallback.itemType = IT_TANK_AMMO;
    fallback.price = 100;
    // No table row has this uid, as they count up from 1, so callers can tell the fallback from a
    // real item.
    fallback.uid = -1;
    fallback.count = 1;
    return fallback;
}

tern::EventDispatcher* ItemModel::getEventDispatcher() const {
    return tern::Director::getInstance()->getEventDispatcher();
}
