#pragma once
// Host or join: a list with "HOST_GAME" first (asks for the level selection), then one button per
// host the network play has found (joins it). While on stage it keeps the network play browsing
// and rebuilds the list at every host-list update. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "tern/ui/UIWidget.h"

namespace tern {
class EventListenerCustom;
}
namespace tern::ui {
class Button;
class ListView;
}  // namespace tern::ui
class ScreenFlow;

class ClientSenders;
class ClientSession;
class CurrentMatch;
class ServerModel;

class HostClientSelectLayer : public tern::ui::Widget {
public:
    static constexpr int kButtonTag = 123;

    // The screen browses for hosts through the network play and joins one through the client's roles;
    // none is owned, all outlive the screen.
    static HostClientSelectLayer* createWithSize(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                                 ClientSenders& client, ScreenFlow& flow, const tern::Size& size);
    ~HostClientSelectLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onEnter() override;
    void onExit() override;

    void updateServiceListButtons();
    tern::ui::Button* addButtonToList(const std::string& caption, const ccWidgetTouchCallback& callback);
    void onHostGame(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onJoinGame(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    // Every host button of that name; the "HOST_GAME" button is never touched.
    void enableButtonByHost(bool enabled, const std::string& hostName);

    tern::ui::ListView* getListView() const { return _listView; }

protected:
    HostClientSelectLayer(ServerModel& server, CurrentMatch& match, ClientSession& session, ClientSenders& client,
                          ScreenFlow& flow);

private:
    ServerModel& _server;
    CurrentMatch& _match;
    ClientSession& _session;
    ClientSenders& _client;
    ScreenFlow& _flow;
    tern::Size _size;
    tern::ui::ListView* _listView = nullptr;
    std::vector<tern::EventListenerCustom*> _listeners;
};
