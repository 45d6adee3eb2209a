#pragma once
// What the campaign's items, keys, doors and speeches do to a match's world: an item dropping a
// tank or a coin, or mending, speeding up or arming this machine's player; a collected key opening
// the doors; a speech pausing every element while its speaker talks. The host sends what every peer
// must see (a dropped tank, a coin, a mobile gun); the rest changes this peer's world alone.
//
// Made by the match layer for each world, handed the host's and the client's senders, the match, the
// world and the screen flow a key's doors open through (not owned; the world's owner keeps the world
// while it keeps this, the others outlive it). Log lines keep the match layer's names. Main thread only.
#include <string>
#include <unordered_map>

#include "tern/base/Value.h"
#include "tern/math/Vec2.h"

class ClientSenders;
class CurrentMatch;
class HostSenders;
class ItemApplyCommandRequest;
class MapLayer;
class ScreenFlow;
struct ItemData;

class CampaignEffects {
public:
    CampaignEffects(HostSenders& host, ClientSenders& client, const CurrentMatch& match, MapLayer& map,
                    ScreenFlow& flow)
        : _host(host), _client(client), _match(match), _map(map), _flow(flow) {}

    // What an item this machine's first player applies does, by its kind: a weapon, hit points, a
    // tank, tank ammunition, speed or fire rate, the coin magnet, or (asked of the host) a mobile gun.
    void applyItem(const ItemData& item);

    // Items. A tank drops at this machine's player (host only); a coin anywhere.
    void dropTank();
    void dropCoin(tern::Vec2 position);
    // This machine's player's hit points, on foot or in its tank.
    void addCharHP(int n);
    void addTankHP(int n);
    void setTankSpeedUp();
    void setTankFrequenceUp();
    void enableCoinsMagnet(bool) {}
    void onAddTankAmmo(const std::string& gamepadName, int n);
    // The host builds the mobile gun the request asks for and hands it to its operator.
    void onItemApplyRequest(ItemApplyCommandRequest* request);

    // Keys and doors: a key opens door 0; -1 or 0 opens every door of these maps.
    void onCollectKey();
    void onOpenDoors(int number);

    // Speeches: the speaker talks while every element stands frozen, and goes on after.
    void onUpdateSpeech();
    void onStopSpeech();
    void pauseGraphics(bool pause);

    static bool hasProperty(const std::unordered_map<std::string, tern::Value>& map, const std::string& key);

private:
    tern::Vec2 playersPosition();
    int localPlayerUID();

    HostSenders& _host;
    ClientSenders& _client;
    const CurrentMatch& _match;
    MapLayer& _map;
    ScreenFlow& _flow;
};
