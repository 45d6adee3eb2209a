#pragma once
// The player selection shown on every peer while a match is prepared: team 0's and team 1's slot
// columns with "VS" between them and, on the host, START (visible while both teams hold a player).
// On stage it follows every match record the host sends, asks the host to seat each gamepad seen
// for the first time, and covers itself once the match loads. START on a host whose match maps
// cannot all be read keeps the host here and says which one. Main thread only.
#include <string>

#include "tern/ui/UIWidget.h"

namespace tern {
class EventListenerCustom;
class Label;
}  // namespace tern
class ClientSession;
class CurrentMatch;
class HostSenders;
class MatchData;
class ServerModel;
class QVGamepadButton;
class TeamSelectSlots;

class ScreenFlow;

class TeamSelectLayer : public tern::ui::Widget {
public:
    static constexpr float kStartWidth = 200;
    // Shown while the last record leaves a gamepad this peer asked to seat without a seat.
    static constexpr const char* kMatchFullText = "MATCH IS FULL";
    // The first line of what START shows when a match map cannot be read; the map's name follows.
    static constexpr const char* kMapRefusedText = "THE MATCH CANNOT START: A MAP CANNOT BE READ";
    // The framed panel behind the refusal's words.
    static constexpr const char* kMapRefusedBackingName = "mapRefusedBacking";

    // The screen reads the match and asks for seats through the client's session; on the host its
    // columns add computer players through the host's senders and START begins the match through them
    // and the network play. None is owned; all outlive the screen. `titleReach`: how far the screen's
    // title hangs down into the layer from its top, which the columns keep clear of.
    static TeamSelectLayer* createWithSize(const CurrentMatch& match, ClientSession& session, HostSenders& host,
                                           ServerModel& server, ScreenFlow& flow, const tern::Size& size,
                                           float titleReach = 0);
    ~TeamSelectLayer() override;

    // Builds from the current match record.
    bool initWithSize(const tern::Size& size, float titleReach = 0);
    void onEnter() override;
    void onExit() override;
    void onStartMatchButtonEvent(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void updateList(MatchData* match);
    // A record in the loading state adds a touch-swallowing cover over the screen.
    void updateState(MatchData* match);
    void updateStartButton();
    // Shows "MATCH IS FULL" while the record leaves this peer's asked-for gamepad without a seat.
    void updateMatchFull(MatchData* match);
    void onGamepadConnected(const std::string& gamepadName);
    // The pressing gamepad, else the first connected one, else empty.
    std::string getGamepadNameByButton(tern::Ref* sender);

    // Retained.
    virtual QVGamepadButton* getStartButton() { return _startButton; }
    virtual void setStartButton(QVGamepadButton* button);
    virtual TeamSelectSlots* getTsLeft() { return _tsLeft; }
    virtual void setTsLeft(TeamSelectSlots* column);
    virtual TeamSelectSlots* getTsRight() { return _tsRight; }
    virtual void setTsRight(TeamSelectSlots* column);
    // A child; null when its font is missing.
    tern::Label* getMatchFullLabel() const { return _matchFullLabel; }
    // A child once START was refused; null before.
    tern::Label* getMapRefusedLabel() const { return _mapRefusedLabel; }

private:
    TeamSelectLayer(const CurrentMatch& match, ClientSession& session, HostSenders& host, ServerModel& server,
                    ScreenFlow& flow);
    void showMapRefused(const std::string& problem);
    // Both columns of the team slots, of that size; false when one cannot be built.
    bool buildColumns(MatchData* match, const tern::Size& column);
    // Builds them so that the wallpaper pitch's top line runs through no title over the top row and
    // the screen's title hangs over none: of the size *column, centred at *middle, both changed where
    // the line or the title would.
    bool buildColumnsOffLine(MatchData* match, const tern::Size& size, tern::Size* column, float* middle);

    const CurrentMatch& _match;
    ClientSession& _session;
    HostSenders& _host;
    ServerModel& _server;
    ScreenFlow& _flow;
    tern::Size _screenSize;
    float _titleReach = 0;
    QVGamepadButton* _startButton = nullptr;
    TeamSelectSlots* _tsLeft = nullptr;
    TeamSelectSlots* _tsRight = nullptr;
    tern::Label* _matchFullLabel = nullptr;   // a child
    tern::Label* _mapRefusedLabel = nullptr;  // a child
    tern::EventListenerCustom* _matchListener = nullptr;
    tern::EventListenerCustom* _gamepadListener = nullptr;
};
