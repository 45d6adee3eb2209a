#pragma once
// Addresses without the resolver: "localhost" and IP addresses are turned into endpoints here, so that
// a machine whose resolver does not know "localhost" (no /etc/hosts) can still host and join itself.
#include <boost/asio/ip/tcp.hpp>
#include <string>
#include <vector>

// "localhost" (any case, a final dot allowed) gives 127.0.0.1 then ::1, and an IP address itself, with
// the port; empty when the host must be looked up or the port is not a number from 1 to 65535.
std::vector<boost::asio::ip::tcp::endpoint> endpointsWithoutLookup(const std::string& host, const std::string& port);
// Loopback as the plain address (plainAddress, BudgetGroups.h) tells.
bool isLoopbackAddress(const boost::asio::ip::address& address);
