#pragma once
// Which machine a peer is, as far as its address tells, for every rule that counts machines: the LAN
// server's places (per machine, its churn limit, its crowds, its askers), the budgets the LAN server and
// the relay's host keep by group, and the game's seat shares, which count by that group.
#include <boost/asio/ip/address.hpp>
#include <string>

// An IPv4 address that arrived mapped into IPv6 (a dual-stack server) as the IPv4 address.
boost::asio::ip::address plainAddress(const boost::asio::ip::address& address);
// The machine an address stands for: an IPv4 address itself, also one mapped into IPv6; an IPv6
// address's /64, since one machine may take any number of the addresses of its network (a link-local
// one with its link's scope); the IPv6 loopback itself.
boost::asio::ip::address machineAddress(const boost::asio::ip::address& address);
// Where many machines may be one crowd, as networks are counted against each other: an IPv4
// address's /24, an IPv6 address's /64 (its machine).
boost::asio::ip::address crowdNetwork(const boost::asio::ip::address& address);
// Whose budgets a peer's connection shares, as text: its machine (an IPv6 one as its /64, "fd31::/64").
// Empty for a peer at `local` itself (this host's own address as the peer sees it): another program of
// this machine (a second copy of the game), which counts alone.
std::string budgetGroup(const boost::asio::ip::address& peer, const boost::asio::ip::address& local);
