#pragma once
// The maps the game ships (resources/common, written by tools/make-resources): the only names a
// match is played on, and so the only ones a client takes from its host's map record.
#include <string>
#include <vector>

namespace GameMaps {

// The maps a hosted match draws from.
const std::vector<std::string>& matchMaps();
// Whether the name is one of the game's own map files, as given (no path, nothing else).
bool isGameMap(const std::string& name);

}  // namespace GameMaps
