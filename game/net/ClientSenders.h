#pragma once
// The client's senders: every request a client makes of its host is written here and sent at once
// over the client's connection (the bridge's "cppClientSendToHost"); the host's own client sends
// its players' requests the same way. They keep nothing: the requests whose answers the client
// waits for (the map, the pings, the joins) are sent by ClientSession, which keeps track of them.
//
// ServerModel owns the one ClientSenders the game sends with; the match hands it to the layers and
// elements that turn a local player's input into requests. Main thread only.
#include <string>

class MoveCommandData;

class ClientSenders {
public:
    // The network play's (ServerModel's), made on first use and never destroyed.
    static ClientSenders* sharedInstance();

    // The envelope: drops (with a log line) a text longer than wire::kMaxRequestBytes, what the host
    // reads. It needs no sender: the session sends through it too.
    static void sendCommandRequestToHost(const std::string& text);

    // `matchNumber`: the number of the match record the player's world was built for.
    void sendPlayerReadyToHost(std::string gamepadName, int matchNumber);
    void sendUpdateWeaponDirectionToHost(int elementUID, float angle);
    void sendExitVehicleRequestToHost(int charUID, int vehicleUID, float lastAngle, float lastSpeed);
    void sendMoveCommandRequestToHost(MoveCommandData* data);
    void sendMoveStopCommandRequestToHost(int elementUID);
    void sendFireStartRequestToHost(bool start, int elementUID, float angle, float wpnAngle);
    void sendUpdateWeaponRequestToHost(int elementUID, int weaponType, int ammo);
    void sendElementPickupRequestToHost(int operatorElementUID, int pickupElementUID);
    void sendElementPickdownRequestToHost(int operatorElementUID, int pickupElementUID);
    // `itemType` is an ItemType.
    void sendItemApplyRequestToHost(int operatorElementUID, int itemType);
    void sendBoostSpeedRequestToHost(bool start, int elementUID, float angle);
    void sendMatchRequestToHost();
};
