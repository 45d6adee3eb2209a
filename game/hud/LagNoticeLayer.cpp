#include "game/hud/LagNoticeLayer.h"

#include "game/base/GameLog.h"
#include "game/base/PeerCosts.h"
#include "game/base/TimeUtil.h"
#include "game/hud/HudSupport.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/LinkLags.h"
#include "tern/text/Label.h"

LagNoticeLayer::LagNoticeLayer(const CurrentMatch& match, const ClientSession& session, const LinkLags& lags)
    : _match(match), _session(session), _lags(lags) {
    gameLogLifecycle("LagNoticeLayer", "constructor");
}

LagNoticeLayer::~LagNoticeLayer() { gameLogLifecycle("LagNoticeLayer", "destructor"); }

LagNoticeLayer* LagNoticeLayer::create(const CurrentMatch& match, const ClientSession& session, const LinkLags& lags) {
    auto* layer = new LagNoticeLayer(match, session, lags);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LagNoticeLayer::init() {
    if (!tern::ui::Widget::init()) return false;
    _label = hud::createLabel("", hud::kPosterFont, 28, "LagNoticeLayer");
    if (!_label) return false;
    _label->setHorizontalAlignment(tern::TextHAlignment::CENTER);
    _label->setAnchorPoint(tern::Vec2(0.5f, 1.0f));
    _label->setColor(tern::Color3B(255, 214, 64));
    _label->enableOutline(tern::Color4B::BLACK, 2);
    addChild(_label);
    return true;
}

void LagNoticeLayer::update(float) {
    // A host's own pings go through its own server, or through the relay, whose link its transport
    // tells of: only a client's are its own link's word.
    const int64_t now = TimeUtil::msNowServer();
    const int64_t ownLag = _match.isHost() ? 0 : _session.lagMs(now);
    // Past the notice, until back under half of it: a lag hovering at the bound does not blink.
    const int64_t notice = peercost::kLagNotice.count();
    _ownShown = ownLag >= notice || (_ownShown && ownLag >= notice / 2);
    std::string text;
    for (const std::string& line : _lags.lines(_match.getArenaMatchData(), _ownShown ? ownLag : 0, now))
        text += (text.empty() ? "" : "\n") + line;
    if (text == _label->getString()) return;
    // When it shows and when it goes; the seconds between are the screen's.
    if (text.empty() || _label->getString().empty())
        gameLog("LagNoticeLayer %s", text.empty() ? "cleared" : ("shows: " + text.substr(0, text.find('\n'))).c_str());
    _label->setString(text);
}

void LagNoticeLayer::onEnter() {
    tern::ui::Widget::onEnter();
    scheduleUpdate();
}

void LagNoticeLayer::onExit() {
    unscheduleUpdate();
    tern::ui::Widget::onExit();
}

std::string LagNoticeLayer::getText() const { return _label->getString(); }
