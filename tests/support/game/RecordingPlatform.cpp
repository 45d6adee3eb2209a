/*
 * Logs the game's outgoing bridge messages for tests to query and can reply to them as a host that
 * is its own client. Each message enters through receive, which records it and, with loopback on,
 * hands its parameters to answer. Replies are queued with inject and take effect when the game
 * next pumps NativeHelper::update; _hosting carries the host's state from one message to the next.
 */
#include "support/game/RecordingPlatform.h"

#include <gtest/gtest.h>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"

namespace game::test {

namespace {

std::string stringParam(const tern::Value& params, const char* key) {
    if (params.getType() != tern::Value::Type::MAP) return "";
    auto it = params.asValueMap().find(key);
    if (it == params.asValueMap().end() || it->second.getType() != tern::Value::Type::STRING) return "";
    return it->second.asString();
}

// Accepts a number in either form: the integer 3000 and the string "3000" both give 3000. A
// missing key, another type or text that doesn't start with a number gives 0.
int intParam(const tern::Value& params, const char* key) {
    if (params.getType() != tern::Value::Type::MAP) return 0;
    auto it = params.asValueMap().find(key);
    if (it == params.asValueMap().end()) return 0;
    switch (it->second.getType()) {
    case tern::Value::Type::INTEGER:
        return it->second.asInt();
    case tern::Value::Type::STRING:
        return std::atoi(it->second.asString().c_str());
    default:
        return 0;
    }
}

}  // namespace

RecordingPlatform::RecordingPlatform(bool loopback) : _loopback(loopback) {
    NativeHelper::setPlatformReceiver(
        [this](const char* name, json_t* params) { receive(name, NativeHelper::getValueFromJson(params)); });
}

// Unsets the receiver because its lambda captured this object, which is about to go.
RecordingPlatform::~RecordingPlatform() { NativeHelper::setPlatformReceiver(nullptr); }

std::vector<std::string> RecordingPlatform::names() const {
    std::vector<std::string> all;
    for (const PlatformMessage& message : _messages) all.push_back(message.name);
    return all;
}

size_t RecordingPlatform::count(const std::string& name) const {
    size_t found = 0;
    for (const PlatformMessage& message : _messages) found += message.name == name ? 1 : 0;
    return found;
}

const PlatformMessage& RecordingPlatform::last(const std::string& name) const {
    for (auto it = _messages.rbegin(); it != _messages.rend(); ++it) {
        if (it->name == name) return *it;
    }
    // ADD_FAILURE marks the test failed but doesn't stop it, so a reference must still be
    // returned; the static empty message outlives the call.
    ADD_FAILURE() << "no platform message " << name;
    static const PlatformMessage none;
    return none;
}

void RecordingPlatform::inject(const std::string& name, tern::ValueMap params) {
    tern::Value value(std::move(params));
    NativeHelper::handleMessageWithValue(name.c_str(), value);
}

void RecordingPlatform::receive(const std::string& name, tern::Value params) {
    // The log gets its own copy, and answer works from the parameter, so it doesn't depend on
    // _messages staying in place.
    _messages.push_back({name, params});
    if (_loopback) answer(name, params);
}

void RecordingPlatform::answer(const std::string& name, const tern::Value& params) {
    if (name == bridge::kCppHostStart) {
        _hosting = true;
        int port = intParam(params, "port");
        inject(bridge::kNativeServerHostStarted,
               {{"ipOrServiceName", tern::Value("localhost:" + std::to_string(port))}, {"port", tern::Value(port)}});
    } else if (name == bridge::kCppClientConnectToHost) {
        // Depends on an earlier host start with no close since; otherwise only the client's open
        // event below is queued.
        if (_hosting)
            inject(bridge::kNativeServerUserOpened,
                   {{"clientUID", tern::Value(kOwnClientUID)}, {"loopback", tern::Value(1)}});
        inject(bridge::kNativeClientReceiveOpenEventFromHost);
    } else if (name == bridge::kCppHostBroadcastMessage) {
        inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(stringParam(params, "message"))}});
    } else if (name == bridge::kCppHostSendMessageToSingleClient) {
        // A message to another client is recorded but gets no reply, since only client "1" lives
        // in this process.
        if (stringParam(params, "clientUID") == kOwnClientUID) {
            inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(stringParam(params, "message"))}});
        }
    } else if (name == bridge::kCppClientSendToHost) {
        inject(bridge::kNativeServerHostReceiveMessage,
               {{"message", tern::Value(stringParam(params, "message"))}, {"clientUID", tern::Value(kOwnClientUID)}});
    } else if (name == bridge::kCppCloseAllConnections) {
        // Queues no event; it only makes later connects skip the user-opened message until the
        // next host start.
        _hosting = false;
    }
}

}  // namespace game::test
