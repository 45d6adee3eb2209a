#pragma once
// The host's commands on the match as a whole: the game mode's actions, a player's rewards, the
// match record, the map to one client, the answer to a ping, a sound and a sprite for everyone.
// One family of the host's messages (HostCommands.h). Main thread only.
#include <cstdint>
#include <string>

#include "game/net/CommandData.h"
#include "game/net/MapData.h"
#include "game/net/MatchData.h"
#include "game/net/WireMessage.h"
#include "tern/math/Vec2.h"

class PlaySoundCommand : public WireMessage<PlaySoundCommand> {
public:
    static constexpr const char* kName = "PlaySoundCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("soundID", soundID);
        v.time("applyTime", applyTime);
    }

    int soundID = -1;
    int64_t applyTime = 0;
};

class AddSpriteCommand : public WireMessage<AddSpriteCommand> {
public:
    static constexpr const char* kName = "AddSpriteCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("zSort", zSort);
        v("userData", userData);
        v("spriteNum", spriteNum);
        v.time("applyTime", applyTime);
        v("spritePosX", spritePos.x);
        v("spritePosY", spritePos.y);
    }

    int userData = 0;
    int zSort = 0;
    int spriteNum = -1;
    tern::Vec2 spritePos;
    int64_t applyTime = 0;
};

// "pause" carries no record.
class GameModeCommand : public WireMessage<GameModeCommand, RecordMessage<GameModeData>> {
public:
    static constexpr const char* kName = "GameModeCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.optional("data", *this);
        v.time("applyTime", applyTime);
        v("gameModeAction", gameModeAction);
    }

    std::string gameModeAction;
    int64_t applyTime = 0;
};

class PlayerPropertyUpdateCommand : public WireMessage<PlayerPropertyUpdateCommand> {
public:
    static constexpr const char* kName = "PlayerPropertyUpdateCommand";
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v("operatorElementUID", operatorElementUID);
        v("addVehicleAmmo", addVehicleAmmo);
        v("addKeys", addKeys);
        v("addCoins", addCoins);
        v("addBooster", addBooster);
        v("addNpcKillCounter", addNpcKillCounter);
        v("x", position.x);
        v("y", position.y);
    }

    tern::Vec2 position;
    int operatorElementUID = 0;
    int addVehicleAmmo = 0;
    int addKeys = 0;
    int addCoins = 0;
    int addNpcKillCounter = 0;
    int addBooster = 0;
    int64_t applyTime = 0;
};

// The host's answer to one ping, to its sender alone; not queued.
class PongCommand : public WireMessage<PongCommand> {
public:
    static constexpr const char* kName = "PongCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("sequenceNum", sequenceNum);
    }

    int sequenceNum = 0;
};

// The whole match record; taken at once on receipt.
class MatchCommand : public WireMessage<MatchCommand, RecordMessage<MatchData>> {
public:
    static constexpr const char* kName = "MatchCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.carried("data", *this);
    }
};

// The map answer to one client; taken at once on receipt.
class MapCommand : public WireMessage<MapCommand, RecordMessage<MapData>> {
public:
    static constexpr const char* kName = "MapCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.carried("data", *this);
    }
};
