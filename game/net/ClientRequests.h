#pragma once
// The 14 kinds of request from a client to the host, one message each, with no apply time. Each is
// a class named exactly as its "name", with create(), the writer toString() and the reader
// fromDocument() (null, with one log line, when a required member is missing or of another kind),
// both following the one list of members in fields() (WireFields.h).
// The host reads every request together with the client UID of the connection it came from; the
// UIDs and slots a request names are claims the host checks. Main thread only.
#include <string>

#include "game/net/CommandData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/WireMessage.h"
#include "rapidjson/fwd.h"
#include "tern/base/Ref.h"

class PlayerReadyCommand : public tern::Ref {
public:
    static constexpr const char* kName = "PlayerReadyCommand";
    static PlayerReadyCommand* create();
    std::string toString() const;
    static PlayerReadyCommand* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("gamepadName", gamepadName);
    }

    std::string gamepadName;
};

class PingCommandRequest : public tern::Ref {
public:
    static constexpr const char* kName = "PingCommandRequest";
    static PingCommandRequest* create();
    std::string toString() const;
    static PingCommandRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("sequenceNum", sequenceNum);
    }

    int sequenceNum = 0;
};

class UpdateWeaponDirectionRequest : public tern::Ref {
public:
    static constexpr const char* kName = "UpdateWeaponDirectionRequest";
    static UpdateWeaponDirectionRequest* create();
    std::string toString() const;
    static UpdateWeaponDirectionRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("angle", angle);
        v.name();
        v("elementUID", elementUID);
    }

    int elementUID = 0;
    float angle = 0.0f;
};

// The host finds the driver through the vehicle; "charUID" does not steer it.
class ExitVehicleCommandRequest : public tern::Ref {
public:
    static constexpr const char* kName = "ExitVehicleCommandRequest";
    static ExitVehicleCommandRequest* create();
    std::string toString() const;
    static ExitVehicleCommandRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("vehicleUID", vehicleUID);
        v("lastAngle", lastAngle);
        v("lastSpeed", lastSpeed);
        v("charUID", charUID);
    }

    int charUID = 0;
    int vehicleUID = 0;
    float lastAngle = 0.0f;
    float lastSpeed = 0.0f;
};

class MoveCommandRequest : public RecordMessage<MoveCommandData> {
public:
    static constexpr const char* kName = "MoveCommandRequest";
    static MoveCommandRequest* create();
    std::string toString() const;
    static MoveCommandRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("moveData", *this);
    }
};

class FireStartCommandRequest : public RecordMessage<FireStartData> {
public:
    static constexpr const char* kName = "FireStartCommandRequest";
    static FireStartCommandRequest* create();
    std::string toString() const;
    static FireStartCommandRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("data", *this);
    }
};

// A client sends the name alone; the host stamps the sender's client UID into its own copy.
class MapCommandRequest : public tern::Ref {
public:
    static constexpr const char* kName = "MapCommandRequest";
    static MapCommandRequest* create();
    // "clientUID" only when it is not empty.
    std::string toString() const;

    std::string clientUID;
};

class UpdateWeaponCommandRequest : public RecordMessage<UpdateWeaponData> {
public:
    static constexpr const char* kName = "UpdateWeaponCommandRequest";
    static UpdateWeaponCommandRequest* create();
    std::string toString() const;
    static UpdateWeaponCommandRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("data", *this);
    }
};

class PickupCommandRequest : public tern::Ref {
public:
    static constexpr const char* kName = "PickupCommandRequest";
    static PickupCommandRequest* create();
    std::string toString() const;
    static PickupCommandRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("doPickup", doPickup);
        v("operatorElementUID", operatorElementUID);
        v("pickupElementUID", pickupElementUID);
    }

    int operatorElementUID = 0;
    int pickupElementUID = 0;
    int doPickup = 0;  // 1 pick up, -1 put down
};

class ItemApplyCommandRequest : public tern::Ref {
public:
    static constexpr const char* kName = "ItemApplyCommandRequest";
    static ItemApplyCommandRequest* create();
    std::string toString() const;
    static ItemApplyCommandRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("itemType", itemType);
        v("operatorElementUID", operatorElementUID);
    }

    int itemType = -1;
    int operatorElementUID = -1;
};

class BoostSpeedCommandRequest : public tern::Ref {
public:
    static constexpr const char* kName = "BoostSpeedCommandRequest";
    static BoostSpeedCommandRequest* create();
    std::string toString() const;
    static BoostSpeedCommandRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("elementUID", elementUID);
        v.flag("start", start);
        v("angle", angle);
    }

    bool start = true;
    float angle = -1.0f;
    int elementUID = -1;
};

// A changed slot (a player's name and look); nothing in the game sends it yet.
class MatchUpdateRequest : public tern::Ref {
public:
    static constexpr const char* kName = "MatchUpdateRequest";
    static MatchUpdateRequest* create();
    ~MatchUpdateRequest() override;
    std::string toString() const;
    static MatchUpdateRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("teamIndex", teamIndex);
        v.record("slotData", _slotData);
    }

    // Retains the new slot before releasing the old one.
    virtual PlayerSlotData* getSlotData() const { return _slotData; }
    virtual void setSlotData(PlayerSlotData* slot);

    int teamIndex = -1;

private:
    PlayerSlotData* _slotData = nullptr;  // retained
};

class MatchRequest : public tern::Ref {
public:
    static constexpr const char* kName = "MatchRequest";
    static MatchRequest* create();
    std::string toString() const;
};

// A slot UID of -1 asks for any slot.
class MatchJoinRequest : public tern::Ref {
public:
    static constexpr const char* kName = "MatchJoinRequest";
    static MatchJoinRequest* create();
    std::string toString() const;
    static MatchJoinRequest* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v.name();
        v("slotUID", slotUID);
        v("gamepadName", gamepadName);
    }

    std::string gamepadName;
    int slotUID = -1;
};
