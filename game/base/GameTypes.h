#pragma once
// The numbers that travel in element records, weapon updates and player properties. They are
// fixed: peers exchange them, so a value never changes meaning.
#include <cstdint>

// The kind of a world element; 0 and ELEMENT_TYPE_END and above name no kind.
enum GameElementType : int32_t {
    ELEMENT_WALL = 1,
    ELEMENT_INVISIBLE = 2,
    ELEMENT_BULLET = 3,
    ELEMENT_EXPLOSIVE_BULLET = 4,
    ELEMENT_AREAWIDE_EXPLOSION_BULLET = 5,
    ELEMENT_MINE = 6,
    ELEMENT_LASER_HOLE = 7,
    ELEMENT_DYNAMITE = 8,
    ELEMENT_PLAYER_TANK = 9,
    ELEMENT_NPC_TANK = 10,
    ELEMENT_BOSS_NPC = 11,
    ELEMENT_PLAYER_CHAR = 12,
    ELEMENT_NPC_SOLDIER = 13,
    ELEMENT_SENSOR_NPC_SPAWN = 14,
    ELEMENT_SENSOR_SPAWN_TEAM0 = 15,
    ELEMENT_SENSOR_SPAWN_TEAM1 = 16,
    ELEMENT_SENSOR_BALL_SPAWN = 17,
    ELEMENT_SENSOR_EXPLODABLE_DROP = 18,
    ELEMENT_SENSOR_TANK_SPAWN = 19,
    ELEMENT_SENSOR_GOAL_TEAM0 = 20,
    ELEMENT_SENSOR_GOAL_TEAM1 = 21,
    ELEMENT_SENSOR_DOORMAT_TEAM0 = 22,
    ELEMENT_SENSOR_DOORMAT_TEAM1 = 23,
    ELEMENT_DECORATION = 24,
    ELEMENT_EXPLOSION = 25,
    ELEMENT_COLLECTABLE = 26,
    ELEMENT_TELEPORT = 27,
    ELEMENT_EXPLODABLE = 28,
    ELEMENT_CHECKPOINT = 29,
    ELEMENT_DEBRIS = 30,
    ELEMENT_DOOR = 31,
    ELEMENT_AMMO_BOX = 32,
    ELEMENT_STATIONARY_GUN = 33,
    ELEMENT_MOBILE_GUN = 34,
    ELEMENT_SOCCER_BALL = 35,
    // One past the last kind (36), no kind itself: it stays last, so a kind added above moves it and
    // the tables with a row per kind no longer compile without the new row.
    ELEMENT_TYPE_END,
};
// No kind: what fills the unused places of a query for elements of up to five kinds.
inline constexpr GameElementType kNoElementType = GameElementType(0);

// The weapon a moveable element carries; 11, 14, 15 and unlisted numbers build no weapon.
enum WeaponType : int32_t {
    WEAPON_NONE = 1,
    WEAPON_MINE_LAYER = 2,
    WEAPON_SIMPLE_1 = 3,
    WEAPON_SIMPLE_2 = 4,
    WEAPON_SIMPLE_3 = 5,
    WEAPON_RIFLE = 6,
    WEAPON_ASSAULT_RIFFLE = 7,
    WEAPON_TANK_1 = 8,
    WEAPON_TANK_2 = 9,
    WEAPON_TANK_3 = 10,
    WEAPON_AREAWIDE_EXPL = 12,
    WEAPON_GRENADE_LAUNCHER = 13,
    WEAPON_LASER = 16,
    WEAPON_DYNAMITE_LAYER = 17,
};

// A character's look, which is also its side's identity; 1, 2 and 6 are the team looks.
enum CharAnimationStyle : int32_t {
    STYLE_UNDEFINED = 0,
    STYLE_REICH = 1,
    STYLE_ALAKBA = 2,
    STYLE_REICH_B = 3,
    STYLE_BLANK = 4,
    STYLE_REFEREE = 5,
    STYLE_RAVTOK = 6,
};

// The looks a team, and so a player, may wear.
constexpr bool isTeamStyle(int style) { return style == STYLE_REICH || style == STYLE_ALAKBA || style == STYLE_RAVTOK; }
