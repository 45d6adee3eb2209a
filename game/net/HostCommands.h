#pragma once
// The 25 kinds of message from the host to its clients. Each is a class named exactly as the
// message's "name": create() gives one with the defaults below, toString() writes the compact text
// with the members in their fixed order, and fromDocument() reads a parsed object back (null, with
// one log line, when a required member is missing or of another kind); both follow the one list of
// members in fields() (WireFields.h). Every kind that is queued by apply time carries `applyTime`,
// ms on the server clock. Main thread only.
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

class PlaySoundCommand : public tern::Ref {
public:
    static constexpr const char* kName = "PlaySoundCommand";
    static PlaySoundCommand* create();
    std::string toString() const;
    static PlaySoundCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("soundID", soundID);
        v.time("applyTime", applyTime);
    }

    int soundID = -1;
    int64_t applyTime = 0;
};

class AddSpriteCommand : public tern::Ref {
public:
    static constexpr const char* kName = "AddSpriteCommand";
    static AddSpriteCommand* create();
    std::string toString() const;
    static AddSpriteCommand* fromDocument(const rapidjson::Value& value);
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

class ElementPositionCorrectionCommand : public tern::Ref {
public:
    static constexpr const char* kName = "ElementPositionCorrectionCommand";
    static ElementPositionCorrectionCommand* create();
    std::string toString() const;
    static ElementPositionCorrectionCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v.everyList("dataList", dataList);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
    tern::Vector<ElementData*> dataList;
};

class ElementPropertyUpdateCommand : public RecordMessage<ElementData> {
public:
    static constexpr const char* kName = "ElementPropertyUpdateCommand";
    static ElementPropertyUpdateCommand* create();
    std::string toString() const;
    static ElementPropertyUpdateCommand* fromDocument(const rapidjson::Value& value);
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

class ElementBodyUpdateCommand : public tern::Ref {
public:
    static constexpr const char* kName = "ElementBodyUpdateCommand";
    // (123456, 123456): a position, velocity or impulse that is not given.
    static const tern::Vec2& UNDEFINED_VALUE();
    // 999: an angle that is not given.
    static constexpr int kUndefinedAngle = 999;

    static ElementBodyUpdateCommand* create();
    std::string toString() const;
    static ElementBodyUpdateCommand* fromDocument(const rapidjson::Value& value);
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
class ItemApplyCommand : public RecordMessage<ElementData> {
public:
    static constexpr const char* kName = "ItemApplyCommand";
    static ItemApplyCommand* create();
    std::string toString() const;
    static ItemApplyCommand* fromDocument(const rapidjson::Value& value);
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
class GameModeCommand : public RecordMessage<GameModeData> {
public:
    static constexpr const char* kName = "GameModeCommand";
    static GameModeCommand* create();
    std::string toString() const;
    static GameModeCommand* fromDocument(const rapidjson::Value& value);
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

class PlayerPropertyUpdateCommand : public tern::Ref {
public:
    static constexpr const char* kName = "PlayerPropertyUpdateCommand";
    static PlayerPropertyUpdateCommand* create();
    std::string toString() const;
    static PlayerPropertyUpdateCommand* fromDocument(const rapidjson::Value& value);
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
class TeleportCommand : public tern::Ref {
public:
    static constexpr const char* kName = "TeleportCommand";
    static TeleportCommand* create();
    std::string toString() const;
    static TeleportCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v.time("applyTime", applyTime);
        v("elementsInNextLevel", elementsInNextLevel);
    }

    int64_t applyTime = 0;
    tern::Vector<ElementData*> elementsInNextLevel;
};

class PickupCommand : public tern::Ref {
public:
    static constexpr const char* kName = "PickupCommand";
    static PickupCommand* create();
    std::string toString() const;
    static PickupCommand* fromDocument(const rapidjson::Value& value);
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

class NewElementCommand : public RecordMessage<ElementData> {
public:
    static constexpr const char* kName = "NewElementCommand";
    static NewElementCommand* create();
    std::string toString() const;
    static NewElementCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v.record("data", *this);
    }

    int64_t applyTime = 0;
};

class MoveCommand : public RecordMessage<MoveCommandData> {
public:
    static constexpr const char* kName = "MoveCommand";
    static MoveCommand* create();
    std::string toString() const;
    static MoveCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("moveData", *this);
        v.time("applyTime", applyTime);
    }

    int64_t applyTime = 0;
};

class HitCommand : public tern::Ref {
public:
    static constexpr const char* kName = "HitCommand";
    static HitCommand* create();
    std::string toString() const;
    static HitCommand* fromDocument(const rapidjson::Value& value);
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

class ElementRemoveCommand : public tern::Ref {
public:
    static constexpr const char* kName = "ElementRemoveCommand";
    static ElementRemoveCommand* create();
    std::string toString() const;
    static ElementRemoveCommand* fromDocument(const rapidjson::Value& value);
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

protected:
    std::string write(const char* name) const;
};

class EnterVehicleCommand : public VehicleCommand {
public:
    static constexpr const char* kName = "EnterVehicleCommand";
    static EnterVehicleCommand* create();
    std::string toString() const { return write(kName); }
    static EnterVehicleCommand* fromDocument(const rapidjson::Value& value);
};

class ExitVehicleCommand : public VehicleCommand {
public:
    static constexpr const char* kName = "ExitVehicleCommand";
    static ExitVehicleCommand* create();
    std::string toString() const { return write(kName); }
    static ExitVehicleCommand* fromDocument(const rapidjson::Value& value);
};

class FireStartCommand : public RecordMessage<FireStartData> {
public:
    static constexpr const char* kName = "FireStartCommand";
    static FireStartCommand* create();
    std::string toString() const;
    static FireStartCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v.record("data", *this);
    }

    int64_t applyTime = 0;
};

class UpdateWeaponCommand : public RecordMessage<UpdateWeaponData> {
public:
    static constexpr const char* kName = "UpdateWeaponCommand";
    static UpdateWeaponCommand* create();
    std::string toString() const;
    static UpdateWeaponCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.time("applyTime", applyTime);
        v.name();
        v.record("data", *this);
    }

    int64_t applyTime = 0;
};

class UpdateWeaponDirectionCommand : public tern::Ref {
public:
    static constexpr const char* kName = "UpdateWeaponDirectionCommand";
    static UpdateWeaponDirectionCommand* create();
    std::string toString() const;
    static UpdateWeaponDirectionCommand* fromDocument(const rapidjson::Value& value);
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
class NpcUpdateCommand : public tern::Ref {
public:
    static constexpr const char* kName = "NpcUpdateCommand";
    static NpcUpdateCommand* create();
    std::string toString() const;
    static NpcUpdateCommand* fromDocument(const rapidjson::Value& value);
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

class BoostSpeedCommand : public tern::Ref {
public:
    static constexpr const char* kName = "BoostSpeedCommand";
    static BoostSpeedCommand* create();
    std::string toString() const;
    static BoostSpeedCommand* fromDocument(const rapidjson::Value& value);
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

class FallCommand : public tern::Ref {
public:
    static constexpr const char* kName = "FallCommand";
    static FallCommand* create();
    std::string toString() const;
    static FallCommand* fromDocument(const rapidjson::Value& value);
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
class PongCommand : public tern::Ref {
public:
    static constexpr const char* kName = "PongCommand";
    static PongCommand* create();
    std::string toString() const;
    static PongCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("sequenceNum", sequenceNum);
    }

    int sequenceNum = 0;
};

// The whole match record; taken at once on receipt.
class MatchCommand : public RecordMessage<MatchData> {
public:
    static constexpr const char* kName = "MatchCommand";
    static MatchCommand* create();
    std::string toString() const;
    static MatchCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("data", *this);
    }
};

// The map answer to one client; taken at once on receipt.
class MapCommand : public RecordMessage<MapData> {
public:
    static constexpr const char* kName = "MapCommand";
    static MapCommand* create();
    std::string toString() const;
    static MapCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("data", *this);
    }
};
