#pragma once
// The UDP echo harness: records "N|" may share a datagram or be split across datagrams; each side
// buffers the text and cuts it at "|". The client sends its sequence every tick and checks the order
// of the echoes; the server sends every record back to its sender.
#include <memory>
#include <string>
#include <vector>

class NetLoop;

class SocketTestUDPClient {
public:
    explicit SocketTestUDPClient(NetLoop& loop);
    ~SocketTestUDPClient();
    // Binds the same port locally, enables broadcast and starts the ticks; failures are logged.
    void connectToHost(const std::string& host, int port);
    // One datagram's text: every complete record is taken; a number out of order is logged and taken
    // as the expected one.
    void onDatagram(const std::string& text);
    int expectedSequence() const { return _incomingSequence; }

private:
    struct Socket;
    bool checkBuffer();

    NetLoop& _loop;
    std::shared_ptr<Socket> _socket;
    std::string _buffer;
    int _incomingSequence = 0;
};

class SocketTestUDPServer {
public:
    explicit SocketTestUDPServer(NetLoop& loop);
    ~SocketTestUDPServer();
    // Binds the port (the host is not used) and echoes; failures are logged.
    void openHost(const std::string& host, int port);
    int port() const;
    // One datagram's text: the complete records to send back, in order.
    std::vector<std::string> onDatagram(const std::string& text);

private:
    struct Socket;
    NetLoop& _loop;
    std::shared_ptr<Socket> _socket;
    std::string _buffer;
};

class SocketTestUDP {
public:
    explicit SocketTestUDP(NetLoop& loop) : _loop(loop) {}
    // A client of the UDP test server, port 3002.
    void testClient();
    // A server on port 3001.
    void testHost();

private:
    NetLoop& _loop;
    std::unique_ptr<SocketTestUDPServer> _server;
    std::unique_ptr<SocketTestUDPClient> _client;
};
