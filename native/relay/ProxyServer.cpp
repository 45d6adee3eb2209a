#include "native/relay/ProxyServer.h"

#include <jansson.h>

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "game/base/PeerCosts.h"
#include "game/base/RateLimiter.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "native/lan/ConnectionPlaces.h"
#include "native/net/BudgetGroups.h"
#include "native/net/HostAddresses.h"
#include "native/net/NetLoop.h"
#include "native/net/OwnConnections.h"
#include "native/net/PeerMessageBudget.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeReporter.h"
#include "native/relay/RelayAnswers.h"
#include "native/relay/RelayBacklog.h"
#include "native/relay/RelayLink.h"
#include "native/relay/RelayShares.h"
#include "native/relay/SendRates.h"

namespace {
// The relay names members shortly ("u12"); a longer id is not one of its names.
constexpr size_t kMaxMemberIdBytes = 128;
// What the room's members together may hand the game, whatever ids their frames carry: room for four
// members at their budget's edge, and a bound on the game's work however many members there are. Each
// member has its share of it (RelayShares); the host's own client and the relay's notices stand apart.
constexpr PeerMessageBudget::Rates kRelayRates{peercost::kRelayMessagesPerSecond, peercost::kRelayMessageBurst,
                                               peercost::kRelayBytesPerSecond, peercost::kRelayByteBurst};
// What all members together may send the host, passed to the game or not: the room's share of the
// game's work and one peer's flood on top. Past it the room queues more at the relay than any game
// needs, on a link that may carry little more (20 Mbit is 2.4 times it), and the member sending most
// goes.
constexpr PeerMessageBudget::Rates kRoomRates{
    kRelayRates.messagesPerSecond + peercost::kMessagesPerSecond, kRelayRates.messageBurst + peercost::kMessageBurst,
    kRelayRates.bytesPerSecond + peercost::kBytesPerSecond, kRelayRates.byteBurst + peercost::kByteBurst};
// The relay names each connection anew, so a member that left stays gone: its later frames, an "open"
// among them, are dropped. The oldest of these are forgotten past this many.
constexpr size_t kMaxLeftMembers = 4096;
// Far more members than a match has; past this many a newcomer's "open" takes a crowd's place by the
// LAN server's rule (ConnectionPlaces), or is refused, and the member that goes is closed at the relay.
constexpr size_t kMaxOpenMembers = 4096;

size_t frameBytes(const std::vector<std::string>& fields) {
    size_t bytes = fields.size() - 1;  // the separators
    for (const std::string& field : fields) bytes += field.size();
    return bytes;
}
}  // namespace

class ProxyServer::Link : public RelayLink {
public:
    Link(NetLoop& loop, std::shared_ptr<NativeReporter> reporter, BudgetClock budgetClock,
         std::chrono::milliseconds silence)
        : RelayLink(loop, "ProxyServer", std::move(reporter), kMaxMemberFrameBytes, std::move(budgetClock)),
          _silence(silence),
          _places(kMaxOpenMembers, kMaxOpenMembers, NativeSettings::getSlotlessGrace(),
                  NativeSettings::getNewcomerGrace()) {}
    ~Link() override { OwnConnections::forgetRoom(_room, _claim); }

    void broadcast(const std::string& message) { writeMessage("*;" + escapeRelayBody(message) + "!"); }
    // The room's last frame as the host closes on purpose: its members learn it left, not that it was
    // lost. It goes out right after what the link is writing, ahead of what waits behind that.
    void sayGoodbyeAndClose(std::chrono::milliseconds flush) {
        if (_room.empty()) return close();
        closeWith(std::string("*;") + bridge::kReasonHostLeft + "!", flush);
    }

    void sendTo(const std::string& clientUID, const std::string& message) {
        if (!isRelayField(clientUID)) {
            nativeLog("ProxyServer: no member can have the id %.*s; message dropped", int(kMaxMemberIdBytes),
                      clientUID.c_str());
            return;
        }
        std::string line = clientUID + ";" + escapeRelayBody(message) + "!";
        // A player's messages are the match's; so are the own client's. A member's later ones go behind
        // those it still has waiting.
        if (clientUID == _ownClient || (_seats.contains(clientUID) && !_answers.waiting(clientUID)))
            return writeMessage(line);
        auto member = _open.find(clientUID);
        const std::string& machine = member != _open.end() ? member->second.machine : clientUID;
        if (const std::optional<std::string> fullest = _answers.push(clientUID, machine, std::move(line))) {
            // It asks for more than the link has room for: it goes, not the room.
            writeMessage(*fullest + ";close!");
            _answers.drop(*fullest);
            closed(*fullest, "holds no seat and its machine's answers waiting for the link passed " +
                                 std::to_string(peercost::kRelayAnswersPerMachine / 1024) + " KB");
        }
        sendAnswers();
    }

    // What waits for members without a seat goes while the link holds little the relay has not
    // acknowledged, the match's own messages included: an answer costs a match message at most that
    // much of the link's time, and adds nothing to the link's lag beyond it. Otherwise it waits at the
    // host, where its machine's bound sees it, and the link is looked at again soon.
    void sendAnswers() {
        while (!_answers.empty()) {
            const std::optional<SendLag::Kernel> kernel = readKernel();
            const size_t held = queuedBytes() + (kernel ? size_t(kernel->unacked) : 0);
            if (held >= peercost::kRelayAnswersUnacknowledged) break;
            writeMessage(_answers.pop());
        }
        if (!_answers.empty()) wakeAfter(peercost::kRelayAnswersLook);
    }

    void setSlotHolders(const std::vector<std::string>& members) {
        std::unordered_map<std::string, int> seats;
        for (const std::string& member : members) ++seats[member];
        // One that loses its seat has held its place without one from then on.
        for (const auto& [former, held] : _seats) {
            auto found = _open.find(former);
            if (found != _open.end() && !seats.contains(former)) found->second.idleSince = now();
        }
        _seats = std::move(seats);
    }

    void hideRoom() {
        if (!_room.empty()) writeLine("hideRoom;" + _room);
    }

protected:
    void onConnected() override { writeLine("createRoom;"); }

    void onWake() override { sendAnswers(); }

    void onFrame(const std::vector<std::string>& fields) override {
        const std::string& a = fields[0];
        const std::string& b = fields[1];
        const auto now = this->now();
        const size_t bytes = frameBytes(fields);
        // With its "!": what the link carried, whoever sent it.
        _backlog.read(bytes + 1, now);
        _backlog.heard(bytesRead(), now);
        if (a == "create") {
            if (_room.empty()) created(b);
            return;
        }
        if (_hostUID.empty()) {
            // The relay names the host's own connection first, with the address it sees it at.
            if (b == "open") {
                _hostUID = a;
                _hostAddress = announcedAddress(fields);
            }
            return;
        }
        // The host's own broadcasts coming back.
        if (a == _hostUID) return;
        const bool ownKeepOpen = b.starts_with(OwnConnections::kOwnKeepOpenPrefix);
        if (ownKeepOpen && a == _ownClient)
            ownKeepOpenRead(b.substr(std::strlen(OwnConnections::kOwnKeepOpenPrefix)), now);
        auto member = _open.find(a);
        // Whatever it sends, a member that sends is there, as of when the relay queued it.
        if (member != _open.end()) {
            member->second.heard = readUpTo(now);
            if (b != "open") member->second.spoke = true;
        }
        // Every frame of a member counts against its own budget, the relay's notices too: a member can
        // send "close" or "open" itself, and the relay passes it on under the member's id just like
        // its own notice.
        if (a.size() > kMaxMemberIdBytes) return;
        // Everything a member sends fills the host's link, passed to the game or not.
        if (member != _open.end() && a != _ownClient) {
            sent(a, bytes, now);
            if (!_roomIntake.take(kRoom, bytes, now)) {
                closeHeaviest(now);
                member = _open.find(a);
                if (member == _open.end()) return;
            }
        }
        if (!_budget.take(a, bytes, now)) return overflowed(a, bytes, now);
        if (b == "open") {
            opened(a, announcedAddress(fields), now);
        } else if (b == "close") {
            closed(a, member != _open.end() && member->second.tooSlow ? "its link lagged too far behind the match"
                                                                      : "closed");
        } else if (b == bridge::kReasonTooSlow) {
            // The relay lets the member go, its link lagging behind what it is sent; its close follows.
            // A member saying so of itself changes only the words of its own leaving.
            if (member != _open.end()) member->second.tooSlow = true;
        } else if (member == _open.end() || b == bridge::kKeepOpen || ownKeepOpen) {
            // Not in the room (it left, or was never announced), or only keeping its link open.
        } else if (a != _ownClient && !_shares.take(a, bytes, now)) {
            // Past its share of what the members together may send; the host's own client has none.
            logShareDrops(now);
            overflowed(a, bytes, now);
        } else if (b.starts_with(OwnConnections::kRoomClaimPrefix)) {
            claimedBy(a, b.substr(std::strlen(OwnConnections::kRoomClaimPrefix)));
        } else {
            if (!member->second.asked && ConnectionPlaces::asksForSeat(b)) {
                member->second.asked = now;
                member->second.idleSince = now;
            }
            reporter().send(
                bridge::kNativeServerHostReceiveMessage,
                jsonParams({{bridge::param::kMessage, jsonText(b)}, {bridge::param::kClientUID, jsonText(a)}}));
        }
    }

    void onTick(TimePoint now) override {
        // A relay may or may not echo the host's broadcasts, so only members' keep-opens prove it is
        // there: with none, a quiet relay is waited on (nobody would miss it), and each member's open
        // notice, heard as it comes, starts the watch afresh.
        setSilence(_open.empty() ? std::chrono::milliseconds{0} : _silence);
        _backlog.heard(bytesRead(), now);
        if (_room.empty()) return;
        if (!watchLinkLag()) return;
        if (const std::optional<SendLag::Kernel> kernel = readKernel())
            _backlog.setLeastRoundTrip(kernel->leastRoundTrip);
        sendAnswers();
        if (now - _keptOpen >= peercost::kRelayKeepOpen) {
            _keptOpen = now;
            writeMessage(std::string("*;") + bridge::kKeepOpen + "!");
        }
        // A member is judged by what the host has read: one whose keep-opens wait at the relay behind
        // another's burst is not silent.
        const TimePoint read = readUpTo(now);
        std::vector<std::string> silent;
        for (const auto& [member, in] : _open) {
            // The host's own client is of this process, and its own end tells of a lost link.
            if (member == _ownClient) continue;
            if (read - in.heard >= _silence) silent.push_back(member);
        }
        for (const std::string& member : silent) {
            // It learns of it, should it still be there: the relay passes this on as the host's close.
            writeMessage(member + ";close!");
            closed(member, "silent for " + secondsText(_silence));
        }
        relieveBacklog(now);
        notePeaks(now);
    }

    // How far the room stayed from relieveBacklog's bounds, summed up in a line as often as the
    // link's frames are: the longest what the host read had waited, and the most its members sent.
    void notePeaks(TimePoint now) {
        if (_peaks.since == TimePoint{}) _peaks.since = now;
        const TimePoint at = relayNow(now);
        _peaks.behind = std::max(_peaks.behind, _backlog.behind(now));
        _peaks.sending = std::max(_peaks.sending, _sendRates.total(at, _ownClient));
        if (const std::optional<std::string> heaviest = _sendRates.heaviest(at, _ownClient))
            _peaks.member = std::max(_peaks.member, _sendRates.rate(*heaviest, at));
        if (now - _peaks.since < peercost::kRelayLogSummary) return;
        if (_peaks.sending > 0) {
            nativeLog(
                "ProxyServer: in %lli s what the host read had waited at most %.2f s at the relay beyond the "
                "round trip of %.2f s; its members sent at most %.0f bytes a second together, one of them %.0f",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - _peaks.since).count()),
                std::chrono::duration<double>(_peaks.behind).count(),
                std::chrono::duration<double>(_backlog.roundTrip()).count(), _peaks.sending, _peaks.member);
        }
        _peaks = Peaks{now};
    }

    // The host's link to the relay carries every member's messages: past the notice the game is told
    // its lag; one that cannot carry the match while players hold seats is ended, since none of them
    // can be served over it. False once it is.
    bool watchLinkLag() {
        const LagWatch::State state = lookAtLag();
        const long long seconds =
            state == LagWatch::State::Fine ? 0 : std::chrono::duration_cast<std::chrono::seconds>(lag()).count();
        if (seconds != _toldLinkLag) {
            _toldLinkLag = seconds;
            reporter().send(bridge::kNativeServerUserLag,
                            jsonParams({{bridge::param::kLagMs, json_integer(seconds * 1000)}}));
        }
        if (state != LagWatch::State::TooSlow || _seats.empty()) return true;
        _tooSlow = true;
        nativeLog(
            "ProxyServer: the link to the relay lags %lld s behind what the host sends, carrying less than "
            "the match; ended",
            seconds);
        dropQueued();
        end("its link lags " + std::to_string(seconds) + " s behind the match");
        return false;
    }

    void created(const std::string& room) {
        _room = room;
        _claim = OwnConnections::claimRoom(_room);
        _keptOpen = now();
        reporter().send(bridge::kNativeServerHostStarted,
                        jsonParams({{bridge::param::kIpOrServiceName, jsonText(room)},
                                    {bridge::param::kPort, json_integer(relay().port)}}));
    }

    // The address the relay gives a member in its "open" notice, its third field; none when it gives
    // none, or none that is an address.
    static std::optional<boost::asio::ip::address> announcedAddress(const std::vector<std::string>& fields) {
        if (fields.size() < 3) return std::nullopt;
        boost::system::error_code error;
        const boost::asio::ip::address address = boost::asio::ip::make_address(fields[2], error);
        if (error) return std::nullopt;
        return plainAddress(address);
    }

    // Only the first "open" of a member counts, with the address it names: the relay passes a member's
    // own "open;address" on just like its notice, and it must change nothing. A member in the room, or
    // one that left or was refused, is not announced again.
    void opened(const std::string& member, const std::optional<boost::asio::ip::address>& address, TimePoint now) {
        if (_open.contains(member) || _left.contains(member)) return;
        uint64_t held = 0;
        // Without an address, members count as one machine of no network.
        const boost::asio::ip::address placeAddress = address.value_or(boost::asio::ip::address_v4::any());
        if (_open.size() >= kMaxOpenMembers && !tookPlace(member, placeAddress, now)) return;
        // A member's machine by the LAN's rule, against the host's own address; without an address it
        // counts alone. One at the host's own address is not the host's own client (that one proves
        // itself with the room's secret) but a machine behind the same address, a shared NAT's: its
        // members count together, or each of them could take a seat and refill its budget by opening
        // again.
        std::string group;
        if (address) {
            group = budgetGroup(*address, _hostAddress.value_or(boost::asio::ip::address()));
            if (group.empty()) group = address->to_string();
        }
        const TimePoint since = _places.arrived(placeAddress, now);
        _open.emplace(member, Member{readUpTo(now), group.empty() ? member : group, placeAddress, now, since,
                                     std::nullopt, false, _nextOrder++});
        _shares.join(member, now);
        if (_memberLog.pass(held)) {
            nativeLog("ProxyServer: %s joined (%llu more joins or leaves since the last line)", member.c_str(),
                      static_cast<unsigned long long>(held));
        }
        writeMessage(member + ";hostUID!");
        json_t* params =
            jsonParams({{bridge::param::kClientUID, jsonText(member)}, {bridge::param::kLoopback, json_integer(0)}});
        if (!group.empty()) json_object_set_new(params, bridge::param::kPeerGroup, jsonText(group));
        reporter().send(bridge::kNativeServerUserOpened, params);
    }

    // The room is full: the member gets a place another gives up by the LAN server's rule, or is
    // refused; either way the relay is told to close the one that goes, so that its place there frees too.
    bool tookPlace(const std::string& newcomer, const boost::asio::ip::address& address, TimePoint now) {
        std::vector<const std::pair<const std::string, Member>*> order;
        for (const auto& entry : _open) {
            // The host's own client holds no place.
            if (entry.first != _ownClient) order.push_back(&entry);
        }
        std::sort(order.begin(), order.end(),
                  [](const auto* a, const auto* b) { return a->second.order < b->second.order; });
        std::vector<ConnectionPlaces::Holder> holders;
        holders.reserve(order.size());
        for (const auto* entry : order) {
            const Member& in = entry->second;
            holders.push_back({in.address, _seats.contains(entry->first), in.spoke, in.idleSince, in.opened, in.asked});
        }
        const ConnectionPlaces::Decision decision = _places.admit(holders, address, now);
        uint64_t held = 0;
        if (decision.evict) {
            const std::string gone = order[*decision.evict]->first;
            if (_memberLog.pass(held)) {
                nativeLog("ProxyServer: %zu members are in the room; %s closed for %s (%llu more notices since)",
                          _open.size(), gone.c_str(), newcomer.c_str(), static_cast<unsigned long long>(held));
            }
            writeMessage(gone + ";close!");
            closed(gone, "its place went to a newcomer");
            return true;
        }
        if (!decision.refusal) return true;
        if (_memberLog.pass(held)) {
            nativeLog("ProxyServer: %zu members are in the room; %s refused: %s (%llu more notices since)",
                      _open.size(), newcomer.c_str(), decision.refusal, static_cast<unsigned long long>(held));
        }
        writeMessage(newcomer + ";close!");
        forgetMember(newcomer);
        return false;
    }

    // The host's own member sent this keep-open at the time it names (milliseconds of the steady
    // clock): everything the relay queued for the host before it has been read.
    void ownKeepOpenRead(const std::string& sentText, TimePoint now) {
        long long sent = 0;
        const char* end = sentText.data() + sentText.size();
        if (std::from_chars(sentText.data(), end, sent).ptr != end) return;
        const TimePoint at{std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(sent))};
        _readUpTo = std::max(_readUpTo, std::min(at, now));
        _backlog.stamped(std::min(at, now), now);
        // What the members sent since the last stamp reached the relay between the two: counted as of
        // halfway, in the relay's time, not as a burst the host happened to read at once. Judged as of
        // the stamp, that keeps a steady sender's rate what it sends.
        const TimePoint stamp = std::min(at, now);
        if (!_stamp || stamp > *_stamp) {
            countUnstamped(_stamp ? *_stamp + (stamp - *_stamp) / 2 : stamp);
            _stamp = stamp;
        }
        relieveBacklog(now);
    }

    // A member's frame, of `bytes`, read now: what it sends is counted in the relay's time once the
    // own member's next stamp says when that was, or now without stamps.
    void sent(const std::string& member, size_t bytes, TimePoint now) {
        if (_stamp) {
            _unstamped[member] += bytes;
        } else {
            _sendRates.add(member, bytes, now);
        }
    }

    void countUnstamped(TimePoint at) {
        for (const auto& [member, bytes] : _unstamped) _sendRates.add(member, bytes, at);
        _unstamped.clear();
    }

    // The time, on the relay's side, of what the host reads now: the newest stamp's, or now without
    // stamps. The members' rates are judged as of then.
    TimePoint relayNow(TimePoint now) const { return _stamp.value_or(now); }

    // How far the host's reading of what the relay queued for it has come: up to date until the own
    // member's next keep-open is due, then as far as the last one read. Never more than a silence
    // behind, so that a flood the link never catches up with keeps no silent member's place for ever.
    // Without the own member's keep-opens the reading is taken as up to date.
    TimePoint readUpTo(TimePoint now) const {
        if (_ownClient.empty() || _readUpTo == TimePoint{}) return now;
        const TimePoint due = _readUpTo + peercost::kRelayKeepOpen + peercost::kRelayTick;
        return std::max(std::min(now, due), now - _silence);
    }

    // A member's frame dropped past its budget or its share still filled the link. Past a peer's own
    // rates of those, it is the member whose bytes hold up the others' and is closed; the record
    // stays its machine's, so that the machine's next member floods no longer.
    void overflowed(const std::string& member, size_t bytes, TimePoint now) {
        auto found = _open.find(member);
        if (found == _open.end() || member == _ownClient || _floods.take(found->second.machine, bytes, now)) return;
        writeMessage(member + ";close!");
        closed(member, "sent more than its share");
    }

    // The room sends past kRoomRates, however many members spread it: the member sending most goes,
    // its machine charged as if it had flooded alone. Not one sending no more than an even part of
    // the room's rate: honest members together never fill it.
    void closeHeaviest(TimePoint now) {
        const TimePoint at = relayNow(now);
        const std::optional<std::string> heaviest = _sendRates.heaviest(at, _ownClient);
        if (!heaviest) return;
        const double rate = _sendRates.rate(*heaviest, at);
        if (rate <= kRoomRates.bytesPerSecond / double(_open.size())) return;
        const size_t members = _open.size();
        if (!closeForTheLink(*heaviest, now)) return;
        ++_roomClosed;
        uint64_t held = 0;
        if (_roomLog.pass(held, now)) {
            nativeLog(
                "ProxyServer: the room's %zu members together send more than %.0f bytes a second; %llu of those "
                "sending most closed, the last %s at %.0f bytes a second",
                members, kRoomRates.bytesPerSecond, static_cast<unsigned long long>(std::exchange(_roomClosed, 0)),
                heaviest->c_str(), rate);
        }
    }

    // What waits at the relay for the host has waited past kRelayBackedUp beyond the link's round
    // trip: the room sends more than the host's link drains, whatever it may send by kRoomRates. The
    // machines sending most past what their players may (kRelayBackedUpMemberBytesPerSecond a seat,
    // and a machine without one as much as one) lose the members sending most, their machines
    // charged, until the others send no more than a part of what the link drains; a machine within
    // that loses none, however many members it spreads its bytes over. A dark link is judged once it
    // carries again. The stamps queued before the closing tell of the queue as it was, so the next
    // judgement waits for those sent after.
    void relieveBacklog(TimePoint now) {
        // What the link drains is read from a second of its frames at least.
        if (!_backlog.backedUp(now) || !_backlog.carrying(now, 2 * SendRates::kHalfLife)) return;
        const TimePoint at = relayNow(now);
        const double behind = std::chrono::duration<double>(_backlog.behind(now)).count();
        const double drained = _backlog.drained(now);
        struct Machine {
            double rate = 0;
            int seats = 0;
            std::vector<std::pair<double, std::string>> members;  // by rate, the most last
        };
        std::unordered_map<std::string, Machine> machines;
        double sending = 0;
        for (const auto& [id, in] : _open) {
            if (id == _ownClient) continue;
            const double rate = _sendRates.rate(id, at);
            Machine& machine = machines[in.machine];
            machine.rate += rate;
            if (auto seats = _seats.find(id); seats != _seats.end()) machine.seats += seats->second;
            machine.members.emplace_back(rate, id);
            sending += rate;
        }
        for (auto& [name, machine] : machines) std::sort(machine.members.begin(), machine.members.end());
        std::string last;
        double lastRate = 0;
        while (sending > drained * peercost::kRelayBackedUpRoomShare) {
            Machine* most = nullptr;
            double mostPast = 0;
            for (auto& [name, machine] : machines) {
                const double allowed = peercost::kRelayBackedUpMemberBytesPerSecond * std::max(1, machine.seats);
                if (!machine.members.empty() && machine.rate - allowed > mostPast) {
                    most = &machine;
                    mostPast = machine.rate - allowed;
                }
            }
            if (!most) break;
            const auto [rate, member] = most->members.back();
            most->members.pop_back();
            if (!closeForTheLink(member, now)) break;
            ++_backlogClosed;
            most->rate -= rate;
            sending -= rate;
            last = member;
            lastRate = rate;
        }
        if (last.empty()) return;
        _backlog.restart(now);
        uint64_t held = 0;
        if (_backlogLog.pass(held, now)) {
            nativeLog(
                "ProxyServer: what waits at the relay for this host waited %.1f s beyond the round trip, its link "
                "draining %.0f bytes a second; %llu of the members sending most closed since the last such line, "
                "the last %s at %.0f bytes a second",
                behind, drained, static_cast<unsigned long long>(std::exchange(_backlogClosed, 0)), last.c_str(),
                lastRate);
        }
    }

    // The member, sending most of the room, is closed and its machine charged as if it had flooded
    // alone; false when it is not in the room.
    bool closeForTheLink(const std::string& member, TimePoint now) {
        auto found = _open.find(member);
        if (found == _open.end()) return false;
        _floods.spend(found->second.machine, now);
        writeMessage(member + ";close!");
        closed(member, "sent more than its share of the room's link");
        return true;
    }

    // A "close" for a member that is not in the room changes nothing.
    void closed(const std::string& member, const std::string& why) {
        auto found = _open.find(member);
        if (found == _open.end()) return;
        const bool tooSlow = found->second.tooSlow;
        _places.left(found->second.address, now());
        _open.erase(found);
        _shares.leave(member);
        _sendRates.leave(member);
        _unstamped.erase(member);
        _answers.drop(member);
        if (member == _ownClient) {
            _ownClient.clear();
            _backlog.clear();
            // No more stamps to come: what waits to be counted is counted now, and from now on as read.
            countUnstamped(now());
            _stamp.reset();
        }
        forgetMember(member);
        if (_seats.erase(member)) {
            // Why a player left the match: past the gate, which holds back only a crowd's comings and
            // goings, so at the game's pace.
            nativeLog("ProxyServer: %s, which holds a seat, left, %s (%llu more joins or leaves since the last line)",
                      member.c_str(), why.c_str(), static_cast<unsigned long long>(_memberLog.takeHeld()));
        } else if (uint64_t held = 0; _memberLog.pass(held)) {
            nativeLog("ProxyServer: %s left, %s (%llu more joins or leaves since the last line)", member.c_str(),
                      why.c_str(), static_cast<unsigned long long>(held));
        }
        json_t* params =
            jsonParams({{bridge::param::kClientUID, jsonText(member)}, {bridge::param::kMessage, jsonText(why)}});
        if (tooSlow) json_object_set_new(params, bridge::param::kReason, jsonText(bridge::kReasonTooSlow));
        reporter().send(bridge::kNativeServerUserClosed, params);
    }

    // The member is gone for good: its later frames, an "open" among them, are dropped.
    void forgetMember(const std::string& member) {
        if (!_left.insert(member).second) return;
        _leftOrder.push_back(member);
        if (_leftOrder.size() > kMaxLeftMembers) {
            _left.erase(_leftOrder.front());
            _leftOrder.pop_front();
        }
    }

    // The member that knows this room's secret is the host's own client, and is told again as such.
    // Only the first: the secret stays in this process, but a log may show it afterwards.
    void claimedBy(const std::string& member, const std::string& claim) {
        if (!_ownClient.empty() || _claimed || claim.empty() || claim != _claim) {
            uint64_t held = 0;
            if (_memberLog.pass(held)) {
                nativeLog("ProxyServer: %s claims to be the host's own client; dropped (%llu more since)",
                          member.c_str(), static_cast<unsigned long long>(held));
            }
            return;
        }
        _ownClient = member;
        _claimed = true;
        _sendRates.leave(member);
        // Its share goes back to the others.
        _shares.leave(member);
        reporter().send(bridge::kNativeServerUserOpened, jsonParams({{bridge::param::kClientUID, jsonText(member)},
                                                                     {bridge::param::kLoopback, json_integer(1)}}));
    }

    void logShareDrops(TimePoint now) {
        uint64_t held = 0;
        if (!_shareLog.pass(held, now)) return;
        const RelayShares::Rates share = _shares.shareRates();
        nativeLog(
            "ProxyServer: the room's %zu members send more than their shares of %.0f messages or %.0f bytes "
            "a second (%.0f and %.0f each); %llu dropped",
            _shares.members(), kRelayRates.messagesPerSecond, kRelayRates.bytesPerSecond, share.messagesPerSecond,
            share.bytesPerSecond, static_cast<unsigned long long>(_shares.takeDropped()));
    }

    void onEnded(const std::string& why) override {
        json_t* params = jsonParams({{bridge::param::kMessage, jsonText("relay connection: " + why)}});
        if (_tooSlow) json_object_set_new(params, bridge::param::kReason, jsonText(bridge::kReasonTooSlow));
        reporter().send(bridge::kNativeServerHostError, params);
    }

private:
    const std::chrono::milliseconds _silence;  // of a member, and of the relay while members are in
    std::string _room;
    std::string _claim;  // the secret of the room
    std::string _hostUID;
    // The host's own address as the relay sees it, when its "open" named one.
    std::optional<boost::asio::ip::address> _hostAddress;
    std::string _ownClient;  // the member that proved to be the host's own client
    bool _claimed = false;   // once by anyone, for the life of the link
    struct Member {
        TimePoint heard;      // the last frame, as of how far the host had read then (readUpTo)
        std::string machine;  // whose flood record it draws on: its group, or itself
        // What the place rule (ConnectionPlaces) reads: the announced address, when it opened, since
        // when it has held its place without a seat or an ask, its first ask for a seat, whether it has
        // sent anything since its opening, and the order of the openings.
        boost::asio::ip::address address;
        TimePoint opened;
        TimePoint idleSince;
        std::optional<TimePoint> asked;
        bool spoke = false;
        uint64_t order = 0;
        bool tooSlow = false;  // the relay said it lets the member go for its lag
    };
    // The members in the room, as the relay announced them.
    std::unordered_map<std::string, Member> _open;
    // Of those, the members whose players hold seats, and how many each.
    std::unordered_map<std::string, int> _seats;
    RelayAnswers _answers{peercost::kRelayAnswersPerMachine, wire::kMaxHostMessageBytes};
    // Bytes each member sent since the own member's last stamp, and when that was sent, if one came.
    std::unordered_map<std::string, size_t> _unstamped;
    std::optional<TimePoint> _stamp;
    std::unordered_set<std::string> _left;
    std::deque<std::string> _leftOrder;  // _left, oldest first
    PeerMessageBudget _budget{"ProxyServer"};
    RelayShares _shares{kRelayRates, PeerMessageBudget::kPeerRates, kMaxMemberFrameBytes};
    // What each machine's members sent past their budgets and shares; the closing says so.
    PeerMessageBudget _floods{nullptr};
    // What all members together sent, under the one key kRoom.
    static constexpr const char* kRoom = "(room)";
    PeerMessageBudget _roomIntake{nullptr, kRoomRates};
    SendRates _sendRates;
    RelayBacklog _backlog{peercost::kRelayOwnStamp, peercost::kRelayBackedUp, peercost::kRelayTick,
                          peercost::kRelayWaitFloorWindow, peercost::kRelayWaitFloorMargin};
    struct Peaks {
        TimePoint since{};
        TimePoint::duration behind{};
        double sending = 0;  // bytes a second, the members together
        double member = 0;   // the one sending most
    } _peaks;
    uint64_t _roomClosed = 0;     // since the last line about the room's flood
    uint64_t _backlogClosed = 0;  // since the last line about the link's backlog
    RateWindow _roomLog, _backlogLog;
    ConnectionPlaces _places;
    uint64_t _nextOrder = 0;
    TimePoint _readUpTo{};  // of the own member's newest keep-open read
    TimePoint _keptOpen{};
    long long _toldLinkLag = 0;                                    // whole seconds the game was last told
    bool _tooSlow = false;                                         // the link was ended for its lag
    RateWindow _memberLog{peercost::kTransportLogLinesPerSecond};  // joins, leaves and claims
    RateWindow _shareLog;
};

ProxyServer::ProxyServer(NetLoop& loop) : _loop(loop) {}

ProxyServer::~ProxyServer() { stop(); }

void ProxyServer::start(int) {
    stop();
    _reporter = std::make_shared<NativeReporter>();
    _link = std::make_shared<Link>(_loop, _reporter, _budgetClock, NativeSettings::getSilenceTimeout());
    RelayAddress relay = NativeSettings::getRelay();
    _loop.post([link = _link, relay] { link->connect(relay); });
}

void ProxyServer::stop() {
    if (!_link) return;
    _reporter->detach();
    _loop.post(
        [link = std::move(_link), flush = NativeSettings::getGoodbyeFlush()] { link->sayGoodbyeAndClose(flush); });
    _link.reset();
}

void ProxyServer::broadcastMessage(const std::string& message) {
    if (_link) _loop.post([link = _link, message] { link->broadcast(message); });
}

void ProxyServer::sendMessageToSingleClient(const std::string& message, const std::string& clientUID) {
    if (_link) _loop.post([link = _link, message, clientUID] { link->sendTo(clientUID, message); });
}

void ProxyServer::setSlotHolders(const std::vector<std::string>& clientUIDs) {
    if (_link) _loop.post([link = _link, clientUIDs] { link->setSlotHolders(clientUIDs); });
}

void ProxyServer::hideRoom() {
    if (_link) _loop.post([link = _link] { link->hideRoom(); });
}

void ProxyServer::silence() {
    if (_reporter) _reporter->detach();
}
