#pragma once
// A green bar in a black frame 2 points wide showing a fraction from 0 to 1; the bar shrinks about
// its centre.
#include "tern/scene/Layer.h"

namespace tern {
class LayerColor;
}

class PercentBar : public tern::Layer {
public:
    static PercentBar* createWithSize(const tern::Size& size);
    ~PercentBar() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    // Clamped to [0, 1].
    void updatePercent(float percent);

    virtual tern::LayerColor* getBar() const { return _bar; }
    virtual void setBar(tern::LayerColor* bar);
    virtual tern::LayerColor* getBG() const { return _bg; }
    virtual void setBG(tern::LayerColor* bg);

protected:
    PercentBar() = default;

private:
    tern::LayerColor* _bar = nullptr;  // retained
    tern::LayerColor* _bg = nullptr;   // retained
};
