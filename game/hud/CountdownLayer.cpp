/*
 * Turns a duration into one action sequence on a label: a delay for the odd milliseconds, then one
 * repeat for each whole second. Each repeat calls step, which writes the number and lowers the
 * remaining time, so the display follows the action clock and not the match record.
 */
#include "game/hud/CountdownLayer.h"

#include <cstdint>

#include "game/base/GameLog.h"
#include "game/hud/HudSupport.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Log.h"
#include "tern/text/Label.h"

CountdownLayer::CountdownLayer() { gameLogLifecycle("CountdownLayer", "constructor"); }

CountdownLayer::~CountdownLayer() { gameLogLifecycle("CountdownLayer", "destructor"); }

CountdownLayer* CountdownLayer::createWithTotalMs(int64_t durationMs) {
    auto* layer = new CountdownLayer();
    if (!layer->initWithTimestamp(durationMs)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CountdownLayer::initWithTimestamp(int64_t durationMs) {
    if (!tern::Layer::init()) return false;
    if (durationMs < 0) return false;
    // The cap comes before the cast to int below, so there are at most 60 repeats.
    if (durationMs > kMaxDurationMs) {
        gameLog("CountdownLayer::initWithTimestamp %lld ms is too far off; counting down from %lld ms",
                static_cast<long long>(durationMs), static_cast<long long>(kMaxDurationMs));
        durationMs = kMaxDurationMs;
    }
    _remainingMs = durationMs;
    const int seconds = int(durationMs / 1000);
    if (seconds == 0) return false;

    _label = hud::createLabel("...wait...", hud::kPosterFont, 40, "CountdownLayer");
    if (!_label) return true;  // nothing to show, but the countdown is valid
    addChild(_label);
    const tern::Size size = getContentSize();
    _label->setPosition(tern::Vec2(size.width / 2, size.height / 2));
    _label->setColor(tern::Color3B::WHITE);

    auto* oneSecond = tern::Sequence::create(tern::CallFuncN::create([this](tern::Node* node) { step(node); }),
                                             tern::FadeIn::create(0.5f), tern::FadeOut::create(0.5f), nullptr);
    // For 3400 ms, seconds is 3 and the wait 0.4 s; the steps then show 3, 2 and 1, and
    // _remainingMs ends at 400.
    const float wait = float(durationMs - int64_t(seconds) * 1000) / 1000.0f;
    _label->runAction(tern::Sequence::create(tern::DelayTime::create(wait),
                                             tern::Repeat::create(oneSecond, unsigned(seconds)), nullptr));
    return true;
}

void CountdownLayer::step(tern::Node* node) {
    // Reads the number before subtracting, so during a shown second getRemainingMs already gives
    // the time left at that second's end.
    const int shown = int(_remainingMs / 1000);
    _remainingMs -= 1000;
    if (auto* label = dynamic_cast<tern::Label*>(node)) label->setString(tern::StringUtils::format("%i", shown));
}
