/*
 * Turns a host and port given as text into endpoints without a name lookup; an empty list means
 * the port is out of range or the host is neither localhost nor a literal address.
 */
#include "native/net/HostAddresses.h"

#include "native/net/BudgetGroups.h"
#include "tern/base/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

std::vector<tcp::endpoint> endpointsWithoutLookup(const std::string& host, const std::string& port) {
    // At most five digits reach stoi, so it can neither throw nor overflow.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return {};
    }
    const int number = std::stoi(port);
    if (number < 1 || number > 65535) return {};
    std::string name = tern::asciiLower(host);
    // "LOCALHOST." matches too, with its root dot removed.
    if (!name.empty() && name.back() == '.') name.pop_back();
    if (name == "localhost") {
        return {tcp::endpoint(asio::ip::address_v4::loopback(), uint16_t(number)),
                tcp::endpoint(asio::ip::address_v6::loopback(), uint16_t(number))};
    }
    boost::system::error_code error;
    asio::ip::address address = asio::ip::make_address(host, error);
    if (error) return {};
    return {tcp::endpoint(address, uint16_t(number))};
}

// Unmapped first, since an IPv6 address counts as loopback only when it is ::1.
bool isLoopbackAddress(const asio::ip::address& address) { return plainAddress(address).is_loopback(); }
