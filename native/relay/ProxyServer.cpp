#include "native/relay/ProxyServer.h"

#include <jansson.h>

#include <cstring>
#include <deque>
#include <unordered_set>

#include "game/base/PeerCosts.h"
#include "game/base/RateLimiter.h"
#include "game/bridge/BridgeMessages.h"
#include "native/net/NetLoop.h"
#include "native/net/OwnConnections.h"
#include "native/net/PeerMessageBudget.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"
#include "native/relay/RelayLink.h"

namespace {
// The relay names members shortly ("u12"); a longer id is not one of its names.
constexpr size_t kMaxMemberIdBytes = 128;
// The relay connection as a whole, whatever ids its frames carry: room for three members at their
// budget's edge beside the honest ones, and a bound on the game's work however many ids there are.
constexpr PeerMessageBudget::Rates kRelayRates{4 * PeerMessageBudget::kMessagesPerSecond, 4 * PeerMessageBudget::kBurst,
                                               4 * PeerMessageBudget::kBytesPerSecond,
                                               4 * PeerMessageBudget::kByteBurst};
// The relay names each connection anew, so a member that left stays gone: its later frames, an "open"
// among them, are dropped. The oldest of these are forgotten past this many.
constexpr size_t kMaxLeftMembers = 4096;
// Far more members than a match has; past this many an "open" is refused.
constexpr size_t kMaxOpenMembers = 4096;

size_t frameBytes(const std::vector<std::string>& fields) {
    size_t bytes = fields.size() - 1;  // the separators
    for (const std::string& field : fields) bytes += field.size();
    return bytes;
}
}  // namespace

class ProxyServer::Link : public RelayLink {
public:
    Link(NetLoop& loop, std::shared_ptr<NativeReporter> reporter, BudgetClock budgetClock)
        : RelayLink(loop, "ProxyServer", std::move(reporter), kMaxMemberFrameBytes),
          _budgetClock(std::move(budgetClock)) {}
    ~Link() override { OwnConnections::forgetRoom(_room, _claim); }

    void broadcast(const std::string& message) {
        writeMessage("*;" + escapeRelayBody(message) + "!", "ProxyServer broadcastMessage:");
    }

    void sendTo(const std::string& clientUID, const std::string& message) {
        if (!isRelayField(clientUID)) {
            nativeLog("ProxyServer: no member can have the id %.*s; message dropped", int(kMaxMemberIdBytes),
                      clientUID.c_str());
            return;
        }
        writeMessage(clientUID + ";" + escapeRelayBody(message) + "!", "ProxyServer sendMessageToSingleClient:");
    }

    void hideRoom() {
        if (!_room.empty()) writeLine("hideRoom;" + _room);
    }

protected:
    void onConnected() override { writeLine("createRoom;"); }

    void onFrame(const std::vector<std::string>& fields) override {
        const std::string& a = fields[0];
        const std::string& b = fields[1];
        if (a == "create") {
            if (_room.empty()) created(b);
            return;
        }
        if (_hostUID.empty()) {
            // The relay names the host's own connection first.
            if (b == "open") _hostUID = a;
            return;
        }
        // The host's own broadcasts coming back.
        if (a == _hostUID) return;
        // Every frame of a member counts, the relay's notices too: a member can send "close" or "open"
        // itself, and the relay passes it on under the member's id just like its own notice.
        const size_t bytes = frameBytes(fields);
        const auto now = _budgetClock();
        if (a.size() > kMaxMemberIdBytes || !_budget.take(a, bytes, now) ||
            !_relayBudget.take("the relay", bytes, now)) {
            return;
        }
        if (b == "open") {
            opened(a);
        } else if (b == "close") {
            closed(a);
        } else if (!_open.contains(a)) {
            // Not in the room: it left, or was never announced.
        } else if (b.starts_with(OwnConnections::kRoomClaimPrefix)) {
            claimedBy(a, b.substr(std::strlen(OwnConnections::kRoomClaimPrefix)));
        } else {
            reporter().send(
                bridge::kNativeServerHostReceiveMessage,
                jsonParams({{bridge::param::kMessage, jsonText(b)}, {bridge::param::kClientUID, jsonText(a)}}));
        }
    }

    void created(const std::string& room) {
        _room = room;
        _claim = OwnConnections::claimRoom(_room);
        reporter().send(bridge::kNativeServerHostStarted,
                        jsonParams({{bridge::param::kIpOrServiceName, jsonText(room)},
                                    {bridge::param::kPort, json_integer(relay().port)}}));
    }

    // An "open" for a member that is in the room, or has left it, changes nothing.
    void opened(const std::string& member) {
        if (_open.contains(member) || _left.contains(member)) return;
        uint64_t held = 0;
        if (_open.size() >= kMaxOpenMembers) {
            if (_memberLog.pass(held)) {
                nativeLog("ProxyServer: %zu members are in the room; %s refused (%llu more notices since)",
                          _open.size(), member.c_str(), static_cast<unsigned long long>(held));
            }
            return;
        }
        _open.insert(member);
        if (_memberLog.pass(held)) {
            nativeLog("ProxyServer: %s joined (%llu more joins or leaves since the last line)", member.c_str(),
                      static_cast<unsigned long long>(held));
        }
        writeMessage(member + ";hostUID!", "ProxyServer sendMessageToSingleClient:");
        reporter().send(bridge::kNativeServerUserOpened, jsonParams({{bridge::param::kClientUID, jsonText(member)},
                                                                     {bridge::param::kLoopback, json_integer(0)}}));
    }

    // A "close" for a member that is not in the room changes nothing.
    void closed(const std::string& member) {
        if (!_open.erase(member)) return;
        _left.insert(member);
        _leftOrder.push_back(member);
        if (_leftOrder.size() > kMaxLeftMembers) {
            _left.erase(_leftOrder.front());
            _leftOrder.pop_front();
        }
        uint64_t held = 0;
        if (_memberLog.pass(held)) {
            nativeLog("ProxyServer: %s left (%llu more joins or leaves since the last line)", member.c_str(),
                      static_cast<unsigned long long>(held));
        }
        reporter().send(bridge::kNativeServerUserClosed, jsonParams({{bridge::param::kClientUID, jsonText(member)},
                                                                     {bridge::param::kMessage, jsonText("closed")}}));
    }

    // The member that knows this room's secret is the host's own client, and is told again as such.
    // Only the first: the secret stays in this process, but a log may show it afterwards.
    void claimedBy(const std::string& member, const std::string& claim) {
        if (!_ownClient.empty() || claim.empty() || claim != _claim) {
            uint64_t held = 0;
            if (_memberLog.pass(held)) {
                nativeLog("ProxyServer: %s claims to be the host's own client; dropped (%llu more since)",
                          member.c_str(), static_cast<unsigned long long>(held));
            }
            return;
        }
        _ownClient = member;
        reporter().send(bridge::kNativeServerUserOpened, jsonParams({{bridge::param::kClientUID, jsonText(member)},
                                                                     {bridge::param::kLoopback, json_integer(1)}}));
    }

    void onEnded(const std::string& why) override {
        reporter().send(bridge::kNativeServerHostError,
                        jsonParams({{bridge::param::kMessage, jsonText("relay connection: " + why)}}));
    }

private:
    std::string _room;
    std::string _claim;  // the secret of the room
    std::string _hostUID;
    std::string _ownClient;                 // the member that proved to be the host's own client
    std::unordered_set<std::string> _open;  // the members in the room, as the relay announced them
    std::unordered_set<std::string> _left;
    std::deque<std::string> _leftOrder;  // _left, oldest first
    PeerMessageBudget _budget{"ProxyServer"};
    PeerMessageBudget _relayBudget{"ProxyServer", kRelayRates, 1};
    BudgetClock _budgetClock;
    RateWindow _memberLog{peercost::kTransportLogLinesPerSecond};  // joins, leaves and claims
};

ProxyServer::ProxyServer(NetLoop& loop) : _loop(loop) {}

ProxyServer::~ProxyServer() { stop(); }

void ProxyServer::start(int) {
    stop();
    _reporter = std::make_shared<NativeReporter>();
    _link = std::make_shared<Link>(_loop, _reporter, _budgetClock);
    RelayAddress relay = NativeSettings::getRelay();
    _loop.post([link = _link, relay] { link->connect(relay); });
}

void ProxyServer::stop() {
    if (!_link) return;
    _reporter->detach();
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

void ProxyServer::silence() {
    if (_reporter) _reporter->detach();
}
