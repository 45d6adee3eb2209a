#pragma once
// The sound identifiers and, for each, its files under "sounds/" in the order they are held. The
// number is what binds: peers send bare identifiers, so host and clients hold the same table.
// 0, 1 and 7 have no row. 21 loops, 16 to 18 are music, every other row is a one-shot whose file
// is drawn among the row's variants.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum SoundID : int32_t {
    SOUND_DROP_ITEM = 2,
    SOUND_COLLECT_BOOSTER = 3,
    SOUND_AUDIENCE_GOAL = 4,
    SOUND_PLAYER_RUNNING = 5,
    SOUND_IMPACT_FOUL = 6,
    SOUND_TANK_DRIVE_OVER = 8,
    SOUND_IMPACT_BULLET = 9,
    SOUND_COLLECT_GUN = 10,
    SOUND_SHOT_GUN = 11,
    SOUND_TANK_SHOT = 12,
    SOUND_UI_MENU_CONFIRM = 13,
    SOUND_UI_MOVE_MARKER = 14,
    SOUND_UI_MENU_ESCAPE = 15,
    SOUND_MUSIC_MAIN_MENU = 16,
    SOUND_MUSIC_MATCH = 17,
    SOUND_MUSIC_SCORE_SCREEN = 18,
    SOUND_KICK_BALL = 19,
    SOUND_BALL_JUMP = 20,
    SOUND_TANK_ROLLING = 21,
    SOUND_BALL_WALL = 22,
    SOUND_EXPLOSION = 23,
    SOUND_NAZI1_DIES = 24,
    SOUND_NAZI1_REACTION = 25,
    SOUND_NAZI1_PUSH = 26,
    SOUND_TERRORIST_DIES = 27,
    SOUND_TERRORIST_REACTION = 28,
    SOUND_TERRORIST_PUSH = 29,
    SOUND_RUSSIAN1_DIES = 30,
    SOUND_RUSSIAN1_REACTION = 31,
    SOUND_RUSSIAN1_PUSH = 32,
    SOUND_REFEREE_DIES = 33,
    SOUND_WHISTLE = 34,
    SOUND_WHISTLE3 = 35,
    SOUND_WHISTLE_GAME_ENDS = 36,
};

using SoundTable = std::map<SoundID, std::vector<std::string>>;

// Every row, music included, ascending by identifier.
const SoundTable& getSoundTable();
// Music rows: the first file is the looping background track.
bool isMusicSound(SoundID id);
// The one looping effect.
bool isLoopingSound(SoundID id);
