// The wire form of the match record and of its teams, slots, player properties and counters.
#include "game/net/MatchData.h"

#include "game/net/WireFields.h"
#include "tern/base/Macros.h"

using wire::readFields;
using wire::writeFields;

// The pairs below write and read through the same member list, fields() of each class, so a member
// added there enters both directions and changes what peers must send.
std::string PlayerProperties::toString() const { return writeFields(*this); }

PlayerProperties* PlayerProperties::fromDocument(const rapidjson::Value& value) {
    return readFields<PlayerProperties>(value, "PlayerProperties");
}

std::string PlayerStats::toString() const { return writeFields(*this); }

PlayerStats* PlayerStats::fromDocument(const rapidjson::Value& value) {
    return readFields<PlayerStats>(value, "PlayerStats");
}

std::string PlayerSlotData::toString() const { return writeFields(*this); }

PlayerSlotData* PlayerSlotData::fromDocument(const rapidjson::Value& value) {
    return readFields<PlayerSlotData>(value, "PlayerSlotData");
}

std::string TeamSlots::toString() const { return writeFields(*this); }

TeamSlots* TeamSlots::fromDocument(const rapidjson::Value& value) { return readFields<TeamSlots>(value, "TeamSlots"); }

std::string MatchData::toString() const {
    // A record fresh from create() has two null teams, so setTeam0 and setTeam1 must run before it
    // is written.
    TN_ASSERT(_team0 && _team1, "both teams must be set before the match is written");
    return writeFields(*this);
}

// The caller must test for null before replacing its record, since a refused document yields no
// partly filled one.
MatchData* MatchData::fromDocument(const rapidjson::Value& value) { return readFields<MatchData>(value, "MatchData"); }
