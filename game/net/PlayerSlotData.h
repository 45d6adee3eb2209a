#pragma once
// One slot of a team: who plays in it (nobody, a computer player or a person with a gamepad), the
// player's look and name, and the player's counters. Main thread only.
#include <cstdint>
#include <string>

#include "game/base/GameTypes.h"
#include "rapidjson/fwd.h"
#include "tern/base/Ref.h"

// What fills a slot. The number travels in the match record.
enum PlayerSlotType : int32_t {
    SLOT_TYPE_EMPTY = 0,
    SLOT_TYPE_NPC = 1,
    SLOT_TYPE_USER = 2,
};

// A player's name and look.
class PlayerProperties : public tern::Ref {
public:
    static PlayerProperties* create();
    // The name "player" and style 2.
    static PlayerProperties* createWithTestValues();

    std::string toString() const;
    static PlayerProperties* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("name", name);
        v("charAnimationStyle", charAnimationStyle);
    }

    std::string name;
    CharAnimationStyle charAnimationStyle = STYLE_UNDEFINED;
};

// A player's counters, all 0 at creation.
class PlayerStats : public tern::Ref {
public:
    static PlayerStats* create();

    // goals x 100 + kills x 10 + dodges x 5 + balls.
    int getPoints() const;
    void addValues(const PlayerStats* other);
    void reset();

    std::string toString() const;
    static PlayerStats* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("totalBalls", totalBalls);
        v("totalGoals", totalGoals);
        v("totalDodge", totalDodge);
        v("totalKills", totalKills);
    }

    // Only the goals of the player's own team that it touched last (the team's score counts them all).
    int totalGoals = 0;
    int totalDodge = 0;
    int totalKills = 0;
    int totalBalls = 0;
};

class PlayerSlotData : public tern::Ref {
public:
    // An empty slot with the next process-wide slot UID (the first slot of a process gets 1).
    static PlayerSlotData* create();
    ~PlayerSlotData() override;

    // The setters retain the new record and release the old one.
    virtual PlayerProperties* getPlayerProp() { return _prop; }
    virtual void setPlayerProp(PlayerProperties* prop);
    virtual PlayerStats* getPlayerStats() { return _stats; }
    virtual void setPlayerStats(PlayerStats* stats);

    bool isEmpty() const { return type == SLOT_TYPE_EMPTY; }
    bool isNpc() const { return type == SLOT_TYPE_NPC; }
    bool isReady() const { return readyState == 1; }
    void setAsReady() { readyState = 1; }
    // Type 0, no client or gamepad, no character, ready state 0; the look noted while the slot was
    // empty comes back (a player's name and look do not outlast the player). UID and stats stay.
    void emptySlot();
    // Notes the slot's look while it is empty, for emptySlot. Host side only; not on the wire.
    void keepEmptyLook();
    // Takes over the noted look of the slot this one replaces.
    void copyEmptyLookFrom(const PlayerSlotData& other);

    // A slot read from the wire draws a UID from the counter and then takes the received one.
    std::string toString() const;
    static PlayerSlotData* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("type", type);
        v("readyState", readyState);
        v("gamepadName", gamepadName);
        v("clientUID", clientUID);
        v("charElementUID", charElementUID);
        v.optional("prop", _prop);
        v.optional("stats", _stats);
        v("slotUid", slotUid);
    }

    PlayerSlotType type = SLOT_TYPE_EMPTY;
    int slotUid = 0;
    int charElementUID = -1;
    int readyState = -1;
    std::string clientUID;
    std::string gamepadName;

private:
    PlayerSlotData();

    PlayerProperties* _prop = nullptr;  // retained
    PlayerStats* _stats = nullptr;      // retained
    bool _hasEmptyLook = false;
    std::string _emptyName;
    CharAnimationStyle _emptyStyle = STYLE_UNDEFINED;
};
