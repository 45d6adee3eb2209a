/*
 * Measures the round trip of numbered "|" records over UDP and echoes such records for others.
 * Both sides build on one socket wrapper whose receive call renews itself and passes each
 * datagram's text to a handler. The client's handler cuts records out of its buffer, checks their
 * order and looks up their send times; the server's handler sends each completed record back.
 * Closing is posted to the loop and makes the pending operations fail, which releases the shared
 * pointers they hold.
 */
#include "native/harness/SocketTestUDP.h"

#include <array>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>

#include "native/harness/SocketTestCommon.h"
#include "native/net/NetLoop.h"
#include "native/net/RelayFraming.h"
#include "native/platform/NativeLog.h"

namespace asio = boost::asio;
using udp = asio::ip::udp;

namespace {

// A UDP socket on the loop thread that hands each datagram's text (with its sender) to a handler.
struct Datagrams : std::enable_shared_from_this<Datagrams> {
    explicit Datagrams(asio::io_context& context) : socket(context), timer(context) {}

    // Keeps one receive pending at a time. Any error ends the chain; the aborted one that close
    // causes is not logged, as it is the normal end.
    void receive() {
        socket.async_receive_from(asio::buffer(chunk), sender,
                                  [self = shared_from_this()](const boost::system::error_code& error, size_t size) {
                                      if (error) {
                                          if (error != asio::error::operation_aborted)
                                              nativeLog("Error receiving: %s", error.message().c_str());
                                          return;
                                      }
                                      std::string text(self->chunk.data(), size);
                                      // The handler runs before the next receive is started,
                                      // because that receive writes into the same chunk and
                                      // sender. Text that is not valid UTF-8 is skipped and
                                      // receiving goes on.
                                      if (isValidUtf8(text) && self->handler) self->handler(text, self->sender);
                                      self->receive();
                                  });
    }

    void send(const std::string& text, const udp::endpoint& to) {
        // The bytes must outlive this call, so the completion handler holds them until the send is
        // done. Its result is not looked at: a lost or failed datagram shows only as a gap in the
        // sequence.
        auto bytes = std::make_shared<std::string>(text);
        socket.async_send_to(asio::buffer(*bytes), to, [bytes](const boost::system::error_code&, size_t) {});
    }

    void close() {
        boost::system::error_code ignored;
        timer.cancel();
        socket.close(ignored);
    }

    udp::socket socket;
    asio::steady_timer timer;
    // A UDP datagram over IPv4 carries at most 65507 bytes of data, so none is cut short here.
    std::array<char, 65536> chunk{};
    udp::endpoint sender;
    std::function<void(const std::string&, const udp::endpoint&)> handler;
};

}  // namespace

struct SocketTestUDPClient::Socket : Datagrams {
    using Datagrams::Datagrams;
    void tick() {
        timer.expires_after(SocketTestSettings::tick);
        timer.async_wait(
            [self = std::static_pointer_cast<Socket>(shared_from_this())](const boost::system::error_code& error) {
                if (error) return;
                self->times.sent();
                self->send(std::to_string(self->sequence++) + "|", self->host);
                self->tick();
            });
    }
    udp::endpoint host;
    int sequence = 0;
    EchoTimes times;
};

SocketTestUDPClient::SocketTestUDPClient(NetLoop& loop)
    : _loop(loop), _socket(std::make_shared<Socket>(loop.context())) {}

SocketTestUDPClient::~SocketTestUDPClient() {
    _loop.post([socket = _socket] { socket->close(); });
}

// The steps in the posted task depend on each other: the address is looked up first, the socket
// must be open before it can be bound or take an option, and receiving starts before the first
// tick so that no echo is missed. A failed step is logged and ends the task, so no tick starts.
void SocketTestUDPClient::connectToHost(const std::string& host, int port) {
    _buffer.clear();
    _loop.post([this, socket = _socket, host, port] {
        boost::system::error_code error;
        udp::resolver resolver(socket->socket.get_executor());
        auto results = resolver.resolve(udp::v4(), host, std::to_string(port), error);
        // A lookup can succeed and still give no address, hence the second test and its own text.
        if (error || results.empty())
            return nativeLog("Error binding: %s", error ? error.message().c_str() : "no address");
        socket->host = *results.begin();
        socket->socket.open(udp::v4(), error);
        if (!error) socket->socket.bind(udp::endpoint(udp::v4(), uint16_t(port)), error);
        if (error) return nativeLog("Error binding: %s", error.message().c_str());
        // The system refuses to send to a broadcast address unless this option is set.
        socket->socket.set_option(asio::socket_base::broadcast(true), error);
        if (error) return nativeLog("Error enableBroadcast: %s", error.message().c_str());
        socket->handler = [this](const std::string& text, const udp::endpoint&) { onDatagram(text); };
        socket->receive();
        socket->tick();
    });
}

// Records need not match datagrams. After "0|1" the record 0 is taken and "1" stays in the buffer;
// "|2|" then makes it "1|2|", which gives 1 and 2.
void SocketTestUDPClient::onDatagram(const std::string& text) {
    _buffer += text;
    while (checkBuffer()) {
    }
}

// Takes one record off the front. False means that no "|" is left; an invalid record still returns
// true, so the records behind it are read too.
bool SocketTestUDPClient::checkBuffer() {
    size_t end = _buffer.find('|');
    if (end == std::string::npos) return false;
    std::string number = _buffer.substr(0, end);
    _buffer.erase(0, end + 1);
    int sequence = 0;
    if (!parseSequence(number, sequence)) {
        nativeLog("invalid record %s", number.c_str());
        return true;
    }
    // A gap is logged once. With 3 expected and 5 received, the expected number becomes 5 and then
    // 6, so a following 6 is in order again. A late 4 would be logged as well and set it to 5.
    if (sequence != _incomingSequence) {
        nativeLog("invalid sequence %i", sequence);
        _incomingSequence = sequence;
    }
    ++_incomingSequence;
    _socket->times.echoed(sequence);
    return true;
}

struct SocketTestUDPServer::Socket : Datagrams {
    using Datagrams::Datagrams;
};

SocketTestUDPServer::SocketTestUDPServer(NetLoop& loop)
    : _loop(loop), _socket(std::make_shared<Socket>(loop.context())) {}

SocketTestUDPServer::~SocketTestUDPServer() {
    _loop.post([socket = _socket] { socket->close(); });
}

// Opening and binding happen on the calling thread, so port() can be asked as soon as this
// returns; only receiving is posted. After an error nothing is received.
void SocketTestUDPServer::openHost(const std::string&, int port) {
    boost::system::error_code error;
    _socket->socket.open(udp::v4(), error);
    if (!error) {
        asio::ip::address address = SocketTestSettings::lanAddress.empty()
                                        ? asio::ip::address(asio::ip::address_v4::any())
                                        : asio::ip::make_address(SocketTestSettings::lanAddress, error);
        if (!error) _socket->socket.bind(udp::endpoint(address, uint16_t(port)), error);
    }
    if (error) return nativeLog("Error binding: %s", error.message().c_str());
    // The socket stores this handler, so the handler holds it by plain pointer; a shared one would
    // make the socket own itself.
    _socket->handler = [this, socket = _socket.get()](const std::string& text, const udp::endpoint& sender) {
        nativeLog("%s", text.c_str());
        // Each record goes out as a datagram of its own: "0|1|" comes in as one and leaves as two.
        for (const std::string& record : onDatagram(text)) {
            nativeLog("will send: %s", record.c_str());
            socket->send(record, sender);
        }
    };
    _loop.post([socket = _socket] { socket->receive(); });
}

// Gives 0 while the socket is not bound, since a failed query yields an empty endpoint.
int SocketTestUDPServer::port() const {
    boost::system::error_code error;
    return _socket->socket.local_endpoint(error).port();
}

// The records keep their "|", ready to be sent back. "0|1|2" gives "0|" and "1|", and "2" waits
// for a later datagram.
std::vector<std::string> SocketTestUDPServer::onDatagram(const std::string& text) {
    _buffer += text;
    std::vector<std::string> records;
    size_t end;
    while ((end = _buffer.find('|')) != std::string::npos) {
        records.push_back(_buffer.substr(0, end + 1));
        _buffer.erase(0, end + 1);
    }
    return records;
}

void SocketTestUDP::testClient() {
    // When a client is already there, replacing it posts its close before the new one posts its
    // bind, which takes the same local port.
    _client = std::make_unique<SocketTestUDPClient>(_loop);
    _client->connectToHost(SocketTestSettings::udpServerAddress, 3002);
}

void SocketTestUDP::testHost() {
    _server = std::make_unique<SocketTestUDPServer>(_loop);
    _server->openHost(SocketTestSettings::udpServerAddress, 3001);
}
