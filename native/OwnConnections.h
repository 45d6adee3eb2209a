#pragma once
// How a host tells its own client apart from every other peer, whatever address they come from. Any
// thread.
//
// LAN: the connections this process opens to a loopback address are known by the local port each one
// holds from before it connects; no other socket can connect from a port that one of these holds.
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>

class OwnConnections {
public:
    // Binds the unopened socket to a free port of every local address and notes the port (0 when
    // that failed: the socket then connects unnoted).
    static uint16_t bindAndNote(boost::asio::ip::tcp::socket& socket, const boost::asio::ip::tcp& protocol);
    // Before the socket closes; 0 does nothing.
    static void forget(uint16_t port);
    // Whether a server's peer is one of these connections.
    static bool isOwn(const boost::asio::ip::tcp::endpoint& peer);
};
