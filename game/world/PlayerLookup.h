#pragma once
// The elements of a match's human players in a world, found through their level models
// (LevelModel, one per gamepad of the match). Every lookup takes the world it searches, or null for
// none (then it finds nothing). Main thread only.
#include <string>

class CharElementLayer;
class MapLayer;
class MoveableElementLayer;
class PlayerUIData;
class qvDefaultElement;

class PlayerLookup {
public:
    // The element the gamepad's player steers: its vehicle while in one, else its character.
    static MoveableElementLayer* elementOf(MapLayer* world, const std::string& gamepadName);
    // The gamepad's character, also while it drives.
    static CharElementLayer* characterOf(MapLayer* world, const std::string& gamepadName);
    static PlayerUIData* dataOfElement(MapLayer* world, int uid);
    // The player's data: its character's, else the steered element's.
    static PlayerUIData* dataOf(MapLayer* world, const std::string& gamepadName);
    // The element of this machine's first gamepad's player.
    static qvDefaultElement* firstLocalPlayer(MapLayer* world);
    // The gamepad whose player has that character; empty for none.
    static std::string gamepadOfCharacter(int charUID);
};
