#pragma once
// The goodbyes the process's connections are still writing as they close (LineSocket::closeAfter, a
// LAN session's closing handshake). The program's shut-down waits for them before the network thread
// ends: ended with the thread, a goodbye never reaches the peer. Any thread.
#include <chrono>
#include <memory>

class Goodbyes {
public:
    // Held by a closing connection until its goodbye is out or given up; counted while it exists.
    class Pending {
    public:
        Pending();
        ~Pending();
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
    };
    static std::unique_ptr<Pending> begin() { return std::make_unique<Pending>(); }

    // How many are being written now.
    static int pending();
    // Blocks until no goodbye is pending, or for `bound` at the most; true when none is.
    static bool waitUntilSaid(std::chrono::milliseconds bound);
};
