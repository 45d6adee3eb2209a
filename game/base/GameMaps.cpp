#include "game/base/GameMaps.h"

#include <algorithm>

namespace GameMaps {

const std::vector<std::string>& matchMaps() {
    static const std::vector<std::string> names = {"dmk-map-1-regular.tmx", "dmk-map-2-regular.tmx"};
    return names;
}

bool isGameMap(const std::string& name) {
    // The character animation scene's arena is shipped too.
    if (name == "battlearena_level_7.tmx") return true;
    const std::vector<std::string>& names = matchMaps();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace GameMaps
