#pragma once
// The screen over the match when the campaign is won: "GAME WON" and the buttons "RATE THE GAME"
// (starts the next level's command, which does nothing yet) and "QUIT" (leaves the match and asks
// for the mode selection). Main thread only.
#include "tern/ui/UIWidget.h"

class CurrentMatch;
class HostSenders;
class ScreenFlow;
class ServerModel;

class GameWonLayer : public tern::ui::Widget {
public:
    // `match` names the level won; the host's senders and the network play restart or leave it, the
    // screen flow opens the mode selection (none owned; all outlive the screen).
    static GameWonLayer* createWithSize(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                        ScreenFlow& flow, const tern::Size& size);
    ~GameWonLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onRateGame(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onQuit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    // Bound to no button.
    void onRestart(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

protected:
    GameWonLayer(const CurrentMatch& match, HostSenders& host, ServerModel& server, ScreenFlow& flow);

    const CurrentMatch& _match;
    HostSenders& _host;
    ServerModel& _server;
    ScreenFlow& _flow;
};
