#pragma once
// The names inside two host commands, each typed once: the element properties an
// ElementPropertyUpdateCommand names, the game-mode actions a GameModeCommand names, and the keys of
// the records they carry. The texts are the wire's: peers send and expect them byte for byte.
//
// A name is made only here (its constructor is private to its list), so the senders, which take a
// name and not a string, and the game-mode record, whose keys are names, do not compile with a
// misspelt one. The executors hold a row per name (PropertyExecutors.cpp, ApplyGameModeUpdateCMD.cpp)
// and find it by the text that came over the wire; a list's kAll holds every name of the list, and an
// executor without a row for each does not compile. tools/checks/check-event-names.sh finds a text of this
// header written as a string elsewhere in game/ or native/.
#include <cstddef>
#include <string_view>

// A name of the list `Names`, which alone makes them.
template <class Names>
class CommandName {
public:
    constexpr const char* text() const { return _text; }
    constexpr operator const char*() const { return _text; }
    friend constexpr bool operator==(CommandName name, std::string_view other) { return other == name._text; }
    friend constexpr bool operator==(CommandName a, CommandName b) { return std::string_view(a._text) == b._text; }

private:
    friend Names;
    constexpr explicit CommandName(const char* text) : _text(text) {}
    const char* _text;
};

// Whether an executor's `rows` (each with its `name`) hold one row for each of `names` and no other.
template <class Row, size_t R, class Names, size_t N>
constexpr bool oneRowForEachName(const Row (&rows)[R], const CommandName<Names> (&names)[N]) {
    for (CommandName<Names> name : names) {
        size_t found = 0;
        for (const Row& row : rows) found += row.name == name ? 1U : 0U;
        if (found != 1) return false;
    }
    return R == N;
}

// The row of that name as it came over the wire, or null.
template <class Row, size_t R>
const Row* findCommandRow(const Row (&rows)[R], std::string_view name) {
    for (const Row& row : rows) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

// What the host changes in one element on every peer (ElementPropertyUpdateCommand::propertyName).
struct ElementProperties {
    using Name = CommandName<ElementProperties>;
    static constexpr Name UNSET_REMOVE_FLAG{"PROPERTY_UNSET_REMOVE_FLAG"};
    static constexpr Name WHISTLE1{"PROPERTY_WHISTLE1"};
    static constexpr Name WHISTLE_END{"PROPERTY_WHISTLE_END"};
    static constexpr Name WHISTLE2{"PROPERTY_WHISTLE2"};
    static constexpr Name REGAIN_HP{"PROPERTY_REGAIN_HP"};
    static constexpr Name BLINK{"PROPERTY_BLINK"};
    static constexpr Name VEHICLE_AMMO{"PROPERTY_VEHICLE_AMMO"};
    static constexpr Name RESET_MOVEMENT{"PROPERTY_RESET_MOVEMENT"};
    static constexpr Name BASE_SPEED{"PROPERTY_BASE_SPEED"};
    // Known to every peer, sent by none; it changes nothing.
    static constexpr Name EXPLODE{"PROPERTY_EXPLODE"};
    static constexpr Name kAll[] = {UNSET_REMOVE_FLAG, WHISTLE1,       WHISTLE_END, WHISTLE2, REGAIN_HP, BLINK,
                                    VEHICLE_AMMO,      RESET_MOVEMENT, BASE_SPEED,  EXPLODE};
};
using ElementProperty = ElementProperties::Name;

// The keys of the element records those properties carry: a blink's on (1) or off, and a computer
// player's three speeds in fixed point (which a character's own record carries under the same keys).
struct PropertyKeys {
    using Name = CommandName<PropertyKeys>;
    static constexpr Name BLINK{"blink"};
    static constexpr Name BASE_SPEED_SLOW{"baseSpeedSlow"};
    static constexpr Name BASE_SPEED_NORMAL{"baseSpeedNormal"};
    static constexpr Name BASE_SPEED_FAST{"baseSpeedFast"};
    static constexpr Name kAll[] = {BLINK, BASE_SPEED_SLOW, BASE_SPEED_NORMAL, BASE_SPEED_FAST};
};
using PropertyKey = PropertyKeys::Name;

// The steps of a match's flow the host announces (GameModeCommand::gameModeAction).
struct GameModeActions {
    using Name = CommandName<GameModeActions>;
    static constexpr Name COUNTDOWN{"countdown"};
    static constexpr Name GOAL_SCORED{"goalScored"};
    static constexpr Name CELEBRATE{"celebrate"};
    static constexpr Name TIMEOUT{"timeout"};
    static constexpr Name EXPLODE{"explode"};
    // Sent on pause and on resume alike, without a record.
    static constexpr Name PAUSE{"pause"};
    static constexpr Name RESTART{"restart"};
    // Known to every peer, sent by none.
    static constexpr Name CAM_FOLLOW_BALL{"camFollowBall"};
    static constexpr Name CAM_FOLLOW_DEFAULT{"camFollowDefault"};
    // The campaign's speech panels.
    static constexpr Name SPEECH_START{"speechStart"};
    static constexpr Name SPEECH_NEXT{"speechNext"};
    static constexpr Name kAll[] = {COUNTDOWN, GOAL_SCORED,     CELEBRATE,          TIMEOUT,      EXPLODE,    PAUSE,
                                    RESTART,   CAM_FOLLOW_BALL, CAM_FOLLOW_DEFAULT, SPEECH_START, SPEECH_NEXT};
};
using GameModeAction = GameModeActions::Name;

// The keys of the game-mode record (GameModeData): the scoring team (0 or 1) and its score after the
// goal, and the speaking soldier with the campaign's level.
struct GameModeKeys {
    using Name = CommandName<GameModeKeys>;
    static constexpr Name TEAM_INDEX_SCORED{"teamIndexScored"};
    static constexpr Name SCORE_VALUE{"scoreValue"};
    static constexpr Name ELEMENT_UID{"elementUID"};
    static constexpr Name CURRENT_LEVEL{"currentLevel"};
    static constexpr Name kAll[] = {TEAM_INDEX_SCORED, SCORE_VALUE, ELEMENT_UID, CURRENT_LEVEL};
};
using GameModeKey = GameModeKeys::Name;
