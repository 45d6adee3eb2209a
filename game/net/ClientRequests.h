#pragma once
// The requests from a client to the host, one message each, with no apply time. Each is a class
// named exactly as its "name", with create(), the writer toString() and the reader fromDocument()
// (WireMessage.h) following its one list of members in fields(). The host reads them through
// RequestRegistry, one row a kind, and reads every request together with the client UID of the
// connection it came from; the UIDs and slots a request names are claims the host checks. Main
// thread only.
#include <string>

#include "game/bridge/WireKinds.h"
#include "game/net/CommandData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/WireMessage.h"
#include "rapidjson/fwd.h"
#include "tern/base/Ref.h"

// A request that carries one record as "data" after its name (a fire start or stop, a weapon update).
template <class Record>
class RecordRequest : public RecordMessage<Record> {
public:
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("data", *this);
    }
};

class PlayerReadyCommand : public WireMessage<PlayerReadyCommand> {
public:
    static constexpr const char* kName = "PlayerReadyCommand";
    template <class V>
    void fields(V& v) {
        v.name();
        v("gamepadName", gamepadName);
        v.optionalCount("matchNumber", matchNumber);
    }

    std::string gamepadName;
    // The match record's number when the client's world was built for it: a ready counts for that
    // match only. 0: not said (a peer without the member), taken for the current match.
    int matchNumber = 0;
};

class PingCommandRequest : public WireMessage<PingCommandRequest> {
public:
    static constexpr const char* kName = "PingCommandRequest";
    template <class V>
    void fields(V& v) {
        v.name();
        v("sequenceNum", sequenceNum);
    }

    int sequenceNum = 0;
};

class UpdateWeaponDirectionRequest : public WireMessage<UpdateWeaponDirectionRequest> {
public:
    static constexpr const char* kName = "UpdateWeaponDirectionRequest";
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
class ExitVehicleCommandRequest : public WireMessage<ExitVehicleCommandRequest> {
public:
    static constexpr const char* kName = "ExitVehicleCommandRequest";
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

class MoveCommandRequest : public WireMessage<MoveCommandRequest, RecordMessage<MoveCommandData>> {
public:
    static constexpr const char* kName = "MoveCommandRequest";
    template <class V>
    void fields(V& v) {
        v.name();
        v.record("moveData", *this);
    }
};

class FireStartCommandRequest : public WireMessage<FireStartCommandRequest, RecordRequest<FireStartData>> {
public:
    static constexpr const char* kName = "FireStartCommandRequest";
};

// A client sends the name alone; the host stamps the sender's client UID into its own copy.
class MapCommandRequest : public WireMessage<MapCommandRequest> {
public:
    static constexpr const char* kName = "MapCommandRequest";
    // "clientUID" only when it is not empty.
    std::string toString() const;

    std::string clientUID;
};

class UpdateWeaponCommandRequest : public WireMessage<UpdateWeaponCommandRequest, RecordRequest<UpdateWeaponData>> {
public:
    static constexpr const char* kName = "UpdateWeaponCommandRequest";
};

class PickupCommandRequest : public WireMessage<PickupCommandRequest> {
public:
    static constexpr const char* kName = "PickupCommandRequest";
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

class ItemApplyCommandRequest : public WireMessage<ItemApplyCommandRequest> {
public:
    static constexpr const char* kName = "ItemApplyCommandRequest";
    template <class V>
    void fields(V& v) {
        v.name();
        v("itemType", itemType);
        v("operatorElementUID", operatorElementUID);
    }

    int itemType = -1;
    int operatorElementUID = -1;
};

class BoostSpeedCommandRequest : public WireMessage<BoostSpeedCommandRequest> {
public:
    static constexpr const char* kName = "BoostSpeedCommandRequest";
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
class MatchUpdateRequest : public WireMessage<MatchUpdateRequest> {
public:
    static constexpr const char* kName = "MatchUpdateRequest";
    ~MatchUpdateRequest() override;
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

class MatchRequest : public WireMessage<MatchRequest> {
public:
    static constexpr const char* kName = "MatchRequest";
    template <class V>
    void fields(V& v) {
        v.name();
    }
};

// A slot UID of -1 asks for any slot.
class MatchJoinRequest : public WireMessage<MatchJoinRequest> {
public:
    static constexpr const char* kName = wire::kJoinRequestName;
    template <class V>
    void fields(V& v) {
        v.name();
        v("slotUID", slotUID);
        v("gamepadName", gamepadName);
    }

    std::string gamepadName;
    int slotUID = -1;
};
