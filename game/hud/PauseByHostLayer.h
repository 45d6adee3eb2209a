#pragma once
// The overlay every peer shows while the host holds the match paused: a still picture of the match,
// the dark sheet, the title ("GAME PAUSED" on the host, who paused it itself, "GAME PAUSED BY HOST"
// on the others) below the part the score bar covers, RESUME (on the host) above QUIT (on every peer)
// placed as in a client's in-match menu (PauseMenuButtons). Built on the screenshot backdrop: it stays
// empty until the capture has completed, and its buttons take input once they have been there for
// InputHold::kSeconds. Whether this peer is the host is read once, when the contents are built. Main
// thread only.
#include "game/widgets/ScreenshotOverlay.h"

class CurrentMatch;
class HostSenders;
class ScreenFlow;
class ServerModel;

class PauseByHostLayer : public ScreenshotOverlay {
public:
    // Returns the overlay whatever initWithSize answered.
    // `topCover`: how far down from the top the score bar covers the screen. The match, the host's
    // senders (RESUME on the host), the network play QUIT leaves and the screen flow it opens the
    // mode selection with are not owned and outlive the overlay.
    static PauseByHostLayer* createWithSize(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                            ScreenFlow& flow, const tern::Size& size, float topCover = 0.0f);
    // The title this peer shows.
    static const char* titleText(bool host);
    ~PauseByHostLayer() override;

    void onResume(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onQuit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

protected:
    PauseByHostLayer(const CurrentMatch& match, HostSenders& host, ServerModel& server, ScreenFlow& flow);

    void addContents() override;

    const CurrentMatch& _match;
    HostSenders& _host;
    ServerModel& _server;
    ScreenFlow& _flow;
    float _topCover = 0.0f;
};
