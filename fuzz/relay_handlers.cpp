// The relay transport's handlers against a relay that says anything: the host's link (ProxyServer), a
// member's link (ProxyClient) and the room list (RoomClient), each connected over loopback to a relay
// played by this target, which sends the input and then ends the connection.
//
// The first byte picks the handler, the second the chunk size. Checks beyond the sanitizers: the link
// sees the end of the connection in time (no handler stalls); no member is taken for the host's own
// client (the room's secret is never in the input); every member id reported and every line written
// back is whole (a relay field, one frame a line); a member reports the host's messages only after the
// host's greeting, and is greeted once; listed rooms are relay fields; and what the relay can make the
// game hear and the log hold grows at most in step with the frames and lines it sends.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "native/net/NetLoop.h"
#include "native/net/RelayFraming.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeSettings.h"
#include "native/relay/ProxyClient.h"
#include "native/relay/ProxyServer.h"
#include "native/relay/RoomClient.h"
#include "tools/support/LoopbackSocket.h"

namespace {

constexpr int kWaitMilliseconds = 10000;
constexpr size_t kLongestLogLine = 1024;
const char* const kRoom = "room1";

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "relay_handlers: %s\n", what);
        std::abort();
    }
}

struct Reported {
    std::string name;
    tern::Value params;
    std::string get(const char* key) const {
        if (params.getType() != tern::Value::Type::MAP) return "";
        const tern::ValueMap& map = params.asValueMap();
        auto found = map.find(key);
        return found == map.end() ? "" : found->second.asString();
    }
};

// What the platform side did during one input: its log and what it told the game.
struct Seen {
    std::mutex mutex;
    size_t logLines = 0;
    size_t longestLogLine = 0;
    std::atomic<int> disconnects{0};
    std::vector<Reported> reported;  // main thread only
};

Seen& seen() {
    static Seen instance;
    return instance;
}

void onLogLine(const char* line) {
    Seen& s = seen();
    std::string_view text(line);
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.logLines;
    s.longestLogLine = std::max(s.longestLogLine, text.size());
    if (text.find(" disconnected: ") != std::string_view::npos) ++s.disconnects;
}

const char* const kReportNames[] = {
    bridge::kNativeClientReceiveOpenEventFromHost,
    bridge::kNativeClientReceiveCloseEventFromHost,
    bridge::kNativeClientReceiveMessage,
    bridge::kNativeServerHostReceiveMessage,
    bridge::kNativeServerHostStarted,
    bridge::kNativeServerHostError,
    bridge::kNativeServerUserOpened,
    bridge::kNativeServerUserClosed,
};

struct Relay {
    int listenFd = -1;
    int port = 0;
    NetLoop loop;
};

Relay& relay() {
    static Relay instance;
    return instance;
}

int acceptWithin(int listenFd) {
    pollfd waiting{listenFd, POLLIN, 0};
    if (::poll(&waiting, 1, kWaitMilliseconds) <= 0) return -1;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    // The chunks go out as they are written, not held back for an acknowledgement.
    const int yes = 1;
    if (fd >= 0) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    return fd;
}

// Every whole line the handler has written so far.
std::vector<std::string> linesWritten(int fd) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        ssize_t n = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n <= 0) break;
        bytes.append(chunk, size_t(n));
    }
    std::vector<std::string> lines;
    LineReader(bytes.size() + 1).feed(bytes, lines);
    return lines;
}

// One frame of the handler's: "ID;body!" to a member id that is a relay field, or a room request.
bool isWholeLine(const std::string& line) {
    if (line == "createRoom;" || line == "getRooms;" || line == std::string("joinRoom;") + kRoom ||
        line == std::string("joinRoom;") + kRoom + "!" || line == std::string("hideRoom;") + kRoom) {
        return true;
    }
    const size_t bang = line.find('!');
    const size_t semicolon = line.find(';');
    return bang == line.size() - 1 && semicolon != std::string::npos &&
           isRelayField(std::string_view(line).substr(0, semicolon));
}

void checkServer(const std::vector<Reported>& reported) {
    for (const Reported& r : reported) {
        if (r.name == bridge::kNativeServerUserOpened) {
            check(r.get(bridge::param::kLoopback) != "1", "a member was taken for the host's own client");
        }
        if (r.name == bridge::kNativeServerUserOpened || r.name == bridge::kNativeServerUserClosed ||
            r.name == bridge::kNativeServerHostReceiveMessage) {
            check(isRelayField(r.get(bridge::param::kClientUID)), "a reported member id is no relay field");
        }
    }
}

void checkClient(const std::vector<Reported>& reported) {
    int greetings = 0;
    for (const Reported& r : reported) {
        if (r.name == bridge::kNativeClientReceiveOpenEventFromHost) ++greetings;
        if (r.name == bridge::kNativeClientReceiveMessage) check(greetings == 1, "a message before the greeting");
    }
    check(greetings <= 1, "the member was greeted twice");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setNativeLogSink(onLogLine);
    for (const char* name : kReportNames) {
        NativeHelper::addSelector(
            "relay_handlers", name,
            [name](tern::Node*, tern::Value params) {
                seen().reported.push_back({name, std::move(params)});
            },
            nullptr);
    }
    Relay& r = relay();
    r.listenFd = tern::tools::listenOnLoopback(r.port);
    check(r.listenFd >= 0, "cannot listen on loopback");
    NativeSettings::setRelay({"127.0.0.1", r.port});
    NativeSettings::setRoomListInterval(std::chrono::hours(1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int role = data[0] % 3;
    const size_t chunk = size_t(data[1] % 64) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    Relay& r = relay();
    Seen& s = seen();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.logLines = 0;
        s.longestLogLine = 0;
        s.disconnects = 0;
    }
    s.reported.clear();

    std::unique_ptr<ProxyServer> server;
    std::unique_ptr<ProxyClient> client;
    std::unique_ptr<RoomClient> rooms;
    size_t lists = 0;
    std::mutex listsMutex;
    if (role == 0) {
        server = std::make_unique<ProxyServer>(r.loop);
        server->start(0);
    } else if (role == 1) {
        client = std::make_unique<ProxyClient>(r.loop);
        client->open(kRoom);
    } else {
        rooms = std::make_unique<RoomClient>(r.loop);
        rooms->start([&](const std::vector<std::string>& names) {
            std::lock_guard<std::mutex> lock(listsMutex);
            ++lists;
            for (const std::string& name : names) {
                check(name.size() >= 2 && isRelayField(name), "a listed room is no relay field");
            }
        });
    }
    const int fd = acceptWithin(r.listenFd);
    check(fd >= 0, "the handler did not connect");
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const std::string_view part = bytes.substr(at, chunk);
        if (!tern::tools::sendAll(fd, part.data(), part.size())) break;
    }
    ::shutdown(fd, SHUT_WR);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (s.disconnects == 0) {
        check(std::chrono::steady_clock::now() < end, "the handler did not see the relay's end in time");
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    r.loop.sync();
    const std::vector<std::string> written = linesWritten(fd);
    ::close(fd);
    server.reset();
    client.reset();
    rooms.reset();
    r.loop.sync();
    NativeHelper::update(0.0f);

    const size_t frames = size_t(std::count(bytes.begin(), bytes.end(), '!'));
    const size_t lines = size_t(std::count(bytes.begin(), bytes.end(), '\n'));
    for (const std::string& line : written) check(isWholeLine(line), "a line written back is not one frame");
    check(s.reported.size() <= frames + 2, "more reports than frames");
    check(lists <= frames + 1, "more room lists than frames");
    if (role == 0) checkServer(s.reported);
    if (role == 1) checkClient(s.reported);
    std::lock_guard<std::mutex> lock(s.mutex);
    check(s.longestLogLine <= kLongestLogLine, "a log line is longer than the cap");
    check(s.logLines <= 4 * (frames + lines) + 16, "more log lines than the input's frames and lines warrant");
    return 0;
}
