// The kernel's neighbour table through rtnetlink (Linux): two questions per peer, the route to it and
// the neighbour entry on the route's link, each answered at once by the kernel.
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "native/net/BudgetGroups.h"
#include "native/net/LinkNeighbours.h"

namespace {

// A request: its header, its family's header and room for two attributes.
template <class Head>
struct Request {
    nlmsghdr header{};
    Head head{};
    alignas(NLMSG_ALIGNTO) unsigned char attributes[64]{};

    explicit Request(uint16_t type) {
        header.nlmsg_len = NLMSG_LENGTH(sizeof(Head));
        header.nlmsg_type = type;
        header.nlmsg_flags = NLM_F_REQUEST;
    }
    void add(uint16_t type, const void* data, size_t size) {
        auto* attribute =
            reinterpret_cast<rtattr*>(reinterpret_cast<unsigned char*>(this) + NLMSG_ALIGN(header.nlmsg_len));
        attribute->rta_type = type;
        attribute->rta_len = uint16_t(RTA_LENGTH(size));
        std::memcpy(RTA_DATA(attribute), data, size);
        header.nlmsg_len = uint32_t(NLMSG_ALIGN(header.nlmsg_len) + RTA_ALIGN(attribute->rta_len));
    }
};

// One question to the kernel and its answer of `type` (the message whole), or none: an error (no
// such route or entry), a socket the process may not open, no answer in time.
template <class Head>
std::optional<std::vector<unsigned char>> ask(Request<Head>& request, uint16_t type) {
    static std::atomic<uint32_t> sequence{0};
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return std::nullopt;
    const timeval wait{0, 200 * 1000};  // the kernel answers at once; a bound all the same
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    request.header.nlmsg_seq = ++sequence;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::optional<std::vector<unsigned char>> answer;
    if (::sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        ssize_t(request.header.nlmsg_len)) {
        std::array<unsigned char, 8192> buffer;
        for (int reads = 0; reads < 4 && !answer; ++reads) {
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0) break;
            bool ended = false;
            // The messages of one read, each at an aligned offset.
            for (size_t at = 0; at + sizeof(nlmsghdr) <= size_t(got);) {
                nlmsghdr message;
                std::memcpy(&message, buffer.data() + at, sizeof message);
                if (message.nlmsg_len < sizeof message || at + message.nlmsg_len > size_t(got)) break;
                if (message.nlmsg_seq == request.header.nlmsg_seq) {
                    if (message.nlmsg_type == NLMSG_ERROR || message.nlmsg_type == NLMSG_DONE) {
                        ended = true;
                        break;
                    }
                    if (message.nlmsg_type == type) {
                        answer.emplace(buffer.data() + at, buffer.data() + at + message.nlmsg_len);
                        break;
                    }
                }
                at += NLMSG_ALIGN(message.nlmsg_len);
            }
            if (ended) break;
        }
    }
    ::close(fd);
    return answer;
}

// The attributes of an answer whose family's header is `Head`, by type (the last of each).
template <class Head>
std::vector<const rtattr*> attributesOf(const std::vector<unsigned char>& answer) {
    std::vector<const rtattr*> byType(64, nullptr);
    for (size_t at = NLMSG_SPACE(sizeof(Head)); at + sizeof(rtattr) <= answer.size();) {
        const auto* attribute = reinterpret_cast<const rtattr*>(answer.data() + at);
        if (attribute->rta_len < sizeof(rtattr) || at + attribute->rta_len > answer.size()) break;
        if (attribute->rta_type < byType.size()) byType[attribute->rta_type] = attribute;
        at += RTA_ALIGN(attribute->rta_len);
    }
    return byType;
}

class KernelNeighbours : public LinkNeighbours {
public:
    std::string linkLayerOf(const boost::asio::ip::address& peer) override {
        const boost::asio::ip::address plain = plainAddress(peer);
        if (!plain.is_v6() || plain.is_loopback()) return {};
        const auto bytes = plain.to_v6().to_bytes();
        const std::optional<int> link = linkOf(bytes, plain.to_v6().scope_id());
        if (!link) return {};
        Request<ndmsg> request(RTM_GETNEIGH);
        request.head.ndm_family = AF_INET6;
        request.head.ndm_ifindex = *link;
        request.add(NDA_DST, bytes.data(), bytes.size());
        const std::optional<std::vector<unsigned char>> answer = ask(request, RTM_NEWNEIGH);
        if (!answer || answer->size() < NLMSG_SPACE(sizeof(ndmsg))) return {};
        const auto* entry = reinterpret_cast<const ndmsg*>(answer->data() + NLMSG_HDRLEN);
        // An address still being resolved, or one that failed to, names no machine yet.
        if (entry->ndm_state & (NUD_INCOMPLETE | NUD_FAILED | NUD_NOARP)) return {};
        const rtattr* linkLayer = attributesOf<ndmsg>(*answer)[NDA_LLADDR];
        if (!linkLayer) return {};
        const auto* address = static_cast<const unsigned char*>(RTA_DATA(linkLayer));
        const size_t size = RTA_PAYLOAD(linkLayer);
        if (size == 0 || std::all_of(address, address + size, [](unsigned char b) { return b == 0; })) return {};
        std::string text;
        for (size_t i = 0; i < size; ++i) {
            char part[4];
            std::snprintf(part, sizeof part, i == 0 ? "%02x" : ":%02x", address[i]);
            text += part;
        }
        return text;
    }

private:
    // The link the host reaches the address on with no router between (the route's own interface),
    // or none: through a gateway, one of its own addresses, no route at all.
    static std::optional<int> linkOf(const boost::asio::ip::address_v6::bytes_type& bytes, unsigned long scope) {
        Request<rtmsg> request(RTM_GETROUTE);
        request.head.rtm_family = AF_INET6;
        request.head.rtm_dst_len = 128;
        request.add(RTA_DST, bytes.data(), bytes.size());
        if (scope != 0) {
            const uint32_t index = uint32_t(scope);
            request.add(RTA_OIF, &index, sizeof index);
        }
        const std::optional<std::vector<unsigned char>> answer = ask(request, RTM_NEWROUTE);
        if (!answer || answer->size() < NLMSG_SPACE(sizeof(rtmsg))) return std::nullopt;
        const auto* route = reinterpret_cast<const rtmsg*>(answer->data() + NLMSG_HDRLEN);
        if (route->rtm_type != RTN_UNICAST) return std::nullopt;
        const std::vector<const rtattr*> attributes = attributesOf<rtmsg>(*answer);
        if (attributes[RTA_GATEWAY] || !attributes[RTA_OIF] || RTA_PAYLOAD(attributes[RTA_OIF]) < sizeof(uint32_t))
            return std::nullopt;
        uint32_t index = 0;
        std::memcpy(&index, RTA_DATA(attributes[RTA_OIF]), sizeof index);
        return int(index);
    }
};

}  // namespace

std::shared_ptr<LinkNeighbours> LinkNeighbours::kernel() { return std::make_shared<KernelNeighbours>(); }
