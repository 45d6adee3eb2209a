// The LAN transport's sockets against a peer that sends anything: the host's WebSocket server
// (WSServer: handshake, read limit, places, budgets) and a peer's client (WSClient: what a host sends),
// driven over loopback through their public headers. One server serves every input, with one honest
// peer and one hostile peer connected throughout; one client, likewise, hears a fake host.
//
// The first byte picks the side and the form (of its values that are multiples of 16, the sixteenths
// modulo 3 pick the first three forms; all others pick the last), the second the size of the chunks the
// bytes go in (in units of 16 bytes, at most 16 chunks):
//  - 0, server, raw: a fresh connection; the bytes are all it sends (the seeds hold a handshake and
//    masked frames);
//  - 1, client, raw: a fresh client; the bytes are all the host sends (its handshake answer
//    included);
//  - 2, client, framed: each line of the input is one frame from the host to the kept client (made
//    again once an input ended it), its first byte the frame's kind (see frameKind);
//  - otherwise, server, framed: each line one masked frame on the open hostile connection, likewise.
// The forms that need a fresh connection are rare, and so are frames that end one: a connection and
// a handshake cost more than the rest of an input, and most of the server's code is past the
// handshake.
// Checks beyond the sanitizers: a hostile connection's end is seen in time and reported; the honest
// peer's message still reaches the game; no message over the read limit is reported, and none more
// than the frames sent on its connection; a connection is opened at most once; the client is opened at
// most once and hears messages only after; it sees the host's end.
// One thread does it all: the network loop has no thread of its own (NetLoop's pumped mode) and runs
// whenever this side would wait, its sockets never blocking. An input then costs no thread hand-offs,
// and what it allocates is freed within it. Nothing sleeps. A ping after an input's frames tells when
// the other end has read them: its pong, or the close if they ended the connection. Reports are taken
// at the bridge's seam, as the transport made them, rather than converted and queued for the game's
// thread.
//
// libFuzzer's inputs are kept short by default (a handshake and eight frames fit): the search goes
// further by many short inputs than by a few long ones; a line's repeat still makes a frame past the
// server's read limit (the client's, 64 times larger, a frame's header can claim).
#include <errno.h>
#include <fcntl.h>
#include <jansson.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/beast/websocket/detail/hybi13.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fuzz/FuzzFlags.h"
#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/bridge/WireLimits.h"
#include "native/lan/WSClient.h"
#include "native/lan/WSServer.h"
#include "native/net/NetLoop.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeSettings.h"
#include "tools/support/LoopbackSocket.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(10);
const char* const kKey = "dGhlIHNhbXBsZSBub25jZQ==";
// What a hostile peer sends at most in an input: past the read limit. Its byte budget it spends over
// several inputs (see kBudgetStep).
constexpr size_t kEnoughForServer = WSServer::kMaxMessageBytes + 64 * 1024;
// How far the budget clock moves an input: a sixteenth of a second refills a sixteenth of a peer's
// byte budget, so a connection that keeps sending more runs dry within a few inputs, while the honest
// peer, which sends a few bytes now and then, never does.
constexpr auto kBudgetStep = std::chrono::milliseconds(1000 / 16);

// Frames an input acts on: each may end the connection, which costs several times what a frame
// does, and what many frames can reach (a budget run dry) builds up over inputs instead.
constexpr size_t kMaxFrames = 8;

// Frames one way: masked or not, how many bytes of them are enough, and the read limit of the end
// they go to, which a repeat's top two counts reach and pass (0: none). A long message costs many
// times what a short one searches, so repeats are otherwise short. The client's limit, 64 times the
// server's, a frame's header can claim.
struct Direction {
    bool masked;
    size_t enough;
    size_t limit;
};
constexpr Direction kToServer{true, kEnoughForServer, WSServer::kMaxMessageBytes};
constexpr Direction kToClient{false, 256 * 1024, 0};

// A repeated payload's size from its count: 64 bytes a step, but the top two the limit and one past.
size_t repeatedSize(uint8_t count, const Direction& direction) {
    if (direction.limit > 0 && count >= 254) return direction.limit + (count - 254);
    return (size_t(count) + 1) * 64;
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "lan_socket: %s\n", what);
        std::abort();
    }
}

struct Reported {
    std::string name;
    std::string uid;
    std::string message;
};

// What the transports reported, as they did (on the network thread).
struct Reports {
    std::mutex mutex;
    std::vector<Reported> list;
};

Reports& reports() {
    static Reports instance;
    return instance;
}

std::vector<Reported> reported() {
    std::lock_guard<std::mutex> lock(reports().mutex);
    return reports().list;
}

void clearReports() {
    std::lock_guard<std::mutex> lock(reports().mutex);
    reports().list.clear();
}

const char* const kReportNames[] = {
    bridge::kNativeServerHostStarted,
    bridge::kNativeServerHostError,
    bridge::kNativeServerUserOpened,
    bridge::kNativeServerUserClosed,
    bridge::kNativeServerUserError,
    bridge::kNativeServerHostReceiveMessage,
    bridge::kNativeClientReceiveOpenEventFromHost,
    bridge::kNativeClientReceiveCloseEventFromHost,
    bridge::kNativeClientReceiveErrorFromHost,
    bridge::kNativeClientReceiveMessage,
};

std::string field(json_t* params, const char* key) {
    json_t* value = json_object_get(params, key);
    if (json_is_integer(value)) return std::to_string(json_integer_value(value));
    return json_is_string(value) ? std::string(json_string_value(value), json_string_length(value)) : "";
}

void onReport(const char* name, json_t* params) {
    const auto known = std::find_if(std::begin(kReportNames), std::end(kReportNames),
                                    [&](const char* kept) { return std::strcmp(kept, name) == 0; });
    if (known == std::end(kReportNames)) return;
    const bool started = std::strcmp(name, bridge::kNativeServerHostStarted) == 0;
    Reported r{*known, field(params, bridge::param::kClientUID),
               field(params, started ? bridge::param::kPort : bridge::param::kMessage)};
    std::lock_guard<std::mutex> lock(reports().mutex);
    reports().list.push_back(std::move(r));
}

NetLoop& loop();

// Looks until `done` or the patience runs out, running the network loop between looks: what the
// awaited report or bytes hang on.
bool pumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        loop().pump();
    }
}

// Every byte, without SIGPIPE, the loop running while the socket is full; false when the socket
// fails, the peer is gone or the patience runs out.
bool sendAll(int fd, const char* data, size_t size) {
    bool failed = false;
    return pumpUntil([&] {
               while (size > 0 && !failed) {
                   const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
                   if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
                   failed = sent <= 0;
                   if (failed) break;
                   data += sent;
                   size -= size_t(sent);
               }
               return true;
           }) &&
           !failed;
}

// Some bytes, the loop running until they come: their count, 0 at the end, -1 on a failure or when
// the patience runs out.
ssize_t receive(int fd, char* out, size_t size) {
    ssize_t got = -1;
    if (!pumpUntil([&] {
            got = ::recv(fd, out, size, MSG_DONTWAIT);
            return got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }))
        return -1;
    return got;
}

size_t countReports(const char* name) {
    std::lock_guard<std::mutex> lock(reports().mutex);
    const std::vector<Reported>& list = reports().list;
    return size_t(std::count_if(list.begin(), list.end(), [&](const Reported& r) { return r.name == name; }));
}

// Without Nagle's wait: an input's last small frame (the ping) would otherwise wait for the other
// end's delayed ack of the frames before it.
void noDelay(int fd) {
    const int on = 1;
    if (fd >= 0) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// Says which system call failed and why, before the check that aborts names what it was for: a
// port run out and a server that stopped listening read alike otherwise.
void sayFailed(const char* call, int port) {
    std::fprintf(stderr, "lan_socket: %s (127.0.0.1:%d) failed: %s\n", call, port, std::strerror(errno));
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        sayFailed("socket", port);
        return -1;
    }
    noDelay(fd);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        sayFailed("connect", port);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes with a reset: a closed connection would otherwise hold its port for a minute in TIME_WAIT,
// and a long run makes connections faster than the ports come back.
void closeAtOnce(int fd) {
    if (fd < 0) return;
    const linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof(now));
    ::close(fd);
}

// Everything the other end sends until it closes, or until the patience runs out (false).
bool readUntilClosed(int fd, std::string& bytes) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    char chunk[8192];
    for (;;) {
        const ssize_t n = receive(fd, chunk, sizeof(chunk));
        if (n == 0) return true;
        if (n < 0) return std::chrono::steady_clock::now() <= end;  // a reset ends it too
        bytes.append(chunk, size_t(n));
    }
}

// A frame's header; with a zero key when a client sends it, which leaves the payload as it is.
std::string frameHeader(uint8_t first, size_t size, bool masked) {
    std::string out(1, char(first));
    const uint8_t mask = masked ? 0x80 : 0;
    if (size < 126) {
        out += char(mask | size);
    } else if (size < 65536) {
        out += char(mask | 126);
        out += char(size >> 8);
        out += char(size & 0xff);
    } else {
        out += char(mask | 127);
        for (int shift = 56; shift >= 0; shift -= 8) out += char((uint64_t(size) >> shift) & 0xff);
    }
    if (masked) out += std::string(4, '\0');
    return out;
}

std::string frame(uint8_t first, const std::string& payload, bool masked) {
    return frameHeader(first, payload.size(), masked) + payload;
}

// What a peer sends, in segments: a long payload is its pattern repeated to a size, made only as it is
// sent (into one reused buffer), not copied into one string.
struct Wire {
    struct Segment {
        std::string bytes;
        size_t size = 0;  // bytes repeated to this many
    };
    std::deque<Segment> segments;
    size_t size = 0;
    void add(std::string bytes, size_t repeatedTo = 0) {
        const size_t length = std::max(repeatedTo, bytes.size());
        size += length;
        segments.push_back({std::move(bytes), length});
    }
};

// A line's first byte as a frame's. Mostly it makes a final text frame whose bytes keep only their
// low 7 bits (any byte a mutation puts in leaves valid UTF-8), or a binary, ping or pong frame; a data
// frame after one with more to come continues its message. Now and then, by its high four bits, a
// data frame with more to come, a text of any bytes, or a payload repeated to a size its first byte
// counts (repeatedSize); rarely, by its low four
// bits, a close, a reserved opcode or a stray continuation. Each line may end the connection, and an
// end costs several times what a frame does: so it stays rare and the connection mostly lives on.
struct FrameKind {
    uint8_t opcode;
    bool final;
    bool repeated;
    bool anyBytes;
};

FrameKind frameKind(uint8_t byte) {
    // The low four bits: 0-10 text, 11-12 binary, 13 ping, 14 pong, 15 a rare one, which the next two
    // bits pick.
    static const uint8_t opcodes[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 9, 10, 0};
    static const uint8_t rare[4] = {8, 3, 11, 0};
    const bool isRare = (byte & 0x0f) == 0x0f;
    const uint8_t opcode = isRare ? rare[(byte >> 4) & 3] : opcodes[byte & 0x0f];
    // The high four bits: 0-11 plain; 12 more to come; 13 more to come, of any bytes; 14 of any bytes;
    // 15 repeated. Only data frames and the rare ones may have more to come.
    const int high = byte >> 4;
    const bool moreToCome = (high == 12 || high == 13) && (opcode <= 2 || isRare);
    return {opcode, !moreToCome, high == 15, high == 13 || high == 14};
}

// The input's lines as frames: a first byte of the frame's kind, the rest the payload. Returns the
// frames' count. They end once they pass the direction's bytes enough: the server reads no further
// than its read limit and byte budget take it, and sending megabytes it never reads would cost more
// than the rest of the input.
size_t addFrames(Wire& wire, std::string_view input, const Direction& direction) {
    size_t count = 0;
    size_t start = 0;
    bool continuing = false;  // the last data frame had more to come
    while (start < input.size() && wire.size < direction.enough && count < kMaxFrames) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        FrameKind kind = frameKind(uint8_t(line[0]));
        if (continuing && (kind.opcode == 1 || kind.opcode == 2)) kind.opcode = 0;
        if (kind.opcode <= 2) continuing = !kind.final;
        std::string payload(line.substr(1));
        size_t size = payload.size();
        if (kind.repeated && !payload.empty()) {
            // Whole copies, the fewest that reach the wanted size.
            const size_t want = repeatedSize(uint8_t(payload[0]), direction);
            size = (want + payload.size() - 1) / payload.size() * payload.size();
        }
        if (kind.opcode <= 1 && !kind.anyBytes) {
            for (char& c : payload) c = char(c & 0x7f);
        }
        wire.add(frameHeader(uint8_t((kind.final ? 0x80 : 0) | kind.opcode), size, direction.masked));
        wire.add(std::move(payload), size);
        ++count;
    }
    return count;
}

// Appends `count` bytes of `pattern` repeated, from `offset` in it on: the first turn, then doubled.
void appendRepeated(std::string& out, const std::string& pattern, size_t offset, size_t count) {
    const size_t start = out.size();
    out.append(pattern, offset, count);
    out.append(pattern, 0, std::min(offset, count - (out.size() - start)));
    while (out.size() - start < count) {
        const size_t have = out.size() - start;
        out.append(out, start, std::min(have, count - have));
    }
}

// In chunks of `chunk` bytes, about 16 of them at most (a large repeated payload goes in large
// chunks), each running on across the segments as the wire does: a send costs the kernel more than
// the rest of a small frame.
bool sendChunked(int fd, const Wire& wire, size_t chunk) {
    chunk = std::max(chunk, wire.size / 16 + 1);
    static std::string scratch;
    scratch.clear();
    for (const Wire::Segment& segment : wire.segments) {
        for (size_t at = 0; at < segment.size;) {
            const size_t take = std::min(chunk - scratch.size(), segment.size - at);
            appendRepeated(scratch, segment.bytes, at % segment.bytes.size(), take);
            at += take;
            if (scratch.size() < chunk) continue;
            if (!sendAll(fd, scratch.data(), scratch.size())) return false;
            scratch.clear();
        }
    }
    return scratch.empty() || sendAll(fd, scratch.data(), scratch.size());
}

// The server every input meets, its honest peer, and the budget clock.
struct Host {
    NetLoop loop{NetLoop::Mode::pumped};
    std::unique_ptr<WSServer> server;
    std::chrono::steady_clock::time_point budgetNow;
    int port = 0;
    int honest = -1;
    std::string honestUid;
    uint64_t honestCount = 0;
    // The hostile connection kept open across inputs, what it was sent and what the game heard of it.
    int hostile = -1;
    std::string hostileUid;
    size_t hostileFrames = 0;
    size_t hostileMessages = 0;
    bool hostileEnded = false;  // its close or error reported
    uint64_t pings = 0;
    uint64_t inputs = 0;
    int fakeHost = -1;  // the client side's host
    int fakeHostPort = 0;
    // The client of the framed form, kept open across inputs as the hostile connection is, what it
    // was sent and what it reported.
    std::unique_ptr<WSClient> client;
    int clientPeer = -1;  // the fake host's end
    size_t clientFrames = 0;
    size_t clientMessages = 0;
    bool clientOpened = false;
    bool clientEnded = false;
};

Host& host() {
    static Host instance;
    return instance;
}

NetLoop& loop() { return host().loop; }

std::string handshakeRequest(int port) {
    return "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + kKey +
           "\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// Exactly `size` bytes from the socket, waiting at most the patience; false if it ends first.
bool readExactly(int fd, char* out, size_t size) {
    while (size > 0) {
        const ssize_t n = receive(fd, out, size);
        if (n <= 0) return false;
        out += n;
        size -= size_t(n);
    }
    return true;
}

// Reads an HTTP head (up to its blank line) from the socket. The peers here send nothing after a
// head until it is answered, so whatever comes is the head.
std::string readHead(int fd) {
    std::string head;
    char chunk[1024];
    while (head.size() < 8192 && head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = receive(fd, chunk, sizeof(chunk));
        if (n <= 0) break;
        head.append(chunk, size_t(n));
    }
    return head;
}

enum class Answer { pong, ended, late };

// Reads the other end's frames until the pong carrying `payload` or the connection's end (a close
// frame, or the socket's); `late` if neither comes in time.
Answer awaitPong(int fd, const std::string& payload) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    const auto broken = [&] { return std::chrono::steady_clock::now() > end ? Answer::late : Answer::ended; };
    for (;;) {
        unsigned char header[2];
        if (!readExactly(fd, reinterpret_cast<char*>(header), 2)) return broken();
        uint64_t length = header[1] & 0x7f;
        if (length >= 126) {
            unsigned char extended[8];
            const size_t bytes = length == 126 ? 2 : 8;
            if (!readExactly(fd, reinterpret_cast<char*>(extended), bytes)) return broken();
            length = 0;
            for (size_t i = 0; i < bytes; ++i) length = (length << 8) | extended[i];
        }
        unsigned char key[4] = {};
        if ((header[1] & 0x80) && !readExactly(fd, reinterpret_cast<char*>(key), 4)) return broken();
        std::string got(size_t(length), '\0');
        if (length > 0 && !readExactly(fd, got.data(), got.size())) return broken();
        for (size_t i = 0; i < got.size(); ++i) got[i] = char(got[i] ^ key[i % 4]);
        const int opcode = header[0] & 0x0f;
        if (opcode == 0x08) return Answer::ended;
        if (opcode == 0x0a && got == payload) return Answer::pong;
    }
}

// A message, then a ping: the pong comes once the server has read the message and handed it on.
void honestSays(Host& h) {
    const std::string text = "honest " + std::to_string(++h.honestCount);
    const std::string sent = frame(0x81, text, true) + frame(0x89, "p", true);
    check(sendAll(h.honest, sent.data(), sent.size()), "the honest peer's connection broke");
    check(awaitPong(h.honest, "p") == Answer::pong, "the server did not answer the honest peer's ping");
    check(pumpUntil([&] {
              std::lock_guard<std::mutex> lock(reports().mutex);
              const std::vector<Reported>& list = reports().list;
              return std::any_of(list.begin(), list.end(), [&](const Reported& r) {
                  return r.name == bridge::kNativeServerHostReceiveMessage && r.message == text;
              });
          }),
          "the honest peer's message did not reach the game");
}

// Fills the server's budget table with the records of as many closed connections as it keeps, as on a
// host that has seen many peers: a new connection's record then takes an old one's place. Otherwise
// each new connection leaves one more allocated until the table is full, and an input that allocates
// more than it frees costs libFuzzer a second run and a leak scan.
void fillBudgetTable(Host& h) {
    const std::string sent = handshakeRequest(h.port) + frame(0x81, "x", true) + frame(0x88, "", true);
    for (size_t i = 0; i < peercost::kMaxPeerRecords; ++i) {
        const int fd = connectTo(h.port);
        check(fd >= 0 && sendAll(fd, sent.data(), sent.size()), "cannot connect to the server");
        std::string answer;
        check(readUntilClosed(fd, answer), "the server did not close in time");
        closeAtOnce(fd);
    }
    check(pumpUntil([] { return countReports(bridge::kNativeServerHostReceiveMessage) == peercost::kMaxPeerRecords; }),
          "a message of a filling connection did not reach the game");
    clearReports();
}

void startHost() {
    Host& h = host();
    NativeSettings::setJoinTimeout(std::chrono::seconds(5));
    // Far off: a connection kept across inputs stays quiet between them however long a run lasts.
    NativeSettings::setSilenceTimeout(std::chrono::hours(24 * 365));
    h.server = std::make_unique<WSServer>(h.loop, "127.0.0.1");
    h.server->setBudgetClock([&h] { return h.budgetNow; });
    h.server->start(0);
    check(pumpUntil([] { return countReports(bridge::kNativeServerHostStarted) == 1; }), "the server did not start");
    for (const Reported& r : reported()) {
        if (r.name == bridge::kNativeServerHostStarted) h.port = std::stoi(r.message);
    }
    fillBudgetTable(h);
    h.honest = connectTo(h.port);
    check(h.honest >= 0, "the honest peer cannot connect");
    const std::string request = handshakeRequest(h.port);
    check(sendAll(h.honest, request.data(), request.size()), "the honest handshake failed");
    check(readHead(h.honest).find(" 101 ") != std::string::npos, "the honest peer was not taken");
    honestSays(h);
    for (const Reported& r : reported()) {
        if (r.name == bridge::kNativeServerUserOpened) h.honestUid = r.uid;
    }
    h.fakeHost = tern::tools::listenOnLoopback(h.fakeHostPort);
    if (h.fakeHost < 0) sayFailed("socket, bind or listen", h.fakeHostPort);
    check(h.fakeHost >= 0 && ::fcntl(h.fakeHost, F_SETFL, O_NONBLOCK) == 0, "cannot listen on loopback");
    clearReports();
}

// Takes the hostile connection's reports out of the list into its tally, checking them on the way.
void absorbHostile(Host& h) {
    std::lock_guard<std::mutex> lock(reports().mutex);
    std::vector<Reported>& list = reports().list;
    for (const Reported& r : list) {
        if (h.hostileUid.empty() || r.uid != h.hostileUid) continue;
        check(r.name != bridge::kNativeServerUserOpened, "one connection opened twice");
        if (r.name == bridge::kNativeServerHostReceiveMessage) {
            ++h.hostileMessages;
            check(r.message.size() <= WSServer::kMaxMessageBytes, "a message over the read limit reached the game");
        }
        if (r.name == bridge::kNativeServerUserClosed || r.name == bridge::kNativeServerUserError)
            h.hostileEnded = true;
    }
    std::erase_if(list, [&](const Reported& r) { return !h.hostileUid.empty() && r.uid == h.hostileUid; });
    check(h.hostileMessages <= h.hostileFrames, "more messages than frames");
}

void connectHostile(Host& h) {
    h.hostile = connectTo(h.port);
    check(h.hostile >= 0, "cannot connect to the server");
    const std::string request = handshakeRequest(h.port);
    check(sendAll(h.hostile, request.data(), request.size()), "the hostile handshake failed");
    check(readHead(h.hostile).find(" 101 ") != std::string::npos, "a valid handshake was refused");
    std::string uid;
    check(pumpUntil([&] {
              std::lock_guard<std::mutex> lock(reports().mutex);
              for (const Reported& r : reports().list) {
                  if (r.name == bridge::kNativeServerUserOpened && r.uid != h.honestUid) uid = r.uid;
              }
              return !uid.empty();
          }),
          "a taken connection was not reported opened");
    {
        std::lock_guard<std::mutex> lock(reports().mutex);
        std::erase_if(reports().list, [&](const Reported& r) { return r.uid == uid; });
    }
    h.hostileUid = uid;
    h.hostileFrames = h.hostileMessages = 0;
    h.hostileEnded = false;
}

// The input's frames on the open hostile connection, then a ping: its pong comes once the server has
// read them all; if they ended the connection, its end must be reported.
void framedServerInput(std::string_view bytes, size_t chunk) {
    Host& h = host();
    if (h.hostile < 0) connectHostile(h);  // the first input
    Wire sent;
    h.hostileFrames += addFrames(sent, bytes, kToServer);
    const std::string payload = "done " + std::to_string(++h.pings);
    sent.add(frame(0x89, payload, true));
    const bool delivered = sendChunked(h.hostile, sent, chunk);
    const Answer answer = awaitPong(h.hostile, payload);
    check(answer != Answer::late, "the server neither answered the hostile ping nor ended the connection in time");
    absorbHostile(h);
    if (answer == Answer::pong && delivered && !h.hostileEnded) return;
    // Ended, by the server or by the input's own close; closing our end ends what the server waits on.
    closeAtOnce(h.hostile);
    h.hostile = -1;
    check(pumpUntil([&] {
              absorbHostile(h);
              return h.hostileEnded;
          }),
          "an ended hostile connection was never reported closed");
    h.hostileUid.clear();
    // Made again at once: the old connection's frees and the new one's allocations then fall in one
    // input, and an input that allocates more than it frees costs libFuzzer a second run and a leak scan.
    connectHostile(h);
}

// A fresh connection sending the input as it is, handshake included.
void rawServerInput(std::string_view bytes, size_t chunk) {
    Host& h = host();
    const int fd = connectTo(h.port);
    check(fd >= 0, "cannot connect to the server");
    Wire sent;
    sent.add(std::string(bytes));
    const size_t count = bytes.size() / 2;
    (void)sendChunked(fd, sent, chunk);
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    check(readUntilClosed(fd, answer), "the server did not end the hostile connection in time");
    closeAtOnce(fd);
    loop().pump();
    absorbHostile(h);
    const size_t opened = countReports(bridge::kNativeServerUserOpened);
    check(pumpUntil([&] {
              return countReports(bridge::kNativeServerUserClosed) + countReports(bridge::kNativeServerUserError) >=
                     opened;
          }),
          "an opened hostile connection was never reported closed");
    size_t messages = 0;
    for (const Reported& r : reported()) {
        if (r.name != bridge::kNativeServerHostReceiveMessage || r.uid == h.honestUid) continue;
        ++messages;
        check(r.message.size() <= WSServer::kMaxMessageBytes, "a message over the read limit reached the game");
    }
    check(messages <= count, "more messages than frames");
    check(opened <= 1, "one connection opened twice");
}

// A new client's connection, taken by the fake host, and the client's handshake request.
int acceptClient(WSClient& client, std::string& head) {
    Host& h = host();
    client.open("127.0.0.1:" + std::to_string(h.fakeHostPort));
    int fd = -1;
    int failure = 0;
    pumpUntil([&] {
        fd = ::accept4(h.fakeHost, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && errno != EAGAIN && errno != EWOULDBLOCK) failure = errno;
        return fd >= 0 || failure != 0;
    });
    if (failure != 0) {
        errno = failure;
        sayFailed("accept4", h.fakeHostPort);
    }
    check(fd >= 0, "the client did not connect");
    noDelay(fd);
    head = readHead(fd);
    return fd;
}

std::string handshakeAnswer(const std::string& head) {
    const size_t at = head.find("Sec-WebSocket-Key: ");
    check(at != std::string::npos, "the client sent no key");
    const std::string key = head.substr(at + 19, head.find("\r\n", at) - at - 19);
    boost::beast::websocket::detail::sec_ws_accept_type accept;
    boost::beast::websocket::detail::make_sec_ws_accept(accept, key);
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
           std::string(accept.data(), accept.size()) + "\r\n\r\n";
}

bool isClientReport(const Reported& r) {
    return r.name == bridge::kNativeClientReceiveOpenEventFromHost ||
           r.name == bridge::kNativeClientReceiveCloseEventFromHost ||
           r.name == bridge::kNativeClientReceiveErrorFromHost || r.name == bridge::kNativeClientReceiveMessage;
}

// Takes the kept client's reports out of the list into its tally, checking them on the way.
void absorbClient(Host& h) {
    std::lock_guard<std::mutex> lock(reports().mutex);
    for (const Reported& r : reports().list) {
        if (r.name == bridge::kNativeClientReceiveOpenEventFromHost) {
            check(!h.clientOpened, "the client opened twice");
            h.clientOpened = true;
        } else if (r.name == bridge::kNativeClientReceiveMessage) {
            check(h.clientOpened, "a message before the connection opened");
            check(r.message.size() <= wire::kMaxTransportMessageBytes,
                  "a message over the read limit reached the game");
            ++h.clientMessages;
        } else if (isClientReport(r)) {
            h.clientEnded = true;
        }
    }
    std::erase_if(reports().list, isClientReport);
    check(h.clientMessages <= h.clientFrames, "more messages than frames");
}

void openKeptClient(Host& h) {
    h.client = std::make_unique<WSClient>(h.loop);
    std::string head;
    h.clientPeer = acceptClient(*h.client, head);
    const std::string answer = handshakeAnswer(head);
    check(sendAll(h.clientPeer, answer.data(), answer.size()), "the client's connection broke");
    h.clientFrames = h.clientMessages = 0;
    h.clientOpened = h.clientEnded = false;
    check(pumpUntil([&] {
              absorbClient(h);
              return h.clientOpened;
          }),
          "a valid handshake answer did not open the client");
}

// The fake host ends the kept client's connection, which the client must see.
void endKeptClient(Host& h) {
    closeAtOnce(h.clientPeer);
    h.clientPeer = -1;
    check(pumpUntil([&] {
              absorbClient(h);
              return h.clientEnded;
          }),
          "the client did not see the host's end in time");
    h.client->silence();
    h.client->close();
    h.loop.pump();
    h.client.reset();
}

// The input's frames from the host to the kept client, then a ping, as on the server's side.
void framedClientInput(std::string_view bytes, size_t chunk) {
    Host& h = host();
    if (!h.client) openKeptClient(h);
    Wire sent;
    h.clientFrames += addFrames(sent, bytes, kToClient);
    const std::string payload = "done " + std::to_string(++h.pings);
    sent.add(frame(0x89, payload, false));
    const bool delivered = sendChunked(h.clientPeer, sent, chunk);
    const Answer answer = awaitPong(h.clientPeer, payload);
    check(answer != Answer::late, "the client neither answered the host's ping nor ended the connection in time");
    absorbClient(h);
    if (answer == Answer::pong && delivered && !h.clientEnded) return;
    endKeptClient(h);
    openKeptClient(h);  // at once, so that the input frees about what it allocates
}

// A fresh client hearing the input as all the host sends, its handshake answer included. The kept
// client reports nothing meanwhile: it has heard all it was sent, and its silence timeout is far off.
void rawClientInput(std::string_view bytes, size_t chunk) {
    Host& h = host();
    if (h.client) absorbClient(h);
    {
        WSClient client(h.loop);
        std::string head;
        const int fd = acceptClient(client, head);
        Wire sent;
        sent.add(std::string(bytes));
        (void)sendChunked(fd, sent, chunk);
        ::shutdown(fd, SHUT_WR);
        check(pumpUntil([] {
                  return countReports(bridge::kNativeClientReceiveCloseEventFromHost) +
                             countReports(bridge::kNativeClientReceiveErrorFromHost) >
                         0;
              }),
              "the client did not see the host's end in time");
        closeAtOnce(fd);
        client.silence();
        client.close();
        h.loop.pump();
    }
    int opens = 0;
    size_t messages = 0;
    for (const Reported& r : reported()) {
        if (r.name == bridge::kNativeClientReceiveOpenEventFromHost) ++opens;
        if (r.name != bridge::kNativeClientReceiveMessage) continue;
        ++messages;
        check(opens == 1, "a message before the connection opened");
        check(r.message.size() <= wire::kMaxTransportMessageBytes, "a message over the read limit reached the game");
    }
    check(opens <= 1, "the client opened twice");
    check(messages <= bytes.size() / 2, "more messages than frames");
    clearReports();
}

}  // namespace

// Every input frees connections' buffers. Under the default quarantine (256 MB) freed memory comes
// back only after a long round of fresh pages, whose faults cost more than the input; 16 MB still
// holds what one input frees for hundreds of inputs.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Without the entropic schedule, whose bookkeeping over every feature an input touches costs about
    // a third of a short input here; the search reaches as far either way.
    addDefaultFuzzFlags(argc, argv, {"-max_len=256", "-entropic=0"});
    setNativeLogSink([](const char*) {});
    NativeHelper::setMessageTap(onReport);
    startHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Host& h = host();
    h.budgetNow += kBudgetStep;
    // Of every 16 values of the first byte one asks for one of the first three forms.
    const int form = data[0] % 16 == 0 ? data[0] / 16 % 3 : 3;
    const size_t chunk = (size_t(data[1]) + 1) * 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (form == 0) {
        rawServerInput(bytes, chunk);
    } else if (form == 1) {
        rawClientInput(bytes, chunk);
    } else if (form == 2) {
        framedClientInput(bytes, chunk);
    } else {
        framedServerInput(bytes, chunk);
    }
    // The honest peer's round trip costs as much as an input; now and then is enough to see the
    // hostile ones never starve or end it.
    if (++h.inputs % 64 == 0) honestSays(h);
    // Freed within the input: what an input leaves allocated sets libFuzzer's leak search going. The
    // ended connection's last handlers hold it.
    loop().pump();
    absorbHostile(h);
    if (h.client) absorbClient(h);
    clearReports();
    return 0;
}
