/*
 * Hosts a match in a room on a relay, turning the relay's frames into reports to the game and the
 * game's calls into relay lines. ProxyServer is the outer handle: start makes a Link and a
 * reporter, and its connect, close and sending calls are posted to the network loop. The Link asks
 * for a room once connected, then tracks the host's own id, the members and the one member proved
 * to be the host's own client.
 */
#include "native/ProxyServer.h"

#include <jansson.h>

#include <cstring>

#include "game/bridge/BridgeMessages.h"
#include "native/DesktopNativeHelper.h"
#include "native/NativeLog.h"
#include "native/NativeReporter.h"
#include "native/NetLoop.h"
#include "native/OwnConnections.h"
#include "native/PeerMessageBudget.h"
#include "native/RelayLink.h"

// The posted tasks share ownership of the link, so it outlives ProxyServer's own pointer until the
// last of them has run.
class ProxyServer::Link : public RelayLink {
public:
    Link(NetLoop& loop, std::shared_ptr<NativeReporter> reporter)
        : RelayLink(loop, "ProxyServer", std::move(reporter)) {}
    ~Link() override { OwnConnections::forgetRoom(_room, _claim); }

    void broadcast(const std::string& message) {
        // The star in place of a member id addresses the whole room.
        writeLine("*;" + escapeRelayBody(message) + "!", "ProxyServer broadcastMessage:");
    }

    void sendTo(const std::string& clientUID, const std::string& message) {
        // The id goes into the line unescaped, ahead of the separator, so it has to be a valid
        // field itself.
        if (!isRelayField(clientUID)) {
            nativeLog("ProxyServer: no member can have the id %s; message dropped", clientUID.c_str());
            return;
        }
        writeLine(clientUID + ";" + escapeRelayBody(message) + "!", "ProxyServer sendMessageToSingleClient:");
    }

    void hideRoom() {
        // The name is empty until the relay has answered createRoom; a call before that sends
        // nothing.
        if (!_room.empty()) writeLine("hideRoom;" + _room);
    }

protected:
    void onConnected() override { writeLine("createRoom;"); }

    void onFrame(const std::vector<std::string>& fields) override {
        const std::string& a = fields[0];
        const std::string& b = fields[1];
        if (a == "create") {
            // Gives up the earlier room's claim while _room and _claim still hold that pair; both
            // are overwritten next.
            OwnConnections::forgetRoom(_room, _claim);
            _room = b;
            _claim = OwnConnections::claimRoom(_room);
            reporter().send(bridge::kNativeServerHostStarted,
                            jsonParams({{bridge::param::kIpOrServiceName, jsonText(b)},
                                        {bridge::param::kPort, json_integer(relay().port)}}));
        } else if (b == "open") {
            // The relay names the host's own connection first.
            if (_hostUID.empty()) {
                _hostUID = a;
            } else if (a != _hostUID) {
                // Each other member is first reported with loopback 0. If it later proves to be
                // the host's own client, claimedBy reports the same id again with 1, so the game
                // can get two opened reports for one member.
                sendTo(a, "hostUID");
                reporter().send(bridge::kNativeServerUserOpened,
                                jsonParams({{bridge::param::kClientUID, jsonText(a)},
                                            {bridge::param::kLoopback, json_integer(0)}}));
            }
        } else if (b == "close") {
            if (a != _hostUID) {
                reporter().send(bridge::kNativeServerUserClosed,
                                jsonParams({{bridge::param::kClientUID, jsonText(a)},
                                            {bridge::param::kMessage, jsonText("closed")}}));
            }
        } else if (b.starts_with(OwnConnections::kRoomClaimPrefix)) {
            // Claims spend the sender's message budget too, and are handled here without being
            // passed on as game messages.
            if (_budget.take(a)) claimedBy(a, b.substr(std::strlen(OwnConnections::kRoomClaimPrefix)));
        } else if (a != _hostUID && _budget.take(a)) {
            reporter().send(
                bridge::kNativeServerHostReceiveMessage,
                jsonParams({{bridge::param::kMessage, jsonText(b)}, {bridge::param::kClientUID, jsonText(a)}}));
        }
    }

    // The member that knows this room's secret is the host's own client, and is told again as such.
    // Only the first: the secret stays in this process, but a log may show it afterwards.
    void claimedBy(const std::string& member, const std::string& claim) {
        // An empty claim is refused even if _claim is empty, so a room without a secret cannot be
        // claimed. Once _ownClient is set, later claims fail, including a repeat from the same
        // member. The log line names the member but not the claim.
        if (!_ownClient.empty() || member == _hostUID || claim.empty() || claim != _claim) {
            nativeLog("ProxyServer: %s claims to be the host's own client; dropped", member.c_str());
            return;
        }
        _ownClient = member;
        reporter().send(bridge::kNativeServerUserOpened, jsonParams({{bridge::param::kClientUID, jsonText(member)},
                                                                     {bridge::param::kLoopback, json_integer(1)}}));
    }

    // The end of the relay connection reaches the game as a host error, with the reason in the
    // text.
    void onEnded(const std::string& why) override {
        reporter().send(bridge::kNativeServerHostError,
                        jsonParams({{bridge::param::kMessage, jsonText("relay connection: " + why)}}));
    }

private:
    std::string _room;
    std::string _claim;  // the secret of the room
    std::string _hostUID;
    std::string _ownClient;  // the member that proved to be the host's own client
    PeerMessageBudget _budget{"ProxyServer"};
};

ProxyServer::ProxyServer(NetLoop& loop) : _loop(loop) {}

ProxyServer::~ProxyServer() { stop(); }

// The port argument is not used: the port reported to the game is the relay's.
void ProxyServer::start(int) {
    // Ends an earlier session first, so that one link at most belongs to this object.
    stop();
    _reporter = std::make_shared<NativeReporter>();
    _link = std::make_shared<Link>(_loop, _reporter);
    RelayAddress relay = NativeSettings::getRelay();
    // The address is read on the calling thread and copied into the task.
    _loop.post([link = _link, relay] { link->connect(relay); });
}

void ProxyServer::stop() {
    if (!_link) return;
    // Detached right away on the calling thread, since the close runs later on the loop.
    _reporter->detach();
    // Moving the pointer out leaves _link empty, so a second stop returns early and later sends do
    // nothing.
    _loop.post([link = std::move(_link)] { link->close(); });
    _link.reset();
}

void ProxyServer::broadcastMessage(const std::string& message) {
    if (_link) _loop.post([link = _link, message] { link->broadcast(message); });
}

void ProxyServer::sendMessageToSingleClient(const std::string& message, const std::string& clientUID) {
    if (_link) _loop.post([link = _link, message, clientUID] { link->sendTo(clientUID, message); });
}

void ProxyServer::hideRoom() {
    if (_link) _loop.post([link = _link] { link->hideRoom(); });
}

// Detaches the reporter but leaves the link open, so messages can still be sent until stop.
void ProxyServer::silence() {
    if (_reporter) _reporter->detach();
}
