/*
 * Carries named messages between the platform side and the game, turning Jansson trees into
 * tern::Value and back. An incoming message is converted, matched with its handler and queued
 * together with it; update later takes the whole queue and runs it. An outgoing message skips the
 * queue and goes straight to the receiver. One BridgeState holds the registry and the queue under
 * separate mutexes that are never held together. A handler must be registered before its message
 * arrives, since the name is looked up when the call is queued, not when it runs.
 */
#include "game/bridge/NativeHelper.h"

#include <jansson.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "game/base/GameLog.h"
#include "game/bridge/CallFuncNV.h"

namespace {

// One handler call waiting for the main thread. Its carrier (an engine object, which only the main
// thread may make) is made when the call runs.
struct QueuedCall {
    NativeSelector selector;
    tern::Value value;
    // The sender's count this call's bytes are part of, if any.
    NativeHelper::QueuedBytes queued;
    size_t bytes = 0;
};

// A null count means that the sender keeps none. Relaxed order is enough because the count is only
// a number; the queued data itself is handed over under valuesMutex.
void release(const NativeHelper::QueuedBytes& queued, size_t bytes) {
    if (queued) queued->fetch_sub(bytes, std::memory_order_relaxed);
}

// Queues the call of the name's handler; false (nothing queued) for a name without one.
bool queueCall(const char* name, tern::Value& params, NativeHelper::QueuedBytes queued, size_t bytes);

// Never destroyed: platform threads may still queue messages while the program exits.
struct BridgeState {
    std::mutex registryMutex;  // registrations may come while messages arrive
    std::vector<NativeCallbackNode> selectorList;
    std::mutex valuesMutex;  // guards the queue only
    std::vector<QueuedCall> syncQueuedFuncs;
    // Neither mutex covers the receiver and its log flag, so installing a receiver and sending
    // messages belong on one thread.
    NativeHelper::PlatformReceiver receiver;
    bool loggedNoReceiver = false;
    std::atomic<NativeHelper::MessageTap> tap{nullptr};
};

BridgeState& state() {
    static BridgeState* bridge = new BridgeState();
    return *bridge;
}

// The root has depth 0, so 32 nested containers convert and a 33rd, at depth 32, sets tooDeep; a
// plain value inside the 32nd still converts. The flag is shared by the whole recursion and ends
// the loops at each level, which leaves a partial tree. Callers must check the flag before they
// use the result.
tern::Value valueFromJson(json_t* json, int depth, bool& tooDeep) {
    if (json == nullptr) return tern::Value();
    switch (json_typeof(json)) {
    case JSON_OBJECT: {
        if (depth >= NativeHelper::kMaxJsonDepth) {
            tooDeep = true;
            return tern::Value();
        }
        tern::ValueMap map;
        for (void* it = json_object_iter(json); it != nullptr && !tooDeep; it = json_object_iter_next(json, it)) {
            map[json_object_iter_key(it)] = valueFromJson(json_object_iter_value(it), depth + 1, tooDeep);
        }
        return tern::Value(std::move(map));
    }
    case JSON_ARRAY: {
        if (depth >= NativeHelper::kMaxJsonDepth) {
            tooDeep = true;
            return tern::Value();
        }
        tern::ValueVector vector;
        size_t size = json_array_size(json);
        vector.reserve(size);
        for (size_t i = 0; i < size && !tooDeep; ++i) {
            vector.push_back(valueFromJson(json_array_get(json, i), depth + 1, tooDeep));
        }
        return tern::Value(std::move(vector));
    }
    case JSON_TRUE:
        return tern::Value(true);
    case JSON_FALSE:
        return tern::Value(false);
    // 4294967295 arrives as -1, and 4294967296 as 0.
    case JSON_INTEGER:
        // The low 32 bits, as a signed number.
        return tern::Value(int(int32_t(uint32_t(uint64_t(json_integer_value(json))))));
    case JSON_REAL:
        return tern::Value(json_real_value(json));
    case JSON_STRING:
        return tern::Value(json_string_value(json));  // up to the first NUL byte
    case JSON_NULL:
        break;
    }
    return tern::Value();
}

// Returns a new reference that the caller owns, or null for a value that has no JSON form. Null
// alone does not tell a skipped value from a tree that is too deep; only tooDeep does, and then
// the caller has to discard everything built so far.
json_t* jsonFromValue(const tern::Value& value, int depth, bool& tooDeep) {
    using Type = tern::Value::Type;
    switch (value.getType()) {
    case Type::MAP: {
        if (depth >= NativeHelper::kMaxJsonDepth) {
            tooDeep = true;
            return nullptr;
        }
        json_t* object = json_object();
        for (const auto& [key, entry] : value.asValueMap()) {
            json_t* converted = jsonFromValue(entry, depth + 1, tooDeep);
            // Takes the reference even when it refuses (a key that is not UTF-8, a null value).
            if (converted != nullptr) json_object_set_new(object, key.c_str(), converted);
        }
        return object;
    }
    case Type::VECTOR: {
        if (depth >= NativeHelper::kMaxJsonDepth) {
            tooDeep = true;
            return nullptr;
        }
        json_t* array = json_array();
        for (const tern::Value& element : value.asValueVector()) {
            json_t* converted = jsonFromValue(element, depth + 1, tooDeep);
            // A skipped element leaves no gap, so later ones move up: 1, NaN, 3 becomes an array
            // of 1 and 3.
            if (converted != nullptr) json_array_append_new(array, converted);
        }
        return array;
    }
    case Type::BOOLEAN:
        return json_boolean(value.asBool());
    case Type::INTEGER:
        return json_integer(value.asInt());
    case Type::DOUBLE:
        return std::isfinite(value.asDouble()) ? json_real(value.asDouble()) : nullptr;
    case Type::STRING:
        return json_string(value.asString().c_str());  // null for text that is not UTF-8
    default:
        return nullptr;
    }
}

}  // namespace

void NativeHelper::setPlatformReceiver(PlatformReceiver receiver) {
    state().receiver = std::move(receiver);
    // The line about a missing receiver may be written once more if the new receiver is empty.
    state().loggedNoReceiver = false;
}

void NativeHelper::addSelector(const char* group, const char* name, NativeSelector selector, tern::Node* target) {
    std::lock_guard<std::mutex> lock(state().registryMutex);
    state().selectorList.emplace_back(group, name, std::move(selector), target);
}

void NativeHelper::removeSelectorsInGroup(const char* group) {
    std::lock_guard<std::mutex> lock(state().registryMutex);
    auto& list = state().selectorList;
    std::erase_if(list, [group](const NativeCallbackNode& node) { return node.getGroup() == group; });
}

// Returns a copy, so the handler can be used after the lock is gone, even if its registration is
// removed meanwhile.
NativeSelector NativeHelper::getSelectorByName(const char* name) {
    std::lock_guard<std::mutex> lock(state().registryMutex);
    for (const NativeCallbackNode& node : state().selectorList) {
        if (node.getName() == name) return node.getSelector();
    }
    return NativeSelector();
}

void NativeHelper::printSelectorList() {
    std::lock_guard<std::mutex> lock(state().registryMutex);
    std::string line;
    for (const NativeCallbackNode& node : state().selectorList) line = node.getGroup() + " " + node.getName();
}

void NativeHelper::setMessageTap(MessageTap tap) { state().tap = tap; }

void NativeHelper::handleMessage(json_t* name, json_t* params) { handleCountedMessage(name, params, nullptr, 0); }

// The bytes must leave the sender's count exactly once: here on each path that drops the message
// or gives it to the tap, in update for a message that was queued. A path that missed this would
// leave the sender's count too high for good.
void NativeHelper::handleCountedMessage(json_t* name, json_t* params, QueuedBytes queued, size_t bytes) {
    if (name == nullptr || !json_is_string(name)) return release(queued, bytes);
    // Loaded once, so that the pointer tested is the pointer called even if the tap is changed in
    // between.
    if (MessageTap tap = state().tap.load()) {
        tap(json_string_value(name), params);
        return release(queued, bytes);
    }
    bool tooDeep = false;
    tern::Value value = valueFromJson(params, 0, tooDeep);
    if (tooDeep) {
        gameLog("NativeHelper::handleMessage - parameters of %s nest deeper than %d levels; message dropped",
                json_string_value(name), kMaxJsonDepth);
        return release(queued, bytes);
    }
    // queueCall gets its own copy of the shared pointer, so the count can still be reduced here
    // when no handler was found.
    if (!queueCall(json_string_value(name), value, queued, bytes)) release(queued, bytes);
}

void NativeHelper::handleMessageWithValue(const char* name, tern::Value& params) {
    // The result can be ignored: without a count there is nothing to give back when the name has
    // no handler.
    queueCall(name, params, nullptr, 0);
}

namespace {

// The handler is fixed at this point, so removing its group later does not stop calls already in
// the queue. The call, with its copy of the parameters, is built before valuesMutex is taken,
// which keeps the lock down to the append.
bool queueCall(const char* name, tern::Value& params, NativeHelper::QueuedBytes queued, size_t bytes) {
    NativeSelector selector = NativeHelper::getSelectorByName(name);
    if (!selector) return false;
    QueuedCall call{std::move(selector), params, std::move(queued), bytes};
    std::lock_guard<std::mutex> lock(state().valuesMutex);
    state().syncQueuedFuncs.push_back(std::move(call));
    return true;
}

}  // namespace

// Handlers run after the lock is released, so they may queue messages themselves without a
// deadlock. Such calls land in the emptied queue and wait for the next update, which also keeps a
// handler that answers itself from holding this loop forever.
void NativeHelper::update(float) {
    std::vector<QueuedCall> calls;
    {
        std::lock_guard<std::mutex> lock(state().valuesMutex);
        if (state().syncQueuedFuncs.empty()) return;
        calls.swap(state().syncQueuedFuncs);
    }
    for (QueuedCall& call : calls) {
        // From here the text is the game's to bound.
        release(call.queued, call.bytes);
        auto* carrier = new CallFuncNV();
        if (carrier->initWithFunction(call.selector)) {
            carrier->setValue(std::move(call.value));
            carrier->execute();
        }
        // Gives up the reference that new created, so each carrier is let go right after its call
        // instead of waiting in an autorelease pool as one from create would.
        carrier->release();
    }
}

tern::Value NativeHelper::getValueFromJson(json_t* json) {
    bool tooDeep = false;
    tern::Value value = valueFromJson(json, 0, tooDeep);
    // The partial tree is discarded, so a caller gets the complete value or none.
    return tooDeep ? tern::Value() : value;
}

json_t* NativeHelper::getJsonFromValue(tern::Value value) {
    bool tooDeep = false;
    json_t* json = jsonFromValue(value, 0, tooDeep);
    if (!tooDeep) return json;
    // Frees the partial tree with all the children it took over.
    json_decref(json);
    return nullptr;
}

void sendMessageWithParams(std::string name, tern::Value params) {
    if (name.empty()) return;
    json_t* jsonName = json_string(name.c_str());
    if (jsonName == nullptr) return;  // not UTF-8
    // Parameters nested too deep also become null here, and the message is still sent, unlike an
    // incoming one, which is dropped.
    json_t* jsonParams = params.isNull() ? nullptr : NativeHelper::getJsonFromValue(params);
    BridgeState& bridge = state();
    if (bridge.receiver) {
        bridge.receiver(json_string_value(jsonName), jsonParams);
    } else if (!bridge.loggedNoReceiver) {
        // One line stands for all the messages dropped until a receiver is set again.
        bridge.loggedNoReceiver = true;
        gameLog("sendMessageWithParams - no platform receiver; %s and later messages dropped", name.c_str());
    }
    // The receiver only borrowed both values, so they are released here; json_decref accepts null,
    // which covers a message without parameters.
    json_decref(jsonParams);
    json_decref(jsonName);
}
