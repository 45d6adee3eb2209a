/*
 * Holds the list of match maps and tests map files against what a match needs. Problems travel as
 * text, with the empty string meaning none, so callers test for emptiness before showing one.
 */
#include "game/base/GameMaps.h"

#include <algorithm>

#include "tern/platform/FileUtils.h"
#include "tern/tilemap/TMXXMLParser.h"

namespace GameMaps {

const std::vector<std::string>& matchMaps() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = {"dmk-map-1-regular.tmx", "dmk-map-2-regular.tmx"};
    return names;
}

bool isGameMap(const std::string& name) {
    // The character animation scene's arena is shipped too.
    if (name == "battlearena_level_7.tmx") return true;
    const std::vector<std::string>& names = matchMaps();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string findMapProblem(const std::string& name) {
    // Checked before parsing, so that a missing file and an unreadable one get different answers.
    if (tern::FileUtils::getInstance()->fullPathForFilename(name).empty()) return "the file is missing";
    tern::TMXMapInfo* info = tern::TMXMapInfo::create(name);
    if (!info || info->getTilesets().empty()) return "the file cannot be read as a map";
    for (const char* wanted : {kGroundLayer1, kGroundLayer2, kElementsLayer, kUpperLayer}) {
        const auto& layers = info->getLayers();
        const bool found = std::any_of(layers.begin(), layers.end(),
                                       [&](const tern::TMXLayerInfo* layer) { return layer->_name == wanted; });
        // Stops at the first missing layer in the order listed above, even when several are
        // missing.
        if (!found) return std::string("the map has no tile layer \"") + wanted + "\"";
    }
    return "";
}

std::string findUnplayableMatchMap() {
    for (const std::string& name : matchMaps()) {
        // Parses the file anew on each call; nothing is cached.
        const std::string problem = findMapProblem(name);
        if (!problem.empty()) return name + ": " + problem;
    }
    return "";
}

}  // namespace GameMaps
