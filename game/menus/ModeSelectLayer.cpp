/*
 * Builds two panels side by side, one leading to team preselection and one listing hosts to join,
 * and keeps that list current while on stage. Entering registers a listener for
 * HOST_UPDATE_SERVICE_LIST and then asks the server model for hosts; each such event makes
 * rebuildHostList reread them, refresh the hint and replace the rows if they changed. The reason
 * for discovery being off is shared by all instances, and the native callback that writes it posts
 * the same event. Leaving the stage removes the listener and ends the request.
 */
#include "game/menus/ModeSelectLayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/RetainedSetter.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/flow/Connect2ServerCMD.h"
#include "game/menus/MenuNodes.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ServerModel.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "tern/base/AsciiCase.h"
#include "tern/base/Create.h"
#include "tern/deprecated/String.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"
#include "tern/scene/Layer.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIListView.h"

namespace {

constexpr float kPanelGap = 16;
constexpr float kTitleHeight = 50;
constexpr int kBackgroundZ = -100;
constexpr float kListInset = 25;
constexpr float kRowHeight = 96;
constexpr int kHostFontSize = 40;
// The hint's band: between the panel's upper edge and the picture's disc, two lines at most.
constexpr float kHintFontSize = 18;
constexpr float kHintLineHeight = 18;

// Kept outside the instances, so that a screen built later shows the last reported reason at once.
std::string& discoveryOffReason() {
    static std::string reason;
    return reason;
}

}  // namespace

std::string ModeSelectLayer::hintText(const std::string& discoveryOffReason) {
    if (discoveryOffReason.empty()) return kNoMatchesText;
    return "(LAN DISCOVERY IS OFF:\n" + tern::asciiUpper(discoveryOffReason) + ")";
}

const std::string& ModeSelectLayer::getDiscoveryOffReason() { return discoveryOffReason(); }

// The flag limits registration to one per process. The callback captures no screen, so it can go
// on storing the state while none is on stage.
void ModeSelectLayer::listenForDiscoveryState() {
    static bool listening = false;
    if (listening) return;
    listening = true;
    NativeHelper::addSelector(
        "ModeSelectLayer", bridge::kNativeClientReceiveDiscoveryState,
        [](tern::Node*, tern::Value params) {
            // Stays empty unless the message is a map with a string under kReason; a message
            // without one therefore brings back the "no matches" hint.
            std::string reason;
            if (params.getType() == tern::Value::Type::MAP) {
                const tern::ValueMap& map = params.asValueMap();
                auto it = map.find(bridge::param::kReason);
                if (it != map.end() && it->second.getType() == tern::Value::Type::STRING)
                    reason = it->second.asString();
            }
            if (reason != discoveryOffReason()) gameLog("ModeSelectLayer: LAN discovery off: \"%s\"", reason.c_str());
            // Stored before the event is posted, because rebuildHostList reads it through
            // updateHint.
            discoveryOffReason() = reason;
            QVEventData::post(EventNames::HOST_UPDATE_SERVICE_LIST);
        },
        nullptr);
}

ModeSelectLayer* ModeSelectLayer::createWithSize(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                                 ClientSenders& client, ScreenFlow& flow, const tern::Size& size) {
    auto* layer = new ModeSelectLayer(server, match, session, client, flow);
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

ModeSelectLayer::ModeSelectLayer(ServerModel& server, CurrentMatch& match, ClientSession& session,
                                 ClientSenders& client, ScreenFlow& flow)
    : _server(server), _match(match), _session(session), _client(client), _flow(flow) {
    gameLogLifecycle("ModeSelectLayer", "constructor");
}

ModeSelectLayer::~ModeSelectLayer() {
    // Gives up the references taken in createMenuContainerHostList; the label's may be null if its
    // font was missing.
    game::setRetained(_hostListView, static_cast<tern::ui::ListView*>(nullptr));
    game::setRetained(_noMatchesLabel, static_cast<tern::Label*>(nullptr));
    gameLogLifecycle("ModeSelectLayer", "destructor");
}

bool ModeSelectLayer::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    // Must be set before the host panel is built, which derives the height of its list from it.
    _screenSize = size;
    tern::Layer* gameMode = createMenuContainerGameModeBattlearena();
    const float w1 = gameMode->getContentSize().width;
    // Panel origins are centres. With a screen 1000 wide and a panel 300 wide, the two stand at x
    // 334 and 666, leaving 32 points between them.
    gameMode->setPosition(size.width / 2 - w1 / 2 - kPanelGap, size.height / 2);
    addChild(gameMode);
    // Placed by the game-mode panel's width, so that equal backgrounds stand symmetric.
    tern::Layer* hostList = createMenuContainerHostList();
    hostList->setPosition(size.width / 2 + w1 / 2 + kPanelGap, size.height / 2);
    addChild(hostList);
    return true;
}

// Puts everything around the panel's origin. The background goes to a far lower z, so the title
// added before it still draws on top. When the sprite is missing, the panel keeps its title but
// gets no content size from here.
tern::Layer* ModeSelectLayer::createBackgroundLayerWithLabel(const std::string& label, const std::string& image,
                                                             bool asButton) {
    tern::Layer* panel = tern::Layer::create();
    tern::Label* title = menus::makeLabel(label, menus::kPosterFont, 40);
    if (title) panel->addChild(title);
    tern::Node* background = nullptr;
    if (asButton) {
        QVGamepadButton* button = ButtonHelper::create(image, image, "", TextureResType::LOCAL);
        button->setTouchEnabled(true);
        button->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { TouchEnd(sender, type); });
        background = button;
    } else {
        background = tern::Sprite::create(image);
        if (!background) gameLog("ModeSelectLayer: image %s is missing", image.c_str());
    }
    const float backgroundHeight = background ? background->getContentSize().height : 0;
    // With a background 400 high the lower edge is at -200 and the title at -150.
    if (title) title->setPosition(0, kTitleHeight - backgroundHeight / 2);
    // Leaves a twentieth of the picture's width free on either side of a long title.
    if (background) menus::fitLabelWidth(title, background->getContentSize().width * 0.9f);
    if (background) {
        panel->addChild(background, kBackgroundZ);
        background->setPosition(tern::Vec2::ZERO);
        panel->setContentSize(background->getContentSize());
    }
    return panel;
}

tern::Layer* ModeSelectLayer::createMenuContainerGameModeBattlearena() {
    return createBackgroundLayerWithLabel("START NEW MATCH", "shapeMenueContainer_PlayGame.png", true);
}

tern::Layer* ModeSelectLayer::createMenuContainerHostList() {
    tern::Layer* panel = createBackgroundLayerWithLabel("JOIN WiFi MATCH", "shapeMenueContainer_Online.png", false);
    const tern::Size size = panel->getContentSize();
    tern::ui::ListView* list = tern::ui::ListView::create();
    list->setItemsMargin(0);
    list->setGravity(tern::ui::ListView::Gravity::TOP);
    // Under the panel, as wide as it, where the rows leave its picture clear: as many whole rows as
    // fit between the panel (centred on the screen) and the screen's lower edge, at least one.
    const float room = _screenSize.height / 2 - size.height / 2 - 2 * kPanelGap;
    // On a screen 1000 high with a panel 400 high, the room is 500 - 200 - 32 = 268, which holds
    // two whole rows, so the list is 192 high. A small or negative room still gives one row, which
    // may then reach past the screen's edge.
    const float listHeight = std::max(1.0f, std::floor(room / kRowHeight)) * kRowHeight;
    list->setContentSize(tern::Size(size.width, listHeight));
    // Measured from the panel's centre to the list's lower edge. In the same example y is -200 -
    // 16 - 192 = -408, which is 92 above the bottom of the screen.
    list->setPosition(tern::Vec2(-size.width / 2, -size.height / 2 - kPanelGap - listHeight));
    // Has to come before the rows, since addHostRow takes its width from this member and appends
    // to it.
    game::setRetained(_hostListView, list);
    const std::vector<std::string> hosts = _server.getHostServiceList();
    for (const std::string& host : hosts) addHostRow(host);
    // Records what the rows show, so that the first update with the same hosts does not rebuild
    // them.
    _shownHosts = hosts;
    panel->addChild(list);

    tern::Label* hint = menus::makeLabel(kNoMatchesText, menus::kDisplayFont, kHintFontSize);
    if (hint) {
        hint->setColor(tern::Color3B::GRAY);
        hint->setHorizontalAlignment(tern::TextHAlignment::CENTER);
        hint->setLineHeight(kHintLineHeight);
        // Inside the panel, above the picture's disc.
        hint->setPositionY(size.height / 2 - kListInset);
        panel->addChild(hint);
        game::setRetained(_noMatchesLabel, hint);
        // Needed by updateHint, which fits a changed text to this width.
        _hintWidth = size.width - 2 * kListInset;
        updateHint(hosts);
    }
    return panel;
}

// Wraps the button in a plain widget of the full row size, because the button itself is smaller
// than its row.
void ModeSelectLayer::addHostRow(const std::string& hostEntry) {
    const tern::Size rowSize(_hostListView->getContentSize().width, kRowHeight);
    tern::ui::Widget* row = tern::ui::Widget::create();
    QVGamepadButton* button = ButtonHelper::createWithLabel(hostEntry, menus::kDisplayFont, kHostFontSize);
    // Room inside the row for the focus frame: the list clips whatever reaches past its rows.
    const float reach = QVGamepadButton::kBorderReach;
    button->setContentSize(tern::Size(rowSize.width - 2 * reach, rowSize.height - 2 * reach));
    // Keeps the title one more reach away from the button's edges on both sides.
    menus::fitLabelWidth(button->getTitleRenderer(), rowSize.width - 4 * reach);
    button->setPosition(tern::Vec2(rowSize.width / 2, kRowHeight / 2));
    button->setTouchEnabled(true);
    button->addTouchEventListener([this](tern::Ref* sender, TouchEventType type) { onConnect2Host(sender, type); });
    // The entry travels with the button, so a press needs no row index that a rebuild could have
    // shifted.
    button->setUserObject(tern::__String::create(hostEntry));
    row->addChild(button);
    row->setContentSize(rowSize);
    _hostListView->pushBackCustomItem(row);
}

void ModeSelectLayer::TouchEnd(tern::Ref*, tern::ui::Widget::TouchEventType type) {
    if (menus::isPressEnd(type)) _flow.showTeamPreselectSelect();
}

void ModeSelectLayer::onConnect2Host(tern::Ref* sender, tern::ui::Widget::TouchEventType type) {
    if (!menus::isPressEnd(type)) return;
    // The cast to Node relies on this handler being attached only to the buttons made in
    // addHostRow, whose user object is the host entry.
    auto* entry = dynamic_cast<tern::__String*>(static_cast<tern::Node*>(sender)->getUserObject());
    if (!entry) return;
    Connect2ServerCMD::createAndRun(_match, _session, _client, _server, _flow, entry->getCString());
}

void ModeSelectLayer::rebuildHostList() {
    const std::vector<std::string> hosts = _server.getHostServiceList();
    // The list comes again every few seconds; new rows would take a focused row away from its gamepad.
    updateHint(hosts);
    // The comparison includes the order, so the same hosts in another order also rebuild the rows.
    if (hosts == _shownHosts) return;
    _hostListView->removeAllItems();
    for (const std::string& host : hosts) addHostRow(host);
    _shownHosts = hosts;
}

void ModeSelectLayer::updateHint(const std::vector<std::string>& hosts) {
    if (!_noMatchesLabel) return;
    const std::string& reason = discoveryOffReason();
    const std::string text = hintText(reason);
    // An unchanged text is left alone; a changed one is set and fitted again.
    if (_noMatchesLabel->getString() != text) {
        // fitLabelWidth never enlarges, so without this a short text following a long one would
        // stay shrunk.
        _noMatchesLabel->setScale(1);
        _noMatchesLabel->setString(text);
        menus::fitLabelWidth(_noMatchesLabel, _hintWidth);
    }
    // The relay's rooms may fill the list while the LAN's matches cannot be found.
    _noMatchesLabel->setVisible(hosts.empty() || !reason.empty());
}

void ModeSelectLayer::onEnter() {
    tern::ui::Widget::onEnter();
    listenForDiscoveryState();
    // The callback captures this screen, so the listener is kept for onExit to remove.
    _listeners.pushBack(tern::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        EventNames::HOST_UPDATE_SERVICE_LIST, [this](tern::EventCustom*) { rebuildHostList(); }));
    // Sent last, so that the listener is already in place for whatever update the request brings.
    _server.sendHostServiceListRequest(true);
}

void ModeSelectLayer::onExit() {
    tern::ui::Widget::onExit();
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    // The dispatcher must let go of each listener before the vector is cleared, as the vector is
    // how this screen finds them.
    for (tern::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    _listeners.clear();
    // Ends the request made in onEnter, so that the two calls stay paired.
    _server.sendHostServiceListRequest(false);
}
