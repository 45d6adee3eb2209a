#include "native/net/BudgetGroups.h"

using boost::asio::ip::address;

address addressNetwork(const address& a) {
    if (!a.is_v6()) return a;
    boost::asio::ip::address_v6::bytes_type bytes = a.to_v6().to_bytes();
    for (size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
    return boost::asio::ip::address_v6(bytes);
}

std::string budgetGroup(const address& peer, const address& local) {
    if (peer == local) return {};
    if (!peer.is_v6() || addressNetwork(peer) == addressNetwork(local)) return peer.to_string();
    return addressNetwork(peer).to_string() + "/64";
}
