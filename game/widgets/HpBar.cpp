/*
 * Draws a hit-point bar from two colour layers, a red one on top of a black one. An update scales
 * the red layer and restarts a flash on both; the two flash actions are built once at
 * initialisation, reused for each update and released with the bar.
 */
#include "game/widgets/HpBar.h"

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Create.h"
#include "tern/scene/LayerColor.h"

namespace {

// The extra reference belongs to the caller: without it the autoreleased sequence would not last
// until the first update. Each layer needs its own, since a running action has a single target.
tern::Action* makeFlash() {
    tern::Action* flash = tern::Sequence::create(tern::FadeIn::create(0.1f), tern::DelayTime::create(1.0f),
                                                 tern::FadeOut::create(0.5f), nullptr);
    flash->retain();
    return flash;
}

}  // namespace

HpBar::HpBar() { gameLogLifecycle("HpBar", "constructor"); }

HpBar::~HpBar() {
    gameLogLifecycle("HpBar", "destructor");
    setBar(nullptr);
    setBG(nullptr);
    if (_backgroundFlash) _backgroundFlash->release();
    if (_barFlash) _barFlash->release();
}

HpBar* HpBar::create() { return createWithSize(tern::Size(50.0f, 12.0f)); }

HpBar* HpBar::createWithSize(const tern::Size& size) {
    auto* bar = new HpBar();
    return tern::autoreleasedOrNull(bar, bar->initWithSize(size));
}

bool HpBar::initWithSize(const tern::Size& size) {
    if (!tern::Layer::init()) return false;
    tern::LayerColor* background = tern::LayerColor::create(tern::Color4B::BLACK, size.width, size.height);
    background->setPosition(tern::Vec2::ZERO);
    addChild(background);
    setBG(background);
    // The inset of 2 points leaves a black rim on all sides: a 50 x 12 background holds a 46 x 8
    // bar.
    tern::LayerColor* bar =
        tern::LayerColor::create(tern::Color4B(180, 56, 56, 255), size.width - 4.0f, size.height - 4.0f);
    bar->setPosition(tern::Vec2(2.0f, 2.0f));
    addChild(bar);
    setBar(bar);
    setContentSize(size);
    _backgroundFlash = makeFlash();
    _barFlash = makeFlash();
    return true;
}

void HpBar::setBar(tern::LayerColor* bar) { game::setRetained(_bar, bar); }
void HpBar::setBG(tern::LayerColor* background) { game::setRetained(_background, background); }

void HpBar::updateHP(int hp, int maxHp) {
    _hp = hp;
    // A maximum of 0 or less keeps the previous one, which starts at 1, so the division below has
    // no zero divisor. With 30 of 120 the scale is 0.25.
    if (maxHp > 0) _maxHp = maxHp;
    if (!_bar || !_background) return;
    _bar->setScaleX(float(_hp) / float(_maxHp));
    // Stopped first, because an update can arrive while the same action object is still running
    // from the last one.
    _background->stopAction(_backgroundFlash);
    _background->runAction(_backgroundFlash);
    _bar->stopAction(_barFlash);
    _bar->runAction(_barFlash);
}
