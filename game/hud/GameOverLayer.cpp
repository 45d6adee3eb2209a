/*
 * Builds the result screen in two steps: the title announcement at once, then, after a delay, the
 * table, its backdrop and the buttons. The table is laid out hidden and revealed by the backdrop's
 * callback, which also starts an input hold. Title, ranking and cells are read from the match
 * record through static helpers, and the record is fetched again for the table, so the table may
 * show later figures than the announcement. The buttons hand over to the restart and quit
 * commands.
 */
#include "game/hud/GameOverLayer.h"

#include <algorithm>
#include <cstdint>

#include "game/base/GameLog.h"
#include "game/flow/LevelCommands.h"
#include "game/hud/GameScreenAccouncement.h"
#include "game/hud/HudSupport.h"
#include "game/hud/ResultBackdrop.h"
#include "game/models/GamepadModel.h"
#include "game/models/ScreenFlow.h"
#include "game/net/CurrentMatch.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/TeamSlots.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/InputHold.h"
#include "game/widgets/PortraitCaption.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

namespace {

constexpr float kIconGap = 4.0f;
// READY or WAIT over each portrait, and the portraits at least wide enough to carry it: a narrow
// window widens the Player column beyond its fifth of the table rather than shrink them.
constexpr float kCaptionFontSize = 18.0f;
constexpr float kLeastPortraitWidth = 56.0f;

TeamSlots* teamOf(MatchData* match, int teamIndex) { return match ? match->getTeamByIndex(teamIndex) : nullptr; }

// The summed statistics of a team; all zero without the team. Autoreleased.
PlayerStats* statsOf(MatchData* match, int teamIndex) {
    TeamSlots* team = teamOf(match, teamIndex);
    return team ? team->getFullStatsByTeam() : PlayerStats::create();
}

// Copies the slot pointers only; the slots still belong to the match record, so the list is for
// use at once and not for keeping. Empty without a match or team.
std::vector<PlayerSlotData*> slotsOf(MatchData* match, int teamIndex) {
    std::vector<PlayerSlotData*> slots;
    if (TeamSlots* team = teamOf(match, teamIndex)) {
        for (PlayerSlotData* slot : team->playerSlotList) slots.push_back(slot);
    }
    return slots;
}

void addShadow(tern::Label* label) { label->enableShadow(tern::Color4B::BLACK, tern::Size(2, -2), 0); }

}  // namespace

GameOverLayer::GameOverLayer(const CurrentMatch& match, HostSenders& host, ServerModel& server, ScreenFlow& flow)
    : _match(match), _host(host), _server(server), _flow(flow) {
    gameLogLifecycle("GameOverLayer", "constructor");
}

GameOverLayer::~GameOverLayer() { gameLogLifecycle("GameOverLayer", "destructor"); }

GameOverLayer* GameOverLayer::createWithSize(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                             ScreenFlow& flow, const tern::Size& size, float topCover) {
    auto* layer = new GameOverLayer(match, host, server, flow);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size, topCover));
}

bool GameOverLayer::initWithSize(const tern::Size& size, float topCover) {
    if (!tern::ui::Widget::init()) return false;
    MatchData* match = _match.getArenaMatchData();
    gameLog("GameOverLayer: %s, score %i : %i", getTitleText(match, false).c_str(), hud::teamScore(match, 0),
            hud::teamScore(match, 1));
    addChild(GameScreenAccouncement::createWithSize(tern::Size(size.width, size.height - topCover),
                                                    getTitleText(match, true)));
    // The size and cover are captured by value, because the call runs long after this method has
    // returned.
    runAction(tern::Sequence::create(tern::DelayTime::create(kTableDelay),
                                     tern::CallFunc::create([this, size, topCover] { createScore(size, topCover); }),
                                     nullptr));
    return true;
}

std::string GameOverLayer::getTitleText(MatchData* match, bool twoLines) {
    const int goals0 = hud::teamScore(match, 0), goals1 = hud::teamScore(match, 1);
    // Looks at goals alone, so a match can be titled a draw while firstTeamIndex still ranks its
    // sides by points.
    if (goals0 == goals1) return "TIMEOUT - DRAW";
    const int winner = goals0 > goals1 ? 0 : 1;
    return tern::StringUtils::format("WINNER%s%s", twoLines ? "\n" : " ",
                                     hud::teamName(hud::teamStyle(match, winner)).c_str());
}

int GameOverLayer::firstTeamIndex(MatchData* match) {
    const int goals0 = hud::teamScore(match, 0), goals1 = hud::teamScore(match, 1);
    if (goals0 != goals1) return goals0 > goals1 ? 0 : 1;
    return statsOf(match, 0)->getPoints() > statsOf(match, 1)->getPoints() ? 0 : 1;
}

std::vector<std::string> GameOverLayer::getRowValues(MatchData* match, int teamIndex) {
    PlayerStats* stats = statsOf(match, teamIndex);
    // The order has to match the header cells in createScore, which also picks values 1 to 4 by
    // position for its log line.
    return {"", tern::StringUtils::format("%i", hud::teamScore(match, teamIndex)),
            tern::StringUtils::format("%i", stats->totalKills), tern::StringUtils::format("%i", stats->totalDodge),
            tern::StringUtils::format("%i", stats->getPoints())};
}

void GameOverLayer::createScore(const tern::Size& size, float topCover) {
    const float w = size.width, h = size.height - topCover;
    // The table is built now and shown over the backdrop's picture of the match once it is there: the
    // capture reads the frame without the table.
    _table = tern::Node::create();
    _table->setVisible(false);
    // The table node exists before the backdrop is created, so the callback has something to show.
    // It is added after the backdrop and therefore drawn over it.
    addChild(ResultBackdrop::createWithSize(size, [this] { showTable(); }));
    addChild(_table);
    MatchData* match = _match.getArenaMatchData();
    const int first = firstTeamIndex(match);
    const int order[2] = {first, 1 - first};

    // With w = 1000 and h = 600 the table starts at (50, 120), is 900 by 360 and has its top at
    // 480. The row heights of 0.1, 0.45 and 0.45 add up to its full height: 36 + 162 + 162 = 360.
    const tern::Rect table(0.05f * w, 0.2f * h, 0.9f * w, 0.6f * h);
    const float top = table.getMaxY();
    if (tern::Label* heading = hud::createLabel(getTitleText(match, false), hud::kPosterFont, 80, "GameOverLayer")) {
        _table->addChild(heading);
        addShadow(heading);
        // Halfway between the table's top and the lower edge of the bar's cover: with h = 600 and
        // top = 480, y is 540.
        heading->setPosition(tern::Vec2(w / 2, h + (h - top) / -2));
        // A low window leaves a narrow band between the table and the bar: the heading shrinks into it.
        const float band = h - top - 2 * hud::kTitleGap;
        const float tall = heading->getContentSize().height;
        if (tall > band && band > 0) heading->setScale(band / tall);
    }

    // The larger team sets the column for both rows, so their cells line up. Three portraits need
    // 3 * (56 + 4) + 4 = 184, which wins over the fifth of a table 800 wide (160).
    const size_t portraits = std::max(slotsOf(match, 0).size(), slotsOf(match, 1).size());
    const float playerColumn =
        std::max(table.size.width / 5, float(portraits) * (kLeastPortraitWidth + kIconGap) + kIconGap);
    float y = top;
    _rows.clear();
    // Stacks rows downwards: y is the lower edge of the last row placed, so after the loop it is
    // the table's lower edge, where the buttons go.
    auto place = [&](tern::Node* row) {
        y -= row->getContentSize().height;
        row->setPosition(tern::Vec2(table.origin.x, y));
        _table->addChild(row);
        _rows.push_back(row);
    };
    place(addRow({"Player", "Goals", "Kills", "Fouls", "Balls"}, tern::Size(table.size.width, 0.1f * table.size.height),
                 tern::Color4B::BLACK, playerColumn));
    const uint8_t alphas[2] = {150, 200};
    for (int i = 0; i < 2; ++i) {
        const int team = order[i];
        const std::vector<std::string> values = getRowValues(match, team);
        // Every peer's table must agree: the rows go to the log for comparing them.
        gameLog("GameOverLayer: row %i, %s: goals %s, kills %s, fouls %s, balls %s", i + 1,
                hud::teamName(hud::teamStyle(match, team)).c_str(), values[1].c_str(), values[2].c_str(),
                values[3].c_str(), values[4].c_str());
        tern::Node* row = addRow(values, tern::Size(table.size.width, 0.45f * table.size.height),
                                 tern::Color4B(0, 0, 0, alphas[i]), playerColumn);
        place(row);
        const tern::Size rowSize = row->getContentSize();
        tern::Node* icons = createPlayerIcons(slotsOf(match, team), tern::Size(playerColumn, 0.8f * rowSize.height));
        row->addChild(icons);
        // Centres by the height createPlayerIcons reports, which can differ from the height it was
        // given.
        icons->setPosition(tern::Vec2(0, rowSize.height / 2 - icons->getContentSize().height / 2));
        tern::LayerColor* line = tern::LayerColor::create(tern::Color4B::GRAY, table.size.width, 4);
        // The row's position is its lower-left corner, so the line runs along the row's lower
        // edge; being added after the row, it is drawn over it.
        line->setPosition(row->getPosition());
        _table->addChild(line);
    }

    const bool host = _match.isHost();
    // The buttons stand on the table's lower edge, right of the Player column: in a low window a
    // button half the width away from the middle would cover the last row's portraits and markers.
    const float clearOfPlayers = table.origin.x + playerColumn + kIconGap + hud::kButtonWidth / 2;
    // Were a button 200 wide in a window with w = 600 and a Player column of 184, clearOfPlayers
    // would be 30 + 184 + 4 + 100 = 318. REMATCH then stands at 318 instead of 100, and QUIT at
    // 318 + 200 + 4 = 522 instead of 500, so the two never overlap.
    const float rematchX = std::max(w / 2 - hud::kButtonWidth, clearOfPlayers);
    const float quitX = host ? std::max(w / 2 + hud::kButtonWidth, rematchX + hud::kButtonWidth + kIconGap)
                             : std::max(w / 2, clearOfPlayers);
    if (host) {
        QVGamepadButton* rematch = ButtonHelper::createWithLabel("REMATCH", 40);
        rematch->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onRestart(sender, type); });
        rematch->setName("REMATCH");
        _table->addChild(rematch);
        rematch->setPosition(tern::Vec2(rematchX, y));
        rematch->setContentSize(tern::Size(hud::kButtonWidth, rematch->getContentSize().height));
    }
    QVGamepadButton* quit = ButtonHelper::createWithLabel("QUIT", 40);
    quit->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onQuit(sender, type); });
    quit->setName("QUIT");
    _table->addChild(quit);
    quit->setPosition(tern::Vec2(quitX, y));
    quit->setContentSize(tern::Size(hud::kButtonWidth, quit->getContentSize().height));
}

void GameOverLayer::showTable() {
    // A repeated call returns here, so the input hold is not started again for a table that
    // already shows.
    if (!_table || _table->isVisible()) return;
    _table->setVisible(true);
    // The table comes by itself while players may still be shooting with the mouse or the keys:
    // what they meant for the match must not press REMATCH or QUIT, which have just come under it.
    InputHold::holdInput(this);
}

tern::Node* GameOverLayer::addRow(const std::vector<std::string>& values, const tern::Size& size,
                                  const tern::Color4B& colour, float firstColumn) {
    tern::Layer* row = tern::Layer::create();
    row->setContentSize(size);
    tern::LayerColor* background = tern::LayerColor::create(colour, size.width, size.height);
    background->setPosition(tern::Vec2::ZERO);
    row->addChild(background);
    if (values.empty()) return row;
    // Five values in a row 800 wide with a first column of 184 leave (800 - 184) / 4 = 154 for
    // each other column, with centres at 92, 261, 415, 569 and 723. A single value takes the other
    // branch, which avoids dividing by zero.
    const float column = values.size() > 1 ? (size.width - firstColumn) / float(values.size() - 1) : size.width;
    for (size_t i = 0; i < values.size(); ++i) {
        tern::Label* label = hud::createLabel(values[i], hud::kTableFont, 40, "GameOverLayer");
        if (!label) continue;
        // A low window makes the heading's bar lower than the font's line: the words shrink into it,
        // or they would stand over the match's picture behind the table.
        const float tall = label->getContentSize().height;
        if (tall > size.height && size.height > 0) label->setScale(size.height / tall);
        row->addChild(label);
        addShadow(label);
        const float x = i == 0 ? firstColumn / 2 : firstColumn + column / 2 + column * float(i - 1);
        label->setPosition(tern::Vec2(x, background->getContentSize().height / 2));
        label->setColor(tern::Color3B::WHITE);
    }
    return row;
}

// Each slot is a stack built from the bottom: marker, a gap of 4, portrait, caption. The portrait
// and caption are measured first, because the marker gets only the height they leave over.
tern::Node* GameOverLayer::createPlayerIcons(const std::vector<PlayerSlotData*>& slots, const tern::Size& size) {
    tern::Node* icons = tern::Node::create();
    const float W = size.width, H = size.height;
    const size_t n = slots.size();
    float height = H;
    if (n == 0) {
        icons->setContentSize(size);
        return icons;
    }
    // One gap stands before each portrait and one after the last: a width of 184 with three slots
    // gives (184 - 16) / 3 = 56. An empty team has returned above, so n is never zero here.
    const float portraitWidth = (W - (float(n) * kIconGap + kIconGap)) / float(n);
    MatchData* match = _match.getArenaMatchData();
    float x = kIconGap;
    for (PlayerSlotData* slot : slots) {
        PlayerProperties* prop = slot->getPlayerProp();
        const CharAnimationStyle style = prop ? prop->charAnimationStyle : STYLE_UNDEFINED;
        // Computer players count as ready, so they never show WAIT.
        const bool ready = slot->isReady() || slot->isNpc();
        tern::Sprite* portrait = hud::createSprite(getCharImage(style, ready), "GameOverLayer");
        // Without an image the slot keeps its planned width and a height of zero, so the following
        // portraits stay in their places.
        float pw = portraitWidth, ph = 0;
        if (portrait) {
            const float imageWidth = portrait->getContentSize().width;
            // One factor for both directions keeps the image's proportions; its height follows
            // from the width and is read back below.
            if (imageWidth > 0) portrait->setScale(portraitWidth / imageWidth);
            icons->addChild(portrait);
            pw = portrait->getBoundingBox().size.width;
            ph = portrait->getBoundingBox().size.height;
        }
        tern::Label* caption = PortraitCaption::create(ready, kCaptionFontSize);
        float band = 0;
        if (caption) {
            const tern::Size words = caption->getContentSize();
            if (words.width > pw && words.width > 0) caption->setScale(pw / words.width);
            band = caption->getBoundingBox().size.height;
            icons->addChild(caption);
        }
        // At most square and never negative. With H = 130, ph = 60, band = 20 and pw = 56 it is
        // min(46, 56) = 46; with H = 200 it is 56.
        const float markerHeight = std::max(0.0f, std::min(H - ph - band - 4, pw));
        // Without a match or a gamepad index no marker is drawn, but the portrait still stands
        // above markerHeight, so the space under it stays free.
        const int index = match ? match->getGamepadIndex(slot->gamepadName) : -1;
        if (index >= 0) {
            tern::Node* marker = createPlayerMarker(index, tern::Size(pw, markerHeight));
            icons->addChild(marker);
            marker->setPosition(tern::Vec2(x + portraitWidth / 2, markerHeight / 2));
            // Reports the height of the stack instead of H, so that createScore centres what is
            // really drawn; a row without markers keeps H.
            height = markerHeight + ph + band + 4;
        }
        if (portrait) {
            portrait->setAnchorPoint(tern::Vec2::ZERO);
            portrait->setPosition(tern::Vec2(x, markerHeight + 4));
        }
        if (caption) caption->setPosition(tern::Vec2(x + pw / 2, markerHeight + 4 + ph + band / 2));
        x += pw + kIconGap;
    }
    icons->setContentSize(tern::Size(W, height));
    return icons;
}

// The marker's origin is its centre: the plate is shifted by half its size and the label sits at
// zero, so the caller positions it by its middle. The index counts from 0 and the label from 1, so
// index 0 reads P1.
tern::Node* GameOverLayer::createPlayerMarker(int gamepadIndex, const tern::Size& size) {
    tern::Layer* marker = tern::Layer::create();
    marker->setContentSize(size);
    tern::LayerColor* plate =
        tern::LayerColor::create(GamepadModel::getGamepadColor(gamepadIndex), size.width, size.height);
    plate->setPosition(tern::Vec2(-size.width / 2, -size.height / 2));
    marker->addChild(plate);
    if (tern::Label* label = hud::createLabel(tern::StringUtils::format("P%i", gamepadIndex + 1), hud::kPosterFont, 32,
                                              "GameOverLayer")) {
        label->setHorizontalAlignment(tern::TextHAlignment::CENTER);
        label->setVerticalAlignment(tern::TextVAlignment::CENTER);
        label->setPosition(tern::Vec2::ZERO);
        label->setColor(tern::Color3B::WHITE);
        // A low row leaves a low plate: the name shrinks into it rather than reach past it.
        const tern::Size words = label->getContentSize();
        // The 1.0 keeps the text from growing. On a plate of 56 by 24, words of 40 by 32 get
        // min(1, 1.4, 0.75) = 0.75. Empty words are skipped, since their size would be a divisor
        // of zero.
        if (words.width > 0 && words.height > 0)
            label->setScale(std::min({1.0f, size.width / words.width, size.height / words.height}));
        marker->addChild(label);
    }
    return marker;
}

std::string GameOverLayer::getCharImage(CharAnimationStyle style, bool ready) {
    const int variant = ready ? 1 : 2;
    switch (style) {
    case STYLE_REICH:
        return tern::StringUtils::format("imgPortraitReich%i.png", variant);
    case STYLE_ALAKBA:
        return tern::StringUtils::format("imgPortraitIsis%i.png", variant);
    case STYLE_RAVTOK:
        return tern::StringUtils::format("imgPortraitRussian%i.png", variant);
    default:
        // A slot without properties arrives here too, as STYLE_UNDEFINED; the fallback still tells
        // ready from waiting.
        gameLog("GameOverLayer::getCharImage style %i has no portrait; the fallback is shown", int(style));
        return tern::StringUtils::format("imgPortraitIsis%i.png", variant);
    }
}

void GameOverLayer::onRestart(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    // The listener is called for other touch phases as well; acting on ENDED alone runs the
    // command once per press.
    if (type != TouchEventType::ENDED) return;
    RestartLevelCMD::create(_match, _host, _server)->run();
}

void GameOverLayer::onQuit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    QuitLevelCMD::createAndRun(_server);
    // The screen change comes last, so no member is used after this layer may have been taken
    // down.
    _flow.showModeSelect();
}
