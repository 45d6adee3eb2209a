#pragma once
// The socket helpers of the loopback servers that tests and tools run: listening on 127.0.0.1 (or ::1,
// or another address of the machine) and sending a whole buffer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tern::tools {

// A listening TCP socket on the IPv4 or IPv6 address (address reuse on), or -1 (also for text that
// is no address). `port` asks for a port (0: any) and receives the one taken.
inline int listenOn(const std::string& ip, int& port, int backlog = 16) {
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    const bool ipv6 = ::inet_pton(AF_INET6, ip.c_str(), &v6->sin6_addr) == 1;
    if (ipv6) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(port));
        length = sizeof(sockaddr_in6);
    } else if (::inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(port));
        length = sizeof(sockaddr_in);
    } else {
        return -1;
    }
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(ipv6 ? v6->sin6_port : v4->sin_port);
    return fd;
}

// On 127.0.0.1, or on ::1 with `ipv6`.
inline int listenOnLoopback(int& port, int backlog = 16, bool ipv6 = false) {
    return listenOn(ipv6 ? "::1" : "127.0.0.1", port, backlog);
}

// Every byte, without SIGPIPE; false when the socket fails or the peer is gone.
inline bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

inline bool sendAll(int fd, const std::string& bytes) { return sendAll(fd, bytes.data(), bytes.size()); }

}  // namespace tern::tools
