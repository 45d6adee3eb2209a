/*
 * Implements the recorder, log capture and loopback peers that tests drive from their own thread,
 * and puts process-wide state back after each test. Bridge messages reach the recorder only while
 * it pumps, so its waits pump before they check. Log lines take another path: a plain function
 * appends them to one list shared by the process, under a mutex. The raw TCP peers poll against a
 * deadline and keep bytes they have not yet handed out in a buffer, so a line may arrive in
 * pieces.
 */
#include "NativeTestSupport.h"

#include <arpa/inet.h>
#include <dbus/dbus.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/ipv6.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "native/harness/TcpHostAndClientApp.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeSettings.h"
#include "support/EachTestAlone.h"
#include "tools/support/LoopbackSocket.h"

namespace native::test {

namespace {

// libdbus reads the system bus's address once, when this process first reaches for that bus (an
// Avahi session does), and keeps it until dbus_shutdown; a test that starts a bus of its own names it
// in DBUS_SYSTEM_BUS_ADDRESS. After each test, once its sessions are gone, the address is the one the
// process began with and libdbus reads it afresh.
const std::optional<std::string> kSystemBusAtStart = [] {
    // Copied into a string because a later setenv may change what getenv's pointer refers to. An
    // unset variable stays distinct from one set to an empty value.
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address ? std::optional<std::string>(address) : std::nullopt;
}();

// The constant is there for its initialiser, which registers the hook before any test runs.
const bool kSystemBusReset = tern::test::afterEachTest([] {
    if (kSystemBusAtStart) {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", kSystemBusAtStart->c_str(), 1);
    } else {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    dbus_shutdown();
});

// A test that shortens the keep-open wait would otherwise have the next test's own client hear
// keep-open lines it never expected.
const bool kReadTimeoutsReset = tern::test::afterEachTest([] {
    TcpServerDelegate::setReadTimeouts(TcpServerDelegate::kFirstReadTimeout, TcpServerDelegate::kReadExtension);
});

// The recorder subscribes to exactly these names. A message whose name is not listed here is not
// recorded, and a wait for it runs out.
const char* const kNativeMessageNames[] = {
    bridge::kNativeClientReceiveHostList,
    bridge::kNativeClientReceiveDiscoveryState,
    bridge::kNativeClientReceiveOpenEventFromHost,
    bridge::kNativeClientReceiveErrorFromHost,
    bridge::kNativeClientReceiveCloseEventFromHost,
    bridge::kNativeClientReceiveMessage,
    bridge::kNativeServerHostReceiveMessage,
    bridge::kNativeServerHostStarted,
    bridge::kNativeServerHostStopped,
    bridge::kNativeServerHostError,
    bridge::kNativeServerUserOpened,
    bridge::kNativeServerUserClosed,
    bridge::kNativeServerUserError,
    bridge::kNativeServerUserLag,
    bridge::kNativeReceiveDeviceData,
};

// A function static is built at its first use, so the lock is ready whichever thread or static
// initialiser logs first. Hold it for every access to logLines().
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& logLines() {
    static std::vector<std::string> lines;
    return lines;
}

void captureLine(const char* line) {
    std::lock_guard<std::mutex> lock(logMutex());
    logLines().push_back(line);
}

// Clamped at 0 because poll takes a negative timeout as no limit. Once the deadline has passed,
// the caller's poll still looks once without blocking.
int64_t millisecondsLeft(std::chrono::steady_clock::time_point end) {
    return std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
}

using tern::tools::sendAll;

// On any free port.
int listenOnLoopback(int& port) {
    port = 0;
    // The qualified name picks the tools' function; an unqualified call would recurse into this
    // one.
    const int fd = tern::tools::listenOnLoopback(port);
    if (fd < 0) ADD_FAILURE() << "cannot listen on loopback";
    return fd;
}

}  // namespace

// The thresholds rise from dark (300 ms) through notice (500 ms) and letGo (1000 ms) to longest
// (2000 ms).
LagBounds shortLagBounds() {
    LagBounds bounds;
    bounds.notice = std::chrono::milliseconds(500);
    bounds.letGo = std::chrono::milliseconds(1000);
    bounds.window = std::chrono::milliseconds(500);
    bounds.growth = std::chrono::milliseconds(100);
    bounds.dark = std::chrono::milliseconds(300);
    bounds.longest = std::chrono::milliseconds(2000);
    bounds.apart = std::chrono::milliseconds(1000);
    return bounds;
}

// The process has already moved once unshare succeeds, so a reason returned after that leaves it
// in the new namespace, perhaps with only some of the addresses set.
std::string enterOwnNetwork(const std::vector<std::string>& loopbackAddresses) {
    // Without root, a new network namespace needs a new user namespace as well, in which the
    // process holds the rights to configure the loopback.
    const int flags = geteuid() == 0 ? CLONE_NEWNET : CLONE_NEWUSER | CLONE_NEWNET;
    if (::unshare(flags) != 0) return std::string("no network namespace: ") + std::strerror(errno);
    // The socket carries no traffic; it is only a handle for the interface ioctls.
    const int v4 = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq up{};
    std::strncpy(up.ifr_name, "lo", IFNAMSIZ - 1);
    // The current flags are read first so that IFF_UP is added to them instead of replacing them.
    // The chain stops at the first call that fails.
    const bool raised = v4 >= 0 && ::ioctl(v4, SIOCGIFFLAGS, &up) == 0 &&
                        (up.ifr_flags = short(up.ifr_flags | IFF_UP), ::ioctl(v4, SIOCSIFFLAGS, &up) == 0);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    if (v4 >= 0) ::close(v4);
    if (!raised) return std::string("the loopback stays down: ") + std::strerror(error);
    const int v6 = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (v6 < 0) return std::string("no IPv6 here: ") + std::strerror(errno);
    std::string why;
    for (const std::string& address : loopbackAddresses) {
        in6_ifreq request{};
        request.ifr6_prefixlen = 64;
        // Looked up after unshare, so the index is that of the new namespace's own loopback.
        request.ifr6_ifindex = int(::if_nametoindex("lo"));
        if (::inet_pton(AF_INET6, address.c_str(), &request.ifr6_addr) != 1 ||
            ::ioctl(v6, SIOCSIFADDR, &request) != 0) {
            // Leaves the loop instead of returning, so that the socket below is still closed.
            // Addresses added before this one stay.
            why = "the loopback takes no " + address + ": " + std::strerror(errno);
            break;
        }
    }
    ::close(v6);
    return why;
}

// The step runs before the check, so even a zero timeout gets one step and one check. The deadline
// is looked at only between rounds: a slow step or predicate can overrun it.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (step) step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Scalars are turned into text. A container gives "" just as an absent key does, so use has() to
// tell these apart.
std::string NativeMessage::get(const char* key) const {
    auto it = params.find(key);
    if (it == params.end()) return "";
    switch (it->second.getType()) {
    case tern::Value::Type::STRING:
    case tern::Value::Type::INTEGER:
    case tern::Value::Type::DOUBLE:
    case tern::Value::Type::BOOLEAN:
        return it->second.asString();
    default:
        return "";
    }
}

NativeMessages::NativeMessages() {
    for (const char* name : kNativeMessageNames) {
        // The handler keeps `this`, so the recorder must stay at its address until the destructor
        // removes the group. The group name must be the same in both places.
        NativeHelper::addSelector(
            "native-test", name,
            [this, name](tern::Node*, tern::Value params) {
                NativeMessage message{name, {}};
                // Parameters of any other type leave the map empty, but the message itself is
                // still recorded.
                if (params.getType() == tern::Value::Type::MAP) message.params = params.asValueMap();
                _messages.push_back(std::move(message));
            },
            nullptr);
    }
}

NativeMessages::~NativeMessages() {
    // Messages still queued are run while the handlers are in place, not left over for the next
    // test.
    pump();
    NativeHelper::removeSelectorsInGroup("native-test");
}

void NativeMessages::pump() { NativeHelper::update(0.0f); }

bool NativeMessages::waitFor(const std::function<bool(const NativeMessages&)>& done,
                             std::chrono::milliseconds timeout) {
    return waitUntil([&] { return done(*this); }, [this] { pump(); }, timeout);
}

// Counts what was recorded since construction or the last clear(), including messages that came
// before this call, and is content with more than `count`.
bool NativeMessages::waitForCount(const std::string& name, size_t count, std::chrono::milliseconds timeout) {
    bool reached = waitFor([&](const NativeMessages& messages) { return messages.count(name) >= count; }, timeout);
    // The parameter hides the member function of the same name, hence `this->`.
    EXPECT_TRUE(reached) << "waited for " << count << " x " << name << ", got " << this->count(name);
    return reached;
}

// The predicate never holds, so this pumps for the whole time, and the false result is expected.
void NativeMessages::settle(std::chrono::milliseconds time) {
    waitUntil([] { return false; }, [this] { pump(); }, time);
}

// Returns copies in order of arrival, which later pumping or clear() does not touch.
std::vector<NativeMessage> NativeMessages::named(const std::string& name) const {
    std::vector<NativeMessage> found;
    for (const NativeMessage& message : _messages) {
        if (message.name == name) found.push_back(message);
    }
    return found;
}

size_t NativeMessages::count(const std::string& name) const { return named(name).size(); }

NativeMessage NativeMessages::last(const std::string& name) const {
    std::vector<NativeMessage> found = named(name);
    if (found.empty()) {
        ADD_FAILURE() << "no native message " << name;
        // ADD_FAILURE does not stop the test, so the caller gets an empty message whose get()
        // returns "".
        return {};
    }
    return found.back();
}

// The list outlives a capture, so lines of an earlier one are dropped before the sink is set. Two
// captures alive together would share the list, and the second would empty it.
NativeLogCapture::NativeLogCapture() {
    {
        std::lock_guard<std::mutex> lock(logMutex());
        logLines().clear();
    }
    setNativeLogSink(&captureLine);
}

NativeLogCapture::~NativeLogCapture() { setNativeLogSink(nullptr); }

// Counts lines, not occurrences: a line that holds `part` twice counts once.
int NativeLogCapture::count(const std::string& part) const {
    std::lock_guard<std::mutex> lock(logMutex());
    return int(std::count_if(logLines().begin(), logLines().end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

// Copied under the lock, so the caller can walk the lines while other threads go on logging.
std::vector<std::string> NativeLogCapture::lines() const {
    std::lock_guard<std::mutex> lock(logMutex());
    return logLines();
}

// WsPeer

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// The stream uses the context, so the context must be declared first and destroyed last.
struct WsPeer::Impl {
    boost::asio::io_context context;
    websocket::stream<tcp::socket> ws{context};
    std::string closedWith;
};

WsPeer::WsPeer() : _impl(std::make_unique<Impl>()) {}

// Closes the TCP socket without a WebSocket close handshake, so destruction does not wait for the
// server. Use close() where the server should see a proper close.
WsPeer::~WsPeer() {
    beast::error_code ignored;
    _impl->ws.next_layer().close(ignored);
}

bool WsPeer::connect(const std::string& host, int port, const std::string& from, int receiveBuffer) {
    beast::error_code error;
    tcp::resolver resolver(_impl->context);
    auto results = resolver.resolve(host, std::to_string(port), error);
    // A local address or a buffer size has to be set between opening the socket and connecting it,
    // so this branch does those steps by hand. It tries only the first resolved endpoint, while
    // the plain branch goes through the results until one connects.
    if (!error && (!from.empty() || receiveBuffer > 0)) {
        tcp::socket& socket = _impl->ws.next_layer();
        const tcp::endpoint target = results.begin()->endpoint();
        socket.open(target.protocol(), error);
        if (!error && receiveBuffer > 0)
            socket.set_option(boost::asio::socket_base::receive_buffer_size(receiveBuffer), error);
        // Port 0 lets the system choose the local port. `from` must be of the target's address
        // family, or the bind fails.
        if (!error && !from.empty()) socket.bind(tcp::endpoint(boost::asio::ip::make_address(from), 0), error);
        if (!error) socket.connect(target, error);
    } else if (!error) {
        boost::asio::connect(_impl->ws.next_layer(), results, error);
    }
    if (!error) _impl->ws.handshake(host + ":" + std::to_string(port), "/", error);
    return !error;
}

bool WsPeer::send(const std::string& text, bool binary) {
    beast::error_code error;
    // The stream keeps this setting between writes, so it is set for every message.
    _impl->ws.binary(binary);
    _impl->ws.write(boost::asio::buffer(text), error);
    return !error;
}

bool WsPeer::read(std::string& text, std::chrono::milliseconds timeout) {
    // Split into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval limit{time_t(timeout.count() / 1000), suseconds_t(timeout.count() % 1000 * 1000)};
    setsockopt(_impl->ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    beast::flat_buffer buffer;
    beast::error_code error;
    _impl->ws.read(buffer, error);
    text = error ? std::string() : beast::buffers_to_string(buffer.data());
    // Only a close frame from the server ends the read with this error. A connection that just
    // drops leaves closedWith as it was.
    if (error == websocket::error::closed) {
        const websocket::close_reason& reason = _impl->ws.reason();
        _impl->closedWith.assign(reason.reason.data(), reason.reason.size());
    }
    return !error;
}

std::string WsPeer::closeReason() const { return _impl->closedWith; }

void WsPeer::close(int code, const std::string& reason) {
    beast::error_code ignored;
    websocket::close_reason closeReason(static_cast<uint16_t>(code));
    // A close frame carries at most 125 bytes, two of them the code, which leaves 123 for the
    // reason.
    closeReason.reason = reason;
    _impl->ws.close(closeReason, ignored);
}

bool WsPeer::waitClosed(std::chrono::milliseconds timeout) {
    std::string text;
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // The extra millisecond keeps the limit above zero, which SO_RCVTIMEO takes as no limit.
        // Messages that arrive meanwhile are read and discarded.
        if (!read(text, std::chrono::milliseconds(millisecondsLeft(end) + 1))) return true;
    }
    return false;
}

// RawServer

RawServer::RawServer(int receiveBuffer) {
    _listen = listenOnLoopback(_port);
    // Accepted connections take the listener's.
    if (receiveBuffer > 0 && _listen >= 0)
        ::setsockopt(_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
}

RawServer::~RawServer() {
    for (Connection& connection : _connections) {
        if (connection.fd >= 0) ::close(connection.fd);
    }
    stopListening();
}

// Accepted connections stay open, and port() keeps its number. Resetting the descriptor makes a
// second call harmless and lets accept return -1 at once.
void RawServer::stopListening() {
    if (_listen >= 0) ::close(_listen);
    _listen = -1;
}

int RawServer::accept(std::chrono::milliseconds timeout) {
    pollfd waiting{_listen, POLLIN, 0};
    if (_listen < 0 || ::poll(&waiting, 1, int(timeout.count())) <= 0) return -1;
    int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return -1;
    _connections.push_back({fd, {}});
    // Entries are not erased, even by disconnect, so an index stays valid for the server's
    // lifetime.
    return int(_connections.size()) - 1;
}

// The server now owns the descriptor and closes it in disconnect or its destructor; the caller
// must not close it too.
int RawServer::adopt(int fd) {
    _connections.push_back({fd, {}});
    return int(_connections.size()) - 1;
}

// The buffer is searched before the socket, so lines already received can be read after the
// connection has ended. From "a\r\nb" the call returns "a" and leaves "b" waiting for its line
// feed.
bool RawServer::readLine(int index, std::string& line, std::chrono::milliseconds timeout) {
    Connection& connection = _connections.at(size_t(index));
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        size_t lineFeed = connection.buffer.find('\n');
        if (lineFeed != std::string::npos) {
            line = connection.buffer.substr(0, lineFeed);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            connection.buffer.erase(0, lineFeed + 1);
            return true;
        }
        pollfd waiting{connection.fd, POLLIN, 0};
        if (connection.fd < 0 || ::poll(&waiting, 1, int(millisecondsLeft(end))) <= 0) return false;
        char chunk[4096];
        ssize_t n = ::recv(connection.fd, chunk, sizeof(chunk), 0);
        // 0 is the peer's orderly end and a negative value an error. A last line without a line
        // feed stays in the buffer.
        if (n <= 0) return false;
        connection.buffer.append(chunk, size_t(n));
    }
}

void RawServer::send(int index, const std::string& bytes) {
    EXPECT_TRUE(sendAll(_connections.at(size_t(index)).fd, bytes));
}

void RawServer::disconnect(int index) {
    Connection& connection = _connections.at(size_t(index));
    if (connection.fd >= 0) ::close(connection.fd);
    connection.fd = -1;
}

// Bytes that arrive before the end are kept for a later readLine. A reset counts as an end too.
// After the test's own disconnect, poll ignores the descriptor -1, so the call waits out its time
// and returns false.
bool RawServer::waitEnded(int index, std::chrono::milliseconds timeout) {
    Connection& connection = _connections.at(size_t(index));
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd waiting{connection.fd, POLLIN, 0};
        if (::poll(&waiting, 1, int(millisecondsLeft(end))) <= 0) return false;
        char chunk[4096];
        ssize_t n = ::recv(connection.fd, chunk, sizeof(chunk), 0);
        if (n <= 0) return true;
        connection.buffer.append(chunk, size_t(n));
    }
}

// RawClient

RawClient::~RawClient() { disconnect(); }

// When a step fails after the socket was made, the descriptor stays open until disconnect or the
// destructor.
bool RawClient::connect(int port, const std::string& from) {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (!from.empty()) {
        // The port is still zero here, so the system picks the local one. The same structure is
        // filled with the server's address only after the bind.
        if (::inet_pton(AF_INET, from.c_str(), &address.sin_addr) != 1 ||
            ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            return false;
        }
    }
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    return ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
}

void RawClient::send(const std::string& bytes) { EXPECT_TRUE(sendAll(_fd, bytes)); }

// Unlike send, reports a failure to the caller without failing the test.
bool RawClient::trySend(const std::string& bytes) { return _fd >= 0 && sendAll(_fd, bytes); }

// Works as RawServer::readLine does; what follows the returned line is what pending() shows.
bool RawClient::readLine(std::string& line, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        size_t lineFeed = _buffer.find('\n');
        if (lineFeed != std::string::npos) {
            line = _buffer.substr(0, lineFeed);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            _buffer.erase(0, lineFeed + 1);
            return true;
        }
        pollfd waiting{_fd, POLLIN, 0};
        if (_fd < 0 || ::poll(&waiting, 1, int(millisecondsLeft(end))) <= 0) return false;
        char chunk[4096];
        ssize_t n = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (n <= 0) return false;
        _buffer.append(chunk, size_t(n));
    }
}

// Data received on the way to the end goes into the buffer, so a test can still read the server's
// last lines.
bool RawClient::waitEnded(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd waiting{_fd, POLLIN, 0};
        if (::poll(&waiting, 1, int(millisecondsLeft(end))) <= 0) return false;
        char chunk[4096];
        ssize_t n = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (n <= 0) return true;
        _buffer.append(chunk, size_t(n));
    }
}

// The buffer is kept, so pending() and buffered lines remain available. Setting -1 lets the
// destructor call this again without closing a descriptor number that may since have been reused.
void RawClient::disconnect() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

// RelayStub

RelayStub::RelayStub() { EXPECT_TRUE(listening()) << "the relay cannot listen on loopback"; }

}  // namespace native::test
