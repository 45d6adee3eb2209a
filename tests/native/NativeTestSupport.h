#pragma once
// Helpers of the platform side's tests: a recorder of the native messages that reach the game, a
// capture of the platform side's log, and loopback peers (a WebSocket peer, a raw TCP server, a relay
// stand-in). Waiting is bounded: a wait that runs out fails the test instead of hanging it.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/base/LagBounds.h"
#include "tern/base/Value.h"
#include "tools/support/RelayHarness.h"

namespace native::test {

constexpr std::chrono::seconds kWait(10);

// The game's rule of a lag at a shorter scale: told past 0.5 s, let go past 1 s of growth over 0.5 s
// (0.3 s without an acknowledgement is dark), or past 2 s; 1 s between two let go.
LagBounds shortLagBounds();

// Moves this process into a network namespace of its own (as root, or as the root of a user namespace
// of its own where the system lets one be made), its loopback up and holding the IPv6 addresses given,
// each with its /64: a test's peers then come from addresses of a home's prefix, and nothing it does
// reaches the machine's own network. Empty when done, else why not. For a child process of the test
// (tern::test::runCurrentTestInChild) alone, before it starts any thread.
std::string enterOwnNetwork(const std::vector<std::string>& loopbackAddresses);
// The exit status of a child that could not have a network of its own: the test is skipped.
constexpr int kNoOwnNetwork = 77;

// Waits until `done` holds, calling `step` in between; false when the wait runs out.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step = nullptr,
               std::chrono::milliseconds timeout = kWait);

struct NativeMessage {
    std::string name;
    tern::ValueMap params;                   // empty when the message had none
    std::string get(const char* key) const;  // the member as a string ("" when absent)
    bool has(const char* key) const { return params.count(key) != 0; }
};

// Records every platform message the game would handle, in the order the bridge runs them. Register
// it before the platform side starts sending.
class NativeMessages {
public:
    NativeMessages();
    ~NativeMessages();

    // Runs the bridge's queue (the game's per-frame step).
    void pump();
    // Pumps until the predicate over the recorded messages holds; false when the wait runs out.
    bool waitFor(const std::function<bool(const NativeMessages&)>& done, std::chrono::milliseconds timeout = kWait);
    bool waitForCount(const std::string& name, size_t count, std::chrono::milliseconds timeout = kWait);
    // Pumps for a short while, for tests that check that nothing arrives.
    void settle(std::chrono::milliseconds time = std::chrono::milliseconds(200));

    const std::vector<NativeMessage>& all() const { return _messages; }
    std::vector<NativeMessage> named(const std::string& name) const;
    size_t count(const std::string& name) const;
    // The last message of that name; fails the test when there is none.
    NativeMessage last(const std::string& name) const;
    void clear() { _messages.clear(); }

private:
    std::vector<NativeMessage> _messages;
};

// Collects the platform side's log lines (from any thread) while it lives.
class NativeLogCapture {
public:
    NativeLogCapture();
    ~NativeLogCapture();
    int count(const std::string& part) const;
    bool contains(const std::string& part) const { return count(part) > 0; }
    std::vector<std::string> lines() const;
};

// A WebSocket peer with blocking calls, for driving a server from the test thread.
class WsPeer {
public:
    WsPeer();
    ~WsPeer();
    // `from`: the local address to connect from (any loopback address, for a peer of another machine);
    // `receiveBuffer`: the socket's receive buffer in bytes, small for a link that carries little while
    // the peer reads little (0: the system's).
    bool connect(const std::string& host, int port, const std::string& from = "", int receiveBuffer = 0);
    bool send(const std::string& text, bool binary = false);
    // The next text message; empty and false when none comes in time or the connection ended.
    bool read(std::string& text, std::chrono::milliseconds timeout = kWait);
    // Closes with a code and a reason and waits for the server's answer.
    void close(int code, const std::string& reason = "");
    // Whether the server closed the connection (the next read ends).
    bool waitClosed(std::chrono::milliseconds timeout = kWait);
    // The reason of the server's close that ended the last read; "" when none ended it so.
    std::string closeReason() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// A TCP server on 127.0.0.1 with blocking calls: accepts connections and reads and writes raw lines.
class RawServer {
public:
    // `receiveBuffer`: each connection's receive buffer in bytes, small for a link whose peer's kernel
    // is to see what the server has not read as not acknowledged; 0 for the kernel's.
    explicit RawServer(int receiveBuffer = 0);
    ~RawServer();
    int port() const { return _port; }
    // The index of the next accepted connection, or -1 when none comes in time.
    int accept(std::chrono::milliseconds timeout = kWait);
    // Takes an already connected descriptor (a socket pair's end) as its next connection.
    int adopt(int fd);
    // The next line (without CR LF) of a connection; false when none comes in time or it ended.
    bool readLine(int connection, std::string& line, std::chrono::milliseconds timeout = kWait);
    void send(int connection, const std::string& bytes);
    void disconnect(int connection);
    // Whether the peer closed the connection within the time.
    bool waitEnded(int connection, std::chrono::milliseconds timeout = kWait);
    void stopListening();

private:
    struct Connection {
        int fd = -1;
        std::string buffer;
    };
    int _listen = -1;
    int _port = 0;
    std::vector<Connection> _connections;
};

// A TCP client with blocking calls, on loopback.
class RawClient {
public:
    ~RawClient();
    // `from`: the local address to connect from (any loopback address, for a peer of another machine).
    bool connect(int port, const std::string& from = "");
    void send(const std::string& bytes);
    // For a peer that may be dropped while it sends: false once the connection is gone.
    bool trySend(const std::string& bytes);
    bool readLine(std::string& line, std::chrono::milliseconds timeout = kWait);
    // Whether the server closed the connection within the time.
    bool waitEnded(std::chrono::milliseconds timeout = kWait);
    void disconnect();
    // Bytes received and not read as a line.
    const std::string& pending() const { return _buffer; }

private:
    int _fd = -1;
    std::string _buffer;
};

// The relay harness, failing the test when it cannot listen.
class RelayStub : public RelayHarness {
public:
    RelayStub();
};

// A clock the test sets: the start of the test plus what it was set to.
class HeldClock {
public:
    void set(std::chrono::milliseconds sinceStart) { _offset->store(sinceStart.count()); }
    std::function<std::chrono::steady_clock::time_point()> function() const {
        return [start = _start, offset = _offset] { return start + std::chrono::milliseconds(offset->load()); };
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    std::shared_ptr<std::atomic<int64_t>> _offset = std::make_shared<std::atomic<int64_t>>(0);
};

}  // namespace native::test
