// Headless: the item table, applied items and the apply event.
#include "game/models/ItemModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "support/game/HeadlessDirector.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

// Walks the one shared item model from its table to its applied list. The first test compares the
// table row by row and asks for a type it lacks; the second applies items by uid and reads the
// posted records back through a listener. Applied items stay in the shared instance, so the second
// test empties that list before it starts and again at its end.
TEST(ItemModel, TableHoldsTheFourItemsInOrder) {
    ItemModel* model = ItemModel::sharedInstance();
    struct Row {
        const char* name;
        int type, weapon, price, count;
    };
    const std::vector<Row> rows = {{"IT_MOBILE_GUN", 41, 0, 10, 1},
                                   {"WT_CHARWEAPON_DOUBLE", 12, 4, 10, 500},
                                   {"WT_CHARWEAPON_TRIPPLE", 12, 5, 10, 500},
                                   {"IT_TANK", 21, 0, 10, 1}};
    ASSERT_EQ(model->getItemList().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ItemData& item = model->getItemList()[i];
        // The uid is the position counted from 1, so row 0 has uid 1 and IT_TANK has uid 4.
        EXPECT_EQ(item.uid, int(i) + 1);
        EXPECT_EQ(item.name, rows[i].name);
        EXPECT_EQ(item.itemType, rows[i].type);
        EXPECT_EQ(item.weaponType, rows[i].weapon);
        EXPECT_EQ(item.price, rows[i].price);
        EXPECT_EQ(item.count, rows[i].count);
    }
    EXPECT_EQ(model->getItemDataByType(21).name, "IT_TANK");
    // No row has type 13. The answer is a filler record whose own type is 22, not the type asked
    // for, so callers can tell it by uid -1.
    ItemData fallback = model->getItemDataByType(13);
    EXPECT_EQ(fallback.name, "empty");
    EXPECT_EQ(fallback.itemType, 22);
    EXPECT_EQ(fallback.uid, -1);
    EXPECT_DEATH(model->applyItem(9), "no item found");
}

TEST(ItemModel, ApplyingPostsTheRecordEveryListenerReadsAlike) {
    ItemModel* model = ItemModel::sharedInstance();
    model->removeAppliedItems();
    auto* dispatcher = game::test::headlessDirector()->getEventDispatcher();
    std::vector<ItemData> received;
    auto* listener =
        dispatcher->addCustomEventListener(EventNames::ITEMMODEL_APPLY_ITEM, [&](tern::EventCustom* event) {
            received.push_back(QVEventData::read(EventNames::ITEMMODEL_APPLY_ITEM, event));
        });
    EXPECT_TRUE(model->canApply(2));
    model->applyItem(2);
    EXPECT_FALSE(model->canApply(2));
    model->applyItem(3);
    model->applyItem(3);
    // Uid 3 was applied twice and posted twice. The records are here without a frame having run,
    // so delivery happens inside applyItem.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].weaponType, 4);
    EXPECT_EQ(received[0].count, 500);
    EXPECT_EQ(received[2].name, "WT_CHARWEAPON_TRIPPLE");
    EXPECT_EQ(model->getAppliedItemList().size(), 3u);
    // Uids 2 and 3 share type 12; the later one applied wins.
    EXPECT_EQ(model->getLastAppliedItemByType(12).uid, 3);
    EXPECT_TRUE(model->didApplyItem(12));
    EXPECT_FALSE(model->didApplyItem(21));
    // A type not yet applied gives uid 0, unlike the -1 of a failed table lookup.
    EXPECT_EQ(model->getLastAppliedItemByType(21).uid, 0);
    model->removeAppliedItems();
    EXPECT_TRUE(model->canApply(2));
    // The listener writes to a local vector by reference, so it must go before the test returns.
    dispatcher->removeEventListener(listener);
}
