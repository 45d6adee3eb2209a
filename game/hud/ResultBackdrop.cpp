/*
 * Lays a colour sheet over the picture and then runs the callback given at creation, so whatever
 * that shows comes after the sheet.
 */
#include "game/hud/ResultBackdrop.h"

#include <utility>

#include "game/base/GameLog.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Create.h"

ResultBackdrop::ResultBackdrop() { gameLogLifecycle("ResultBackdrop", "constructor"); }

ResultBackdrop::~ResultBackdrop() { gameLogLifecycle("ResultBackdrop", "destructor"); }

ResultBackdrop* ResultBackdrop::createWithSize(const tern::Size& size, std::function<void()> shown) {
    auto* backdrop = new ResultBackdrop();
    // Stored before initWithSize, so it is in place whenever addContents runs.
    backdrop->_shown = std::move(shown);
    return tern::autoreleasedOrNull(backdrop, backdrop->initWithSize(size));
}

void ResultBackdrop::addContents() {
    // Right above the picture: folded into its colour.
    addChild(SwallowColorLayer::createWithSize(getOverlaySize()));
    // An empty callback is allowed; calling it would throw.
    if (_shown) _shown();
}
