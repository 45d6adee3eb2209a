#pragma once
// The in-match bar of the items applied in this level: one short-caption button per item type (a
// later item replaces the earlier one), weapon upgrades as their shortcut "W1".."W12", the tank's
// speed and fire upgrades as "TS" and "TF", the coin magnet as "C". Tank items are enabled only in a
// tank, character weapons only outside one; without a local player both kinds hide.
// Main thread only.
#include <string>

#include "game/base/GameTypes.h"
#include "tern/base/Vector.h"
#include "tern/ui/UIWidget.h"

struct ItemData;

namespace tern {
class EventListenerCustom;
}
namespace tern::ui {
class Button;
}

class PowerUpsLayer : public tern::ui::Widget {
public:
    static PowerUpsLayer* createWithSize(const tern::Size& size);
    ~PowerUpsLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onEnter() override;
    void onExit() override;

    void onApplyItem(ItemData item);
    // Leaves a gap until the next layout.
    void removeButtonByItemType(int itemType);
    static std::string getWeaponShortcutByType(WeaponType type);
    void updateButtonsPositions();
    void onUpdateTankState();
    void onCanPickDown() {}

    const tern::Vector<tern::ui::Button*>& getButtons() const { return _buttons; }

protected:
    PowerUpsLayer();

private:
    tern::Vector<tern::ui::Button*> _buttons;
    tern::Size _size;
    tern::EventListenerCustom* _applyItemListener = nullptr;
    tern::EventListenerCustom* _canPickdownListener = nullptr;
    tern::EventListenerCustom* _enterTankListener = nullptr;
    tern::EventListenerCustom* _exitTankListener = nullptr;
};
