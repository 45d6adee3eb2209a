/*
 * Runs posted handlers on an owned thread or inside the caller's pump, and after a handler throws
 * it enters the io_context again to go on with the rest. The work guard keeps the threaded run
 * from returning while idle; the destructor drops it, stops the context and joins.
 */
#include "native/net/NetLoop.h"

#include <atomic>
#include <condition_variable>

#include "native/platform/NativeLog.h"

NetLoop::NetLoop(Mode mode) : _guard(boost::asio::make_work_guard(_context)) {
    // With no thread started, joinable() stays false, which is how sync() and the destructor tell
    // a pumped loop from a threaded one.
    if (mode == Mode::pumped) return;
    _thread = std::thread([this] {
        for (;;) {
            try {
                _context.run();
                return;
            } catch (const std::exception& error) {
                // A handler must not throw; log it and keep the loop alive for the others.
                nativeLog("NetLoop: handler failed: %s", error.what());
            }
        }
    });
}

NetLoop::~NetLoop() {
    _guard.reset();
    _context.stop();
    if (_thread.joinable()) _thread.join();
}

void NetLoop::sync() {
    if (!_thread.joinable()) {
        pump();
        return;
    }
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    // The handler refers to locals of this stack frame. It notifies while it holds the lock, so
    // the waiter cannot return and destroy them before notify_one is done.
    post([&] {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        ran.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    ran.wait(lock, [&] { return done; });
}

void NetLoop::pump() {
    for (;;) {
        try {
            _context.poll();
            return;
        } catch (const std::exception& error) {
            nativeLog("NetLoop: handler failed: %s", error.what());
        }
    }
}

uint64_t nextConnectionId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

bool splitHostPort(const std::string& address, std::string& host, std::string& port) {
    port = "80";
    if (!address.empty() && address.front() == '[') {
        size_t close = address.find(']');
        if (close == std::string::npos) return false;
        host = address.substr(1, close - 1);
        if (close + 1 < address.size()) {
            if (address[close + 1] != ':') return false;
            port = address.substr(close + 2);
        }
    } else {
        // "game:81" has one colon and splits; "::1" has its first at 0 and its last at 1, so it
        // stays whole with port 80.
        size_t colon = address.rfind(':');
        // More than one colon without brackets: a bare IPv6 address.
        if (colon != std::string::npos && address.find(':') == colon) {
            host = address.substr(0, colon);
            port = address.substr(colon + 1);
        } else {
            host = address;
        }
    }
    return !host.empty() && !port.empty();
}
