#include "RelayHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "native/lan/ConnectionPlaces.h"
#include "native/net/BudgetGroups.h"
#include "native/net/GameSockets.h"
#include "native/net/LagWatch.h"
#include "native/net/RelayFraming.h"
#include "tools/support/LoopbackSocket.h"

namespace {

using tern::tools::listenOn;
using tern::tools::listenOnLoopback;
using Clock = std::chrono::steady_clock;

// A line is recorded and shown up to here: a whole map transfer in the log helps nobody.
constexpr size_t kShownLineBytes = 300;

// A complaint is logged the 1st, 2nd, 4th, 8th... time, so that repeating it costs the log little.
bool worthLogging(unsigned count) { return std::has_single_bit(count); }

// The frames and bytes a member may still send: full at first, refilled with time. A room's host answers
// for its room: its rates and bursts are `scale` times a member's, one for itself and one for each
// member, and each member that joins brings a burst along.
class Budget {
public:
    Budget(const RelayHarness::Limits& limits, Clock::time_point now)
        : _frames(limits.burstFrames), _bytes(limits.burstBytes), _last(now) {}

    // False once the member has sent more than its budget.
    bool take(const RelayHarness::Limits& limits, Clock::time_point now, double frames, double bytes,
              double scale = 1) {
        const double seconds = std::max(0.0, std::chrono::duration<double>(now - _last).count());
        _last = std::max(_last, now);
        _frames = std::min(scale * limits.burstFrames, _frames + seconds * scale * limits.framesPerSecond) - frames;
        _bytes = std::min(scale * limits.burstBytes, _bytes + seconds * scale * limits.bytesPerSecond) - bytes;
        return _frames >= 0 && _bytes >= 0;
    }

    // What a member that joins the room may make its host answer at once.
    void credit(const RelayHarness::Limits& limits, double scale) {
        _frames = std::min(scale * limits.burstFrames, _frames + limits.burstFrames);
        _bytes = std::min(scale * limits.burstBytes, _bytes + limits.burstBytes);
    }

private:
    double _frames;
    double _bytes;
    Clock::time_point _last;
};

}  // namespace

RelayHarness::Limits::Limits() : maxLineBytes(LineReader::kMaxLineBytes), newcomerGrace(peercost::kLanNewcomerGrace) {}

struct RelayHarness::State {
    // Bytes waiting for a member, and the member whose doing they are (its serial).
    struct Waiting {
        std::shared_ptr<const std::string> bytes;
        int owner = 0;
        SendLag::TimePoint queuedAt;  // by the steady clock, whatever the budgets' clock
    };
    struct Member {
        Member(const Limits& limits, Clock::time_point now)
            : lines(limits.maxLineBytes),
              frames(limits.maxLineBytes),
              budget(limits, now),
              lagWatch(limits.lagBounds) {}
        int fd = -1;
        int serial = 0;
        std::string id;
        std::string address;
        boost::asio::ip::address ip;  // the address, parsed
        Clock::time_point opened;
        Clock::time_point idleSince;             // when its address began to hold places, or it asked
        std::optional<Clock::time_point> asked;  // its first frame asking its host for a seat
        LineReader lines;
        RelayFrameBuffer frames;
        Budget budget;
        std::string room;            // the one room it created or joined
        Clock::time_point lastLine;  // or when it was accepted
        bool spoke = false;          // has sent a byte
        std::deque<Waiting> out;
        size_t outOffset = 0;  // of out.front() already sent
        size_t outBytes = 0;
        size_t countedInput = 0;  // of its unfinished lines and frames, in the relay's count
        unsigned refusals = 0;
        bool doomed = false;  // dropped once the current round is over
        // A host's slowed link: what it may be sent now, and whether what waits waits for that.
        double linkAllowance = 0;
        Clock::time_point linkRefilled{};
        bool throttled = false;
        SendLag sendLag;  // what was written and not yet acknowledged
        LagWatch lagWatch;
        // Let go for its lag: sent nothing more, and dropped once its "tooSlow" is out (or after a while).
        std::optional<SendLag::TimePoint> leaving;
        size_t inputBytes() const { return lines.pendingBytes() + frames.size(); }
    };
    // The places an address holds without a break: one taken again within the grace goes on with it.
    struct Run {
        size_t held = 0;
        Clock::time_point since;
        Clock::time_point lastLeft;
    };
    struct Room {
        std::string name;
        std::string hostId;
        bool visible = true;
        size_t members = 0;  // besides the host
    };
    Limits limits;
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    int nextMember = 1;
    int nextRoom = 1;
    std::map<int, Member> members;  // by descriptor
    std::vector<Room> rooms;
    std::map<std::string, Run> runs;  // by address; only those holding places or within the grace
    std::optional<ConnectionPlaces> places;
    size_t queuedBytes = 0;  // in all members' queues
    size_t inputBytes = 0;   // in all members' unfinished lines and frames
    unsigned refusedConnections = 0;
    unsigned placesGiven = 0;
    LineObserver observer;
    std::atomic<double> hostLinkRate{0};
    mutable std::mutex mutex;
    std::vector<std::string> received;

    Clock::time_point now() const { return limits.clock ? limits.clock() : Clock::now(); }
    size_t heldBytes() const { return queuedBytes + inputBytes; }
    Member* byId(const std::string& id) {
        for (auto& [fd, member] : members) {
            if (member.id == id && !member.doomed) return &member;
        }
        return nullptr;
    }
    Member* bySerial(int serial) {
        for (auto& [fd, member] : members) {
            if (member.serial == serial && !member.doomed) return &member;
        }
        return nullptr;
    }
    Room* room(const std::string& name) {
        for (Room& room : rooms) {
            if (room.name == name) return &room;
        }
        return nullptr;
    }
    bool hosts(const Member& member) {
        const Room* hosted = room(member.room);
        return hosted && hosted->hostId == member.id;
    }
    // Takes one connection off the backlog, refused or not; false when none waits.
    bool accept();
    // How many members' budgets the member's lines draw on: its room's, for a host.
    double scaleOf(const Member& member) {
        const Room* hosted = room(member.room);
        return hosted && hosted->hostId == member.id ? double(1 + hosted->members) : 1.0;
    }
    // Closes a connection in no room, among those from `address` (all when empty): the oldest of those
    // that have sent nothing, whatever their age, else the idlest of an address that has held places
    // for the grace; false when there is none.
    bool makeRoom(const std::string& address);
    // Closes the connection of a crowd that gives its place to a newcomer from `address` by the LAN
    // server's rule (Limits::newcomerGrace); false when none may go.
    bool giveCrowdsPlace(const boost::asio::ip::address& address);
    // When the address's run of places began.
    Clock::time_point arrived(const std::string& address, const boost::asio::ip::address& ip);
    void left(const Member& member);
    // Closes the member's connection and forgets it.
    void erase(std::map<int, Member>::iterator it);
    void send(Member& member, std::shared_ptr<const std::string> bytes, int owner);
    void send(Member& member, std::string bytes) {
        send(member, std::make_shared<const std::string>(std::move(bytes)), member.serial);
    }
    void flush(Member& member);
    void sendLine(const std::string& id, const std::string& text) {
        if (Member* member = byId(id)) send(*member, text + "\r\n");
    }
    void read(Member& member);
    void line(Member& member, const std::string& text);
    void frame(Member& member, const std::string& text, const std::vector<std::string>& fields);
    void refuse(Member& member, const char* what);
    void doom(Member& member, const char* why);
    void expel(Member& member, Room& home);
    void release(Member& member);
    void forget(Member& member);
    void dropQueuedFrom(const Member& member);
    void countInput(Member& member) {
        inputBytes = inputBytes - member.countedInput + member.inputBytes();
        member.countedInput = member.inputBytes();
    }
    void keepWithinLimits(Member* addressee);
    void drop(int fd);
    // Each member's lag, every peercost::kLagTick: one whose link cannot carry what it is sent goes.
    void watchLags();
    void letGo(Member& member);
    SendLag::TimePoint lagsLooked{};
    unsigned lettingGo = 0;
};

bool RelayHarness::State::accept() {
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return false;
    char text[INET6_ADDRSTRLEN] = {};
    if (peer.ss_family == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, text, sizeof(text));
    } else {
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof(text));
    }
    const std::string address = text;
    boost::system::error_code unreadable;
    const boost::asio::ip::address ip = boost::asio::ip::make_address(address, unreadable);
    size_t fromAddress = 0;
    for (const auto& [other, member] : members) fromAddress += member.address == address ? 1u : 0u;
    // An idle connection in no room gives its place to the newcomer, else a crowd's connection.
    if (fromAddress >= limits.maxMembersPerAddress && makeRoom(address)) --fromAddress;
    if (members.size() >= limits.maxMembers && fromAddress < limits.maxMembersPerAddress && !makeRoom("")) {
        giveCrowdsPlace(ip);
    }
    if (members.size() >= limits.maxMembers || fromAddress >= limits.maxMembersPerAddress) {
        ::close(fd);
        if (worthLogging(++refusedConnections)) {
            std::fprintf(stderr,
                         "relay-harness: a connection from %s refused: %zu members, %zu from there (%u refused)\n",
                         address.c_str(), members.size(), fromAddress, refusedConnections);
        }
        return true;
    }
    // It carries a match, as a relay for play does.
    tuneGameSocket(fd);
    Member& member = members.try_emplace(fd, limits, now()).first->second;
    member.fd = fd;
    member.serial = nextMember++;
    member.id = "u" + std::to_string(member.serial);
    member.address = address;
    member.ip = ip;
    member.lastLine = member.opened = now();
    member.idleSince = arrived(address, ip);
    return true;
}

Clock::time_point RelayHarness::State::arrived(const std::string& address, const boost::asio::ip::address& ip) {
    const Clock::time_point at = now();
    std::erase_if(runs, [&](const auto& entry) {
        return entry.second.held == 0 && at - entry.second.lastLeft >= limits.idleGrace;
    });
    auto [run, fresh] = runs.try_emplace(address);
    if (fresh) run->second.since = at;
    ++run->second.held;
    return places->arrived(ip, at);
}

void RelayHarness::State::left(const Member& member) {
    places->left(member.ip, now());
    auto found = runs.find(member.address);
    if (found == runs.end() || found->second.held == 0) return;
    --found->second.held;
    found->second.lastLeft = now();
}

void RelayHarness::State::erase(std::map<int, Member>::iterator it) {
    left(it->second);
    ::close(it->first);
    members.erase(it);
}

bool RelayHarness::State::makeRoom(const std::string& address) {
    const Clock::time_point at = now();
    auto chosen = members.end();
    // Silent ones before the others; of silent ones the oldest, of the others the idlest.
    auto before = [](const Member& a, const Member& b) {
        if (a.spoke != b.spoke) return !a.spoke;
        return a.spoke ? a.lastLine < b.lastLine : a.serial < b.serial;
    };
    for (auto it = members.begin(); it != members.end(); ++it) {
        const Member& member = it->second;
        if (member.doomed || room(member.room)) continue;
        if (!address.empty() && member.address != address) continue;
        // A connection that has spoken may be a player looking for a room: it keeps its place while its
        // address is new, which closing and opening connections does not renew.
        if (member.spoke && at - runs[member.address].since < limits.idleGrace) continue;
        if (chosen == members.end() || before(member, chosen->second)) chosen = it;
    }
    if (chosen == members.end()) return false;
    if (worthLogging(++placesGiven)) {
        std::fprintf(stderr, "relay-harness: %s: in no room; its place went to a newcomer (%u places given)\n",
                     chosen->second.id.c_str(), placesGiven);
    }
    // Leaving no room, it is closed at once: no one hears of it.
    release(chosen->second);
    erase(chosen);
    return true;
}

bool RelayHarness::State::giveCrowdsPlace(const boost::asio::ip::address& address) {
    const Clock::time_point at = now();
    std::map<boost::asio::ip::address, size_t> byNetwork;
    for (const auto& [fd, member] : members) {
        if (!member.doomed) ++byNetwork[crowdNetwork(member.ip)];
    }
    // In the order they came: of two as old, the earlier goes.
    std::vector<const Member*> order;
    for (const auto& [fd, member] : members) {
        if (!member.doomed) order.push_back(&member);
    }
    std::sort(order.begin(), order.end(), [](const Member* a, const Member* b) { return a->serial < b->serial; });
    std::vector<ConnectionPlaces::Holder> holders;
    for (const Member* member : order) {
        // A room's host holds a seat while members depend on it; an empty room's is a place like any.
        const Room* hosted = hosts(*member) ? room(member->room) : nullptr;
        const bool kept =
            hosted ? hosted->members > 0 : byNetwork[crowdNetwork(member->ip)] <= ConnectionPlaces::kCrowdGraced;
        holders.push_back({member->ip, kept, member->spoke, member->idleSince, member->opened, member->asked});
    }
    const ConnectionPlaces::Decision decision = places->admit(holders, address, at);
    if (!decision.evict) return false;
    auto chosen = members.find(order[*decision.evict]->fd);
    if (worthLogging(++placesGiven)) {
        std::fprintf(
            stderr,
            "relay-harness: %s: of a network holding %zu places; its place went to a newcomer (%u places given)\n",
            chosen->second.id.c_str(), byNetwork[crowdNetwork(chosen->second.ip)], placesGiven);
    }
    // Its host hears of its leaving, as of any other's.
    release(chosen->second);
    drop(chosen->first);
    return true;
}

void RelayHarness::State::send(Member& member, std::shared_ptr<const std::string> bytes, int owner) {
    if (member.doomed || member.leaving) return;
    member.outBytes += bytes->size();
    queuedBytes += bytes->size();
    member.out.push_back({std::move(bytes), owner, std::chrono::steady_clock::now()});
    flush(member);
    keepWithinLimits(&member);
}

void RelayHarness::State::flush(Member& member) {
    const double rate = hosts(member) ? hostLinkRate.load() : 0;
    if (rate > 0) {
        // A wire's pace, whatever clock the budgets go by.
        const Clock::time_point at = Clock::now();
        const double seconds = std::chrono::duration<double>(at - member.linkRefilled).count();
        member.linkRefilled = at;
        member.linkAllowance = std::min(limits.hostLinkBurstBytes, member.linkAllowance + seconds * rate);
    }
    member.throttled = false;
    while (!member.out.empty() && !member.doomed) {
        const std::string& front = *member.out.front().bytes;
        size_t length = front.size() - member.outOffset;
        if (rate > 0) {
            length = std::min(length, size_t(std::max(0.0, member.linkAllowance)));
            if (length == 0) {
                member.throttled = true;
                return;
            }
        }
        ssize_t sent = ::send(member.fd, front.data() + member.outOffset, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            member.doomed = true;
            release(member);
            return;
        }
        if (rate > 0) member.linkAllowance -= double(sent);
        member.outOffset += size_t(sent);
        member.outBytes -= size_t(sent);
        queuedBytes -= size_t(sent);
        if (member.outOffset == front.size()) {
            member.sendLag.written(member.fd, member.out.front().queuedAt);
            member.out.pop_front();
            member.outOffset = 0;
        }
    }
}

void RelayHarness::State::watchLags() {
    const SendLag::TimePoint at = std::chrono::steady_clock::now();
    if (at - lagsLooked < peercost::kLagTick) return;
    lagsLooked = at;
    for (auto& [fd, member] : members) {
        // A room's host is judged at its own end: what it sends by its own lag, what it reads late by
        // its members' silence as it reads them. Here the members sending most go first when the
        // host's queue overflows, as a burst meant for it may make it lag for seconds.
        if (member.doomed || hosts(member)) continue;
        if (member.leaving) {
            // Its last words are out, or it reads nothing of them.
            if (member.out.empty() || at - *member.leaving >= limits.lastWordsWait) member.doomed = true;
            continue;
        }
        std::optional<SendLag::TimePoint> unwritten;
        if (!member.out.empty()) unwritten = member.out.front().queuedAt;
        if (member.lagWatch.look(at, member.sendLag.look(fd, at, unwritten)) == LagWatch::State::TooSlow) letGo(member);
    }
}

void RelayHarness::State::letGo(Member& member) {
    if (worthLogging(++lettingGo)) {
        std::fprintf(stderr, "relay-harness: %s: lags %.1f s behind what it is sent; let go (%u let go)\n",
                     member.id.c_str(), std::chrono::duration<double>(member.lagWatch.lag()).count(), lettingGo);
    }
    Room* home = room(member.room);
    if (!home) {
        member.doomed = true;
        forget(member);
        return;
    }
    // What waits for it goes, but for the rest of a frame begun; its host's word on why comes next,
    // and its host hears it too.
    std::optional<Waiting> begun;
    const size_t offset = member.outOffset;
    if (offset > 0 && !member.out.empty()) begun = member.out.front();
    release(member);
    if (begun) {
        member.out.push_back(*begun);
        member.outOffset = offset;
        member.outBytes = begun->bytes->size() - offset;
        queuedBytes += member.outBytes;
    }
    send(member, home->hostId + ";" + bridge::kReasonTooSlow + "!\r\n");
    member.leaving = std::chrono::steady_clock::now();
    sendLine(home->hostId, member.id + ";" + bridge::kReasonTooSlow + "!");
}

void RelayHarness::State::read(Member& member) {
    char chunk[8192];
    ssize_t n = ::recv(member.fd, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
        // Leaving is no misbehaviour: what it sent before still reaches the others.
        member.doomed = true;
        release(member);
        return;
    }
    member.lastLine = now();
    member.spoke = true;
    if (!member.budget.take(limits, now(), 0, double(n), scaleOf(member))) {
        return doom(member, "sends more bytes than its budget");
    }
    std::vector<std::string> complete;
    if (member.lines.feed(std::string_view(chunk, size_t(n)), complete) > 0) {
        refuse(member, "a line longer than the cap dropped");
    }
    countInput(member);
    for (const std::string& text : complete) {
        if (member.doomed) return;
        if (!member.budget.take(limits, now(), 1, 0, scaleOf(member))) {
            return doom(member, "sends more lines than its budget");
        }
        line(member, text);
        if (!member.doomed) countInput(member);
    }
    keepWithinLimits(nullptr);
}

void RelayHarness::State::line(Member& member, const std::string& text) {
    std::string seen = member.id + ": " + text.substr(0, kShownLineBytes);
    if (observer) {
        observer(seen);
    } else {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(std::move(seen));
    }
    if (text == "createRoom;") {
        if (room(member.room)) return refuse(member, "is in a room already; no second room");
        Room created{"room" + std::to_string(nextRoom++), member.id, true};
        rooms.push_back(created);
        member.room = created.name;
        sendLine(member.id, "create;" + created.name + "!");
        sendLine(member.id, member.id + ";open;" + member.address + "!");
    } else if (text == "getRooms;") {
        std::string list = "rooms";
        for (const Room& room : rooms) {
            if (room.visible) list += ";" + room.name;
        }
        sendLine(member.id, list + "!");
    } else if (text.starts_with("joinRoom;")) {
        if (text.back() == '!') return;  // the member's second join line
        if (room(member.room)) return refuse(member, "is in a room already; join refused");
        Room* joined = room(text.substr(9));
        if (joined == nullptr) return;
        member.room = joined->name;
        ++joined->members;
        if (Member* host = byId(joined->hostId)) host->budget.credit(limits, scaleOf(*host));
        sendLine(joined->hostId, member.id + ";open;" + member.address + "!");
    } else if (text.starts_with("hideRoom;")) {
        // Only the room's creator hides it.
        Room* hidden = room(text.substr(9));
        if (hidden && hidden->hostId == member.id) {
            hidden->visible = false;
        } else {
            refuse(member, "hides no room of its own");
        }
    } else {
        if (!member.frames.append(text)) return refuse(member, "an unfinished frame grew past the cap; dropped");
        std::string body;
        std::vector<std::string> fields;
        for (;;) {
            RelayFrameBuffer::Result result = member.frames.next(body, fields);
            if (result == RelayFrameBuffer::Result::None || member.doomed) return;
            // Every frame counts, whether it is passed on or not.
            if (!member.budget.take(limits, now(), 1, 0, scaleOf(member))) {
                return doom(member, "sends more frames than its budget");
            }
            if (result == RelayFrameBuffer::Result::NotUtf8) {
                refuse(member, "a frame that is not UTF-8 dropped");
            } else {
                frame(member, body, fields);
            }
        }
    }
}

void RelayHarness::State::frame(Member& member, const std::string& text, const std::vector<std::string>& fields) {
    if (fields.size() < 2) return;
    Room* home = room(member.room);
    if (home == nullptr) return;
    const bool fromHost = member.id == home->hostId;
    const std::string& target = fields[0];
    // Only the host speaks to the room; a member speaks to the host alone (and so cannot greet).
    if (!fromHost && target != home->hostId) return refuse(member, "a frame to others than the host dropped");
    if (fields[1] == "hostUID" && !fromHost) return refuse(member, "a greeting from a member dropped");
    // The answer, a seat or "the match is full", is on its way: its place is kept a while.
    if (!fromHost && !member.asked && ConnectionPlaces::asksForSeat(fields[1])) member.asked = member.idleSince = now();
    auto forwarded = std::make_shared<const std::string>(member.id + text.substr(target.size()) + "!\r\n");
    // The host's frames are its members' to read; a member's frames to the host are the member's doing.
    if (target == "*") {
        for (auto& [fd, other] : members) {
            if (member.doomed) return;
            if (other.room == home->name) send(other, forwarded, fromHost ? other.serial : member.serial);
        }
    } else if (Member* addressee = byId(target); addressee && addressee->room == home->name) {
        send(*addressee, forwarded, fromHost ? addressee->serial : member.serial);
        if (fromHost && fields[1] == "close" && addressee != &member && !addressee->doomed) expel(*addressee, *home);
    }
}

// The host has closed the member: it leaves the room, and what it sent that the host has not begun to
// read is not sent on (its later frames reach nobody).
void RelayHarness::State::expel(Member& member, Room& home) {
    std::fprintf(stderr, "relay-harness: %s: closed by its host; out of %s\n", member.id.c_str(), home.name.c_str());
    dropQueuedFrom(member);
    --home.members;
    member.room.clear();
}

void RelayHarness::State::refuse(Member& member, const char* what) {
    if (worthLogging(++member.refusals)) {
        std::fprintf(stderr, "relay-harness: %s: %s (%u refused)\n", member.id.c_str(), what, member.refusals);
    }
}

void RelayHarness::State::doom(Member& member, const char* why) {
    if (member.doomed) return;
    std::fprintf(stderr, "relay-harness: %s: %s; dropped\n", member.id.c_str(), why);
    member.doomed = true;
    forget(member);
}

// Lets go of what a leaving member holds.
void RelayHarness::State::release(Member& member) {
    queuedBytes -= member.outBytes;
    inputBytes -= member.countedInput;
    member.countedInput = 0;
    member.out.clear();
    member.outBytes = 0;
    member.outOffset = 0;
    member.lines.clear();
    member.frames.clear();
}

// Lets go of what a dropped member holds, and of what it sent that others have not begun to receive.
void RelayHarness::State::forget(Member& member) {
    release(member);
    dropQueuedFrom(member);
}

void RelayHarness::State::dropQueuedFrom(const Member& member) {
    for (auto& [fd, other] : members) {
        if (other.out.empty()) continue;
        const bool started = other.outOffset > 0;
        auto first = other.out.begin() + (started ? 1 : 0);
        auto kept = std::stable_partition(first, other.out.end(),
                                          [&](const Waiting& waiting) { return waiting.owner != member.serial; });
        for (auto gone = kept; gone != other.out.end(); ++gone) {
            other.outBytes -= gone->bytes->size();
            queuedBytes -= gone->bytes->size();
        }
        other.out.erase(kept, other.out.end());
    }
}

// Drops whoever filled a queue past its cap, then whoever holds the most while the relay holds more than
// it may in all. What a dropped member left half sent is not held against anyone.
void RelayHarness::State::keepWithinLimits(Member* addressee) {
    auto heaviest = [](const std::map<int, size_t>& byOwner) {
        auto most = std::max_element(byOwner.begin(), byOwner.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        return most == byOwner.end() ? 0 : most->first;
    };
    while (addressee && !addressee->doomed && addressee->outBytes > limits.maxPendingBytes) {
        std::map<int, size_t> byOwner;
        for (const Waiting& waiting : addressee->out) {
            if (bySerial(waiting.owner)) byOwner[waiting.owner] += waiting.bytes->size();
        }
        Member* owner = bySerial(heaviest(byOwner));
        if (owner == nullptr) break;
        doom(*owner, owner == addressee ? "does not read what it is sent" : "sends more than its addressee reads");
    }
    while (heldBytes() > limits.maxHeldBytes) {
        std::map<int, size_t> byOwner;
        for (const auto& [fd, member] : members) {
            if (member.doomed) continue;
            byOwner[member.serial] += member.inputBytes();
            for (const Waiting& waiting : member.out) byOwner[waiting.owner] += waiting.bytes->size();
        }
        std::erase_if(byOwner, [&](const auto& entry) { return bySerial(entry.first) == nullptr; });
        Member* owner = bySerial(heaviest(byOwner));
        if (owner == nullptr) break;
        doom(*owner, "holds the most while the relay is full");
    }
}

void RelayHarness::State::drop(int fd) {
    auto found = members.find(fd);
    left(found->second);
    Member gone = std::move(found->second);
    members.erase(found);
    ::close(fd);
    Room* home = room(gone.room);
    if (home == nullptr) return;
    if (home->hostId == gone.id) {
        for (auto& [other, member] : members) {
            if (member.room == home->name) send(member, gone.id + ";close!\r\n");
        }
        std::erase_if(rooms, [&](const Room& room) { return room.name == gone.room; });
    } else {
        --home->members;
        sendLine(home->hostId, gone.id + ";close!");
    }
}

RelayHarness::RelayHarness(int port, LineObserver observer, Limits limits)
    : _port(port), _state(std::make_unique<State>()) {
    _state->limits = std::move(limits);
    _state->places.emplace(_state->limits.maxMembers, _state->limits.maxMembersPerAddress, _state->limits.idleGrace,
                           _state->limits.newcomerGrace);
    _state->hostLinkRate = _state->limits.hostLinkBytesPerSecond;
    _state->observer = std::move(observer);
    const Limits& where = _state->limits;
    _state->listenFd =
        where.address.empty() ? listenOnLoopback(_port, 16, where.onIpv6Loopback) : listenOn(where.address, _port);
    int pipeFds[2];
    if (_state->listenFd < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    // The backlog is emptied until accept has none left to give, which must not block.
    ::fcntl(_state->listenFd, F_SETFL, ::fcntl(_state->listenFd, F_GETFL) | O_NONBLOCK);
    _state->wakeRead = pipeFds[0];
    _state->wakeWrite = pipeFds[1];
    _thread = std::thread([this] { run(); });
}

RelayHarness::~RelayHarness() {
    if (_thread.joinable()) {
        char stop = 's';
        while (::write(_state->wakeWrite, &stop, 1) < 0 && errno == EINTR) {
        }
        _thread.join();
    }
    for (auto& [fd, member] : _state->members) ::close(fd);
    for (int fd : {_state->listenFd, _state->wakeRead, _state->wakeWrite}) {
        if (fd >= 0) ::close(fd);
    }
}

void RelayHarness::setHostLinkRate(double bytesPerSecond) { _state->hostLinkRate = bytesPerSecond; }

std::vector<std::string> RelayHarness::received() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->received;
}

void RelayHarness::run() {
    State& state = *_state;
    for (;;) {
        std::vector<pollfd> waiting{{state.wakeRead, POLLIN, 0}, {state.listenFd, POLLIN, 0}};
        bool throttled = false;
        for (auto& [fd, member] : state.members) {
            throttled = throttled || member.throttled;
            const bool writes = !member.out.empty() && !member.throttled;
            waiting.push_back({fd, short(writes ? POLLIN | POLLOUT : POLLIN), 0});
        }
        // A slowed host link goes on a few milliseconds later; the lags are looked at every tick.
        if (::poll(waiting.data(), waiting.size(), throttled ? 5 : int(peercost::kLagTick.count())) < 0) continue;
        if (waiting[0].revents) return;
        // The whole backlog at once (a bounded share of it), so a connection made before another's
        // request is taken before that request is answered.
        if (waiting[1].revents & POLLIN) {
            for (int taken = 0; taken < 64 && state.accept(); ++taken) {
            }
        }
        for (size_t i = 2; i < waiting.size(); ++i) {
            auto found = state.members.find(waiting[i].fd);
            if (!waiting[i].revents || found == state.members.end() || found->second.doomed) continue;
            if (waiting[i].revents & POLLOUT) state.flush(found->second);
            if (waiting[i].revents & (POLLIN | POLLHUP | POLLERR)) state.read(found->second);
        }
        for (auto& [fd, member] : state.members) {
            if (member.throttled && !member.doomed) state.flush(member);
        }
        state.watchLags();
        // Dropping announces the leaving, which may doom another member.
        for (;;) {
            auto doomed = std::find_if(state.members.begin(), state.members.end(),
                                       [](const auto& entry) { return entry.second.doomed; });
            if (doomed == state.members.end()) break;
            state.drop(doomed->first);
        }
        _peakHeldBytes = std::max(_peakHeldBytes.load(), state.heldBytes());
        size_t hostQueue = 0;
        for (auto& [fd, member] : state.members) {
            if (state.hosts(member)) hostQueue = std::max(hostQueue, member.outBytes);
        }
        // Raised on this thread alone: a reset that races with it keeps this round's at most.
        if (hostQueue > _peakHostQueueBytes.load()) _peakHostQueueBytes = hostQueue;
    }
}
