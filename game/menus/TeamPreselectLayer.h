#pragma once
// The team preselection of a new match: two look choosers that never show the same look, looks
// remembered for the rest of the run, and a team choice that either starts hosting a LAN match
// with both looks or shakes the chooser whose look cannot be played. A host that cannot start
// shows a line under the choosers. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "game/base/GameTypes.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class EventListenerCustom;
class Label;
}  // namespace tern
class ClientSenders;
class ClientSession;
class CurrentMatch;
class ServerModel;
class SingleTeamPreselect;

class ScreenFlow;

class TeamPreselectLayer : public tern::ui::Widget {
public:
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr const char* kHostFailedText = "THE MATCH COULD NOT BE HOSTED";
    // kHostFailedText, and after it the platform's reason in capitals, shortened, printable only.
    static std::string hostFailedText(const std::string& reason);

    // The screen starts hosting through the network play and joins its own host through the client's
    // roles; none is owned, all outlive the screen.
    static TeamPreselectLayer* createWithSize(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                              ClientSenders& client, ScreenFlow& flow, const tern::Size& size);
    ~TeamPreselectLayer() override;

    bool initWithSize(const tern::Size& size);
    void onEnter() override;
    void onExit() override;
    // Checks both looks (team 0 first) and starts hosting, or shakes the chooser with a look that
    // cannot be played.
    void startMatch(bool online);
    // Jitters the node within 5 points of its rest position for 0.4 s, then puts it back; a shake
    // started during a shake keeps the first rest position.
    void shake(tern::Node* node);
    // Attached to no button: startMatch with online true.
    void onBtn(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    // Retained.
    virtual SingleTeamPreselect* getT0Preselect() { return _t0Preselect; }
    virtual void setT0Preselect(SingleTeamPreselect* chooser);
    virtual SingleTeamPreselect* getT1Preselect() { return _t1Preselect; }
    virtual void setT1Preselect(SingleTeamPreselect* chooser);

    tern::Label* getHostFailedLabel() const { return _hostFailedLabel; }

    // The looks last chosen in this run (0 until the first screen is built).
    static CharAnimationStyle predefinedStyle0;
    static CharAnimationStyle predefinedStyle1;

private:
    TeamPreselectLayer(ServerModel& server, CurrentMatch& match, ClientSession& session, ClientSenders& client,
                       ScreenFlow& flow);
    void onLookChanged(int teamIndex);
    void onTeamChosen(int teamIndex);
    SingleTeamPreselect* chooser(int teamIndex) { return teamIndex == 0 ? _t0Preselect : _t1Preselect; }

    ServerModel& _server;
    CurrentMatch& _match;
    ClientSession& _session;
    ClientSenders& _client;
    ScreenFlow& _flow;
    SingleTeamPreselect* _t0Preselect = nullptr;
    SingleTeamPreselect* _t1Preselect = nullptr;
    tern::Label* _hostFailedLabel = nullptr;             // child
    float _width = 0;                                    // the screen's, for the failure's text
    std::vector<tern::EventListenerCustom*> _listeners;  // this screen's own, while on stage
    std::map<tern::Node*, tern::Vec2> _shakeRest;        // the choosers' places while they shake
};
