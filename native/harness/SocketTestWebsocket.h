#pragma once
// The WebSocket echo harness: a server that sends every text it receives to every open connection
// (the sender included), and a client that sends its counter every tick and logs each echo's delay.
#include <memory>
#include <string>

class NetLoop;

class SocketTestWebsocket {
public:
    explicit SocketTestWebsocket(NetLoop& loop);
    ~SocketTestWebsocket();
    // A client of ws://<relay address>:3003.
    void testClient();
    // A server on port 3000 of the harness's LAN address.
    void testHost();

    // The same with an address and a port of the caller's choosing; the server's port 0 takes a free
    // one, which startServer returns (0 on failure).
    void startClient(const std::string& host, int port);
    int startServer(int port);

private:
    struct Server;
    struct Client;
    NetLoop& _loop;
    std::shared_ptr<Server> _server;
    std::shared_ptr<Client> _client;
};
