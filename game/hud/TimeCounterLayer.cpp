#include "game/hud/TimeCounterLayer.h"

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/base/TimeUtil.h"
#include "game/hud/HudSupport.h"
#include "game/net/CurrentMatch.h"
#include "game/net/MatchData.h"
#include "tern/base/Log.h"
#include "tern/text/Label.h"
#include "tern/ui/UIScale9Sprite.h"

TimeCounterLayer::TimeCounterLayer(const CurrentMatch& match) : _match(match) {
    gameLogLifecycle("TimeCounterLayer", "constructor");
}

TimeCounterLayer::~TimeCounterLayer() {
    gameLogLifecycle("TimeCounterLayer", "destructor");
    setTimeLabel(nullptr);
}

TimeCounterLayer* TimeCounterLayer::create(const CurrentMatch& match) {
    auto* layer = new TimeCounterLayer(match);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool TimeCounterLayer::init() {
    if (!tern::Layer::init()) return false;
    if (tern::ui::Scale9Sprite* box =
            hud::create9Sprite("iconHudScore.png", tern::Size(kBoxWidth, 30), "TimeCounterLayer")) {
        addChild(box);
        box->setAnchorPoint(tern::Vec2::ZERO);
        box->setPosition(tern::Vec2::ZERO);
    }
    if (tern::Label* label = hud::createLabel(kInitialText, hud::kPosterFont, 22, "TimeCounterLayer")) {
        label->setHorizontalAlignment(tern::TextHAlignment::CENTER);
        label->setVerticalAlignment(tern::TextVAlignment::CENTER);
        label->setColor(tern::Color3B::WHITE);
        label->setAnchorPoint(tern::Vec2(0, 0.5f));
        label->setPosition(tern::Vec2(kTextInset, 15));
        addChild(label);
        setTimeLabel(label);
        fitTextIntoBox();
    }
    scheduleFixedUpdate(0.1f, 0.0f);
    return true;
}

std::string TimeCounterLayer::formatRemaining(int64_t remainingMs) {
    if (remainingMs < 0) return "TIMEOUT";
    const int64_t minutes = remainingMs / 60000;
    const int64_t seconds = (remainingMs - minutes * 60000) / 1000;
    return tern::StringUtils::format("%02lld : %02lld", static_cast<long long>(minutes),
                                     static_cast<long long>(seconds));
}

void TimeCounterLayer::fixedUpdate(float) {
    if (!_match.isInLevel()) {
        unscheduleFixedUpdate();
        return;
    }
    MatchData* match = _match.getArenaMatchData();
    if (!_timeLabel) return;
    // A match ended by its time reads the same on every peer: the host marks it at the tick its clock
    // reaches the end, often still at "00 : 00", while a client's clock, taking the record 100 ms
    // later, has passed it meanwhile.
    if (match->isTimeout()) {
        if (_timeLabel->getString() == "TIMEOUT") return;
        _timeLabel->setString("TIMEOUT");
    } else if (match->isRunning()) {
        _timeLabel->setString(formatRemaining(match->getTimeoutTimestamp() - TimeUtil::msNowServer()));
    } else {
        return;
    }
    fitTextIntoBox();
}

void TimeCounterLayer::fitTextIntoBox() {
    // A text wider than the box ("TIMEOUT" in a broad font) shrinks to fit rather than run over its edge.
    const float room = kBoxWidth - 2 * kTextInset;
    const float width = _timeLabel->getContentSize().width;
    _timeLabel->setScale(width > room ? room / width : 1.0f);
}

void TimeCounterLayer::setTimeLabel(tern::Label* label) { game::setRetained(_timeLabel, label); }
