/*
 * Builds the autoreleased slot, look and counter records and manages what a slot retains. A slot
 * holds its own reference to its look and counters, replaced through the setters and dropped by
 * the destructor. keepEmptyLook notes a vacant slot's look by value, and emptySlot later makes a
 * fresh record from that note.
 */
#include "game/net/PlayerSlotData.h"

#include "game/base/RetainedSetter.h"
#include "tern/base/Create.h"

namespace {
// Slot UIDs of this process; a slot read from a peer's record takes the peer's UID instead.
int usersSlotDataUIDCounter = 0;
}  // namespace

PlayerProperties* PlayerProperties::create() { return tern::autoreleasedOrNull(new PlayerProperties(), true); }

PlayerProperties* PlayerProperties::createWithTestValues() {
    PlayerProperties* prop = create();
    prop->name = "player";
    prop->charAnimationStyle = STYLE_ALAKBA;
    return prop;
}

PlayerStats* PlayerStats::create() { return tern::autoreleasedOrNull(new PlayerStats(), true); }

// 2 goals, 1 kill, 3 dodges and 4 balls give 200 + 10 + 15 + 4 = 229.
int PlayerStats::getPoints() const { return totalGoals * 100 + totalKills * 10 + totalDodge * 5 + totalBalls; }

void PlayerStats::addValues(const PlayerStats* other) {
    totalGoals += other->totalGoals;
    totalDodge += other->totalDodge;
    totalKills += other->totalKills;
    totalBalls += other->totalBalls;
}

void PlayerStats::reset() { totalGoals = totalDodge = totalKills = totalBalls = 0; }

PlayerSlotData::PlayerSlotData() : slotUid(++usersSlotDataUIDCounter) {}

PlayerSlotData* PlayerSlotData::create() { return tern::autoreleasedOrNull(new PlayerSlotData(), true); }

PlayerSlotData::~PlayerSlotData() {
    // Setting null releases the held record; a virtual call made here runs this class's setter,
    // even for a derived object.
    setPlayerProp(nullptr);
    setPlayerStats(nullptr);
}

void PlayerSlotData::setPlayerProp(PlayerProperties* prop) { game::setRetained(_prop, prop); }

void PlayerSlotData::setPlayerStats(PlayerStats* stats) { game::setRetained(_stats, stats); }

void PlayerSlotData::emptySlot() {
    type = SLOT_TYPE_EMPTY;
    clientUID.clear();
    gamepadName.clear();
    charElementUID = -1;
    readyState = 0;
    // Without a noted look, the slot keeps the one it has.
    if (!_hasEmptyLook) return;
    // A new record, so that anyone still retaining the old one sees it unchanged.
    PlayerProperties* look = PlayerProperties::create();
    look->name = _emptyName;
    look->charAnimationStyle = _emptyStyle;
    setPlayerProp(look);
}

void PlayerSlotData::keepEmptyLook() {
    // An occupied slot, or one without a look, leaves the earlier note as it was.
    if (!isEmpty() || !_prop) return;
    _hasEmptyLook = true;
    _emptyName = _prop->name;
    _emptyStyle = _prop->charAnimationStyle;
}

void PlayerSlotData::copyEmptyLookFrom(const PlayerSlotData& other) {
    _hasEmptyLook = other._hasEmptyLook;
    _emptyName = other._emptyName;
    _emptyStyle = other._emptyStyle;
}
