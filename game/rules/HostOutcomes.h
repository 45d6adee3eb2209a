#pragma once
// What the host decides happens to the elements of a match, each sent to every peer as host
// commands: an element's removal, a character's hit and its respawn at a spawn point of its team,
// debris, explosions, and the rewards of a human player's pick-ups. The contact rules
// (ContactRules) and the match layer's listeners decide when. Host only. Handed the host's senders
// and the match's world (not owned; the senders outlive it, and the world's owner keeps the world
// while it keeps this). Main thread only.
#include "game/elements/ElementTypes.h"
#include "tern/math/Vec2.h"

class CharElementLayer;
class HostSenders;
class MapLayer;
class PlayerPropertyUpdateCommand;
class qvDefaultElement;

class HostOutcomes {
public:
    HostOutcomes(HostSenders& host, MapLayer& map) : _host(host), _map(map) {}

    // Marks the element removed and sends its removal at once; an element already marked (or no
    // element layer) is left alone, so a removal goes out once.
    void sendElementToServerForRemoval(qvDefaultElement* element);
    // The character has no hit points left and comes back after the hit's time.
    void hitAndRespawn(CharElementLayer* character, tern::Vec2 operatorPos, HitType hitType);
    // After delayMs the character stands at a spawn point of its team (the map's middle for a team
    // other than 0 to 2), with its hit points and its movement reset, blinking for the blink time.
    void respawn(CharElementLayer* character, long long delayMs);
    // Eight pieces of debris, or sixteen of a tank's scrap or rubble, thrown apart from the position.
    void sendDebrisFromHost(tern::Vec2 position, int debrisType);
    // The element is removed in a huge explosion (a barrel leaves its scrap, a wall its rubble).
    void sendElement2ExplodeFromServer(int operatorUID, qvDefaultElement* element);
    // The explosion names the vehicle's driver as its second operator when the operator is a vehicle.
    void createExplosionByHost(int operatorUID, tern::Vec2 position, ExplosionSize size, float delaySec);
    // The rewards of a player's pick-up, for that player's model (a computer player gets none).
    void sendAddCoinToPlayer(int charUID, tern::Vec2 position);
    void sendAddKeyToPlayer(int charUID, tern::Vec2 position);
    void sendAddBoosterToPlayer(int charUID, tern::Vec2 position);
    // Rewards nothing of the game sends today.
    void sendNpcKillCounterToPlayer(int charUID);
    void sendAddTankAmmoToPlayer(int charUID, int ammo);
    // The element now holds that weapon with that ammunition (WEAPON_NONE and 0: none left).
    void sendWeaponUpdate(int elementUID, int weaponType, int ammo);
    // One of the team's spawn points (0 or 1; 2 takes team 1's), drawn from the shared generator; the
    // map's middle when the map has none.
    tern::Vec2 getRandSpawnPoint(int teamIndex);

private:
    void sendPlayerReward(int charUID, PlayerPropertyUpdateCommand* command);

    HostSenders& _host;
    MapLayer& _map;
};
