/*
 * Keeps one process-wide set of creators, default-built on first use, which each install replaces
 * as a whole.
 */
#include "game/menus/MatchContainerCreators.h"

namespace {

MatchContainerCreators& current() {
    static MatchContainerCreators creators;
    return creators;
}

}  // namespace

void MatchContainerCreators::install(MatchContainerCreators creators) { current() = std::move(creators); }

const MatchContainerCreators& MatchContainerCreators::installed() { return current(); }
