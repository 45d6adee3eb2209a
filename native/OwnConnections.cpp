/*
 * Keeps a process-wide, mutex-guarded record of the local ports held by this process's own
 * connections. A port is noted before the socket connects, so that isOwn can recognise the peer as
 * soon as a server sees it.
 */
#include "native/OwnConnections.h"

#include <mutex>
#include <set>

#include "native/HostAddresses.h"
#include "native/NativeLog.h"

using tcp = boost::asio::ip::tcp;

namespace {

std::mutex& portsMutex() {
    static std::mutex mutex;
    return mutex;
}

// A multiset, so a port number noted twice needs two calls of forget.
std::multiset<uint16_t>& ports() {
    static std::multiset<uint16_t> held;
    return held;
}

} // namespace

uint16_t OwnConnections::bindAndNote(tcp::socket& socket, const tcp& protocol) {
    boost::system::error_code error;
    socket.open(protocol, error);
    // Port 0 lets the system pick a free one, read back below.
    if (!error) socket.bind(tcp::endpoint(protocol, 0), error);
    const uint16_t port = error ? 0 : socket.local_endpoint(error).port();
    if (error || port == 0) {
        nativeLog("OwnConnections: no port held for a connection to this machine: %s", error.message().c_str());
        return 0;
    }
    std::lock_guard<std::mutex> lock(portsMutex());
    ports().insert(port);
    return port;
}

void OwnConnections::forget(uint16_t port) {
    if (port == 0) return;
    std::lock_guard<std::mutex> lock(portsMutex());
    auto found = ports().find(port);
    // Erasing by iterator removes one entry; erasing by value would drop all equal ones.
    if (found != ports().end()) ports().erase(found);
}

bool OwnConnections::isOwn(const tcp::endpoint& peer) {
    // A port number identifies a socket on this machine only, so other addresses are ruled out
    // first.
    if (!isLoopbackAddress(peer.address())) return false;
    std::lock_guard<std::mutex> lock(portsMutex());
    return ports().count(peer.port()) != 0;
}
