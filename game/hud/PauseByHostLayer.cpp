/*
 * Fills a screenshot overlay with a sheet, a title and the pause buttons, choosing title and
 * buttons by whether this peer is the host. Contents are added in addContents rather than at
 * creation, so everything it reads must be in the members by then. The button callbacks only issue
 * commands: resuming goes out through the host's senders, quitting through the server model and
 * then the screen flow.
 */
#include "game/hud/PauseByHostLayer.h"

#include "game/base/GameLog.h"
#include "game/flow/LevelCommands.h"
#include "game/hud/HudSupport.h"
#include "game/hud/PauseMenuButtons.h"
#include "game/models/ScreenFlow.h"
#include "game/net/CurrentMatch.h"
#include "game/widgets/InputHold.h"
#include "game/widgets/SwallowColorLayer.h"
#include "tern/base/Create.h"
#include "tern/text/Label.h"

PauseByHostLayer::PauseByHostLayer(const CurrentMatch& match, HostSenders& host, ServerModel& server, ScreenFlow& flow)
    : _match(match), _host(host), _server(server), _flow(flow) {
    gameLogLifecycle("PauseByHostLayer", "constructor");
}

PauseByHostLayer::~PauseByHostLayer() { gameLogLifecycle("PauseByHostLayer", "destructor"); }

PauseByHostLayer* PauseByHostLayer::createWithSize(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                                   ScreenFlow& flow, const tern::Size& size, float topCover) {
    auto* overlay = new PauseByHostLayer(match, host, server, flow);
    // Set ahead of initWithSize because the constructor does not take it and addContents places
    // the title by it; set too late, the title would be placed as if nothing covered the top.
    overlay->_topCover = topCover;
    return tern::autoreleasedOrNull(overlay, overlay->initWithSize(size));
}

const char* PauseByHostLayer::titleText(bool host) { return host ? "GAME PAUSED" : "GAME PAUSED BY HOST"; }

void PauseByHostLayer::addContents() {
    const float w = getOverlaySize().width, h = getOverlaySize().height;
    // Goes in first, so that the title and buttons added after it lie on top.
    addChild(SwallowColorLayer::createWithSize(getOverlaySize()));
    const bool host = _match.isHost();
    if (tern::Label* title = hud::createLabel(titleText(host), hud::kPosterFont, 40, "PauseByHostLayer")) {
        addChild(title);
        hud::placeTitle(title, w, h - _topCover);
    }
    // Left empty on a client, which gives the shared button builder no resume action; only the
    // host can resume the match.
    tern::ui::Widget::ccWidgetTouchCallback resume;
    if (host) resume = [this](tern::Ref* sender, TouchEventType type) { onResume(sender, type); };
    hud::addPauseMenuButtons(this, getOverlaySize(), resume,
                             [this](tern::Ref* sender, TouchEventType type) { onQuit(sender, type); });
    // It comes over a match being played with clicks and keys (on a client, unasked): that input must
    // not press QUIT or RESUME, which have just come under it.
    InputHold::holdInput(this);
}

void PauseByHostLayer::onResume(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    // Does not take the overlay down itself; it only starts the resume command.
    ResumeLevelCMD::createAndRun(_match, _host);
}

void PauseByHostLayer::onQuit(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    // The match is left before the mode selection opens. Unlike the client's own menu, this
    // overlay has no visibility record to clear first.
    QuitLevelCMD::createAndRun(_server);
    _flow.showModeSelect();
}
