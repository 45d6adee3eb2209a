#pragma once
// The platform half of the native bridge. A game message reaches the handler of the same name of the
// registered receiver, synchronously on the main thread, with its parameters as a JSON object (an
// empty one when the game sent none). Platform messages leave through sendMessage, from any thread,
// into the bridge's locked queue; the game handles them in its next frame.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "game/bridge/NativeHelper.h"

struct json_t;

// Read access to the parameters of a game message. Members of the wrong kind read like absent ones.
class NativeParams {
public:
    // Borrows the object; null reads as an empty object.
    explicit NativeParams(json_t* object) : _object(object) {}

    // Lenient: a number gives its integer value (clamped to 32 bits), a string the value of its
    // leading decimal digits with an optional sign, true 1; anything else, or no member, 0.
    int getInt(const char* key) const;
    // Set only when the integer value is exactly 1.
    bool getFlag(const char* key) const { return getInt(key) == 1; }
    // The text of a string member; empty (and `present` false) otherwise.
    std::string getString(const char* key, bool* present = nullptr) const;

private:
    json_t* _object = nullptr;
};

// A receiver of game messages: one handler per message name.
class NativeReceiver {
public:
    using Handler = std::function<void(const NativeParams& params)>;

    virtual ~NativeReceiver() = default;
    // The handler of the message, or null.
    const Handler* findHandler(const std::string& name) const;

protected:
    void addHandler(const std::string& name, Handler handler);

private:
    std::unordered_map<std::string, Handler> _handlers;
};

class DesktopNativeHelper {
public:
    // Makes `receiver` (not owned; null for none) the one that game messages reach, and this class the
    // bridge's platform receiver. Called once at start-up, before messages flow.
    static void setNativeReceiver(NativeReceiver* receiver);
    static NativeReceiver* getHelperInstance();

    // Game to platform, main thread. Without a receiver the message is lost; a name without a handler
    // is logged.
    static void receiveCPPMessage(const char* name, json_t* params);
    // Platform to game, any thread. Takes the reference to `params` (an object, or null for none).
    // A name that is not UTF-8 is dropped.
    static void sendMessage(const char* name, json_t* params);
    // The same for a message whose `bytes` of a peer's text the caller added to `queued`; they are
    // taken off as the game takes the message (NativeHelper::handleCountedMessage).
    static void sendCountedMessage(const char* name, json_t* params, NativeHelper::QueuedBytes queued, size_t bytes);
};

// Builders of platform message parameters. jsonText is null for text that is not UTF-8; a member
// whose value is null is left out.
json_t* jsonText(std::string_view text);
json_t* jsonParams(std::initializer_list<std::pair<const char*, json_t*>> members = {});
