#pragma once
// How the loading hand-over builds the match container. The container lives in a folder above the
// menus' current build; the application installs its two creators at start-up (tests install
// stand-ins). Each returns an autoreleased node built synchronously with the main screen's size,
// or null when it could not be built; the predefined-map creator does not keep the caller's
// reference to the record. Main thread only.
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
