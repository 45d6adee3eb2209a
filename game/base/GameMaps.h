#pragma once
// The maps the game ships (resources/common, written by tools/generate/make-resources): the only names a
// match is played on, and so the only ones a client takes from its host's map record.
#include <string>
#include <vector>

namespace GameMaps {

// The maps a hosted match draws from.
const std::vector<std::string>& matchMaps();
// Whether the name is one of the game's own map files, as given (no path, nothing else).
bool isGameMap(const std::string& name);

// The tile layers a match map must hold, bottom to top.
inline constexpr const char* kGroundLayer1 = "ground1";
inline constexpr const char* kGroundLayer2 = "ground2";
inline constexpr const char* kElementsLayer = "elements";
inline constexpr const char* kUpperLayer = "upperlayer";

// Empty when the map file is found, reads as a map with a tileset and holds every tile layer a
// match needs; else what is wrong with it, for a line and a screen. Reads the file (no textures).
std::string findMapProblem(const std::string& name);
// The first of matchMaps() with a problem, as "<name>: <problem>"; empty when every one is fine.
std::string findUnplayableMatchMap();

}  // namespace GameMaps
