#pragma once
// The shop of a campaign checkpoint: one row per item not yet applied in this level, each with a
// BUY button showing its price (disabled when the local player's state rules the item out), and
// EXIT. Buying spends coins, applies the item and closes the screen; EXIT closes it and stops the
// local player's movement. Without a local player the BUY buttons are hidden and EXIT only closes.
// Main thread only.
#include "tern/ui/UIWidget.h"

class GlobalLevelModel;
struct ItemData;
class LevelModel;
class ScreenFlow;

namespace tern::ui {
class Button;
class ListView;
}  // namespace tern::ui

class CheckpointLayer : public tern::ui::Widget {
public:
    // Coins are spent from the persisted data, and the screen closes through the screen flow (neither
    // owned; both outlive the screen).
    static CheckpointLayer* createWithSize(GlobalLevelModel& saved, ScreenFlow& flow, const tern::Size& size);
    ~CheckpointLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    // Appends the item's row; returns its BUY button.
    tern::ui::Button* addItem(const ItemData* item);
    void onBtnExit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onBuyItem(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    // The first player's model; null while there is no such player.
    LevelModel* levelModel() const;

    tern::ui::ListView* getItemList() const { return _itemList; }

protected:
    CheckpointLayer(GlobalLevelModel& saved, ScreenFlow& flow);

private:
    GlobalLevelModel& _saved;
    ScreenFlow& _flow;
    tern::Size _size;
    tern::ui::ListView* _itemList = nullptr;
};
