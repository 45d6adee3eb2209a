/*
 * Builds the screen where teams fill up before a match, then keeps it in step with the match
 * records that arrive. Building runs once: both columns are sized and placed first, and START, the
 * "VS" and the notices take their places from them. While the screen is on stage, each record
 * event passes through updateList, updateState and updateMatchFull, and a connected gamepad leads
 * to a join request through the session. START checks the match maps before BeginHostMatchCMD
 * runs, and a failed check ends in showMapRefused. The two listeners live from onEnter to onExit,
 * so no event reaches the screen off stage.
 */
#include "game/menus/TeamSelectLayer.h"

#include <algorithm>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameMaps.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/flow/BeginHostMatchCMD.h"
#include "game/menus/MainScreen.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/PlayerContainerLayer.h"
#include "game/menus/TeamSelectSlots.h"
#include "game/models/GamepadModel.h"
#include "game/net/ClientSession.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommands.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Create.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

namespace {

// Columns take a quarter of the layer's width, so this minimum applies on layers narrower than
// 1400.
constexpr float kMinColumnWidth = 350;
// Columns take 95% of the layer's height, so this cap applies from a height of about 621 upwards.
constexpr float kMaxColumnHeight = 590;
// The room beside START for both sides together: 16 to the left and 16 to the right.
constexpr float kStartClearance = 32;
// The least room between the wallpaper pitch's top line and the titles, and that line's width.
constexpr float kLineClearance = 6;
constexpr float kPitchLineWidth = 8;
// The least scale the columns take to keep their titles below that line.
constexpr float kLeastShrink = 0.95f;
// Readable in the smallest window the game is played in (1024 x 576: 0.64 of the design size).
constexpr float kMatchFullTextSize = 36;
constexpr float kNoticePadding = 12;
// The refusal's panel lies at this z and its words one above, while the columns are added at the
// default z of 0.
constexpr int kNoticeZ = 1;

tern::EventDispatcher* directorDispatcher() { return tern::Director::getInstance()->getEventDispatcher(); }

}  // namespace

TeamSelectLayer* TeamSelectLayer::createWithSize(const CurrentMatch& match, ClientSession& session, HostSenders& host,
                                                 ServerModel& server, ScreenFlow& flow, const tern::Size& size,
                                                 float titleReach) {
    auto* layer = new TeamSelectLayer(match, session, host, server, flow);
    // A failed init gives the caller null instead of a half-built screen.
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size, titleReach));
}

TeamSelectLayer::TeamSelectLayer(const CurrentMatch& match, ClientSession& session, HostSenders& host,
                                 ServerModel& server, ScreenFlow& flow)
    : _match(match), _session(session), _host(host), _server(server), _flow(flow) {
    gameLogLifecycle("TeamSelectLayer", "constructor");
}

TeamSelectLayer::~TeamSelectLayer() {
    // The setters drop this screen's own references. The two notice labels need no such step,
    // being held as children.
    setTsLeft(nullptr);
    setTsRight(nullptr);
    setStartButton(nullptr);
    gameLogLifecycle("TeamSelectLayer", "destructor");
}

// Can be called again with another size: the setters replace the columns held before. That works
// as a trial because the columns join the scene only after buildColumnsOffLine has settled on a
// size. Without a match record both columns are built with no team.
bool TeamSelectLayer::buildColumns(MatchData* match, const tern::Size& column) {
    setTsLeft(
        TeamSelectSlots::createWithSize(_match, _session, _host, column, match ? match->getTeamByIndex(0) : nullptr));
    setTsRight(
        TeamSelectSlots::createWithSize(_match, _session, _host, column, match ? match->getTeamByIndex(1) : nullptr));
    return _tsLeft && _tsRight;
}

// Builds the columns at the wanted size, measures the top row's titles, and if these collide tries
// three remedies in turn: a slightly lower column, the same column moved up, then the lower column
// whatever its scale. Each trial replaces _tsLeft and _tsRight, so every successful return must
// leave the pair that matches *column.
bool TeamSelectLayer::buildColumnsOffLine(MatchData* match, const tern::Size& size, tern::Size* column, float* middle) {
    if (!buildColumns(match, *column)) return false;
    // The top row's titles, the column in the layer's middle (the layer's bottom is the window's).
    const float below = PlayerContainerLayer::getTitleHeight(), text = PlayerContainerLayer::getTitleTextHeight();
    // These starting values are the wrong way round on purpose: with no tile in the top row, top
    // stays below bottom and the check further down accepts the columns as they are.
    float top = 0, bottom = size.height;
    // Slots 0 and 1 form the upper row. Measuring the left column is enough, since both are built
    // to the same size.
    for (int slot : {0, 1}) {
        PlayerContainerLayer* tile = _tsLeft->getTile(slot);
        if (!tile) continue;
        // The column has no parent yet and sits at 0, so world coordinates count from its centre,
        // and adding half the layer's height turns them into the layer's. Going through the tile's
        // transform also takes in any scale the column gave itself.
        const tern::Vec2 high = tile->convertToWorldSpace(tern::Vec2(0, tile->getSize().height + below));
        const tern::Vec2 low = tile->convertToWorldSpace(tern::Vec2(0, tile->getSize().height + below - text));
        top = std::max(top, high.y + size.height / 2);
        bottom = std::min(bottom, low.y + size.height / 2);
    }
    const float line = MainScreen::pitchBand(tern::Director::getInstance()->getWinSize()).second;
    // The titles must stay out of this band. With the line at 546 it runs from 540 to 560: 6
    // below, the line's own 8, and 6 above.
    const float lineLow = line - kLineClearance, lineHigh = line + kPitchLineWidth + kLineClearance;
    // Under the screen's title, off the wallpaper pitch's top line.
    const float limit = size.height - _titleReach;
    if (top <= bottom || (top <= limit && (top <= lineLow || bottom >= lineHigh))) return true;
    // The line runs through them, or the screen's title hangs over them. The columns lose height at
    // their top, their buttons staying where they are, the titles going under the line (or under the
    // title where that keeps them over the line), as long as what is in them shrinks by little...
    float down = top - lineLow;
    // The smaller drop is enough when the titles, once under the limit, still clear the band. With
    // a limit of 600 and titles from 580 to 610, a drop of 10 leaves them at 570 to 600, over 560,
    // where going under the line would cost 70.
    if (top > limit && bottom - (top - limit) >= lineHigh) down = top - limit;
    const tern::Size shorter(column->width, column->height - down);
    // Call this only while the shorter columns are the ones held. Lowering the middle by half of
    // what the height loses keeps the bottom edge, and with it the buttons, in place.
    auto takeShorter = [&] {
        *middle -= down / 2;
        *column = shorter;
        return true;
    };
    // The scale is below 1 only if the column had to shrink its contents to fit, so this accepts a
    // lower column that mostly gives up empty space.
    if (shorter.height > 0 && buildColumns(match, shorter) && _tsLeft->getScale() >= kLeastShrink) return takeShorter();
    // The trial above may have replaced the columns, so the full-size ones are built again before
    // they can be moved.
    if (!buildColumns(match, *column)) return false;
    // ...else they move up, the titles over the line, where there is room above them under the
    // screen's title...
    const float columnTop = std::max(top, (size.height + column->height) / 2);
    // With the band ending at 560 and titles starting at 525, the lift is 35, which fits if the
    // limit is 600 and the highest point 560. Titles already over the band skip this, since their
    // trouble is the screen's title above them.
    if (bottom < lineHigh && lineHigh - bottom <= limit - columnTop) {
        *middle += lineHigh - bottom;
        return true;
    }
    // ...else they lose that height all the same, shrinking.
    if (shorter.height > 0 && buildColumns(match, shorter)) return takeShorter();
    // Nothing fitted: the full size is kept and the overlap accepted, so the screen still opens.
    return buildColumns(match, *column);
}

void TeamSelectLayer::setStartButton(QVGamepadButton* button) { game::setRetained(_startButton, button); }
void TeamSelectLayer::setTsLeft(TeamSelectSlots* column) { game::setRetained(_tsLeft, column); }
void TeamSelectLayer::setTsRight(TeamSelectSlots* column) { game::setRetained(_tsRight, column); }

bool TeamSelectLayer::initWithSize(const tern::Size& size, float titleReach) {
    if (!tern::ui::Widget::init()) return false;
    _screenSize = size;
    _titleReach = titleReach;
    MatchData* match = _match.getArenaMatchData();
    const bool host = _match.isHost();
    tern::Size column(size.width / 4, size.height * 0.95f);
    if (column.width < kMinColumnWidth) column.width = kMinColumnWidth;
    if (column.height > kMaxColumnHeight) column.height = kMaxColumnHeight;
    float middle = size.height / 2;
    // Must come before everything below: it settles the final column height and middle, which
    // START and the notices are placed by.
    if (!buildColumnsOffLine(match, size, &column, &middle)) return false;
    addChild(_tsLeft);
    _tsLeft->setPosition(tern::Vec2(size.width / 4, middle));
    addChild(_tsRight);
    _tsRight->setPosition(tern::Vec2(size.width - size.width / 4, middle));

    if (host) {
        QVGamepadButton* start = ButtonHelper::createWithLabel("START", 40);
        const float height = start->getContentSize().height;
        start->setContentSize(tern::Size(kStartWidth, height));
        start->setTouchEnabled(true);
        // START's lower edge is level with the columns' lower edge, wherever the steps above have
        // put it.
        start->setPosition(tern::Vec2(size.width / 2, middle - column.height / 2 + height / 2));
        start->addTouchEventListener(
            [this](tern::Ref* sender, TouchEventType type) { onStartMatchButtonEvent(sender, type); });
        addChild(start);
        setStartButton(start);
        // On a narrow screen the columns move apart until START fits between them with 16 to spare.
        const float gap = _tsRight->getPositionX() - _tsLeft->getPositionX() - column.width;
        if (kStartWidth + kStartClearance > gap) {
            // On a layer 1000 wide the columns are 350 wide at 250 and 750, which leaves a gap of
            // 150. The shift is 200 - 150 + 32 = 82, so each column moves 41 outwards, to 209 and
            // 791, and the gap becomes 232.
            const float shift = kStartWidth - gap + kStartClearance;
            _tsLeft->setPosition(tern::Vec2(size.width / 4 - shift / 2, middle));
            _tsRight->setPosition(tern::Vec2(size.width - size.width / 4 + shift / 2, middle));
        }
        updateStartButton();
    }
    // Centred on the layer and not on the columns' middle, so the sign stays put when the columns
    // were lowered or raised.
    if (tern::Sprite* versus = menus::addSprite(this, "shapeVersusCircle.png")) {
        versus->setPosition(size.width / 2, size.height / 2);
    }
    if (tern::Label* vs = menus::makeLabel("VS", menus::kPosterFont, 40)) {
        vs->setPosition(size.width / 2, size.height / 2);
        addChild(vs);
    }
    // Between the columns, level with their tops: over neither a tile nor START.
    _matchFullLabel = menus::makeLabel(kMatchFullText, menus::kDisplayFont, kMatchFullTextSize);
    if (_matchFullLabel) {
        _matchFullLabel->setAnchorPoint(tern::Vec2(0.5f, 1.0f));
        _matchFullLabel->setPosition(size.width / 2, middle + column.height / 2);
        // Measured after START may have pushed the columns apart, so the text gets the final gap
        // less 16.
        menus::fitLabelWidth(_matchFullLabel, _tsRight->getPositionX() - _tsLeft->getPositionX() - column.width - 16);
        addChild(_matchFullLabel);
    }
    updateMatchFull(match);
    return true;
}

void TeamSelectLayer::onEnter() {
    tern::ui::Widget::onEnter();
    // The callbacks capture this and sit in the director's dispatcher, so onExit has to take them
    // out again. The pointers are kept for that.
    _matchListener =
        directorDispatcher()->addCustomEventListener(EventNames::APPLY_MATCH_DATA, [this](tern::EventCustom* event) {
            gameLog("TeamSelectLayer::onEnter EVENT_APPLY_MATCH_DATA ");
            MatchCommand* command = QVEventData::read(EventNames::APPLY_MATCH_DATA, event);
            MatchData* match = command ? command->getData() : nullptr;
            // An event without a record leaves the screen showing the last one.
            if (!match) return;
            updateList(match);
            updateState(match);
            updateMatchFull(match);
        });
    _gamepadListener = directorDispatcher()->addCustomEventListener(
        EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED, [this](tern::EventCustom* event) {
            gameLog("TeamSelectLayer EVENT_GAMEPAD_CONNECTED");
            if (event->getUserData())
                onGamepadConnected(QVEventData::read(EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED, event));
        });
}

void TeamSelectLayer::onExit() {
    tern::ui::Widget::onExit();
    directorDispatcher()->removeEventListener(_matchListener);
    directorDispatcher()->removeEventListener(_gamepadListener);
    _matchListener = nullptr;
    _gamepadListener = nullptr;
}

void TeamSelectLayer::onStartMatchButtonEvent(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // A press sends several touch events; acting on its end alone starts the match once per press.
    if (!menus::isPressEnd(type)) return;
    // Refused here, in the lobby: a map that cannot be read would open a match with an empty pitch.
    const std::string problem = GameMaps::findUnplayableMatchMap();
    if (!problem.empty()) {
        gameLog("TeamSelectLayer: the match cannot start: %s", problem.c_str());
        showMapRefused(problem);
        return;
    }
    // A refusal from an earlier press is hidden, not removed, and showMapRefused reuses both
    // nodes.
    if (_mapRefusedLabel) _mapRefusedLabel->setVisible(false);
    if (tern::Node* backing = getChildByName(kMapRefusedBackingName)) backing->setVisible(false);
    BeginHostMatchCMD::createAndRun(_match, _host, _server, _flow);
}

// The first refusal creates the label and later ones change its text. The order matters: text,
// scale and position come before the panel, which is cut to the label's final box.
void TeamSelectLayer::showMapRefused(const std::string& problem) {
    const std::string text = std::string(kMapRefusedText) + "\n" + problem;
    if (_mapRefusedLabel) {
        _mapRefusedLabel->setString(text);
    } else {
        _mapRefusedLabel = menus::makeLabel(text, menus::kDisplayFont, kMatchFullTextSize);
        if (!_mapRefusedLabel) return;
        _mapRefusedLabel->setAlignment(tern::TextHAlignment::CENTER);
        _mapRefusedLabel->setAnchorPoint(tern::Vec2(0.5f, 0.0f));
        // Over the columns' tiles, with its backing between them.
        addChild(_mapRefusedLabel, kNoticeZ + 1);
    }
    // Above START, between the columns.
    const float startTop = _startButton ? _startButton->getPositionY() + _startButton->getContentSize().height / 2 : 0;
    // Back to full size first, so that a scale left from an earlier, longer text does not carry
    // over to this one.
    _mapRefusedLabel->setScale(1.0f);
    _mapRefusedLabel->setPosition(_screenSize.width / 2, startTop + 16);
    menus::fitLabelWidth(_mapRefusedLabel,
                         _tsRight->getPositionX() - _tsLeft->getPositionX() - _tsLeft->getContentSize().width - 16);
    _mapRefusedLabel->setVisible(true);
    // Over the tiles and the pitch's lines, the words read on a panel of their own.
    const tern::Rect words = _mapRefusedLabel->getBoundingBox();
    const tern::Rect backing(words.origin.x - kNoticePadding, words.origin.y - kNoticePadding,
                             words.size.width + 2 * kNoticePadding, words.size.height + 2 * kNoticePadding);
    menus::placeFramedPanel(this, kMapRefusedBackingName, backing, kNoticeZ)->setVisible(true);
}

// The columns take the new teams first; START is then shown or hidden by what the match says about
// starting.
void TeamSelectLayer::updateList(MatchData* match) {
    _tsLeft->updateSlots(match->getTeamByIndex(0));
    _tsRight->updateSlots(match->getTeamByIndex(1));
    if (_match.isHost()) updateStartButton();
}

void TeamSelectLayer::updateState(MatchData* match) {
    if (!match->isLoading()) return;
    // The cover is 200 taller than the layer, so it reaches beyond the layer's own height.
    addChild(SwallowColorLayer::createWithSize(tern::Size(_screenSize.width, _screenSize.height + 200)), 0);
}

void TeamSelectLayer::updateStartButton() {
    if (_startButton) _startButton->setVisible(_match.canStartHost());
}

void TeamSelectLayer::updateMatchFull(MatchData* match) {
    if (_matchFullLabel) _matchFullLabel->setVisible(_session.findsMatchFull(match));
}

void TeamSelectLayer::onGamepadConnected(const std::string& gamepadName) {
    gameLog("TeamSelectLayer::onGamepadConnected %s", gamepadName.c_str());
    // A seated gamepad that connects again must not ask for a second seat.
    if (_match.hasGamepadInSlot(gamepadName)) return;
    _session.sendMatchJoinRequestToHost(gamepadName, -1);
}

std::string TeamSelectLayer::getGamepadNameByButton(tern::Ref* sender) {
    // A sender of another type, or null, makes the cast null and is treated like a button without
    // a gamepad name.
    auto* button = dynamic_cast<QVGamepadButton*>(sender);
    std::string name = button ? button->getGamepadName() : std::string();
    if (!name.empty()) return name;
    const std::vector<std::string>& connected = GamepadModel::sharedInstance()->getGamepadNames();
    return connected.empty() ? std::string() : connected.front();
}
