#include "RelayHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

#include "native/RelayFraming.h"
#include "tools/support/LoopbackSocket.h"

namespace {

using tern::tools::listenOnLoopback;

// Bytes waiting for a member that does not read, past which it is dropped.
constexpr size_t kMaxPendingBytes = size_t(32) << 20;
// A line is recorded and shown up to here: a whole map transfer in the log helps nobody.
constexpr size_t kShownLineBytes = 300;

void refuse(const std::string& id, const char* what) {
    std::fprintf(stderr, "relay-harness: %s: %s\n", id.c_str(), what);
}

}  // namespace

struct RelayHarness::State {
    struct Member {
        int fd = -1;
        std::string id;
        LineReader lines;
        RelayFrameBuffer frames;
        std::string room;  // the one room it created or joined
        std::deque<std::string> out;
        size_t outOffset = 0;  // of out.front() already sent
        size_t outBytes = 0;
        bool doomed = false;  // dropped once the current round is over
    };
    struct Room {
        std::string name;
        std::string hostId;
        bool visible = true;
    };
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    int nextMember = 1;
    int nextRoom = 1;
    std::map<int, Member> members;  // by descriptor
    std::vector<Room> rooms;
    LineObserver observer;
    mutable std::mutex mutex;
    std::vector<std::string> received;

    Member* byId(const std::string& id) {
        for (auto& [fd, member] : members) {
            if (member.id == id && !member.doomed) return &member;
        }
        return nullptr;
    }
    Room* room(const std::string& name) {
        for (Room& room : rooms) {
            if (room.name == name) return &room;
        }
        return nullptr;
    }
    void send(Member& member, std::string bytes);
    void flush(Member& member);
    void sendLine(const std::string& id, const std::string& text) {
        if (Member* member = byId(id)) send(*member, text + "\r\n");
    }
    void read(Member& member);
    void line(Member& member, const std::string& text);
    void frame(Member& member, const std::string& text, const std::vector<std::string>& fields);
    void drop(int fd);
};

void RelayHarness::State::send(Member& member, std::string bytes) {
    if (member.doomed) return;
    if (member.outBytes + bytes.size() > kMaxPendingBytes) {
        refuse(member.id, "does not read what it is sent; dropped");
        member.doomed = true;
        return;
    }
    member.outBytes += bytes.size();
    member.out.push_back(std::move(bytes));
    flush(member);
}

void RelayHarness::State::flush(Member& member) {
    while (!member.out.empty() && !member.doomed) {
        const std::string& front = member.out.front();
        ssize_t sent = ::send(member.fd, front.data() + member.outOffset, front.size() - member.outOffset,
                              MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            member.doomed = true;
            return;
        }
        member.outOffset += size_t(sent);
        member.outBytes -= size_t(sent);
        if (member.outOffset == front.size()) {
            member.out.pop_front();
            member.outOffset = 0;
        }
    }
}

void RelayHarness::State::read(Member& member) {
    char chunk[8192];
    ssize_t n = ::recv(member.fd, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
        member.doomed = true;
        return;
    }
    std::vector<std::string> complete;
    if (member.lines.feed(std::string_view(chunk, size_t(n)), complete) > 0) {
        refuse(member.id, "a line longer than the cap dropped");
    }
    for (const std::string& text : complete) {
        if (member.doomed) return;
        line(member, text);
    }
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
        if (room(member.room)) return refuse(member.id, "is in a room already; no second room");
        Room created{"room" + std::to_string(nextRoom++), member.id, true};
        rooms.push_back(created);
        member.room = created.name;
        sendLine(member.id, "create;" + created.name + "!");
        sendLine(member.id, member.id + ";open!");
    } else if (text == "getRooms;") {
        std::string list = "rooms";
        for (const Room& room : rooms) {
            if (room.visible) list += ";" + room.name;
        }
        sendLine(member.id, list + "!");
    } else if (text.starts_with("joinRoom;")) {
        if (text.back() == '!') return;  // the member's second join line
        if (room(member.room)) return refuse(member.id, "is in a room already; join refused");
        Room* joined = room(text.substr(9));
        if (joined == nullptr) return;
        member.room = joined->name;
        sendLine(joined->hostId, member.id + ";open!");
    } else if (text.starts_with("hideRoom;")) {
        // Only the room's creator hides it.
        Room* hidden = room(text.substr(9));
        if (hidden && hidden->hostId == member.id) {
            hidden->visible = false;
        } else {
            refuse(member.id, "hides no room of its own");
        }
    } else {
        if (!member.frames.append(text)) return refuse(member.id, "an unfinished frame grew past the cap; dropped");
        std::string body;
        std::vector<std::string> fields;
        for (;;) {
            RelayFrameBuffer::Result result = member.frames.next(body, fields);
            if (result == RelayFrameBuffer::Result::None || member.doomed) return;
            if (result == RelayFrameBuffer::Result::NotUtf8) {
                refuse(member.id, "a frame that is not UTF-8 dropped");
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
    // A member takes the first greeting it gets as its host's: only the host may send one.
    if (fields[1] == "hostUID" && member.id != home->hostId)
        return refuse(member.id, "a greeting from a member dropped");
    const std::string& target = fields[0];
    const std::string forwarded = member.id + text.substr(target.size()) + "!\r\n";
    if (target == "*") {
        for (auto& [fd, other] : members) {
            if (other.room == home->name) send(other, forwarded);
        }
    } else if (Member* addressee = byId(target); addressee && addressee->room == home->name) {
        send(*addressee, forwarded);
    }
}

void RelayHarness::State::drop(int fd) {
    Member gone = std::move(members[fd]);
    members.erase(fd);
    ::close(fd);
    Room* home = room(gone.room);
    if (home == nullptr) return;
    if (home->hostId == gone.id) {
        for (auto& [other, member] : members) {
            if (member.room == home->name) send(member, gone.id + ";close!\r\n");
        }
        std::erase_if(rooms, [&](const Room& room) { return room.name == gone.room; });
    } else {
        sendLine(home->hostId, gone.id + ";close!");
    }
}

RelayHarness::RelayHarness(int port, LineObserver observer) : _port(port), _state(std::make_unique<State>()) {
    _state->observer = std::move(observer);
    _state->listenFd = listenOnLoopback(_port);
    int pipeFds[2];
    if (_state->listenFd < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) return;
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

std::vector<std::string> RelayHarness::received() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->received;
}

void RelayHarness::run() {
    State& state = *_state;
    for (;;) {
        std::vector<pollfd> waiting{{state.wakeRead, POLLIN, 0}, {state.listenFd, POLLIN, 0}};
        for (auto& [fd, member] : state.members) {
            waiting.push_back({fd, short(member.out.empty() ? POLLIN : POLLIN | POLLOUT), 0});
        }
        if (::poll(waiting.data(), waiting.size(), -1) < 0) continue;
        if (waiting[0].revents) return;
        if (waiting[1].revents & POLLIN) {
            int fd = ::accept4(state.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                State::Member& member = state.members[fd];
                member.fd = fd;
                member.id = "u" + std::to_string(state.nextMember++);
            }
        }
        for (size_t i = 2; i < waiting.size(); ++i) {
            auto found = state.members.find(waiting[i].fd);
            if (!waiting[i].revents || found == state.members.end() || found->second.doomed) continue;
            if (waiting[i].revents & POLLOUT) state.flush(found->second);
            if (waiting[i].revents & (POLLIN | POLLHUP | POLLERR)) state.read(found->second);
        }
        // Dropping announces the leaving, which may doom a member that does not read.
        for (;;) {
            auto doomed = std::find_if(state.members.begin(), state.members.end(),
                                       [](const auto& entry) { return entry.second.doomed; });
            if (doomed == state.members.end()) break;
            state.drop(doomed->first);
        }
    }
}
