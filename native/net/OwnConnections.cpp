/*
 * Keeps two process-wide tables under one mutex: the local ports noted for this process's own
 * connections, and one random secret for each claimed relay room. A port must be noted before its
 * socket connects and forgotten before it closes, so that a lookup by the accepting side matches
 * in between and not after the port has gone to another socket.
 */
#include "native/net/OwnConnections.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include "native/net/HostAddresses.h"
#include "native/platform/NativeLog.h"

using tcp = boost::asio::ip::tcp;

namespace {

// For the process's whole life, never destroyed: a connection that ends while the process exits
// (its loop torn down after these statics) still forgets its port.
std::mutex& portsMutex() {  // also guards the room claims
    static auto* mutex = new std::mutex;
    return *mutex;
}

// A multiset, since one port number can be noted twice, for instance by an IPv4 and an IPv6
// socket. Forgetting erases by iterator and so takes out one entry; erasing by value would take
// both.
std::multiset<uint16_t>& ports() {
    static auto* held = new std::multiset<uint16_t>;
    return *held;
}

std::map<std::string, std::string>& roomClaims() {
    static auto* claims = new std::map<std::string, std::string>;
    return *claims;
}

}  // namespace

uint16_t OwnConnections::bindAndNote(tcp::socket& socket, const tcp& protocol) {
    boost::system::error_code error;
    socket.open(protocol, error);
    // Port 0 lets the system choose a free port, and local_endpoint then tells which it chose.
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
    if (found != ports().end()) ports().erase(found);
}

bool OwnConnections::isOwn(const tcp::endpoint& peer) {
    // A peer on another machine can have the same port number, so the port counts only together
    // with a loopback address.
    if (!isLoopbackAddress(peer.address())) return false;
    std::lock_guard<std::mutex> lock(portsMutex());
    return ports().count(peer.port()) != 0;
}

std::string OwnConnections::claimRoom(const std::string& room) {
    std::random_device random;
    std::string claim;
    for (int i = 0; i < 4; ++i) {
        char word[9];
        // Padding each word to eight digits makes the claim 32 digits long whatever the values;
        // the ninth char holds the terminating NUL.
        std::snprintf(word, sizeof(word), "%08x", unsigned(random()));
        claim += word;
    }
    std::lock_guard<std::mutex> lock(portsMutex());
    roomClaims()[room] = claim;
    return claim;
}

std::string OwnConnections::roomClaim(const std::string& room) {
    std::lock_guard<std::mutex> lock(portsMutex());
    auto found = roomClaims().find(room);
    return found == roomClaims().end() ? std::string() : found->second;
}

void OwnConnections::forgetRoom(const std::string& room, const std::string& claim) {
    std::lock_guard<std::mutex> lock(portsMutex());
    auto found = roomClaims().find(room);
    // Claiming a room again replaces its secret, so a late call with the earlier one finds no
    // match here.
    if (found != roomClaims().end() && found->second == claim) roomClaims().erase(found);
}
