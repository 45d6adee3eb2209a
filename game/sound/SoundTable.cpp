#include "game/sound/SoundTable.h"

const SoundTable& getSoundTable() {
    static const SoundTable table = {
        {SOUND_DROP_ITEM, {"sounds/drop_item.wav"}},
        {SOUND_COLLECT_BOOSTER, {"sounds/collect_booster1.wav"}},
        {SOUND_AUDIENCE_GOAL, {"sounds/audience_goal1.wav"}},
        {SOUND_PLAYER_RUNNING, {"sounds/player_running.wav"}},
        {SOUND_IMPACT_FOUL, {"sounds/impact_foul.wav"}},
        {SOUND_TANK_DRIVE_OVER, {"sounds/tank_drive_over.wav"}},
        {SOUND_IMPACT_BULLET, {"sounds/impact_bullet.wav"}},
        {SOUND_COLLECT_GUN, {"sounds/collect_gun.wav"}},
        {SOUND_SHOT_GUN, {"sounds/shot_gun1.wav", "sounds/shot_gun2.wav", "sounds/shot_gun3.wav"}},
        {SOUND_TANK_SHOT, {"sounds/tank_shot1.wav"}},
        {SOUND_UI_MENU_CONFIRM, {"sounds/ui_menu_confirm.wav"}},
        {SOUND_UI_MOVE_MARKER, {"sounds/ui_move_marker.wav"}},
        {SOUND_UI_MENU_ESCAPE, {"sounds/ui_menu_escape.wav"}},
        {SOUND_MUSIC_MAIN_MENU, {"sounds/main_menu.wav"}},
        {SOUND_MUSIC_MATCH, {"sounds/Epicwar_bgmusic_120bpm_1m_3s.wav"}},
        {SOUND_MUSIC_SCORE_SCREEN, {"sounds/score_screen.wav"}},
        {SOUND_KICK_BALL, {"sounds/kick_ball1.wav", "sounds/kick_ball2.wav", "sounds/kick_ball3.wav"}},
        {SOUND_BALL_JUMP, {"sounds/kick_ball1.wav"}},
        {SOUND_TANK_ROLLING, {"sounds/tank_rolling.wav"}},
        {SOUND_BALL_WALL, {"sounds/kick_ball2.wav"}},
        {SOUND_EXPLOSION, {"sounds/explosion1.wav"}},
        {SOUND_NAZI1_DIES,
         {"sounds/nazi1_dies1.wav", "sounds/nazi1_dies2.wav", "sounds/nazi1_dies3.wav", "sounds/nazi1_dies4.wav",
          "sounds/nazi1_dies5.wav", "sounds/nazi1_dies6.wav", "sounds/nazi1_dies7.wav"}},
        {SOUND_NAZI1_REACTION,
         {"sounds/nazi1_reaction1.wav", "sounds/nazi1_reaction2.wav", "sounds/nazi1_reaction3.wav",
          "sounds/nazi1_reaction4.wav", "sounds/nazi1_reaction5.wav", "sounds/nazi1_reaction6.wav",
          "sounds/nazi1_reaction7.wav", "sounds/nazi1_reaction8.wav", "sounds/nazi1_reaction9.wav",
          "sounds/nazi1_reaction10.wav", "sounds/nazi1_reaction11.wav", "sounds/nazi1_reaction12.wav"}},
        {SOUND_NAZI1_PUSH,
         {"sounds/nazi1_push1.wav", "sounds/nazi1_push2.wav", "sounds/nazi1_push3.wav", "sounds/nazi1_push4.wav"}},
        {SOUND_TERRORIST_DIES,
         {"sounds/terrorist_dies1.wav", "sounds/terrorist_dies2.wav", "sounds/terrorist_dies3.wav",
          "sounds/terrorist_dies4.wav"}},
        {SOUND_TERRORIST_REACTION,
         {"sounds/terrorist_reaction1.wav", "sounds/terrorist_reaction2.wav", "sounds/terrorist_reaction3.wav",
          "sounds/terrorist_reaction4.wav", "sounds/terrorist_reaction5.wav", "sounds/terrorist_reaction6.wav"}},
        {SOUND_TERRORIST_PUSH, {"sounds/terrorist_push1.wav", "sounds/terrorist_push2.wav"}},
        {SOUND_RUSSIAN1_DIES,
         {"sounds/russian1_dies1.wav", "sounds/russian1_dies2.wav", "sounds/russian1_dies3.wav",
          "sounds/russian1_dies4.wav", "sounds/russian1_dies5.wav", "sounds/russian1_dies6.wav",
          "sounds/russian1_dies7.wav"}},
        {SOUND_RUSSIAN1_REACTION,
         {"sounds/russian1_reaction1.wav", "sounds/russian1_reaction2.wav", "sounds/russian1_reaction3.wav",
          "sounds/russian1_reaction4.wav", "sounds/russian1_reaction5.wav", "sounds/russian1_reaction6.wav",
          "sounds/russian1_reaction7.wav", "sounds/russian1_reaction8.wav", "sounds/russian1_reaction9.wav",
          "sounds/russian1_reaction10.wav", "sounds/russian1_reaction11.wav", "sounds/russian1_reaction12.wav"}},
        {SOUND_RUSSIAN1_PUSH,
         {"sounds/russian1_push1.wav", "sounds/russian1_push2.wav", "sounds/russian1_push3.wav",
          "sounds/russian1_push4.wav"}},
        {SOUND_REFEREE_DIES, {"sounds/referee_dies1.wav", "sounds/referee_dies2.wav", "sounds/referee_dies3.wav"}},
        {SOUND_WHISTLE, {"sounds/whistle1.wav", "sounds/whistle2.wav"}},
        {SOUND_WHISTLE3, {"sounds/whistle3.wav"}},
        {SOUND_WHISTLE_GAME_ENDS, {"sounds/whistle_gameEnds1.wav"}},
    };
    return table;
}

bool isMusicSound(SoundID id) {
    return id == SOUND_MUSIC_MAIN_MENU || id == SOUND_MUSIC_MATCH || id == SOUND_MUSIC_SCORE_SCREEN;
}

bool isLoopingSound(SoundID id) { return id == SOUND_TANK_ROLLING; }
