// The wire form of the match record and of its teams, slots, player properties and counters.
#include "game/net/MatchData.h"

#include "game/net/WireJson.h"
#include "tern/base/Macros.h"

std::string PlayerProperties::toString() const {
    return wire::ObjectWriter().text("name", name).integer("charAnimationStyle", charAnimationStyle).finish();
}

PlayerProperties* PlayerProperties::fromDocument(const rapidjson::Value& value) {
    wire::ObjectReader reader(value, "PlayerProperties");
    PlayerProperties* prop = create();
    prop->name = reader.text("name");
    prop->charAnimationStyle = CharAnimationStyle(reader.integer("charAnimationStyle"));
    return reader.ok() ? prop : nullptr;
}

std::string PlayerStats::toString() const {
    return wire::ObjectWriter()
        .integer("totalBalls", totalBalls)
        .integer("totalGoals", totalGoals)
        .integer("totalDodge", totalDodge)
        .integer("totalKills", totalKills)
        .finish();
}

PlayerStats* PlayerStats::fromDocument(const rapidjson::Value& value) {
    wire::ObjectReader reader(value, "PlayerStats");
    PlayerStats* stats = create();
    stats->totalBalls = reader.integer("totalBalls");
    stats->totalGoals = reader.integer("totalGoals");
    stats->totalDodge = reader.integer("totalDodge");
    stats->totalKills = reader.integer("totalKills");
    return reader.ok() ? stats : nullptr;
}

std::string PlayerSlotData::toString() const {
    wire::ObjectWriter writer;
    writer.integer("type", type)
        .integer("readyState", readyState)
        .text("gamepadName", gamepadName)
        .text("clientUID", clientUID)
        .integer("charElementUID", charElementUID);
    if (_prop) writer.raw("prop", _prop->toString());
    if (_stats) writer.raw("stats", _stats->toString());
    writer.integer("slotUid", slotUid);
    return writer.finish();
}

PlayerSlotData* PlayerSlotData::fromDocument(const rapidjson::Value& value) {
    wire::ObjectReader reader(value, "PlayerSlotData");
    PlayerSlotData* slot = create();
    slot->readyState = reader.integer("readyState");
    slot->type = PlayerSlotType(reader.integer("type"));
    slot->clientUID = reader.text("clientUID");
    slot->charElementUID = reader.integer("charElementUID");
    slot->slotUid = reader.integer("slotUid");
    slot->gamepadName = reader.text("gamepadName");
    if (reader.ok() && reader.has("prop")) {
        const rapidjson::Value* object = reader.object("prop");
        PlayerProperties* prop = object ? PlayerProperties::fromDocument(*object) : nullptr;
        if (!prop) reader.fail("prop", "cannot be read");
        slot->setPlayerProp(prop);
    }
    if (reader.ok() && reader.has("stats")) {
        const rapidjson::Value* object = reader.object("stats");
        PlayerStats* stats = object ? PlayerStats::fromDocument(*object) : nullptr;
        if (!stats) reader.fail("stats", "cannot be read");
        slot->setPlayerStats(stats);
    }
    return reader.ok() ? slot : nullptr;
}

std::string TeamSlots::toString() const {
    std::string list = "[";
    for (int64_t i = 0; i < playerSlotList.size(); ++i) {
        if (i > 0) list += ',';
        list += playerSlotList.at(i)->toString();
    }
    list += ']';
    return wire::ObjectWriter()
        .text("teamName", teamName)
        .integer("teamIndex", teamIndex)
        .raw("playerSlotList", list)
        .finish();
}

TeamSlots* TeamSlots::fromDocument(const rapidjson::Value& value) {
    wire::ObjectReader reader(value, "TeamSlots");
    TeamSlots* team = create();
    team->teamName = reader.text("teamName");
    team->teamIndex = reader.integer("teamIndex");
    if (const rapidjson::Value* list = reader.array("playerSlotList")) {
        for (const rapidjson::Value& element : list->GetArray()) {
            PlayerSlotData* slot = PlayerSlotData::fromDocument(element);
            if (!slot) {
                reader.fail("playerSlotList", "holds a slot that cannot be read");
                break;
            }
            team->playerSlotList.pushBack(slot);
        }
    }
    return reader.ok() ? team : nullptr;
}

std::string MatchData::toString() const {
    TN_ASSERT(_team0 && _team1, "both teams must be set before the match is written");
    std::string names = "[";
    for (size_t i = 0; i < gamepadNames.size(); ++i) {
        if (i > 0) names += ',';
        wire::appendString(names, gamepadNames[i]);
    }
    names += ']';
    std::string goals = "[";
    for (size_t i = 0; i < _goalsScoredByTeam.size(); ++i) {
        if (i > 0) goals += ',';
        wire::appendInt(goals, _goalsScoredByTeam[i]);
    }
    goals += ']';
    return wire::ObjectWriter()
        .raw("team0", _team0->toString())
        .raw("team1", _team1->toString())
        .raw("gamepadNames", names)
        .integer("matchState", matchState)
        .integer("countdownCompleteTimestamp", countdownCompleteTimestamp)
        .integer("timeoutTimestamp", timeoutTimestamp)
        .integer("currentLevel", currentLevel)
        .integer("currentMode", currentMode)
        .raw("goalsScoredByTeam", goals)
        .finish();
}

MatchData* MatchData::fromDocument(const rapidjson::Value& value) {
    wire::ObjectReader reader(value, "MatchData");
    MatchData* match = create();
    match->matchState = reader.integer("matchState");
    for (int index : {0, 1}) {
        const char* key = index == 0 ? "team0" : "team1";
        const rapidjson::Value* object = reader.object(key);
        TeamSlots* team = object ? TeamSlots::fromDocument(*object) : nullptr;
        if (!team) {
            reader.fail(key, "cannot be read");
            break;
        }
        if (index == 0) {
            match->setTeam0(team);
        } else {
            match->setTeam1(team);
        }
    }
    if (const rapidjson::Value* list = reader.array("gamepadNames")) {
        for (const rapidjson::Value& name : list->GetArray()) {
            if (!name.IsString()) {
                reader.fail("gamepadNames", "holds something other than a string");
                break;
            }
            match->gamepadNames.emplace_back(name.GetString(), name.GetStringLength());
        }
    }
    if (const rapidjson::Value* list = reader.array("goalsScoredByTeam")) {
        for (const rapidjson::Value& goals : list->GetArray()) {
            if (!goals.IsInt()) {
                reader.fail("goalsScoredByTeam", "holds something other than a 32-bit integer");
                break;
            }
            match->_goalsScoredByTeam.push_back(goals.GetInt());
        }
    }
    match->timeoutTimestamp = reader.integer64("timeoutTimestamp");
    match->countdownCompleteTimestamp = reader.integer64("countdownCompleteTimestamp");
    match->currentMode = reader.integer("currentMode");
    match->currentLevel = reader.integer("currentLevel");
    return reader.ok() ? match : nullptr;
}
