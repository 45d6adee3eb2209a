#pragma once
// A small stand-in for the game side of the native bridge, with its interface, until the complete
// bridge lands. The game side of the native bridge: named messages with a parameter tree, to and from the
// platform side. Game to platform: sendMessageWithParams hands the JSON form to the platform
// receiver synchronously, on the calling thread. Platform to game: handleMessage (any thread)
// queues a call of the handler registered for the name; update runs the queue on the main thread,
// once per frame.
#include <functional>
#include <string>

#include "tern/base/Value.h"

struct json_t;

namespace tern {
class Node;
}

// A handler: its node argument is null when a queued message runs it; the value is the message's
// parameters (a string-keyed map, or none).
using NativeSelector = std::function<void(tern::Node*, tern::Value)>;

class NativeHelper {
public:
    // The platform side: receives each game message's name and its parameters as a JSON value (null
    // for none), borrowed for the call. Set once at start-up.
    using PlatformReceiver = std::function<void(const char* name, json_t* params)>;
    static void setPlatformReceiver(PlatformReceiver receiver);

    // Registration must be complete before messages can arrive: lookups read it without a lock.
    static void addSelector(const char* group, const char* name, NativeSelector selector, tern::Node* target);
    static void removeSelectorsInGroup(const char* group);
    // The first registration of the name; empty when none.
    static NativeSelector getSelectorByName(const char* name);

    // Any thread. A null name, or a name without a registration, is dropped.
    static void handleMessage(json_t* name, json_t* params);
    static void handleMessageWithValue(const char* name, tern::Value& params);
    // Main thread: runs every queued call, in arrival order.
    static void update(float dt);

    // JSON objects become string-keyed maps, arrays vectors, integers their low 32 bits, reals
    // doubles, null none.
    static tern::Value getValueFromJson(json_t* json);
    // A new reference, or null for kinds JSON cannot hold (none, byte, unsigned, float, int-keyed
    // maps), non-finite doubles and text that is not UTF-8; map entries and vector elements that
    // convert to nothing are left out.
    static json_t* getJsonFromValue(tern::Value value);
};

// Sends a message to the platform side; nothing for an empty name. Without a receiver it logs once
// and drops the message.
void sendMessageWithParams(std::string name, tern::Value params);
