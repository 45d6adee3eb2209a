// The developers' WebSocket wrapper against a loopback echo server: what send answers in each state,
// the notices reaching the function objects, and received text cut at its first zero byte.
#include "game/app/SWebSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "network/LoopbackWebSocketServer.h"
#include "network/NetworkTestSupport.h"

using tern::network::WebSocket;
using tern::test::frameUntil;

namespace {

// A listening socket on loopback that never answers (a connection to it stays connecting), or, once
// closed, a port nothing listens on.
class Listener {
public:
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads back which one it
    // chose. If any of the three calls fails, _port stays 0.
    Listener() {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(_fd, 4) == 0 &&
            getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            // The kernel fills the address in network byte order, so the port must be swapped
            // before url() prints it.
            _port = ntohs(address.sin_port);
        }
    }
    ~Listener() { close(); }
    // Setting _fd to -1 makes a second call do nothing, so a test may close early and the
    // destructor can still run. The port number is kept, so url() gives the same address
    // afterwards.
    void close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    int _fd = -1;
    int _port = 0;
};

// The callbacks hold a pointer to this object and append to seen in the order the notices arrive.
// It must therefore stay where it was built for as long as the socket may still call them.
struct Notices {
    explicit Notices(SWebSocket& socket) {
        socket.onOpenCallback = [this] { seen.push_back("open"); };
        socket.onMessageCallback = [this](const std::string& text) { seen.push_back("text:" + text); };
        socket.onCloseCallback = [this] { seen.push_back("close"); };
        socket.onErrorCallback = [this](WebSocket::ErrorCode) { seen.push_back("error"); };
    }
    bool saw(const std::string& notice) const { return std::find(seen.begin(), seen.end(), notice) != seen.end(); }
    std::vector<std::string> seen;
};

}  // namespace

TEST(SWebSocket, SendsOnlyWhileOpenAndTellsWhyNot) {
    tern::Director::getInstance();
    tern::test::LoopbackWebSocketServer server;
    Listener silent;
    // The kernel completes the TCP connection from the listen queue, but nobody accepts it or
    // answers the handshake. The socket therefore stays between connecting and open, which is the
    // state the second send needs.
    std::unique_ptr<SWebSocket> waiting(SWebSocket::create(silent.url()));
    EXPECT_EQ(waiting->send("x"), int(WebSocket::State::CLOSED));  // no client yet
    waiting->connect();
    EXPECT_EQ(waiting->send("x"), SWebSocket::kNotYetOpen);
    waiting.reset();

    std::unique_ptr<SWebSocket> socket(SWebSocket::create(server.url()));
    Notices notices(*socket);
    socket->connect();
    // An assertion rather than an expectation, because each later step needs an open connection.
    ASSERT_TRUE(frameUntil([&] { return notices.saw("open"); }));
    EXPECT_EQ(socket->send("hello"), SWebSocket::kSent);
    ASSERT_TRUE(frameUntil([&] { return notices.saw("text:hello"); }));
    socket->close();
    // No frame is run between close() and this check, so the close notice must arrive within the
    // call itself.
    EXPECT_TRUE(notices.saw("close"));
    EXPECT_EQ(socket->send("late"), int(WebSocket::State::CLOSED));
    // The count also proves that the refused "late" was not sent: only "hello" got through to the
    // server.
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].payload, "hello");
}

TEST(SWebSocket, AFailedConnectionReachesTheErrorCallback) {
    tern::Director::getInstance();
    Listener gone;
    std::string url = gone.url();
    // The port was bound a moment ago and is now released, so connecting to it is refused instead
    // of left waiting.
    gone.close();
    std::unique_ptr<SWebSocket> socket(SWebSocket::create(url));
    Notices notices(*socket);
    socket->connect();
    EXPECT_TRUE(frameUntil([&] { return notices.saw("error"); }));
}

TEST(SWebSocket, ReceivedTextEndsAtItsFirstZeroByteAndNeverPastItsLength) {
    // This socket is never connected. The test hands data straight to onMessage, so the address is
    // not used.
    SWebSocket socket("ws://unused/");
    Notices notices(socket);
    struct Case {
        std::string bytes;
        int64_t length;
        const char* text;
    };
    // The first row gives std::string an explicit size of 5, since a plain literal would end at
    // its zero byte and lose "cd". In the second row the length of 2 ends the text before the 'z',
    // although the zero byte comes only after it.
    for (const Case& c :
         std::vector<Case>{{std::string("ab\0cd", 5), 5, "text:ab"}, {"xyz", 2, "text:xy"}, {"", 0, "text:"}}) {
        notices.seen.clear();
        WebSocket::Data data;
        data.bytes = const_cast<char*>(c.bytes.data());
        // The length comes from the case and not from bytes.size(), so it can be shorter than the
        // buffer, as with 2 for "xyz".
        data.length = c.length;
        socket.onMessage(nullptr, data);
        EXPECT_EQ(notices.seen, std::vector<std::string>{c.text}) << c.text;
    }
}
