#include "native/relay/ProxyClient.h"

#include <jansson.h>

#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "native/net/NetLoop.h"
#include "native/net/OwnConnections.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"
#include "native/relay/RelayLink.h"

class ProxyClient::Link : public RelayLink {
public:
    Link(NetLoop& loop, std::shared_ptr<NativeReporter> reporter, std::string room, Clock clock,
         std::chrono::milliseconds silence)
        : RelayLink(loop, "ProxyClient", std::move(reporter), LineReader::kMaxLineBytes, std::move(clock)),
          _room(std::move(room)),
          _silence(silence) {
        // Past the longest lag only: its host judges the link first where it can.
        setLagBounds(NativeSettings::getLagBounds().ownLink());
    }

    void send(const std::string& message) {
        if (_hostUID.empty()) {
            nativeLog("ProxyClient: the host has not greeted this member yet; message dropped");
            return;
        }
        writeMessage(_hostUID + ";" + escapeRelayBody(message) + "!");
    }

protected:
    void onConnected() override { writeLine("joinRoom;" + _room); }

    void onFrame(const std::vector<std::string>& fields) override {
        const std::string& a = fields[0];
        const std::string& b = fields[1];
        if (_hostUID.empty() && b == "hostUID") {
            _hostUID = a;
            _keptOpen = now();
            // From here on the host keeps the link busy, its keep-opens at the least.
            setSilence(_silence);
            writeLine("joinRoom;" + _room + "!");
            // In the process that hosts the room: the host learns that this member is its own client
            // before any message of the game's.
            std::string claim = OwnConnections::roomClaim(_room);
            _own = !claim.empty();
            if (_own) writeLine(_hostUID + ";" + OwnConnections::kRoomClaimPrefix + claim + "!");
            reporter().send(bridge::kNativeClientReceiveOpenEventFromHost, jsonParams());
        } else if (b == "close" && a == _hostUID) {
            reporter().send(bridge::kNativeClientReceiveCloseEventFromHost,
                            jsonParams({{bridge::param::kClientUID, jsonText(_hostUID)},
                                        {bridge::param::kMessage, jsonText(_why.empty() ? "host closed" : _why)}}));
        } else if ((b == bridge::kReasonHostLeft || b == bridge::kReasonTooSlow) && !_hostUID.empty() &&
                   a == _hostUID) {
            // The host closes on purpose, or the relay lets this member go for its lag: the end of the
            // link follows.
            _why = b;
        } else if (b == "open" || b == "rooms" || b == bridge::kKeepOpen) {
            // Not for members, or only keeping the link open.
        } else if (!_hostUID.empty() && a == _hostUID) {
            // Past what may wait for the game the game was told; the link ends without a word.
            if (!reporter().sendFromHost(b)) close();
        }
    }

    void onTick(TimePoint now) override {
        // What this member sends waits too long for the relay: its link cannot carry the match. The
        // host's own member shares its host's link, which its host judges.
        if (!_own && lookAtLag() == LagWatch::State::TooSlow) {
            _why = bridge::kReasonTooSlow;
            dropQueued();
            return end("its link lags " +
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(lag()).count()) +
                       " s behind the match");
        }
        if (_hostUID.empty()) {
            if (now - connectedAt() >= peercost::kRelayGreetingWait) {
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(peercost::kRelayGreetingWait);
                end("the host of " + _room + " did not greet this member within " + std::to_string(seconds.count()) +
                    " s");
            }
        } else if (now - _keptOpen >= (_own ? peercost::kRelayOwnStamp : peercost::kRelayKeepOpen)) {
            _keptOpen = now;
            writeMessage(_hostUID + ";" + keepOpenBody(now) + "!");
        }
    }

    void onEnded(const std::string& why) override {
        json_t* host = _hostUID.empty() ? nullptr : jsonText(_hostUID);
        const std::string message = _why.empty() ? "client closed: " + why : _why;
        reporter().send(bridge::kNativeClientReceiveCloseEventFromHost,
                        jsonParams({{bridge::param::kClientUID, host}, {bridge::param::kMessage, jsonText(message)}}));
    }

private:
    // The host's own member says when it sent each keep-open, and sends one every tick, so that its
    // host can tell how late it reads what the relay queued for it.
    std::string keepOpenBody(TimePoint now) const {
        if (!_own) return bridge::kKeepOpen;
        const auto sent = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
        return OwnConnections::kOwnKeepOpenPrefix + std::to_string(sent.count());
    }

    std::string _room;
    const std::chrono::milliseconds _silence;
    std::string _hostUID;
    bool _own = false;  // this process hosts the room
    // Why the link ends, as the game is to be told: the host said it closes on purpose, or the relay
    // (or this end) lets this member go for its lag; empty for a connection that is lost.
    std::string _why;
    TimePoint _keptOpen{};
};

ProxyClient::ProxyClient(NetLoop& loop) : _loop(loop) {}

ProxyClient::~ProxyClient() { close(); }

void ProxyClient::open(const std::string& address) {
    close();
    nativeLog("ProxyClient open %s", address.c_str());
    _reporter = std::make_shared<NativeReporter>();
    _link = std::make_shared<Link>(_loop, _reporter, address, _clock, NativeSettings::getSilenceTimeout());
    if (!isRelayField(address)) {
        // The name would break the join line apart.
        nativeLog("ProxyClient: %s cannot name a room", address.c_str());
        _reporter->send(bridge::kNativeClientReceiveCloseEventFromHost,
                        jsonParams({{bridge::param::kMessage, jsonText("client closed")}}));
        return;
    }
    RelayAddress relay = NativeSettings::getRelay();
    _loop.post([link = _link, relay] { link->connect(relay); });
}

void ProxyClient::send(const std::string& message) {
    if (_link) _loop.post([link = _link, message] { link->send(message); });
}

void ProxyClient::close() {
    if (!_link) return;
    _reporter->detach();
    _loop.post([link = std::move(_link)] { link->close(); });
    _link.reset();
}

void ProxyClient::silence() {
    if (_reporter) _reporter->detach();
}
