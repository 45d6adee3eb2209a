#pragma once
// The menu a client opens over the running match with its pause button or key: "Menu", RESUME
// (closes it through the model's event) above QUIT (leaves the match for the mode selection), placed
// as on the host's pause overlay (PauseMenuButtons), over the dark touch-swallowing sheet. It pauses
// nothing. Building it on the host is a programming error.
// The model's menu-visibility record follows the menu: true while one is on stage, false once the
// last one has gone, however it went (resumed, replaced by another overlay, the match screen gone).
// Its own content size stays zero; positions count from its origin. Main thread only.
#include "tern/ui/UIWidget.h"

class CurrentMatch;
class ScreenFlow;
class ServerModel;

class IngameMenuLayer : public tern::ui::Widget {
public:
    // Returns the menu whatever initWithSize answered.
    // `topCover`: how far down from the top the score bar covers the screen; the title stays below.
    // `match` tells that this peer is a client; QUIT leaves the network play, and the menu's record
    // and the screens are the screen flow's (none owned; all outlive the menu).
    static IngameMenuLayer* createWithSize(const CurrentMatch& match, ServerModel& server, ScreenFlow& flow,
                                           const tern::Size& size, float topCover = 0.0f);
    ~IngameMenuLayer() override;

    [[nodiscard]] bool initWithSize(const CurrentMatch& match, const tern::Size& size, float topCover = 0.0f);
    void onResume(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onQuit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    void onEnter() override;
    void onExit() override;

protected:
    IngameMenuLayer(ServerModel& server, ScreenFlow& flow);

    ServerModel& _server;
    ScreenFlow& _flow;
    static int _menusOnStage;
};
