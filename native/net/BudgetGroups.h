#pragma once
// Which machine a peer is, as far as its address tells: the LAN server and the relay's host group a
// peer's connections by it, so that a machine's connections share its budgets and its seats.
#include <boost/asio/ip/address.hpp>
#include <string>

// An IPv4 address itself, an IPv6 address's /64: what one machine may hold many of.
boost::asio::ip::address addressNetwork(const boost::asio::ip::address& address);
// Whose budgets a peer's connection shares, as text: its IPv4 address; its IPv6 address within the
// network of `local` (this host's own address as the peer sees it: the LAN, whose machines each have
// their own), its /64 from any other network. Empty for a peer at `local` itself: another program of
// this machine (a second copy of the game), which counts alone.
std::string budgetGroup(const boost::asio::ip::address& peer, const boost::asio::ip::address& local);
