/*
 * Runs a connection as chains of asynchronous steps: connecting leads to start, a read or write
 * handler begins the next one, and a timer bounds the wait for a line. Handlers hold a shared
 * pointer, so the object outlives its pending work, and they look at _closing or _closed first,
 * since cancelled work still reports back. A socket ends silently through close, with an event
 * through end, or through closeAfter, where _closing keeps reads and writes going after _closed is
 * set.
 */
#include "native/net/LineSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

#include "game/bridge/WireLimits.h"
#include "native/net/GameSockets.h"
#include "native/net/HostAddresses.h"
#include "native/platform/NativeLog.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

LineSocket::LineSocket(asio::io_context& context, Events events, size_t maxLineBytes)
    : _events(std::move(events)), _socket(context), _resolver(context), _timer(context), _reader(maxLineBytes) {}

std::shared_ptr<LineSocket> LineSocket::create(asio::io_context& context, Events events, size_t maxLineBytes) {
    return std::shared_ptr<LineSocket>(new LineSocket(context, std::move(events), maxLineBytes));
}

std::shared_ptr<LineSocket> LineSocket::adopt(asio::io_context& context, tcp::socket socket, Events events,
                                              size_t maxLineBytes) {
    std::shared_ptr<LineSocket> line = create(context, std::move(events), maxLineBytes);
    line->_socket = std::move(socket);
    tuneGameSocket(line->_socket.native_handle());
    // Open before start, so a write made now goes out at once while reading waits for start.
    line->_open = true;
    return line;
}

void LineSocket::connect(const std::string& host, int port) {
    // "localhost" and addresses need no resolver, which may not know "localhost" at all.
    std::vector<tcp::endpoint> known = endpointsWithoutLookup(host, std::to_string(port));
    if (!known.empty()) return connectTo(std::move(known));
    auto self = shared_from_this();
    _resolver.async_resolve(host, std::to_string(port),
                            [self](const boost::system::error_code& error, tcp::resolver::results_type results) {
                                if (self->_closed) return;
                                if (error) return self->end(error.message());
                                std::vector<tcp::endpoint> endpoints;
                                for (const auto& entry : results) endpoints.push_back(entry.endpoint());
                                self->connectTo(std::move(endpoints));
                            });
}

void LineSocket::connectTo(std::vector<tcp::endpoint> endpoints) {
    auto self = shared_from_this();
    asio::async_connect(_socket, endpoints, [self](const boost::system::error_code& error, const tcp::endpoint&) {
        if (self->_closed) return;
        if (error) return self->end(error.message());
        tuneGameSocket(self->_socket.native_handle());
        self->_open = true;
        if (self->_events.connected) self->_events.connected();
        // The connected handler may have closed the socket, and start would set _open again.
        if (!self->_closed) self->start();
    });
}

void LineSocket::start() {
    _open = true;
    armTimeout();
    read();
}

void LineSocket::setReadTimeout(std::chrono::milliseconds first, std::chrono::milliseconds extension) {
    _timeout = first;
    _extension = extension;
    if (_open) armTimeout();
}

void LineSocket::armTimeout() {
    _extensions = 0;
    ++_timeoutGeneration;
    _timer.cancel();
    if (_timeout.count() > 0) waitTimeout(_timeout);
}

void LineSocket::waitTimeout(std::chrono::milliseconds duration) {
    _timer.expires_after(duration);
    auto self = shared_from_this();
    // An expiry already queued when the read completed belongs to an older generation.
    _timer.async_wait([self, generation = _timeoutGeneration](const boost::system::error_code& error) {
        if (error || self->_closed || generation != self->_timeoutGeneration) return;
        // With first 30 s and extension 10 s, the handler is asked at 30 s with 0 and, if it
        // agreed, at 40 s with 1. Without a handler the first expiry ends the connection.
        bool extend = self->_events.readTimedOut && self->_events.readTimedOut(self->_extensions);
        if (self->_closed) return;
        if (!extend) return self->end("read timed out");
        ++self->_extensions;
        self->waitTimeout(self->_extension);
    });
}

void LineSocket::read() {
    auto self = shared_from_this();
    _socket.async_read_some(asio::buffer(_chunk), [self](const boost::system::error_code& error, size_t size) {
        // Tested before _closed, which closeAfter sets as well; the other order would stop the
        // reading that waits for the peer's end.
        if (self->_closing) {
            // Read only to be dropped; the peer's end (or a failure) ends the closing.
            if (error) return self->finishClosing();
            return self->read();
        }
        if (self->_closed) return;
        if (error) return self->end(error == asio::error::eof ? "closed by the peer" : error.message());
        self->_bytesRead += size;
        std::vector<std::string> lines;
        if (size_t dropped = self->_reader.feed(std::string_view(self->_chunk.data(), size), lines)) {
            // Counts on while the log is held back, so the next message that passes tells the sum:
            // 3 dropped unlogged, then 2 more, logs 5.
            self->_droppedLines += dropped;
            uint64_t held = 0;
            if (self->_longLineLog.pass(held)) {
                nativeLog("LineSocket: %llu line(s) from %s longer than the cap dropped",
                          static_cast<unsigned long long>(self->_droppedLines), self->peerText().c_str());
                self->_droppedLines = 0;
            }
        }
        for (std::string& line : lines) {
            // A handler may close the socket midway; the lines left from this read are then
            // dropped.
            if (self->_closed) return;
            // Whole lines restart the wait, bare bytes do not: a peer that trickles an unfinished
            // line still times out.
            self->armTimeout();
            if (self->_events.line) self->_events.line(std::move(line));
        }
        if (!self->_closed) self->read();
    });
}

void LineSocket::write(std::string bytes) {
    if (_closed) return;
    // Tested before queueing, so an entry that would pass the bound is never added. The ended
    // event is then raised from inside this call, and the caller must be ready for it.
    if (_pendingBytes + bytes.size() > wire::kMaxPendingSendBytes) {
        nativeLog("LineSocket: %s does not take its data; connection dropped", peerText().c_str());
        return end("send queue full");
    }
    _pendingBytes += bytes.size();
    _queue.push_back({std::move(bytes), std::chrono::steady_clock::now()});
    // Two running writes could mix their bytes, so only an entry that finds the queue empty starts
    // one; writeNext's handler takes up those behind it.
    if (_queue.size() == 1 && _open) writeNext();
}

SendLag::Reading LineSocket::lookAtLag(SendLag::TimePoint now) {
    std::optional<SendLag::TimePoint> unwritten;
    if (!_queue.empty()) unwritten = _queue.front().queuedAt;
    return _sendLag.look(_socket.native_handle(), now, unwritten);
}

std::optional<SendLag::Kernel> LineSocket::readKernel() {
    if (!_open) return std::nullopt;
    return SendLag::readKernel(_socket.native_handle());
}

void LineSocket::dropQueued() {
    // The front may be being written: its bytes stay until that write ends.
    const size_t keep = _open && !_queue.empty() ? 1 : 0;
    while (_queue.size() > keep) {
        _pendingBytes -= _queue.back().bytes.size();
        _queue.pop_back();
    }
}

void LineSocket::writeNext() {
    auto self = shared_from_this();
    // The buffer refers to the front entry's own string. Adding or removing at the back of a deque
    // leaves that entry in place, which is why write and dropQueued may run meanwhile.
    asio::async_write(_socket, asio::buffer(_queue.front().bytes),
                      [self](const boost::system::error_code& error, size_t) {
                          if (self->_closing) {
                              if (error) return self->finishClosing();
                          } else {
                              // close has emptied the queue by now, so its front must not be
                              // touched.
                              if (self->_closed) return;
                              if (error) return self->end(error.message());
                              self->_sendLag.written(self->_socket.native_handle(), self->_queue.front().queuedAt);
                          }
                          self->_pendingBytes -= self->_queue.front().bytes.size();
                          self->_queue.pop_front();
                          if (!self->_queue.empty()) return self->writeNext();
                          if (self->_closing) self->allWritten();
                      });
}

void LineSocket::closeAfter(std::string last, std::chrono::milliseconds bound) {
    if (_closed) return;
    if (!_open) return close();
    // From here write and end do nothing and the read timeout is dead; _closing alone lets the
    // handlers finish the goodbye.
    _closed = true;
    _open = false;
    _closing = Goodbyes::begin();
    _resolver.cancel();
    // The front of the queue is being written and must end whole, or the peer would read half a line;
    // what waits behind it goes.
    const bool writing = !_queue.empty();
    if (writing) _queue.resize(1);
    // With 100, 40 and 60 bytes queued and a last message of 20, the 100 stay and the pending
    // count becomes 120.
    _pendingBytes = writing ? _queue.front().bytes.size() : 0;
    _pendingBytes += last.size();
    _queue.push_back({std::move(last), std::chrono::steady_clock::now()});
    if (!writing) writeNext();
    ++_timeoutGeneration;
    _timer.cancel();
    // The read timer is free now and serves as the bound on the whole goodbye.
    _timer.expires_after(bound);
    _timer.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error) self->finishClosing();
    });
}

void LineSocket::allWritten() {
    // The peer reads the end after the last line, and closes its side.
    boost::system::error_code ignored;
    _socket.shutdown(tcp::socket::shutdown_send, ignored);
}

void LineSocket::finishClosing() {
    // A failed read, a failed write and the bound can each get here; the first does the work, and
    // the handlers it cancels find _closing empty and stop at _closed.
    if (!_closing) return;
    boost::system::error_code ignored;
    _timer.cancel();
    _socket.close(ignored);
    _queue.clear();
    _pendingBytes = 0;
    _closing.reset();
}

void LineSocket::close() {
    // A socket in closeAfter already counts as closed, so this does not cut its goodbye short.
    if (_closed) return;
    _closed = true;
    _open = false;
    boost::system::error_code ignored;
    _resolver.cancel();
    _timer.cancel();
    _socket.shutdown(tcp::socket::shutdown_both, ignored);
    _socket.close(ignored);
    _queue.clear();
    _pendingBytes = 0;
}

void LineSocket::end(const std::string& why) {
    if (_closed) return;
    // Closed first, so the ended handler meets a closed socket, and a second failure returns above
    // without another event.
    close();
    if (_events.ended) _events.ended(why);
}

std::string LineSocket::peerText() const {
    boost::system::error_code error;
    tcp::endpoint peer = _socket.remote_endpoint(error);
    if (error) return std::string();
    return peer.address().to_string() + ":" + std::to_string(peer.port());
}
