#pragma once
// The game's side of the native bridge: named messages with a tree of parameters, both ways.
//
// Game to platform: sendMessageWithParams hands the name and the parameters, as Jansson JSON, to the
// platform receiver installed at start-up, synchronously on the calling (main) thread.
// Platform to game: handleMessage and handleMessageWithValue may be called from any thread; they queue
// a call of the handler registered for the name under one mutex, and update runs the queued calls on
// the main thread, once per frame, in arrival order. Nothing of the engine is made off the main
// thread: each call's carrier (CallFuncNV) is made when it runs. A handler never runs inside the call that queued
// it, so a platform answer given during sendMessageWithParams runs in the next update.
//
// Parameters cross the seam as JSON values and are tern::Value on the game's side. Trees nested deeper
// than kMaxJsonDepth do not cross: an incoming message with such parameters is dropped with a log line.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tern/base/Value.h"

struct json_t;
namespace tern {
class Node;
}  // namespace tern

// A handler of one platform message: the node argument is always null; the parameters are a copy.
using NativeSelector = std::function<void(tern::Node*, tern::Value)>;

// One registration: a handler for a message name, in a group. The target is recorded, not retained,
// and plays no part in dispatch.
class NativeCallbackNode {
public:
    NativeCallbackNode(std::string group, std::string name, NativeSelector selector, tern::Node* target)
        : _group(std::move(group)), _name(std::move(name)), _selector(std::move(selector)), _target(target) {}

    std::string getGroup() const { return _group; }
    std::string getName() const { return _name; }
    NativeSelector getSelector() const { return _selector; }
    tern::Node* getTarget() const { return _target; }

private:
    std::string _group;
    std::string _name;
    NativeSelector _selector;
    tern::Node* _target = nullptr;  // not retained
};

// Static members only.
class NativeHelper {
public:
    // The platform side's entry for game messages (filled once at start-up, before messages flow).
    // `params` is a JSON object or null; the receiver borrows both arguments for the call.
    using PlatformReceiver = std::function<void(const char* name, json_t* params)>;
    static void setPlatformReceiver(PlatformReceiver receiver);

    // Nesting of objects and arrays that the bridge converts; deeper trees are refused.
    static constexpr int kMaxJsonDepth = 32;

    // Appends a registration (no check for an existing one: the first registered handler of a name wins).
    static void addSelector(const char* group, const char* name, NativeSelector selector, tern::Node* target);
    // Removes every registration of the group; the others keep their order.
    static void removeSelectorsInGroup(const char* group);
    // The handler of the first registration of that name, or an empty function.
    static NativeSelector getSelectorByName(const char* name);
    // A diagnostic walk over the registry; no observable effect.
    static void printSelectorList();

    // Any thread. `name` is a JSON string (or null: ignored), `params` any JSON value or null (none).
    // Both stay the caller's.
    static void handleMessage(json_t* name, json_t* params);
    // What one sender has waiting in the queue, in bytes of its texts: the sender adds a message's
    // bytes as it hands the message over, the queue takes them off as the call runs (or is dropped),
    // so that a transport can bound what piles up while the main thread stalls. Any thread.
    using QueuedBytes = std::shared_ptr<std::atomic<size_t>>;
    // handleMessage for a message whose `bytes` the sender added to `queued`.
    static void handleCountedMessage(json_t* name, json_t* params, QueuedBytes queued, size_t bytes);
    // When set, handleMessage hands the name and the parameters (borrowed for the call) to the tap on
    // the calling thread instead of queueing them: fuzz targets that look only at what a transport
    // reports, thousands of inputs a second, skip the conversion and the queue. Null (the default)
    // queues again. Set it while no platform message arrives.
    using MessageTap = void (*)(const char* name, json_t* params);
    static void setMessageTap(MessageTap tap);
    // Any thread. Queues a call of the name's handler with a copy of the parameters; a name without a
    // handler is dropped silently.
    static void handleMessageWithValue(const char* name, tern::Value& params);
    // Main thread: runs every call queued so far, in arrival order. `dt` is not used.
    static void update(float dt);

    // JSON to value: objects become maps, arrays vectors, integers their low 32 bits, reals doubles,
    // null and a null pointer none. Trees deeper than kMaxJsonDepth give none.
    static tern::Value getValueFromJson(json_t* json);
    // Value to a new JSON reference, or null: none, byte, unsigned, float, integer-keyed maps,
    // non-finite doubles and text that is not UTF-8 convert to nothing and are left out of their
    // container. A tree deeper than kMaxJsonDepth converts to nothing as a whole.
    static json_t* getJsonFromValue(tern::Value value);
};

// Sends one message to the platform side (main thread). An empty name, or one that is not UTF-8,
// sends nothing. The receiver gets null parameters for none and for parameters that convert to
// nothing; the platform side reads null as an empty object.
void sendMessageWithParams(std::string name, tern::Value params);
