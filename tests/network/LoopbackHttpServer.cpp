/*
 * Accepts loopback connections on one thread and gives each its own thread, which reads a request,
 * records it, asks the handler for a reply and sends it, pausing part-way if the reply says so.
 * One mutex guards the recorded requests, the released keys, the open sockets and the stop flag;
 * the condition variable wakes paused replies. A connection's socket is closed only by the thread
 * that serves it, while the destructor merely shuts it down to wake that thread and then joins.
 */
#include "network/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "tools/support/LoopbackSocket.h"

namespace tern::test {

namespace {

using tern::tools::sendAll;

// On any free port.
int listenOnLoopback(int* port) {
    *port = 0;
    return tern::tools::listenOnLoopback(*port, 64);
}

// Reads one request: the header block, then as many body bytes as Content-Length says.
bool readRequest(int fd, HttpExchange* exchange) {
    std::string data;
    char chunk[4096];
    size_t headerEnd;
    // The header block may arrive in several pieces, so the whole text is searched again after
    // each one. The last piece can already hold the start of the body.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0) return false;
        data.append(chunk, static_cast<size_t>(got));
    }
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    exchange->method = requestLine.substr(0, firstSpace);
    // For "GET /get?x=1 HTTP/1.1" the spaces are at 3 and 12, so the target is the 12 - 3 - 1 = 8
    // characters from position 4.
    exchange->target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // The head was cut before its closing blank line, so the last header has no line end. The
    // search then gives npos, the rest is taken whole and the loop stops.
    while (lineEnd != std::string::npos && lineEnd < head.size()) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        size_t valueStart = colon + 1;
        while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
        exchange->headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
    }
    const std::string lengthText = exchange->header("Content-Length");
    const size_t length = lengthText.empty() ? 0 : std::strtoul(lengthText.c_str(), nullptr, 10);
    // Whatever was read beyond the header block is body already. The 4 skips the "\r\n\r\n", and
    // the loop below fetches only what is still lacking.
    exchange->body = data.substr(headerEnd + 4);
    while (exchange->body.size() < length) {
        const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0) return false;
        exchange->body.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

}  // namespace

std::string HttpExchange::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : _handler(std::move(handler)) {
    _listenFd = listenOnLoopback(&_port);
    // If listening failed no thread is started, and the destructor skips the steps that need the
    // socket.
    if (_listenFd >= 0) _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        // Shutting down makes a blocked recv or send return. Descriptors leave this set under the
        // same mutex before they are closed, so a number in it still belongs to its connection.
        for (int fd : _openFds) shutdown(fd, SHUT_RDWR);
    }
    _released.notify_all();
    if (_listenFd >= 0) shutdown(_listenFd, SHUT_RDWR);  // wakes accept
    // The accept thread adds to _connections, so it must have ended before the list is walked
    // below. The listening socket is closed after the join, so accept never runs on a closed
    // descriptor.
    if (_acceptThread.joinable()) _acceptThread.join();
    if (_listenFd >= 0) close(_listenFd);
    // Joined without holding the mutex, because each serve needs it once more to finish.
    for (std::thread& connection : _connections) connection.join();
}

std::string LoopbackHttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(_port) + target;
}

std::vector<HttpExchange> LoopbackHttpServer::exchanges() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _exchanges;
}

size_t LoopbackHttpServer::exchangeCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _exchanges.size();
}

void LoopbackHttpServer::release(const std::string& holdKey) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The key stays in the set, so a reply that reaches its pause after this call does not
        // wait at all.
        _releasedKeys.insert(holdKey);
    }
    _released.notify_all();
}

int LoopbackHttpServer::closedPort() {
    int port = 0;
    const int fd = listenOnLoopback(&port);
    // The port was free enough to bind a moment ago, and closing the socket at once leaves it
    // without a listener, so connecting is refused.
    if (fd >= 0) close(fd);
    return port;
}

void LoopbackHttpServer::acceptLoop() {
    while (true) {
        const int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // Held from the check to the insert: either the destructor finds this socket in _openFds,
        // or this loop sees _stopping and closes it itself.
        std::lock_guard<std::mutex> lock(_mutex);
        if (fd < 0 || _stopping) {
            if (fd >= 0) close(fd);
            return;
        }
        _openFds.insert(fd);
        _connections.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackHttpServer::serve(int fd) {
    HttpExchange exchange;
    if (readRequest(fd, &exchange)) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Recorded before the handler runs and before any reply byte, so a test can see the
            // request counted while its reply is still held.
            _exchanges.push_back(exchange);
        }
        const HttpReply reply = _handler(exchange);
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        if (!reply.noLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        // The default npos is cut to the body's size, so everything goes out and the pause is
        // skipped. With "slow" and holdAfter 0, none of the 4 bytes is sent first.
        const size_t first = std::min(reply.holdAfter, reply.body.size());
        bool open = sendAll(fd, head.data(), head.size()) && sendAll(fd, reply.body.data(), first);
        if (open && first < reply.body.size()) {
            std::unique_lock<std::mutex> lock(_mutex);
            _released.wait(lock, [&] { return _stopping || _releasedKeys.count(reply.holdKey) > 0; });
            // On a stop the rest of the body is dropped; on a release it is sent below.
            open = !_stopping;
        }
        if (open) sendAll(fd, reply.body.data() + first, reply.body.size() - first);
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _openFds.erase(fd);
    // Ends the outgoing stream, which is how a client recognises the end of a body sent without
    // Content-Length.
    shutdown(fd, SHUT_WR);
    close(fd);
}

}  // namespace tern::test
