/*
 * Builds the match bar once and then only adjusts it. initWithSize lays the parts out from the top
 * down, tracking the lowest edge reached, which becomes the covered height. Three parts are both
 * children and retained through the setters, so their pointers stay valid even if a part leaves
 * the tree; the pause button is held by the tree alone. Later calls change opacity under figures,
 * run the pause command from the references stored at construction, or shut the button off.
 */
#include "game/hud/TopLayer.h"

#include <algorithm>
#include <utility>

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/flow/LevelCommands.h"
#include "game/hud/PingLayer.h"
#include "game/hud/TeamScoresLayer.h"
#include "game/hud/TimeCounterLayer.h"
#include "game/net/CurrentMatch.h"
#include "game/sound/SoundTable.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/base/Create.h"
#include "tern/platform/FileUtils.h"

namespace {

constexpr const char* kPauseImage = "button_pause.png";

}  // namespace

TopLayer::TopLayer(const CurrentMatch& match, HostSenders& host, ScreenFlow& flow)
    : _match(match), _host(host), _flow(flow) {
    gameLogLifecycle("TopLayer", "constructor");
}

TopLayer::~TopLayer() {
    gameLogLifecycle("TopLayer", "destructor");
    // Null makes each setter drop the bar's own reference; the pause button has none to drop.
    setTimeLayer(nullptr);
    setTeamScores(nullptr);
    setPing(nullptr);
}

TopLayer* TopLayer::createWithSize(const CurrentMatch& match, HostSenders& host, ScreenFlow& flow,
                                   const tern::Size& size) {
    auto* bar = new TopLayer(match, host, flow);
    return tern::autoreleasedOrNull(bar, bar->initWithSize(size));
}

bool TopLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    const float w = size.width, h = size.height;
    _height = h;

    TeamScoresLayer* scores = TeamScoresLayer::createWithWidth(_match, kStripWidth);
    // Only the score strip is required: without it init fails, while a missing ping box, clock or
    // pause button just leaves its place empty.
    if (!scores) return false;
    setTeamScores(scores);
    addChild(scores);
    // Positions are lower-left corners with y upward, so each row subtracts its own height. With h
    // = 720, a strip 60 high and a ping box 30 high, stripY is 652 and rowY 614.
    const float stripY = h - scores->getSize().height - kMargin;
    scores->setPosition(tern::Vec2(kMargin, stripY));

    // Exactly the peers whose network play sends pings.
    const bool showPing = !_match.isHost() || _match.isOnlineMultiplayer();
    const float rowY = stripY - PingLayer::getSize().height - kMargin;
    float lowest = stripY;
    if (showPing) {
        if (PingLayer* ping = PingLayer::create()) {
            setPing(ping);
            addChild(ping);
            ping->setPosition(tern::Vec2(kMargin, rowY));
            lowest = rowY;
        }
    }
    if (TimeCounterLayer* clock = TimeCounterLayer::create(_match)) {
        setTimeLayer(clock);
        addChild(clock);
        // Without a ping box the clock moves to the left margin but stays in the same row.
        const float x = showPing ? kMargin + PingLayer::getSize().width + 6 : kMargin;
        clock->setPosition(tern::Vec2(x, rowY));
        lowest = rowY;
    }

    QVGamepadButton* pause = nullptr;
    if (tern::FileUtils::getInstance()->isFileExist(kPauseImage)) {
        pause =
            ButtonHelper::create(kPauseImage, "button_pause_press.png", "", tern::ui::Widget::TextureResType::LOCAL);
    } else {
        gameLog("TopLayer image %s missing; pause button left out", kPauseImage);
    }
    if (pause) {
        pause->pressSoundId = SOUND_UI_MENU_ESCAPE;
        pause->setTouchEnabled(true);
        const tern::Size cs = pause->getContentSize();
        // At half scale a quarter of the content size is half the drawn size: with its anchor in
        // the middle, a button 120 wide is drawn 60 wide and its centre sits 30 inside the margin.
        pause->setPosition(tern::Vec2(w - kMargin - cs.width / 4, h - kMargin - cs.height / 4));
        pause->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onPauseClick(sender, type); });
        pause->setScale(0.5f);
        addChild(pause);
        _pauseButton = pause;
        // Read after position and scale are set, since the bounding box depends on both.
        lowest = std::min(lowest, pause->getBoundingBox().getMinY());
    }
    _coveredHeight = h - lowest;
    return true;
}

namespace {

// Opacity reaches every node below the part.
void cascadeOpacity(tern::Node* node) {
    node->setCascadeOpacityEnabled(true);
    for (tern::Node* child : node->getChildren()) cascadeOpacity(child);
}

}  // namespace

void TopLayer::showFiguresUnder(const std::vector<tern::Rect>& figures) {
    // The clock shares the ping box's row and takes its height from there; that size is static, so
    // it can be read even when no ping box exists.
    const std::pair<tern::Node*, tern::Size> parts[] = {
        {_teamScores, _teamScores ? _teamScores->getSize() : tern::Size::ZERO},
        {_ping, PingLayer::getSize()},
        {_timeLayer, tern::Size(TimeCounterLayer::kBoxWidth, PingLayer::getSize().height)},
    };
    for (const auto& [part, size] : parts) {
        if (!part) continue;
        const tern::Rect box =
            tern::RectApplyAffineTransform(tern::Rect(tern::Vec2::ZERO, size), part->getNodeToWorldAffineTransform());
        bool under = false;
        for (const tern::Rect& figure : figures) under = under || box.intersectsRect(figure);
        const uint8_t opacity = under ? kSeeThroughOpacity : 255;
        // The opacity itself records the state, so the subtree is walked only on a change.
        // Cascading is switched on again each time, which also covers children added since the
        // last one.
        if (part->getOpacity() == opacity) continue;
        cascadeOpacity(part);
        part->setOpacity(opacity);
    }
}

bool TopLayer::isSeeThrough(const tern::Node* part) { return part && part->getOpacity() < 255; }

void TopLayer::onPauseClick(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // Press, move and cancel events are dropped, so one click runs one command.
    if (type != TouchEventType::ENDED) return;
    PauseLevelCMD::create(_match, _host, _flow)->run();
}

void TopLayer::pauseAndTimeout() {
    pause();
    // The match is over: nothing is left to pause, and the focus must not land on the button.
    if (_pauseButton) _pauseButton->setEnabled(false);
}

void TopLayer::onEnter() { tern::ui::Widget::onEnter(); }
void TopLayer::onExit() { tern::ui::Widget::onExit(); }

void TopLayer::setTimeLayer(TimeCounterLayer* layer) { game::setRetained(_timeLayer, layer); }
void TopLayer::setTeamScores(TeamScoresLayer* layer) { game::setRetained(_teamScores, layer); }
void TopLayer::setPing(PingLayer* layer) { game::setRetained(_ping, layer); }
