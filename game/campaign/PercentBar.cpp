/*
 * Stacks a green layer on a black one and shows a fraction by scaling the green one's width, so an
 * update neither redraws nor moves anything. Both layers are children and are also held by the
 * retaining setters; the destructor gives those holds up by setting null.
 */
#include "game/campaign/PercentBar.h"

#include <algorithm>

#include "game/base/RetainedSetter.h"
#include "tern/scene/LayerColor.h"

PercentBar* PercentBar::createWithSize(const tern::Size& size) {
    auto* bar = new PercentBar();
    if (!bar->initWithSize(size)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

PercentBar::~PercentBar() {
    setBar(nullptr);
    setBG(nullptr);
}

bool PercentBar::initWithSize(const tern::Size& size) {
    if (!tern::Layer::init()) return false;
    tern::LayerColor* bg = tern::LayerColor::create(tern::Color4B::BLACK, size.width, size.height);
    bg->setPosition(tern::Vec2::ZERO);
    addChild(bg);
    setBG(bg);
    // A size of 100 by 10 gives a bar of 96 by 6 at (2, 2).
    tern::LayerColor* bar = tern::LayerColor::create(tern::Color4B::GREEN, size.width - 4, size.height - 4);
    bar->setPosition(tern::Vec2(2, 2));
    addChild(bar);
    setBar(bar);
    setContentSize(size);
    return true;
}

// Needs a successful initWithSize first, since _bar is null until then.
void PercentBar::updatePercent(float percent) { _bar->setScaleX(std::clamp(percent, 0.0f, 1.0f)); }

void PercentBar::setBar(tern::LayerColor* bar) { game::setRetained(_bar, bar); }
void PercentBar::setBG(tern::LayerColor* bg) { game::setRetained(_bg, bg); }
