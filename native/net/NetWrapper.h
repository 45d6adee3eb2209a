#pragma once
// The two transport interfaces the platform receiver holds: the host's server and a peer's connection
// to its host. The LAN WebSocket transport and the relay transport implement both. Calls come from
// the main thread and return at once; outcomes arrive later as native messages.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class NetWrapperServer {
public:
    virtual ~NetWrapperServer() = default;
    // Starts serving; reported as bridge::kNativeServerHostStarted or bridge::kNativeServerHostError.
    virtual void start(int port) = 0;
    // Stops serving and drops every connection, without any native message.
    virtual void stop() = 0;
    // No native message comes from this server any more, until it starts again.
    virtual void silence() = 0;
    virtual void broadcastMessage(const std::string& message) = 0;
    // Of a message to everyone, the bytes that each client's own requests made the host write (by
    // client UID): a server that closes a peer for what it leaves unread counts these as the peer's
    // own doing, as the answers sent to it alone. One that counts no such thing sends it as any.
    using Causes = std::vector<std::pair<std::string, size_t>>;
    virtual void broadcastCaused(const std::string& message, const Causes&) { broadcastMessage(message); }
    virtual void sendMessageToSingleClient(const std::string& message, const std::string& clientUID) = 0;
    // The connections a player of the match's slots plays through, all of them each time, each once
    // for each slot it holds. A server that makes room for a newcomer never closes one of these.
    virtual void setSlotHolders(const std::vector<std::string>&) {}
};

class NetWrapperClient {
public:
    virtual ~NetWrapperClient() = default;
    // Connects; reported as bridge::kNativeClientReceiveOpenEventFromHost, or an error or close message.
    virtual void open(const std::string& address) = 0;
    virtual void send(const std::string& message) = 0;
    // Disconnects without any native message.
    virtual void close() = 0;
    // No native message comes from this connection any more, until it opens again.
    virtual void silence() = 0;
};
