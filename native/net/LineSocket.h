#pragma once
// One TCP connection that carries lines of text, on the NetLoop thread: connects or adopts an accepted
// socket, reads line by line (LineReader), writes in order from a bounded queue, and can time out a
// read that waits too long. Every call and every event is on the loop thread. After close no event
// comes any more.
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/base/RateLimiter.h"
#include "native/net/Goodbyes.h"
#include "native/net/RelayFraming.h"
#include "native/net/SendLag.h"

class LineSocket : public std::enable_shared_from_this<LineSocket> {
public:
    struct Events {
        std::function<void()> connected;
        std::function<void(std::string&& line)> line;
        // The connection could not be made, or ended (by the peer, an error, a dropped timeout or a
        // full queue). Not after close.
        std::function<void(const std::string& why)> ended;
        // A read has waited for its timeout; `extensions` is how often it was extended already. True
        // extends it; false ends the connection.
        std::function<bool(int extensions)> readTimedOut;
    };

    static std::shared_ptr<LineSocket> create(boost::asio::io_context& context, Events events,
                                              size_t maxLineBytes = LineReader::kMaxLineBytes);
    // An accepted connection; call start to begin reading.
    static std::shared_ptr<LineSocket> adopt(boost::asio::io_context& context, boost::asio::ip::tcp::socket socket,
                                             Events events, size_t maxLineBytes = LineReader::kMaxLineBytes);

    // Resolves and connects; `connected` then reading follow, or `ended`.
    void connect(const std::string& host, int port);
    void start();
    // Each line read waits at most `first`, extended by `extension` each time readTimedOut says so.
    void setReadTimeout(std::chrono::milliseconds first, std::chrono::milliseconds extension);
    // Queues the bytes as they are (the caller adds the line end).
    void write(std::string bytes);
    // How far behind what it is sent the peer is (SendLag), as of `now` on the steady clock.
    SendLag::Reading lookAtLag(SendLag::TimePoint now);
    // Lets go of what waits beyond the bytes being written, so that what is written next goes soon.
    void dropQueued();
    // Bytes queued and not yet handed whole to the kernel, the ones being written among them.
    size_t queuedBytes() const { return _pendingBytes; }
    // Bytes read so far, of lines whole or not yet.
    uint64_t bytesRead() const { return _bytesRead; }
    // What the kernel holds of the stream (SendLag::readKernel); none when not connected or no TCP.
    std::optional<SendLag::Kernel> readKernel();
    void close();
    // Closes after a last message: what waits unwritten is let go, `last` follows the line being
    // written, then the sending side ends and the socket closes once the peer has closed too, or
    // after `bound` at the latest, written or not. Meanwhile what the peer sends is read and dropped,
    // so that the kernel does not reset the connection over unread bytes. No event comes any more.
    // Not connected yet: closes at once.
    void closeAfter(std::string last, std::chrono::milliseconds bound);
    bool isOpen() const { return _open; }
    // "address:port" of the peer, or empty.
    std::string peerText() const;

private:
    LineSocket(boost::asio::io_context& context, Events events, size_t maxLineBytes);
    void connectTo(std::vector<boost::asio::ip::tcp::endpoint> endpoints);
    void read();
    void armTimeout();
    void waitTimeout(std::chrono::milliseconds duration);
    void writeNext();
    void end(const std::string& why);
    void allWritten();
    void finishClosing();

    Events _events;
    boost::asio::ip::tcp::socket _socket;
    boost::asio::ip::tcp::resolver _resolver;
    boost::asio::steady_timer _timer;
    LineReader _reader;
    std::array<char, 8192> _chunk{};
    struct Queued {
        std::string bytes;
        SendLag::TimePoint queuedAt;
    };
    std::deque<Queued> _queue;
    SendLag _sendLag;
    size_t _pendingBytes = 0;
    uint64_t _bytesRead = 0;
    std::chrono::milliseconds _timeout{0};
    std::chrono::milliseconds _extension{0};
    int _extensions = 0;
    uint64_t _timeoutGeneration = 0;
    bool _open = false;
    bool _closed = false;
    std::unique_ptr<Goodbyes::Pending> _closing;  // while closeAfter's last write goes out
    RateWindow _longLineLog;                      // the peer decides how often its lines are too long
    uint64_t _droppedLines = 0;                   // since the last log line
};
