#pragma once
// The machines on this host's own links, as the kernel's neighbour table knows them: a peer that the
// host reaches with no router between has the link-layer address its frames come from. The LAN server
// knows an IPv6 peer's machine by it (machineOf, BudgetGroups.h), since one home's machines share one
// /64. A test replaces the kernel's table with a table of its own.
#include <boost/asio/ip/address.hpp>
#include <memory>
#include <string>

class LinkNeighbours {
public:
    virtual ~LinkNeighbours() = default;
    // The link-layer address of the IPv6 neighbour at `address`, as lower-case hexadecimal bytes
    // separated by colons ("02:00:5e:10:00:01"); empty for a peer the host reaches through a router,
    // one of its own addresses, one the table holds no address for, and an IPv4 peer. Called on the
    // server's network thread, once per connection.
    virtual std::string linkLayerOf(const boost::asio::ip::address& address) = 0;

    // The kernel's table, read through rtnetlink (Linux): the route to the address says whether it is
    // on a link of this host and which, the neighbour entry of that link its link-layer address.
    static std::shared_ptr<LinkNeighbours> kernel();
};
