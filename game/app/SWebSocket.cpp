#include "game/app/SWebSocket.h"

#include <cstring>

#include "tern/base/Log.h"

using tern::network::WebSocket;

SWebSocket* SWebSocket::create(const std::string& url) { return new SWebSocket(url); }

SWebSocket::SWebSocket(std::string url) : _url(std::move(url)) {}

SWebSocket::~SWebSocket() {
    // Closing joins the client's service thread, so no notice reaches this object afterwards.
    if (_client) _client->close();
}

void SWebSocket::connect() {
    if (_client) return;
    _client = std::make_unique<WebSocket>();
    // Without its service thread the client is dropped: sends answer CLOSED and connect may try again.
    if (!_client->init(*this, _url)) _client.reset();
}

int SWebSocket::send(const std::string& text) {
    if (!_client) return int(WebSocket::State::CLOSED);
    WebSocket::State state = _client->getReadyState();
    if (state == WebSocket::State::CONNECTING) return kNotYetOpen;
    if (state != WebSocket::State::OPEN) return int(state);
    _client->send(text);
    return kSent;
}

void SWebSocket::close() {
    if (_client && _client->getReadyState() == WebSocket::State::OPEN) _client->close();
}

void SWebSocket::onOpen(WebSocket*) {
    tern::log("WebSocket connection opened: %s", _url.c_str());
    if (onOpenCallback) onOpenCallback();
}

void SWebSocket::onMessage(WebSocket*, const WebSocket::Data& data) {
    if (!onMessageCallback) return;
    // Text up to the first zero byte, never past the message.
    size_t length = data.bytes && data.length > 0 ? strnlen(data.bytes, size_t(data.length)) : 0;
    onMessageCallback(std::string(data.bytes ? data.bytes : "", length));
}

void SWebSocket::onClose(WebSocket*) {
    if (onCloseCallback) onCloseCallback();
}

void SWebSocket::onError(WebSocket*, const WebSocket::ErrorCode& error) {
    if (onErrorCallback) onErrorCallback(error);
}
