#pragma once
// How a host tells its own client apart from every other peer, whatever address they come from. Any
// thread.
//
// LAN: the connections this process opens to a loopback address are known by the local port each one
// holds from before it connects; no other socket can connect from a port that one of these holds.
// Relay: the relay shows every member alike, so the host's side keeps a secret for its room and its
// own member, which finds it here, sends it to the host first (kRoomClaimPrefix and the secret).
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <string>

class OwnConnections {
public:
    // Binds the unopened socket to a free port of every local address and notes the port (0 when
    // that failed: the socket then connects unnoted).
    static uint16_t bindAndNote(boost::asio::ip::tcp::socket& socket, const boost::asio::ip::tcp& protocol);
    // Before the socket closes; 0 does nothing.
    static void forget(uint16_t port);
    // Whether a server's peer is one of these connections.
    static bool isOwn(const boost::asio::ip::tcp::endpoint& peer);

    static constexpr const char* kRoomClaimPrefix = "ownClient:";
    // Once it has claimed the room, the host's own member keeps its link open with this and the time
    // of sending (milliseconds of the steady clock): the relay queues the host's frames in order, so
    // the host reads from it how far behind the relay's stream its reading is.
    static constexpr const char* kOwnKeepOpenPrefix = "ownKeepOpen:";
    // A new secret for the room this process hosts on the relay.
    static std::string claimRoom(const std::string& room);
    // The secret of a room this process hosts, or empty.
    static std::string roomClaim(const std::string& room);
    // The room is given up; another secret of it is left alone.
    static void forgetRoom(const std::string& room, const std::string& claim);
};
