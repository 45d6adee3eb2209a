#pragma once
// The messages from the host to its clients. Each is a class named exactly as the message's "name":
// create() gives one with the defaults below, toString() writes the compact text with the members in
// their fixed order, and fromDocument() reads a parsed object back (WireMessage.h), both from its one
// list of members in fields(). Every kind that is queued by apply time carries `applyTime`, ms on
// the server clock; HostCommandRegistry lists the kinds, one row each. Main thread only.
#include <cstdint>
#include <string>

#include "game/net/CommandData.h"
#include "game/net/ElementData.h"
#include "game/net/MapData.h"
#include "game/net/MatchData.h"
#include "game/net/WireMessage.h"
#include "rapidjson/fwd.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

// A command that carries one record as "data" after its apply time and its name (a new element, a
// fire start or stop, a weapon update).
template <class Record>
class TimedRecordCommand : public RecordMessage<Record> {
public:
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v.record("data", *this);
    }

    int64_t applyTime = 0;
};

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

class ElementPositionCorrectionCommand : public WireMessage<ElementPositionCorrectionCommand> {
public:
    static constexpr const char* kName = "ElementPositionCorrectionCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.everyList("dataList", dataList);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    tern::Vector<ElementData*> dataList;
};

class ElementPropertyUpdateCommand : public WireMessage<ElementPropertyUpdateCommand, RecordMessage<ElementData>> {
public:
    static constexpr const char* kName = "ElementPropertyUpdateCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("elementUID", elementUID);
        v("propertyName", propertyName);
        v.record("data", *this);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    int elementUID = -1;
    std::string propertyName;
};

class ElementBodyUpdateCommand : public WireMessage<ElementBodyUpdateCommand> {
public:
    static constexpr const char* kName = "ElementBodyUpdateCommand";
    // (123456, 123456): a position, velocity or impulse that is not given.
    static const tern::Vec2& UNDEFINED_VALUE();
    // 999: an angle that is not given.
    static constexpr int kUndefinedAngle = 999;

    template <class V>
    void fields(V& v) {
        v.name();
        v("angleDeg", angleDeg);
        v("elementUID", elementUID);
        v("velocityX", velocity.x);
        v("velocityY", velocity.y);
        v("posX", position.x);
        v("posY", position.y);
        v("linearImpulseX", linearImpulse.x);
        v("linearImpulseY", linearImpulse.y);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    tern::Vec2 velocity = UNDEFINED_VALUE();
    tern::Vec2 linearImpulse = UNDEFINED_VALUE();
    tern::Vec2 position = UNDEFINED_VALUE();
    int angleDeg = kUndefinedAngle;
    int elementUID = -1;
};

// Nothing in the game sends it.
class ItemApplyCommand : public WireMessage<ItemApplyCommand, RecordMessage<ElementData>> {
public:
    static constexpr const char* kName = "ItemApplyCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("itemType", itemType);
        v("operatorElementUID", operatorElementUID);
        v.optional("data", *this);
    }

    int operatorElementUID = -1;
    int itemType = -1;
    int64_t applyTime = 0;  // the wire form carries none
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

// Nothing in the game sends it.
class TeleportCommand : public WireMessage<TeleportCommand> {
public:
    static constexpr const char* kName = "TeleportCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.time("applyTime", applyTime);
        v("elementsInNextLevel", elementsInNextLevel);
    }

    int64_t applyTime = 0;
    tern::Vector<ElementData*> elementsInNextLevel;
};

class PickupCommand : public WireMessage<PickupCommand> {
public:
    static constexpr const char* kName = "PickupCommand";
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v("doPickup", doPickup);
        v("operatorElementUID", operatorElementUID);
        v("x", position.x);
        v("y", position.y);
        v("pickupElementUID", pickupElementUID);
    }

    int64_t applyTime = 0;
    int operatorElementUID = 0;
    int pickupElementUID = 0;
    int doPickup = 0;  // 1 pick up, -1 put down
    tern::Vec2 position;
};

class NewElementCommand : public WireMessage<NewElementCommand, TimedRecordCommand<ElementData>> {
public:
    static constexpr const char* kName = "NewElementCommand";
};

class MoveCommand : public WireMessage<MoveCommand, RecordMessage<MoveCommandData>> {
public:
    static constexpr const char* kName = "MoveCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("moveData", *this);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
};

class HitCommand : public WireMessage<HitCommand> {
public:
    static constexpr const char* kName = "HitCommand";
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v("hpLeft", hpLeft);
        v("hitType", hitType);
        v("explosionSize", explosionSize);
        v("operatorPosX", operatorPos.x);
        v("operatorPosY", operatorPos.y);
        v("elementWasHitPosX", elementWasHitPos.x);
        v("elementWasHitPosY", elementWasHitPos.y);
        v("elementUID", elementUID);
    }

    int elementUID = 0;
    int hpLeft = 0;
    int explosionSize = 0;
    tern::Vec2 elementWasHitPos;
    tern::Vec2 operatorPos;
    int hitType = 0;
    int64_t applyTime = 0;
};

class ElementRemoveCommand : public WireMessage<ElementRemoveCommand> {
public:
    static constexpr const char* kName = "ElementRemoveCommand";
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v("elementUID", elementUID);
    }

    int64_t applyTime = 0;
    int elementUID = 0;
};

// Enter and exit share their members and wire form apart from the name.
class VehicleCommand : public tern::Ref {
public:
    template <class V>
    void fields(V& v) {
        v.name();
        v("charUID", charUID);
        v("vehicleUID", vehicleUID);
        v("lastAngle", lastAngle);
        v("lastSpeed", lastSpeed);
        v.time("applyTime", applyTime);
    }

    int charUID = 0;
    int vehicleUID = 0;
    float lastAngle = 0.0f;
    float lastSpeed = 0.0f;
    int64_t applyTime = 0;
};

class EnterVehicleCommand : public WireMessage<EnterVehicleCommand, VehicleCommand> {
public:
    static constexpr const char* kName = "EnterVehicleCommand";
};

class ExitVehicleCommand : public WireMessage<ExitVehicleCommand, VehicleCommand> {
public:
    static constexpr const char* kName = "ExitVehicleCommand";
};

class FireStartCommand : public WireMessage<FireStartCommand, TimedRecordCommand<FireStartData>> {
public:
    static constexpr const char* kName = "FireStartCommand";
};

class UpdateWeaponCommand : public WireMessage<UpdateWeaponCommand, TimedRecordCommand<UpdateWeaponData>> {
public:
    static constexpr const char* kName = "UpdateWeaponCommand";
};

class UpdateWeaponDirectionCommand : public WireMessage<UpdateWeaponDirectionCommand> {
public:
    static constexpr const char* kName = "UpdateWeaponDirectionCommand";
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v("angle", angle);
        v("elementUID", elementUID);
    }

    int64_t applyTime = 0;
    int elementUID = 0;
    float angle = 0.0f;
};

// A computer player's steering changes of one frame; the defaults mean "unchanged".
class NpcUpdateCommand : public WireMessage<NpcUpdateCommand> {
public:
    static constexpr const char* kName = "NpcUpdateCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v.time("applyTime", applyTime);
        v("boost", boost);
        v("npcElementUID", npcElementUID);
        v("speed", speed);
        v("x", position.x);
        v("y", position.y);
        v("rotateAndAimAtElementUID", rotateAndAimAtElementUID);
        v("rotateSlowlyToAngle", rotateSlowlyToAngle);
        v("rotateSlowlyToX", rotateSlowlyTo.x);
        v("rotateSlowlyToY", rotateSlowlyTo.y);
        v("fireState", fireState);
    }

    int64_t applyTime = 0;
    int npcElementUID = 0;
    float speed = -1.0f;
    int rotateAndAimAtElementUID = 0;
    tern::Vec2 rotateSlowlyTo;
    float rotateSlowlyToAngle = 0.0f;
    int fireState = -1;  // 1 fire, another value stop
    tern::Vec2 position;
    int boost = -1;  // 1 fast, another value normal
};

class BoostSpeedCommand : public WireMessage<BoostSpeedCommand> {
public:
    static constexpr const char* kName = "BoostSpeedCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("elementUID", elementUID);
        v.flag("start", start);
        v("angle", angle);
        v("posX", pos.x);
        v("posY", pos.y);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    tern::Vec2 pos;
    float angle = 0.0f;
    int elementUID = -1;
    bool start = true;
};

class FallCommand : public WireMessage<FallCommand> {
public:
    static constexpr const char* kName = "FallCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("elementUIDFall", elementUIDFall);
        v("elementUIDDodge", elementUIDDodge);
        v("fallPosX", fallPos.x);
        v("fallPosY", fallPos.y);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    int elementUIDFall = -1;
    int elementUIDDodge = -1;
    tern::Vec2 fallPos;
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
