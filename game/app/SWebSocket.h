#pragma once
// A thin wrapper around the engine's WebSocket client for developers: the notices go to function
// objects instead of a delegate class. Nothing creates it. Main thread only, like the client.
#include <functional>
#include <memory>
#include <string>

#include "tern/network/WebSocket.h"

class SWebSocket : public tern::network::WebSocket::Delegate {
public:
    // What send answers when it sent the text.
    static constexpr int kSent = 0;
    // What send answers while the connection is still being made (the ready state of that moment is
    // 0, which would read as sent).
    static constexpr int kNotYetOpen = -1;

    // A new wrapper, owned by the caller; not connected yet.
    static SWebSocket* create(const std::string& url);
    explicit SWebSocket(std::string url);
    ~SWebSocket() override;

    // Makes the client and starts connecting; a second call does nothing.
    void connect();
    // kSent when the connection is open; otherwise nothing is sent and the answer is kNotYetOpen
    // while connecting, the ready state (2 closing, 3 closed) after, and 3 before connect.
    int send(const std::string& text);
    // Closes the client when it is open.
    void close();

    std::function<void(const std::string& text)> onMessageCallback;
    std::function<void()> onCloseCallback;
    std::function<void(tern::network::WebSocket::ErrorCode error)> onErrorCallback;
    std::function<void()> onOpenCallback;

    void onOpen(tern::network::WebSocket* ws) override;
    void onMessage(tern::network::WebSocket* ws, const tern::network::WebSocket::Data& data) override;
    void onClose(tern::network::WebSocket* ws) override;
    void onError(tern::network::WebSocket* ws, const tern::network::WebSocket::ErrorCode& error) override;

private:
    std::string _url;
    std::unique_ptr<tern::network::WebSocket> _client;
};
