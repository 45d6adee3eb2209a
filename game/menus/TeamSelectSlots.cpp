/*
 * Lays out one team's column: up to two rows of two player tiles and, on the host, a button under
 * them that adds or removes computer players. initWithSize creates the tiles, shrinks the whole
 * column if its rows do not fit, then places each tile. Later records come in through updateSlots,
 * which refreshes the existing tiles and the button's title without a new layout. The column's
 * origin is its centre, so positions run from minus half to plus half of _columnSize.
 */
#include "game/menus/TeamSelectSlots.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "game/menus/MenuNodes.h"
#include "game/menus/PlayerContainerLayer.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostSenders.h"
#include "game/net/TeamSlots.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/base/Create.h"

TeamSelectSlots* TeamSelectSlots::createWithSize(const CurrentMatch& match, ClientSession& session, HostSenders& host,
                                                 const tern::Size& size, TeamSlots* team) {
    auto* column = new TeamSelectSlots(match, session, host);
    // A failed init gives null, which the layer takes as a failure of its own build.
    return tern::autoreleasedOrNull(column, column->initWithSize(size, team));
}

TeamSelectSlots::TeamSelectSlots(const CurrentMatch& match, ClientSession& session, HostSenders& host)
    : _match(match), _session(session), _host(host) {
    gameLogLifecycle("TeamSelectSlots", "constructor");
}

TeamSelectSlots::~TeamSelectSlots() {
    // Releases the team record and the button, which the column retains besides any parent's hold
    // on them.
    setTS(nullptr);
    setNpcBtn(nullptr);
    gameLogLifecycle("TeamSelectSlots", "destructor");
}

void TeamSelectSlots::setTS(TeamSlots* team) { game::setRetained(_ts, team); }
void TeamSelectSlots::setNpcBtn(QVGamepadButton* button) { game::setRetained(_npcBtn, button); }

bool TeamSelectSlots::initWithSize(const tern::Size& size, TeamSlots* team) {
    if (!tern::ui::Widget::init()) return false;
    // The team and the size must be set before updateNpcButton, which reads the team for its title
    // and the size for its place.
    setTS(team);
    _columnSize = size;
    // Slots are visited from the last to the first, so _tiles runs backwards: slot 0 is its last
    // entry. getTile, updateSlots and the placing loop below all rely on this order.
    for (int slotIndex = kSlotsPerTeam - 1; slotIndex >= 0; --slotIndex) {
        PlayerSlotData* slot = team ? team->getSlotByIndex(slotIndex) : nullptr;
        if (!slot) {
            gameLog("TeamSelectSlots: the team record has no slot %i; no tile", slotIndex);
            // The null entry keeps the later slots at their expected index.
            _tiles.push_back(nullptr);
            continue;
        }
        PlayerContainerLayer* tile = PlayerContainerLayer::createWithPlayer(_match, _session, team->teamIndex, slot);
        if (!tile) return false;
        // The z is negative for every slot, so the tiles are drawn behind the button, and a higher
        // slot over a lower one.
        addChild(tile, slotIndex - kSlotsPerTeam);
        _tiles.push_back(tile);
    }
    float npcHeight = 0;
    if (_match.isHost()) {
        updateNpcButton();
        npcHeight = _npcBtn->getContentSize().height;
    }
    const float titleHeight = PlayerContainerLayer::getTitleHeight();
    tern::Size tileSize;
    for (PlayerContainerLayer* tile : _tiles)
        if (tile) tileSize = tile->getSize();
    // A column too low for its rows and their titles shrinks as a whole, so that no title reaches
    // into the row above or over the column's top (into the menu bar on a low window).
    const float needed = npcHeight + 2 * (tileSize.height + titleHeight) + 3 * kLeastRowGap;
    if (size.height > 0 && needed > size.height) {
        const float scale = size.height / needed;
        setScale(scale);
        // The column works in enlarged units that the scale brings back to the size asked for.
        // With 500 available and 625 needed, the scale is 0.8 and the inner height 625, drawn as
        // 500; a width of 350 becomes 437.5 inside.
        _columnSize = tern::Size(size.width / scale, size.height / scale);
        // The button was placed by the old size, so its width and its position at the bottom are
        // set again.
        if (_npcBtn) placeNpcButton();
    }
    _slotAreaSize = tern::Size(_columnSize.width, _columnSize.height - npcHeight);
    const float aw = _slotAreaSize.width;
    const float ah = _slotAreaSize.height;
    // The lower left corner of the tiles' area, which begins at the button's top edge.
    const tern::Vec2 o(-aw / 2, npcHeight / 2 - ah / 2);
    for (size_t at = 0; at < _tiles.size(); ++at) {
        PlayerContainerLayer* tile = _tiles[at];
        if (!tile) continue;
        const int slotIndex = kSlotsPerTeam - 1 - int(at);
        const tern::Size b = tile->getSize();
        const tern::Size s = getSpaceBetweenButtons(b);
        // Slots 0 and 1 are the upper row and even slots stand on the left, so slot 2 is at the
        // lower left.
        const bool upper = slotIndex < 2;
        const bool left = slotIndex % 2 == 0;
        const float x = left ? o.x + s.width : o.x + 2 * s.width + b.width;
        // Each row keeps its titles' height free over its tiles, so a title meets neither the
        // tile under it nor the row above.
        const float free = ah - 2 * (b.height + titleHeight);
        // With an area 500 high, tiles of 150 and titles of 40, 120 is free and the gap is 40: the
        // lower tile starts at 40, the upper at 80 + 150 + 40 = 270, and its title ends at 460.
        // Where the cap of 100 applies, the remaining room stays at the top.
        const float gap = std::clamp(free / 3, 0.0f, 100.0f);
        const float y = upper ? o.y + 2 * gap + b.height + titleHeight : o.y + gap;
        tile->setPosition(tern::Vec2(x, y));
    }
    return true;
}

tern::Size TeamSelectSlots::getSpaceBetweenButtons(const tern::Size& tileSize) const {
    // The width is shared by the left edge, the middle and the right edge: 350 with tiles of 100
    // gives 50 each. Tiles too wide for the area give 0 and stand edge to edge.
    const float sx = std::clamp((_slotAreaSize.width - 2 * tileSize.width) / 3, 0.0f, 100.0f);
    const float sy = std::clamp((_slotAreaSize.height - 2 * tileSize.height) / 3, 0.0f, 100.0f);
    return tern::Size(sx, sy);
}

// Creates the button on the first call and afterwards changes its title alone, so it can run for
// every record.
void TeamSelectSlots::updateNpcButton() {
    if (!_npcBtn) {
        QVGamepadButton* button = ButtonHelper::createWithLabel("ADD COM", 40);
        setNpcBtn(button);
        button->addTouchEventListener(
            [this](tern::Ref* sender, TouchEventType type) { onSelectNpcsButton(sender, type); });
        placeNpcButton();
        addChild(button);
    }
    const bool hasEmptySlot = _ts && _ts->getSlotUIDByType(SLOT_TYPE_EMPTY) >= 0;
    _npcBtn->setTitleText(hasEmptySlot ? "ADD COM" : "REMOVE COM");
}

void TeamSelectSlots::placeNpcButton() {
    const float height = _npcBtn->getContentSize().height;
    _npcBtn->setContentSize(tern::Size(_columnSize.width, height));
    // The button's lower edge rests on the column's lower edge.
    _npcBtn->setPosition(tern::Vec2(0, height / 2 - _columnSize.height / 2));
}

void TeamSelectSlots::updateSlots(TeamSlots* team) {
    // Set first, because updateNpcButton and later presses read the team from _ts.
    setTS(team);
    int slotIndex = kSlotsPerTeam - 1;
    for (PlayerContainerLayer* tile : _tiles) {
        if (tile) tile->updatePlayerData(team ? team->getSlotByIndex(slotIndex) : nullptr);
        // Counts down for null tiles too, otherwise the tiles after a gap would show another
        // slot's player.
        --slotIndex;
    }
    if (_match.isHost()) updateNpcButton();
}

void TeamSelectSlots::onSelectNpcsButton(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (!menus::isPressEnd(type) || !_ts) return;
    // The same test that chose the button's title, so a press does what the title says. Nothing
    // changes here at once: tiles and title follow when updateSlots brings the next record.
    if (_ts->getSlotUIDByType(SLOT_TYPE_EMPTY) >= 0) {
        gameLog("TeamSelectSlots: computer player added to team %i", _ts->teamIndex);
        _host.sendAddNpcFromHost(_ts->teamIndex);
    } else {
        gameLog("TeamSelectSlots: computer players removed from team %i", _ts->teamIndex);
        _host.sendRemoveAllNpcsFromHost(_ts->teamIndex);
    }
}

PlayerContainerLayer* TeamSelectSlots::getTile(int slotIndex) const {
    // Turns a slot number into its place in the reversed list. An index outside the list gives
    // null, as does a slot for which no tile was made, so callers must check.
    const int at = kSlotsPerTeam - 1 - slotIndex;
    return at >= 0 && at < int(_tiles.size()) ? _tiles[size_t(at)] : nullptr;
}
