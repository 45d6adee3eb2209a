/*
 * Keeps a log of what the game sends over the bridge and, in loopback mode, plays a host with one
 * own client by queuing replies. The receiver set in the constructor passes each message to
 * receive, which stores it and then lets answer choose the replies. These go out through inject,
 * so the game handles them at a later NativeHelper::update, not inside its own send.
 */
#include "support/game/LoopbackPlatform.h"

#include <gtest/gtest.h>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"

namespace game::test {

std::string PlatformMessage::text(const char* key) const {
    if (params.getType() != tern::Value::Type::MAP) return "";
    auto it = params.asValueMap().find(key);
    if (it == params.asValueMap().end() || it->second.getType() != tern::Value::Type::STRING) return "";
    return it->second.asString();
}

LoopbackPlatform::LoopbackPlatform(bool loopback) : _loopback(loopback) {
    NativeHelper::setPlatformReceiver(
        [this](const char* name, json_t* params) { receive(name, NativeHelper::getValueFromJson(params)); });
}

// The receiver's lambda holds this object's address, so it must be unset before the object goes.
LoopbackPlatform::~LoopbackPlatform() { NativeHelper::setPlatformReceiver(nullptr); }

std::vector<std::string> LoopbackPlatform::names() const {
    std::vector<std::string> all;
    for (const PlatformMessage& message : _messages) all.push_back(message.name);
    return all;
}

size_t LoopbackPlatform::count(const std::string& name) const { return named(name).size(); }

std::vector<PlatformMessage> LoopbackPlatform::named(const std::string& name) const {
    std::vector<PlatformMessage> found;
    for (const PlatformMessage& message : _messages) {
        if (message.name == name) found.push_back(message);
    }
    return found;
}

// Searches from the newest back. The result refers into _messages, so copy it if more messages or
// a clear() may follow.
const PlatformMessage& LoopbackPlatform::last(const std::string& name) const {
    for (auto it = _messages.rbegin(); it != _messages.rend(); ++it) {
        if (it->name == name) return *it;
    }
    ADD_FAILURE() << "no platform message " << name;
    static const PlatformMessage none;
    return none;
}

void LoopbackPlatform::inject(const std::string& name, tern::ValueMap params) {
    tern::Value value(std::move(params));
    NativeHelper::handleMessageWithValue(name.c_str(), value);
}

void LoopbackPlatform::injectRequest(const std::string& clientUID, const std::string& text) {
    inject(bridge::kNativeServerHostReceiveMessage,
           {{"message", tern::Value(text)}, {"clientUID", tern::Value(clientUID)}});
}

void LoopbackPlatform::receive(const std::string& name, tern::Value params) {
    // Storing comes first because answer reads the stored copy by reference; inject queues and
    // doesn't append to _messages, so that reference stays valid.
    _messages.push_back({name, std::move(params)});
    if (_loopback) answer(name, _messages.back());
}

void LoopbackPlatform::answer(const std::string& name, const PlatformMessage& message) {
    if (name == bridge::kCppHostStart) {
        _hosting = true;
        const int port = std::atoi(message.text("port").c_str());
        inject(bridge::kNativeServerHostStarted,
               {{"ipOrServiceName", tern::Value("localhost:" + std::to_string(port))}, {"port", tern::Value(port)}});
    } else if (name == bridge::kCppClientConnectToHost) {
        // The host's user-opened event is queued ahead of the client's open event. When not
        // hosting, the client still gets its open event.
        if (_hosting) {
            inject(bridge::kNativeServerUserOpened,
                   {{"clientUID", tern::Value(kOwnClientUID)}, {"loopback", tern::Value(1)}});
        }
        inject(bridge::kNativeClientReceiveOpenEventFromHost);
    } else if (name == bridge::kCppHostBroadcastMessage) {
        inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(message.text("message"))}});
    } else if (name == bridge::kCppHostSendMessageToSingleClient) {
        if (message.text("clientUID") == kOwnClientUID) {
            inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(message.text("message"))}});
        }
    } else if (name == bridge::kCppClientSendToHost) {
        // Only matching requests use up the count: after loseClientSends(2, "fire"), the first two
        // sends containing "fire" are dropped and the third is delivered. An empty part matches
        // every request.
        if (_lostClientSends > 0 && message.text("message").find(_lostPart) != std::string::npos) {
            --_lostClientSends;
        } else {
            injectRequest(kOwnClientUID, message.text("message"));
        }
    } else if (name == bridge::kCppCloseAllConnections) {
        _hosting = false;
    }
}

}  // namespace game::test
