#include "RelayHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "tools/support/LoopbackSocket.h"

namespace {

using tern::tools::listenOnLoopback;
using tern::tools::sendAll;

} // namespace

struct RelayHarness::State {
    struct Member {
        int fd = -1;
        std::string id;
        std::string lines;   // text of an unfinished line
        std::string frames;  // text of an unfinished frame
        std::string room;
        bool isHost = false;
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
            if (member.id == id) return &member;
        }
        return nullptr;
    }
    Room* room(const std::string& name) {
        for (Room& room : rooms) {
            if (room.name == name) return &room;
        }
        return nullptr;
    }
    void sendLine(const std::string& id, const std::string& text) {
        if (Member* member = byId(id)) sendAll(member->fd, text + "\r\n");
    }
    void line(Member& member, const std::string& text);
    void frame(Member& member, const std::string& frame);
    void dropped(int fd);
};

void RelayHarness::State::line(Member& member, const std::string& text) {
    const std::string seen = member.id + ": " + text;
    {
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(seen);
    }
    if (observer) observer(seen);
    if (text == "createRoom;") {
        Room created{"room" + std::to_string(nextRoom++), member.id, true};
        rooms.push_back(created);
        member.room = created.name;
        member.isHost = true;
        sendLine(member.id, "create;" + created.name + "!");
        sendLine(member.id, member.id + ";open!");
    } else if (text == "getRooms;") {
        std::string list = "rooms";
        for (const Room& room : rooms) {
            if (room.visible) list += ";" + room.name;
        }
        sendLine(member.id, list + "!");
    } else if (text.rfind("joinRoom;", 0) == 0) {
        if (text.back() == '!') return;  // the member's second join line
        Room* joined = room(text.substr(9));
        if (joined == nullptr) return;
        member.room = joined->name;
        sendLine(joined->hostId, member.id + ";open!");
    } else if (text.rfind("hideRoom;", 0) == 0) {
        if (Room* hidden = room(text.substr(9))) hidden->visible = false;
    } else {
        member.frames += text;
        size_t end;
        while ((end = member.frames.find('!')) != std::string::npos) {
            std::string body = member.frames.substr(0, end);
            member.frames.erase(0, end + 1);
            frame(member, body);
        }
    }
}

void RelayHarness::State::frame(Member& member, const std::string& text) {
    size_t separator = text.find(';');
    if (separator == std::string::npos) return;
    std::string target = text.substr(0, separator);
    std::string body = text.substr(separator + 1);
    Room* home = room(member.room);
    if (home == nullptr) return;
    if (target == "*") {
        for (auto& [fd, other] : members) {
            if (other.room == home->name) sendAll(other.fd, member.id + ";" + body + "!\r\n");
        }
    } else if (Member* addressee = byId(target); addressee && addressee->room == home->name) {
        sendAll(addressee->fd, member.id + ";" + body + "!\r\n");
    }
}

void RelayHarness::State::dropped(int fd) {
    Member gone = members[fd];
    members.erase(fd);
    ::close(fd);
    Room* home = room(gone.room);
    if (home == nullptr) return;
    if (gone.isHost) {
        for (auto& [other, member] : members) {
            if (member.room == home->name) sendAll(member.fd, gone.id + ";close!\r\n");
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
        for (auto& [fd, member] : state.members) waiting.push_back({fd, POLLIN, 0});
        if (::poll(waiting.data(), waiting.size(), -1) < 0) continue;
        if (waiting[0].revents) return;
        if (waiting[1].revents & POLLIN) {
            int fd = ::accept4(state.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) state.members[fd] = {fd, "u" + std::to_string(state.nextMember++), "", "", "", false};
        }
        for (size_t i = 2; i < waiting.size(); ++i) {
            if (!waiting[i].revents) continue;
            int fd = waiting[i].fd;
            char chunk[8192];
            ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0) {
                state.dropped(fd);
                continue;
            }
            state.members[fd].lines.append(chunk, size_t(n));
            size_t lineFeed;
            while (state.members.count(fd) && (lineFeed = state.members[fd].lines.find('\n')) != std::string::npos) {
                State::Member& member = state.members[fd];
                std::string text = member.lines.substr(0, lineFeed);
                member.lines.erase(0, lineFeed + 1);
                if (!text.empty() && text.back() == '\r') text.pop_back();
                state.line(member, text);
            }
        }
    }
}
