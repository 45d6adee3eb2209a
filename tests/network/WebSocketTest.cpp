// The WebSocket client against a loopback Beast server: messages both ways, fragments, closing from
// either side, failures, and sockets that go away while their thread waits on the network.
#include "tern/network/WebSocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "network/LoopbackHttpServer.h"
#include "network/LoopbackWebSocketServer.h"
#include "network/NetworkTestSupport.h"
#include "tern/network/WebSocketFrameInternal.h"
#include "tern/runtime/EventDispatcher.h"

using namespace tern;
using namespace tern::network;
using tern::test::frameUntil;
using tern::test::LoopbackWebSocketServer;

namespace {

// Records each notice as a line ("open", "text:hi", "binary:5", "error", "close"), with the thread.
class RecordingDelegate : public WebSocket::Delegate {
public:
    void onOpen(WebSocket*) override { record("open"); }
    void onMessage(WebSocket*, const WebSocket::Data& data) override {
        const std::string bytes(data.bytes, static_cast<size_t>(data.length));
        if (data.isBinary) {
            record("binary:" + std::to_string(data.length));
            binaries.push_back(bytes);
        } else {
            record("text:" + bytes);
            textEndsWithZero = textEndsWithZero && data.bytes[data.length] == '\0';
        }
    }
    void onClose(WebSocket* ws) override {
        record("close");
        if (onClosed) onClosed(ws);
    }
    void onError(WebSocket*, const WebSocket::ErrorCode& error) override {
        record(error == WebSocket::ErrorCode::CONNECTION_FAILURE ? "error" : "other error");
    }

    bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    std::vector<std::string> events;
    std::vector<std::string> binaries;
    std::vector<std::thread::id> threads;
    bool textEndsWithZero = true;
    std::function<void(WebSocket*)> onClosed;

private:
    void record(const std::string& event) {
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
};

// A port that takes connections and never answers: the handshake waits as long as the client does.
class SilentListener {
public:
    SilentListener() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(_fd, 4);
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~SilentListener() { close(_fd); }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    int _fd = -1;
    int _port = 0;
};

class WebSocketTest : public testing::Test {
protected:
    void SetUp() override { Director::getInstance(); }

    // A socket whose connection to the server is open.
    WebSocket* openSocket(RecordingDelegate& recorder, const std::string& url) {
        auto* ws = new WebSocket();
        ws->init(recorder, url);
        EXPECT_TRUE(frameUntil([&] { return recorder.saw("open") || recorder.saw("error"); }));
        EXPECT_EQ(ws->getReadyState(), WebSocket::State::OPEN);
        return ws;
    }

    LoopbackWebSocketServer server;
    RecordingDelegate delegate;
    std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace

TEST(WebSocketUrl, IsReadAsTheClientConnects) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
        int tls;
    };
    const Case cases[] = {
        {"ws://h:8080/chat", "h", 8080, "/chat", 0},
        {"wss://h/a/b?x=1", "h", 443, "/a/b?x=1", 1},  // no port: the TLS port
        {"wss://h:8443", "h", 8443, "/", 1},
        {"h:9000", "h", 9000, "/", 0},
        {"example.org", "example.org", 80, "/", 0},
        {"WS://h", "WS", 0, "//h", 0},  // not a scheme: the case differs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const WebSocketUrl parsed = parseWebSocketUrl(c.url);
        EXPECT_EQ(parsed.host, c.host);
        EXPECT_EQ(parsed.port, c.port);
        EXPECT_EQ(parsed.path, c.path);
        EXPECT_EQ(parsed.tls, c.tls);
    }
}

TEST(WebSocketFrames, LongMessagesGoOutInFragmentsOf64KiB) {
    struct Fragment {
        int64_t size;
        int flags;
    };
    struct Case {
        const char* what;
        uint32_t kind;
        int64_t length;
        std::vector<Fragment> expected;
    };
    const int noFin = LWS_WRITE_NO_FIN;
    const Case cases[] = {
        {"exactly one fragment", 0, 65536, {{65536, LWS_WRITE_TEXT}}},
        {"one byte more", 0, 65537, {{65536, LWS_WRITE_TEXT | noFin}, {1, LWS_WRITE_CONTINUATION}}},
        {"a long one", 0, 100000, {{65536, LWS_WRITE_TEXT | noFin}, {34464, LWS_WRITE_CONTINUATION}}},
        {"three fragments",
         1,
         140000,
         {{65536, LWS_WRITE_BINARY | noFin}, {65536, LWS_WRITE_CONTINUATION | noFin}, {8928, LWS_WRITE_CONTINUATION}}},
        {"empty text", 0, 0, {{0, LWS_WRITE_TEXT}}},
        {"empty binary", 1, 0, {{0, LWS_WRITE_BINARY}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Fragment> plan;
        int64_t sent = 0;
        do {
            const int64_t size = std::min(c.length - sent, kWebSocketFragmentSize);
            plan.push_back({size, webSocketWriteFlags(c.kind, c.length, sent, size)});
            sent += size;
        } while (sent < c.length);
        ASSERT_EQ(plan.size(), c.expected.size());
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].size, c.expected[i].size) << i;
            EXPECT_EQ(plan[i].flags, c.expected[i].flags) << i;
        }
    }
}

TEST_F(WebSocketTest, TextAndBinaryMessagesMakeTheRoundTrip) {
    WebSocket* ws = openSocket(delegate, server.url("/echo"));
    const std::string withZero("a\0b", 3);
    const std::string big(100000, 'x');
    const unsigned char binary[] = {0, 1, 2, 0, 255};
    ws->send("hi");
    ws->send(withZero);
    ws->send(binary, sizeof(binary));
    ws->send(reinterpret_cast<const unsigned char*>(big.data()), static_cast<unsigned int>(big.size()));
    ws->send("");
    ASSERT_TRUE(frameUntil([&] { return delegate.events.size() >= 6; }));
    const std::vector<std::string> expected = {"open",     "text:hi",       "text:" + withZero,
                                               "binary:5", "binary:100000", "text:"};
    EXPECT_EQ(delegate.events, expected);
    EXPECT_TRUE(delegate.textEndsWithZero);
    EXPECT_EQ(delegate.binaries[0], std::string(reinterpret_cast<const char*>(binary), sizeof(binary)));
    EXPECT_EQ(delegate.binaries[1], big);
    for (std::thread::id id : delegate.threads) EXPECT_EQ(id, mainThread);
    const auto received = server.received();
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[1].payload, withZero);
    EXPECT_TRUE(received[3].binary);
    EXPECT_EQ(received[3].payload, big);
    delete ws;
}

TEST_F(WebSocketTest, FragmentedMessageArrivesOnceJoined) {
    WebSocket* ws = openSocket(delegate, server.url());
    ws->send("fragments");
    ASSERT_TRUE(frameUntil([&] { return delegate.events.size() >= 2; }));
    tern::test::runFrames(10);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "text:alphabetagamma"}));
    delete ws;
}

TEST_F(WebSocketTest, SendBeforeOpenIsDropped) {
    // A peer that never answers the handshake keeps the socket connecting however the threads run.
    SilentListener silent;
    auto* waiting = new WebSocket();
    waiting->init(delegate, silent.url());
    testing::internal::CaptureStdout();
    waiting->send("too early");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Couldn't send message since websocket wasn't opened!"), std::string::npos);
    delete waiting;

    RecordingDelegate recorder;
    WebSocket* ws = openSocket(recorder, server.url());
    ws->send("later");
    ASSERT_TRUE(frameUntil([&] { return recorder.saw("text:later"); }));
    EXPECT_EQ(server.received().size(), 1u);
    delete ws;
}

TEST_F(WebSocketTest, ClosingFromTheClientGivesOneCloseNotice) {
    struct Case {
        const char* what;
        bool synchronous;
    };
    for (Case c : {Case{"close", true}, Case{"closeAsync", false}}) {
        SCOPED_TRACE(c.what);
        RecordingDelegate recorder;
        WebSocket* ws = openSocket(recorder, server.url());
        const int closedBefore = server.closedByClient();
        if (c.synchronous) {
            ws->close();
            EXPECT_EQ(recorder.events.back(), "close");  // before close returned
            ws->close();
        } else {
            ws->closeAsync();
            ASSERT_TRUE(frameUntil([&] { return recorder.saw("close"); }));
        }
        tern::test::runFrames(20);
        EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "close"), 1);
        EXPECT_EQ(ws->getReadyState(), WebSocket::State::CLOSED);
        EXPECT_TRUE(frameUntil([&] { return server.closedByClient() == closedBefore + 1; }));
        ws->send("after close");  // dropped
        delete ws;
    }
}

TEST_F(WebSocketTest, ClosingFromTheServerReachesTheDelegate) {
    WebSocket* ws = openSocket(delegate, server.url());
    ws->send("close");
    ASSERT_TRUE(frameUntil([&] { return delegate.saw("close"); }));
    EXPECT_EQ(ws->getReadyState(), WebSocket::State::CLOSED);
    EXPECT_EQ(delegate.threads.back(), mainThread);
    delete ws;
}

TEST_F(WebSocketTest, FailedConnectionsReportAnErrorThenAClose) {
    const std::vector<std::string> urls = {
        "ws://127.0.0.1:" + std::to_string(tern::test::LoopbackHttpServer::closedPort()) + "/",
        "wss://127.0.0.1:" + std::to_string(server.port()) + "/",  // no TLS on the other side
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        RecordingDelegate recorder;
        auto* ws = new WebSocket();
        ws->init(recorder, url);
        ASSERT_TRUE(frameUntil([&] { return recorder.saw("close"); }));
        tern::test::runFrames(10);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"error", "close"}));
        delete ws;
    }
}

TEST_F(WebSocketTest, SocketsWaitingOnTheNetworkCloseAndGoAtOnce) {
    SilentListener silent;
    {
        auto* ws = new WebSocket();
        ws->init(delegate, silent.url());
        tern::test::runFrames(10);  // the handshake is sent and waits for an answer
        delete ws;                  // must not wait for the library's own time-out
    }
    RecordingDelegate recorder;
    auto* ws = new WebSocket();
    ws->init(recorder, silent.url());
    tern::test::runFrames(10);
    ws->close();
    EXPECT_EQ(recorder.events, std::vector<std::string>{"close"});
    tern::test::runFrames(10);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"close"});
    delete ws;
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(WebSocketTest, CloseAllConnectionsClosesTheLastConstructedFirst) {
    std::vector<std::string> order;
    std::vector<RecordingDelegate> recorders(3);
    std::vector<WebSocket*> sockets;
    for (int i = 0; i < 3; ++i) {
        recorders[i].onClosed = [&order, i](WebSocket*) { order.push_back("socket" + std::to_string(i)); };
        sockets.push_back(openSocket(recorders[i], server.url()));
    }
    WebSocket::closeAllConnections();
    EXPECT_EQ(order, (std::vector<std::string>{"socket2", "socket1", "socket0"}));
    for (WebSocket* ws : sockets) delete ws;  // no longer listed: nothing to remove
    WebSocket* fresh = openSocket(delegate, server.url());
    fresh->send("still works");
    EXPECT_TRUE(frameUntil([&] { return delegate.saw("text:still works"); }));
    delete fresh;
}

TEST_F(WebSocketTest, DirectorResetClosesLiveSocketsOnly) {
    RecordingDelegate gone;
    WebSocket* destroyedFirst = openSocket(gone, server.url());
    delete destroyedFirst;
    WebSocket* ws = openSocket(delegate, server.url());
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);  // a director without a view keeps its dispatcher off
    dispatcher->dispatchCustomEvent(Director::EVENT_RESET, nullptr);
    dispatcher->setEnabled(wasEnabled);
    EXPECT_EQ(delegate.events.back(), "close");
    EXPECT_EQ(ws->getReadyState(), WebSocket::State::CLOSED);
    EXPECT_FALSE(gone.saw("close"));
    delete ws;
}

TEST_F(WebSocketTest, DeletingTheSocketInItsOwnCloseNoticeIsSafe) {
    WebSocket* ws = openSocket(delegate, server.url());
    bool deleted = false;
    delegate.onClosed = [&](WebSocket* closing) {
        delete closing;
        deleted = true;
    };
    ws->send("echo me");
    ws->closeAsync();
    ASSERT_TRUE(frameUntil([&] { return deleted; }));
    tern::test::runFrames(20);  // anything still on its way finds the socket gone
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "close"), 1);
}
