#pragma once
// The items a player can buy with coins (two character weapons, a tank, a mobile gun) and the
// items applied in the current level. Applying one posts EventNames::ITEMMODEL_APPLY_ITEM with a copy
// of the applied row. Main thread only.
#include <string>
#include <vector>

#include "game/base/GameTypes.h"
#include "tern/base/Ref.h"

namespace tern {
class EventDispatcher;
}  // namespace tern

// What an item does; the match screen gives each its effect.
enum ItemType : int32_t {
    IT_CHARWEAPON_AMMO = 11,
    IT_CHARWEAPON = 12,
    IT_CHAR_HP = 13,
    IT_TANK = 21,
    IT_TANK_AMMO = 22,
    IT_TANK_HP = 23,
    IT_TANK_SPEED = 24,
    IT_TANK_FIRE_FREQUENCY = 25,
    IT_COIN_MAGNET = 31,
    IT_MOBILE_GUN = 41,
};

struct ItemData {
    std::string name;
    int itemType = 0;
    int weaponType = 0;
    int price = 0;
    int uid = 0;    // 1-based position in the item table
    int count = 0;  // ammunition for a weapon, 1 for a vehicle or gun
};

class ItemModel : public tern::Ref {
public:
    static ItemModel* sharedInstance();

    // Appends a row; returns its uid.
    int addItem(int itemType, int price, const std::string& name, int count, int weaponType);
    const std::vector<ItemData>& getItemList() const { return _items; }
    const std::vector<ItemData>& getAppliedItemList() const { return _appliedItems; }
    // False once an item with that uid was applied in this level.
    bool canApply(int uid) const;
    // Appends a copy of the row and posts the apply event. A uid without a row is a programming
    // error (the seller offers only the table's uids).
    void applyItem(int uid);
    bool didApplyItem(int itemType) const;
    // The most recent applied item of that type; a record without values when none.
    ItemData getLastAppliedItemByType(int itemType) const;
    ItemData getItemDataByUID(int uid) const;
    // The first row of that type, or the fallback record "empty" of type 22.
    ItemData getItemDataByType(int itemType) const;
    void removeAppliedItems() { _appliedItems.clear(); }
    tern::EventDispatcher* getEventDispatcher() const;

private:
    ItemModel();

    std::vector<ItemData> _items;
    std::vector<ItemData> _appliedItems;
};
