#pragma once
// The screen on which a player starts a new match as its host ("START NEW MATCH") or joins a match
// hosted on the local network ("JOIN WiFi MATCH": one row per host found, listed under the panel,
// whose picture stays clear). While on stage it keeps the search for hosts running and rebuilds the
// rows when a host-list update changes the list (an unchanged list keeps its rows, and with them
// the focus a gamepad has on one). Where the platform reports the LAN's discovery off (no Avahi
// daemon), the panel says so and why in place of "no matches". Main thread only.
#include <string>
#include <vector>

#include "tern/base/Vector.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class EventListenerCustom;
class Label;
class Layer;
namespace ui {
class ListView;
}
}  // namespace tern
class ScreenFlow;

class ClientSenders;
class ClientSession;
class CurrentMatch;
class ServerModel;

class ModeSelectLayer : public tern::ui::Widget {
public:
    static constexpr const char* kNoMatchesText = "(NO MATCHES IN WiFi FOUND)";

    // The panel's hint: kNoMatchesText while discovery is on (an empty reason), else two lines,
    // "(LAN DISCOVERY IS OFF:" and "<REASON>)", so that the reason needs no shrinking to fit.
    static std::string hintText(const std::string& discoveryOffReason);
    // Why the platform last said the LAN's discovery is off; "" while it is on or before it said.
    static const std::string& getDiscoveryOffReason();

    // The screen browses for hosts through the network play and joins one through the client's roles;
    // none is owned, all outlive the screen.
    static ModeSelectLayer* createWithSize(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                           ClientSenders& client, ScreenFlow& flow, const tern::Size& size);
    ~ModeSelectLayer() override;

    bool initWithSize(const tern::Size& size);
    tern::Layer* createMenuContainerGameModeBattlearena();
    tern::Layer* createMenuContainerHostList();
    // A panel: a title 50 points above the background's lower edge, over a background that is a
    // focusable button (pressing it calls TouchEnd) or a plain sprite; the panel's origin is the
    // background's centre.
    tern::Layer* createBackgroundLayerWithLabel(const std::string& label, const std::string& image, bool asButton);
    void addHostRow(const std::string& hostEntry);
    // The game-mode panel: on to team preselection.
    void TouchEnd(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    // A host row: joins the host named by the row's entry.
    void onConnect2Host(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    void onEnter() override;
    void onExit() override;

    tern::ui::ListView* getHostListView() const { return _hostListView; }
    tern::Label* getNoMatchesLabel() const { return _noMatchesLabel; }

private:
    ModeSelectLayer(ServerModel& server, CurrentMatch& match, ClientSession& session, ClientSenders& client,
                    ScreenFlow& flow);
    void rebuildHostList();
    // The panel's line for the host list and the discovery state now.
    void updateHint(const std::vector<std::string>& hosts);
    // Once per run: the platform's discovery state kept, and a host-list update posted with it.
    static void listenForDiscoveryState();

    tern::Vector<tern::EventListenerCustom*> _listeners;
    tern::Label* _noMatchesLabel = nullptr;       // retained
    tern::ui::ListView* _hostListView = nullptr;  // retained
    std::vector<std::string> _shownHosts;         // the entries of the rows, in order
    tern::Size _screenSize;
    float _hintWidth = 0.0f;

    ServerModel& _server;
    CurrentMatch& _match;
    ClientSession& _session;
    ClientSenders& _client;
    ScreenFlow& _flow;
};
