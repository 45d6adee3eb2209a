#pragma once
// The small hit-point bar under a player's tank and a mobile gun: a black frame with a red bar as
// wide as the share of hit points left. Each update flashes it (fade in 0.1 s, stay 1 s, fade out
// 0.5 s); a new bar is visible until its first update. Draws only. Main thread only.
#include "tern/scene/Layer.h"

namespace tern {
class Action;
class LayerColor;
}  // namespace tern

class HpBar : public tern::Layer {
public:
    // 50 x 12 points.
    static HpBar* create();
    static HpBar* createWithSize(const tern::Size& size);
    ~HpBar() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    // Stores the hit points (and the maximum when above 0), scales the bar and flashes.
    void updateHP(int hp, int maxHp);

    virtual tern::LayerColor* getBar() { return _bar; }
    virtual void setBar(tern::LayerColor* bar);
    virtual tern::LayerColor* getBG() { return _background; }
    virtual void setBG(tern::LayerColor* background);

    int getHp() const { return _hp; }
    int getMaxHp() const { return _maxHp; }

protected:
    HpBar();

    tern::LayerColor* _bar = nullptr;         // retained
    tern::LayerColor* _background = nullptr;  // retained
    int _hp = 1;
    int _maxHp = 1;
    tern::Action* _backgroundFlash = nullptr;  // retained
    tern::Action* _barFlash = nullptr;         // retained
};
