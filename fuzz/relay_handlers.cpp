// The relay transport's handlers against a relay that says anything: the host's link (ProxyServer), a
// member's link (ProxyClient) and the room list (RoomClient), each given one end of a socket pair for
// its connection (RelayLink's dialer) while this target plays the relay on the other: it writes the
// input and ends the connection.
//
// The first byte picks the handler, the second the size of the pieces the relay writes, in units of
// 64 bytes. The pieces are written before the link reads, so it mostly reads them at once: lines cut
// across reads are relay_lines' to search. Checks beyond the sanitizers: the link sees the end of the
// connection in time (no handler stalls); no member is taken for the host's own client (the room's
// secret is never in the input); every member id reported and every line written back is whole (a
// relay field, one frame a line); a member reports the host's messages only after the host's
// greeting, and is greeted once; listed rooms are relay fields; and what the relay can make the game
// hear and the log hold grows at most in step with the frames and lines it sends.
//
// An input acts on its first kMaxFrames frames, and libFuzzer's inputs are kept short by default:
// each frame costs the handler and the bridge tens of microseconds under the sanitizers, and the
// search goes further by many short inputs than by a few long ones. The bounds the handlers hold
// (budgets, member counts) lie thousands of frames away, out of reach of any one input either way;
// what one frame can do (a member id past its cap) fits. Reports are taken at the bridge's seam, as
// the transport made them, rather than converted and queued for the game's thread.
#include <jansson.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "fuzz/FuzzFlags.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "native/net/NetLoop.h"
#include "native/net/RelayFraming.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeSettings.h"
#include "native/relay/ProxyClient.h"
#include "native/relay/ProxyServer.h"
#include "native/relay/RelayLink.h"
#include "native/relay/RoomClient.h"
#include "tools/support/LoopbackSocket.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(10);
constexpr size_t kLongestLogLine = 1024;
const char* const kRoom = "room1";
constexpr size_t kMaxFrames = 32;
// The handlers' clock, held still: what they let through does not hang on the machine's speed.
const std::chrono::steady_clock::time_point kHeldTime{std::chrono::hours(1)};

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "relay_handlers: %s\n", what);
        std::abort();
    }
}

struct Reported {
    std::string name;
    std::string uid;
    bool loopback = false;
};

// What the platform side did during one input: its log and what it told the game.
struct Seen {
    std::mutex mutex;
    std::condition_variable ended;  // a disconnect was logged
    size_t logLines = 0;
    size_t longestLogLine = 0;
    int disconnects = 0;
    std::vector<Reported> reported;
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
    if (text.find(" disconnected: ") != std::string_view::npos) {
        ++s.disconnects;
        s.ended.notify_all();
    }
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

// On the loop thread, as the handler reports.
void onReport(const char* name, json_t* params) {
    const auto known = std::find_if(std::begin(kReportNames), std::end(kReportNames),
                                    [&](const char* kept) { return std::strcmp(kept, name) == 0; });
    if (known == std::end(kReportNames)) return;
    json_t* uid = json_object_get(params, bridge::param::kClientUID);
    json_t* loopback = json_object_get(params, bridge::param::kLoopback);
    Reported r{*known, json_is_string(uid) ? std::string(json_string_value(uid), json_string_length(uid)) : "",
               json_is_integer(loopback) && json_integer_value(loopback) == 1};
    Seen& s = seen();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.reported.push_back(std::move(r));
}

NetLoop& loop() {
    static NetLoop instance;
    return instance;
}

// The link's end of the next connection, handed over on the loop's thread.
std::atomic<int> linkEnd{-1};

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
            check(!r.loopback, "a member was taken for the host's own client");
        }
        if (r.name == bridge::kNativeServerUserOpened || r.name == bridge::kNativeServerUserClosed ||
            r.name == bridge::kNativeServerHostReceiveMessage) {
            check(isRelayField(r.uid), "a reported member id is no relay field");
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

// Writes the pieces that fit into the socket's buffer without waiting; returns how many bytes went.
size_t writeAhead(int fd, std::string_view bytes, size_t piece) {
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t size = std::min(piece, bytes.size() - at);
        const ssize_t sent = ::send(fd, bytes.data() + at, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent <= 0) break;
        at += size_t(sent);
    }
    return at;
}

// The bytes up to the end of the kMaxFrames-th frame ('!' ends one), or all of them.
std::string_view firstFrames(std::string_view bytes) {
    size_t at = 0;
    for (size_t n = 0; n < kMaxFrames; ++n) {
        at = bytes.find('!', at);
        if (at == std::string_view::npos) return bytes;
        ++at;
    }
    return bytes.substr(0, at);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Room for one frame past a member id's cap, and for a few dozen short ones.
    addDefaultFuzzFlags(argc, argv, {"-max_len=256"});
    setNativeLogSink(onLogLine);
    NativeHelper::setMessageTap(onReport);
    RelayLink::setDialer([](const RelayAddress&) { return linkEnd.exchange(-1); });
    NativeSettings::setRelay({"127.0.0.1", 9});
    NativeSettings::setRoomListInterval(std::chrono::hours(1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int role = data[0] % 3;
    const size_t piece = (size_t(data[1] % 64) + 1) * 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    bytes = firstFrames(bytes);
    NetLoop& l = loop();
    Seen& s = seen();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.logLines = 0;
        s.longestLogLine = 0;
        s.disconnects = 0;
    }

    int ends[2];
    check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "no socket pair");
    const int fd = ends[0];
    linkEnd = ends[1];
    // What fits goes before the handler reads; the rest, if any, while it does.
    const size_t ahead = writeAhead(fd, bytes, piece);

    std::unique_ptr<ProxyServer> server;
    std::unique_ptr<ProxyClient> client;
    std::unique_ptr<RoomClient> rooms;
    size_t lists = 0;
    std::mutex listsMutex;
    const auto heldClock = [] { return kHeldTime; };
    if (role == 0) {
        server = std::make_unique<ProxyServer>(l);
        server->setBudgetClock(heldClock);
        server->start(0);
    } else if (role == 1) {
        client = std::make_unique<ProxyClient>(l);
        client->setClock(heldClock);
        client->open(kRoom);
    } else {
        rooms = std::make_unique<RoomClient>(l);
        rooms->start([&](const std::vector<std::string>& names) {
            std::lock_guard<std::mutex> lock(listsMutex);
            ++lists;
            for (const std::string& name : names) {
                check(name.size() >= 2 && isRelayField(name), "a listed room is no relay field");
            }
        });
    }
    for (size_t at = ahead; at < bytes.size(); at += piece) {
        const std::string_view part = bytes.substr(at, piece);
        if (!tern::tools::sendAll(fd, part.data(), part.size())) break;
    }
    ::shutdown(fd, SHUT_WR);
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        check(s.ended.wait_for(lock, kPatience, [&] { return s.disconnects > 0; }),
              "the handler did not see the relay's end in time");
    }
    // Their closes run after the end's handler, which may still report; then the lines are all written.
    server.reset();
    client.reset();
    rooms.reset();
    // The closes cancel the link's timer and read, whose handlers (holding the link) are queued behind
    // the first sync; after the second the link is freed within the input, as libFuzzer's count of
    // allocations and frees expects.
    l.sync();
    l.sync();
    check(linkEnd.exchange(-1) < 0, "the handler did not take its connection");
    const std::vector<std::string> written = linesWritten(fd);
    ::close(fd);

    const size_t frames = size_t(std::count(bytes.begin(), bytes.end(), '!'));
    const size_t lines = size_t(std::count(bytes.begin(), bytes.end(), '\n'));
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const std::string& line : written) check(isWholeLine(line), "a line written back is not one frame");
    check(s.reported.size() <= frames + 2, "more reports than frames");
    check(lists <= frames + 1, "more room lists than frames");
    if (role == 0) checkServer(s.reported);
    if (role == 1) checkClient(s.reported);
    // Freed within the input: what an input leaves allocated sets libFuzzer's leak search going.
    s.reported.clear();
    check(s.longestLogLine <= kLongestLogLine, "a log line is longer than the cap");
    check(s.logLines <= 4 * (frames + lines) + 16, "more log lines than the input's frames and lines warrant");
    return 0;
}
