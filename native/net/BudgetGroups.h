#pragma once
// Which machine a peer is, as far as its address (and on the host's own link its link-layer address)
// tells, for every rule that counts machines: the LAN server's places (per machine, its churn limit,
// its crowds, its askers), the budgets the LAN server and the relay's host keep by group, and the
// game's seat shares, which count by that group.
#include <boost/asio/ip/address.hpp>
#include <string>

// An IPv4 address that arrived mapped into IPv6 (a dual-stack server) as the IPv4 address.
boost::asio::ip::address plainAddress(const boost::asio::ip::address& address);
// The machine an address stands for: an IPv4 address itself, also one mapped into IPv6; an IPv6
// address's /64, since one machine may take any number of the addresses of its network (a link-local
// one with its link's scope); the IPv6 loopback itself.
boost::asio::ip::address machineAddress(const boost::asio::ip::address& address);
// Where many machines may be one crowd, as networks are counted against each other: an IPv4
// address's /24, an IPv6 address's /64 (the machine its address alone tells).
boost::asio::ip::address crowdNetwork(const boost::asio::ip::address& address);
// The machine a peer is, as text, for every rule that counts machines: its machine address's, an IPv6
// one as its /64 ("fd31::/64"). But an IPv6 peer that this host reaches on a link of its own, with no
// router between, is known by the link-layer address the kernel's neighbour table gives it
// (`linkLayer`, LinkNeighbours.h), as "link 02:00:5e:10:00:01": a home's machines, all of one /64,
// count apart as their IPv4 twins do, while one machine's many addresses (a privacy address, another
// prefix of the link, a crowd of them) stay one machine. An empty `linkLayer` (a peer behind a router,
// one the table does not know) leaves the /64; an IPv4 peer is its address whatever it is given, as
// a repeater that answers for the machines behind it with its own link-layer address would make them
// one.
std::string machineOf(const boost::asio::ip::address& peer, const std::string& linkLayer = "");
// Whose budgets a peer's connection shares, as text: its machine (machineOf). Empty for a peer at
// `local` itself (this host's own address as the peer sees it): another program of this machine (a
// second copy of the game), which counts alone.
std::string budgetGroup(const boost::asio::ip::address& peer, const boost::asio::ip::address& local,
                        const std::string& linkLayer = "");
