#pragma once
// What the developer echo harnesses share: the addresses they use, their send times and their result
// line. A client sends a numbered text every tick, an echo server sends it back, and the client logs
// how long each number took. Nothing in the game starts a harness.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct SocketTestSettings {
    static std::string udpServerAddress;    // the UDP echo server
    static std::string lanAddress;          // where the local servers listen; empty: every interface
    static std::chrono::milliseconds tick;  // between two sends (0.1 s)
};

// Microseconds since 1 January 2001 from the game's clock (millisecond steps).
int64_t socketTestMicros();

// Send times by sequence number, and the result line of an echo.
class EchoTimes {
public:
    void clear() { _sent.clear(); }
    void sent() { _sent.push_back(socketTestMicros()); }
    // Logs "diff(%i): %lli, curTime: %lli, sentTime: %lli" for a number that was sent; false otherwise.
    bool echoed(int sequence);

private:
    std::vector<int64_t> _sent;
};

// The decimal number of a whole text, or false.
bool parseSequence(const std::string& text, int& sequence);
