/*
 * Shows the latest round-trip time and swaps it for a warning when answers stop coming. Each pong
 * event heard between onEnter and onExit rewrites the label and stamps the server clock, and the
 * per-frame update compares that stamp with the clock. Both paths end in the same fitting step,
 * since a new text may have another width.
 */
#include "game/hud/PingLayer.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/base/TimeUtil.h"
#include "game/hud/HudSupport.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/text/Label.h"
#include "tern/ui/UIScale9Sprite.h"

PingLayer::PingLayer() { gameLogLifecycle("PingLayer", "constructor"); }

PingLayer::~PingLayer() {
    gameLogLifecycle("PingLayer", "destructor");
    setPingLabel(nullptr);
}

PingLayer* PingLayer::create() {
    auto* layer = new PingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool PingLayer::init() {
    if (!tern::ui::Widget::init()) return false;
    const tern::Size size = getSize();
    const tern::Vec2 centre(size.width / 2, size.height / 2);
    // A missing box or label does not fail init, so the other methods test _pingLabel before using
    // it.
    if (tern::ui::Scale9Sprite* box = hud::create9Sprite("iconHudScore.png", size, "PingLayer")) {
        addChild(box);
        box->setPosition(centre);
    }
    if (tern::Label* label = hud::createLabel("0ms", hud::kPosterFont, 20, "PingLayer")) {
        label->setHorizontalAlignment(tern::TextHAlignment::CENTER);
        label->setVerticalAlignment(tern::TextVAlignment::CENTER);
        label->setPosition(centre);
        label->setColor(tern::Color3B::WHITE);
        addChild(label);
        setPingLabel(label);
    }
    return true;
}

std::string PingLayer::formatPing(int64_t roundTripMs) { return std::to_string(roundTripMs) + "ms"; }

void PingLayer::onPingUpdate(int64_t roundTripMs) {
    if (_pingLabel) _pingLabel->setString(formatPing(roundTripMs));
    // Fitting follows the new string because it measures the label's current width. The time stamp
    // below is renewed even without a label.
    fitTextIntoBox();
    _lastPongTime = TimeUtil::msNowServer();
}

void PingLayer::fitTextIntoBox() {
    if (!_pingLabel) return;
    // Four points stay free on each side, so room is 62; a text 80 wide gets scale 0.775. A
    // narrower one is set back to 1, so an earlier shrink does not linger.
    const float room = getSize().width - 2 * 4;
    const float width = _pingLabel->getContentSize().width;
    _pingLabel->setScale(width > room ? room / width : 1.0f);
}

void PingLayer::update(float) {
    // An answer stamped at 10000 turns stale at 11501, not at 11500. With the stamp still 0, the
    // warning appears as soon as the server clock is past 1500.
    if (_lastPongTime + kStaleAfterMs < TimeUtil::msNowServer() && _pingLabel) {
        _pingLabel->setString("HIGH!!");
        fitTextIntoBox();
    }
}

void PingLayer::onEnter() {
    tern::ui::Widget::onEnter();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    _listeners.push_back(
        dispatcher->addCustomEventListener(EventNames::PONG_RECEIVED, [this](tern::EventCustom* event) {
            // An event without data changes neither the text nor the stamp.
            if (event->getUserData()) onPingUpdate(QVEventData::read(EventNames::PONG_RECEIVED, event));
        }));
    scheduleUpdate();
}

void PingLayer::onExit() {
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    // The callbacks capture this layer, so they must not stay registered after it leaves the
    // stage; onEnter adds fresh ones.
    for (tern::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    _listeners.clear();
    unscheduleUpdate();
    tern::ui::Widget::onExit();
}

void PingLayer::setPingLabel(tern::Label* label) { game::setRetained(_pingLabel, label); }
