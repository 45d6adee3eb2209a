#pragma once
// How the loading hand-over builds the match container (IngameContainer, in game/match, a folder
// below the menus). The menus reach it through these creators rather than by name, so that they
// need not link the match with its world, elements and rules, and so that their tests can build a
// stand-in instead of a whole match; the application installs the real two at start-up. Each returns
// an autoreleased node built synchronously with the main screen's size, or null when it could not
// be built; the predefined-map creator does not keep the caller's reference to the record. Main
// thread only.
#include <functional>

#include "tern/math/ternGeometry.h"

namespace tern {
class Node;
}
class MapData;

struct MatchContainerCreators {
    // The host's new match (IngameContainer::createWithNewMap).
    std::function<tern::Node*(const tern::Size& size)> withNewMap;
    // A client's match from the host's map record (IngameContainer::createWithPredefinedMap).
    std::function<tern::Node*(const tern::Size& size, MapData* map)> withPredefinedMap;

    static void install(MatchContainerCreators creators);
    static const MatchContainerCreators& installed();
};
