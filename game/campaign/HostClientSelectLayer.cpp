/*
 * Shows the hosts found by the network play as buttons and keeps that list current while on stage.
 * onEnter subscribes to the host-list event and switches the service-list request on; onExit
 * undoes both. Each event runs updateServiceListButtons, which throws the old entries away and
 * builds new ones through addButtonToList. A host's name travels as the user object of its button,
 * where onJoinGame and enableButtonByHost read it back.
 */
#include "game/campaign/HostClientSelectLayer.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/campaign/ScreenButtons.h"
#include "game/flow/Connect2ServerCMD.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ServerModel.h"
#include "tern/deprecated/String.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/ui/UIButton.h"
#include "tern/ui/UIListView.h"

HostClientSelectLayer::HostClientSelectLayer(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                             ClientSenders& client, ScreenFlow& flow)
    : _server(server), _match(match), _session(session), _client(client), _flow(flow) {
    gameLogLifecycle("HostClientSelectLayer", "constructor");
}
HostClientSelectLayer::~HostClientSelectLayer() { gameLogLifecycle("HostClientSelectLayer", "destructor"); }

HostClientSelectLayer* HostClientSelectLayer::createWithSize(ServerModel& server, CurrentMatch& match,
                                                             ClientSession& session, ClientSenders& client,
                                                             ScreenFlow& flow, const tern::Size& size) {
    auto* screen = new HostClientSelectLayer(server, match, session, client, flow);
    if (!screen->initWithSize(size)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool HostClientSelectLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    // Stored before the first fill of the list, because addButtonToList centres each button by
    // this width; with the size unset, the buttons of that fill would sit at x = 0.
    _size = size;
    _listView = tern::ui::ListView::create();
    // Needs the list view created just above. This fill shows whatever hosts are already known,
    // before any event arrives.
    updateServiceListButtons();
    _listView->setItemsMargin(0);
    _listView->setGravity(tern::ui::ListView::Gravity::TOP);
    _listView->setContentSize(tern::Size(size.width - 32, size.height - 32));
    _listView->setPosition(tern::Vec2(16, 16));
    addChild(_listView);
    return true;
}

void HostClientSelectLayer::onEnter() {
    tern::ui::Widget::onEnter();
    // The listener is kept so that onExit can remove it: its lambda holds a plain pointer to this
    // screen and must not outlive it.
    _listeners.push_back(_server.getEventDispatcher()->addCustomEventListener(
        EventNames::HOST_UPDATE_SERVICE_LIST, [this](tern::EventCustom*) { updateServiceListButtons(); }));
    // Sent after subscribing, so an update raised during the request itself still reaches the
    // list.
    _server.sendHostServiceListRequest(true);
}

void HostClientSelectLayer::onExit() {
    tern::ui::Widget::onExit();
    // Removal has to go to the server's own dispatcher, the one the listener was added to.
    for (tern::EventListenerCustom* listener : _listeners) _server.getEventDispatcher()->removeEventListener(listener);
    _listeners.clear();
    _server.sendHostServiceListRequest(false);
}

void HostClientSelectLayer::updateServiceListButtons() {
    // A rebuild makes new buttons, so a state set earlier by enableButtonByHost is lost and has to
    // be applied again.
    _listView->removeAllItems();
    tern::ui::Button* host =
        addButtonToList("HOST_GAME", [this](tern::Ref* sender, TouchEventType type) { onHostGame(sender, type); });
    host->setFocused(true);
    const std::vector<std::string> hosts = _server.getHostServiceList();
    gameLog("HostClientSelectLayer::updateServiceListButtons() len=%li", long(hosts.size()));
    for (const std::string& name : hosts) {
        tern::ui::Button* join =
            addButtonToList(name, [this](tern::Ref* sender, TouchEventType type) { onJoinGame(sender, type); });
        // The name is attached apart from the caption. The "HOST_GAME" button gets no such object,
        // which is how the handlers tell it from a host, even from a host that carries the same
        // name.
        join->setUserObject(tern::__String::create(name));
    }
}

// Wraps the button in a bare widget of the same size and adds that widget to the list. The button
// is therefore a child of the list item, and kButtonTag is what finds it again.
tern::ui::Button* HostClientSelectLayer::addButtonToList(const std::string& caption,
                                                         const ccWidgetTouchCallback& callback) {
    tern::ui::Widget* entry = tern::ui::Widget::create();
    tern::ui::Button* button = ScreenButtons::create("Btn_popup.jpg", "Btn_popup_press.jpg", "");
    button->setTitleFontName(ScreenButtons::kPosterFont);
    button->setTitleText(caption);
    button->setTitleFontSize(18);
    button->setTitleAlignment(tern::TextHAlignment::CENTER);
    button->addTouchEventListener(callback);
    button->setTag(kButtonTag);
    entry->addChild(button);
    entry->setContentSize(button->getContentSize());
    button->setPosition(tern::Vec2(_size.width / 2, -button->getContentSize().height / 2));
    _listView->pushBackCustomItem(entry);
    return button;
}

void HostClientSelectLayer::onHostGame(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    _flow.showLevelSelectLayer(true);
}

void HostClientSelectLayer::onJoinGame(tern::Ref* sender, tern::ui::Widget::TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    // The checked cast yields null for a sender without a name object, and the press is then
    // ignored.
    auto* name = dynamic_cast<tern::__String*>(static_cast<tern::Node*>(sender)->getUserObject());
    if (!name) return;
    Connect2ServerCMD::createAndRun(_match, _session, _client, _server, _flow, name->getCString());
}

void HostClientSelectLayer::enableButtonByHost(bool enabled, const std::string& hostName) {
    const tern::Vector<tern::ui::Widget*> entries = _listView->getItems();
    for (tern::ui::Widget* entry : entries) {
        auto* button = dynamic_cast<tern::ui::Button*>(entry->getChildByTag(kButtonTag));
        if (!button) continue;
        auto* name = dynamic_cast<tern::__String*>(button->getUserObject());
        // The comparison is exact and case-sensitive. The loop goes on after a match, so two hosts
        // of the same name are both switched.
        if (!name || hostName.compare(name->getCString()) != 0) continue;
        button->setEnabled(enabled);
        button->setTitleColor(enabled ? tern::Color3B::GREEN : tern::Color3B::BLACK);
    }
}
