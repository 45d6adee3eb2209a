#pragma once
// Every sound of the game, one row each: identifier, kind, files and mixing gain. The game plays
// from these rows and the resource generator makes the files from them, so the two cannot drift.
// The number is what binds: peers send bare identifiers, so host and clients hold the same rows.
// 0, 1 and 7 have no row. Header-only and free of the game's other code, for the generator.
#include <algorithm>
#include <cstdint>
#include <string>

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

// A one-shot plays one of its files, drawn at random, once; a loop repeats its first file until
// stopped; music plays its first file as the looping background track.
enum class SoundKind { OneShot, Loop, Music };

struct SoundRow {
    SoundID id;
    SoundKind kind;
    // The files are "sounds/<stem><n>.wav" for n = first .. first + count - 1, or "sounds/<stem>.wav"
    // alone when first is 0.
    const char* stem;
    int first;
    int count;
    // An effect's source gain (at most 1) under the effects volume; for music, the factor on the
    // music volume. The generator levels the files by their loudness as heard, so the gains are the
    // mix: docs/sounds.md gives the levels it makes and the tests hold.
    float gain;

    std::string file(int variant) const {
        return "sounds/" + std::string(stem) + (first == 0 ? "" : std::to_string(first + variant)) + ".wav";
    }
};

// The model's two volumes: the effects' master gain, under each effect's own gain, and the music
// channel's, times each track's gain.
inline constexpr float kSoundEffectsVolume = 1.0f;
inline constexpr float kSoundMusicVolume = 0.2f;

// What a row's files play at in the mix: an effect at its gain under the effects volume, a track at
// the music channel's volume (at most 1).
inline float mixGain(const SoundRow& row) {
    return row.kind == SoundKind::Music ? std::min(1.0f, kSoundMusicVolume * row.gain) : kSoundEffectsVolume * row.gain;
}

// Ascending by identifier.
inline constexpr SoundRow kSoundRows[] = {
    {SOUND_DROP_ITEM, SoundKind::OneShot, "drop_item", 0, 1, 0.432f},
    {SOUND_COLLECT_BOOSTER, SoundKind::OneShot, "collect_booster", 1, 1, 0.27f},
    {SOUND_AUDIENCE_GOAL, SoundKind::OneShot, "audience_goal", 1, 1, 0.9f},
    {SOUND_PLAYER_RUNNING, SoundKind::OneShot, "player_running", 0, 1, 0.33f},
    {SOUND_IMPACT_FOUL, SoundKind::OneShot, "impact_foul", 0, 1, 0.378f},
    {SOUND_TANK_DRIVE_OVER, SoundKind::OneShot, "tank_drive_over", 0, 1, 0.378f},
    {SOUND_IMPACT_BULLET, SoundKind::OneShot, "impact_bullet", 0, 1, 0.6f},
    {SOUND_COLLECT_GUN, SoundKind::OneShot, "collect_gun", 0, 1, 0.6f},
    {SOUND_SHOT_GUN, SoundKind::OneShot, "shot_gun", 1, 3, 0.6f},
    {SOUND_TANK_SHOT, SoundKind::OneShot, "tank_shot", 1, 1, 0.6f},
    {SOUND_UI_MENU_CONFIRM, SoundKind::OneShot, "ui_menu_confirm", 0, 1, 0.72f},
    {SOUND_UI_MOVE_MARKER, SoundKind::OneShot, "ui_move_marker", 0, 1, 0.72f},
    {SOUND_UI_MENU_ESCAPE, SoundKind::OneShot, "ui_menu_escape", 0, 1, 0.72f},
    {SOUND_MUSIC_MAIN_MENU, SoundKind::Music, "main_menu", 0, 1, 2.08f},
    {SOUND_MUSIC_MATCH, SoundKind::Music, "Epicwar_bgmusic_120bpm_1m_3s", 0, 1, 0.6f},
    {SOUND_MUSIC_SCORE_SCREEN, SoundKind::Music, "score_screen", 0, 1, 1.41f},
    {SOUND_KICK_BALL, SoundKind::OneShot, "kick_ball", 1, 3, 0.5f},
    {SOUND_BALL_JUMP, SoundKind::OneShot, "kick_ball", 1, 1, 0.5f},
    {SOUND_TANK_ROLLING, SoundKind::Loop, "tank_rolling", 0, 1, 0.3f},
    {SOUND_BALL_WALL, SoundKind::OneShot, "kick_ball", 2, 1, 0.5f},
    {SOUND_EXPLOSION, SoundKind::OneShot, "explosion", 1, 1, 0.534f},
    {SOUND_NAZI1_DIES, SoundKind::OneShot, "nazi1_dies", 1, 7, 0.3f},
    {SOUND_NAZI1_REACTION, SoundKind::OneShot, "nazi1_reaction", 1, 12, 0.27f},
    {SOUND_NAZI1_PUSH, SoundKind::OneShot, "nazi1_push", 1, 4, 0.27f},
    {SOUND_TERRORIST_DIES, SoundKind::OneShot, "terrorist_dies", 1, 4, 0.3f},
    {SOUND_TERRORIST_REACTION, SoundKind::OneShot, "terrorist_reaction", 1, 6, 0.27f},
    {SOUND_TERRORIST_PUSH, SoundKind::OneShot, "terrorist_push", 1, 2, 0.27f},
    {SOUND_RUSSIAN1_DIES, SoundKind::OneShot, "russian1_dies", 1, 7, 0.3f},
    {SOUND_RUSSIAN1_REACTION, SoundKind::OneShot, "russian1_reaction", 1, 12, 0.27f},
    {SOUND_RUSSIAN1_PUSH, SoundKind::OneShot, "russian1_push", 1, 4, 0.27f},
    {SOUND_REFEREE_DIES, SoundKind::OneShot, "referee_dies", 1, 3, 0.3f},
    {SOUND_WHISTLE, SoundKind::OneShot, "whistle", 1, 2, 0.3f},
    {SOUND_WHISTLE3, SoundKind::OneShot, "whistle", 3, 1, 0.3f},
    {SOUND_WHISTLE_GAME_ENDS, SoundKind::OneShot, "whistle_gameEnds", 1, 1, 0.47f},
};
