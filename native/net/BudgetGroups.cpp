/*
 * Narrows a peer's address in steps: unmapped first, then cut to its machine, and from there
 * either widened to a network or written out as the text that groups peers. Peers with equal text
 * count as one.
 */
#include "native/net/BudgetGroups.h"

using boost::asio::ip::address;
using boost::asio::ip::address_v6;

address plainAddress(const address& a) {
    if (a.is_v6() && a.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, a.to_v6());
    return a;
}

address machineAddress(const address& a) {
    const address plain = plainAddress(a);
    if (!plain.is_v6() || plain.is_loopback()) return plain;
    address_v6::bytes_type bytes = plain.to_v6().to_bytes();
    // Keeps the first eight bytes, the /64: fd31::5 and fd31::9 both become fd31::.
    for (size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
    return address_v6(bytes, plain.to_v6().scope_id());
}

address crowdNetwork(const address& a) {
    const address machine = machineAddress(a);
    // A mapped IPv4 address is already plain here, so to_v4 below cannot throw.
    if (machine.is_v6()) return machine;
    boost::asio::ip::address_v4::bytes_type bytes = machine.to_v4().to_bytes();
    bytes[3] = 0;
    return boost::asio::ip::address_v4(bytes);
}

std::string machineOf(const address& peer, const std::string& linkLayer) {
    const address machine = machineAddress(peer);
    if (!machine.is_v6() || machine.is_loopback()) return machine.to_string();
    if (!linkLayer.empty()) return "link " + linkLayer;
    return machine.to_string() + "/64";
}

std::string budgetGroup(const address& peer, const address& local, const std::string& linkLayer) {
    // Unmapping both sides lets a mapped address equal its plain IPv4 form.
    if (plainAddress(peer) == plainAddress(local)) return {};
    return machineOf(peer, linkLayer);
}
