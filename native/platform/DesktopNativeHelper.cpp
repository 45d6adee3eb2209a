/*
 * Carries messages both ways between the game's bridge and the platform side. A game message is
 * matched by name to a handler of the one registered receiver, which runs before the call returns
 * and reads the JSON members through a lenient view. A platform message is paired with its name as
 * a JSON string and handed to the bridge. The receiver sits in an atomic pointer, and a game
 * message that comes before it is set is dropped without a log line.
 */
#include "native/platform/DesktopNativeHelper.h"

#include <jansson.h>

#include <atomic>
#include <climits>
#include <cmath>

#include "game/bridge/NativeHelper.h"
#include "native/platform/NativeLog.h"

namespace {

std::atomic<NativeReceiver*> helperInstance{nullptr};

// The limits are tested before the cast, because converting NaN or a double outside int's range is
// undefined: 3e9 gives INT_MAX, and -2.7 loses its fraction and gives -2.
int clampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}

int leadingInteger(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Stopping once the digits pass 2147483648, the magnitude of INT_MIN, keeps a long run of
        // digits from overflowing; clampToInt then gives the int limit of that sign.
        if (value > (long long)INT_MAX + 1) break;
    }
    return clampToInt(double(negative ? -value : value));
}

}  // namespace

int NativeParams::getInt(const char* key) const {
    json_t* member = _object ? json_object_get(_object, key) : nullptr;
    if (member == nullptr) return 0;
    switch (json_typeof(member)) {
    case JSON_INTEGER:
        return clampToInt(double(json_integer_value(member)));
    case JSON_REAL:
        return clampToInt(json_real_value(member));
    case JSON_STRING:
        return leadingInteger(json_string_value(member));
    case JSON_TRUE:
        return 1;
    default:
        return 0;
    }
}

std::string NativeParams::getString(const char* key, bool* present) const {
    json_t* member = _object ? json_object_get(_object, key) : nullptr;
    bool isString = member != nullptr && json_is_string(member);
    if (present) *present = isString;
    // Built with the stored length, so a zero byte inside the text does not cut it short.
    return isString ? std::string(json_string_value(member), json_string_length(member)) : std::string();
}

const NativeReceiver::Handler* NativeReceiver::findHandler(const std::string& name) const {
    auto it = _handlers.find(name);
    return it == _handlers.end() ? nullptr : &it->second;
}

void NativeReceiver::addHandler(const std::string& name, Handler handler) { _handlers[name] = std::move(handler); }

void DesktopNativeHelper::setNativeReceiver(NativeReceiver* receiver) {
    helperInstance.store(receiver);
    // The pointer is stored first, so a message that comes as soon as the bridge knows this
    // function finds the receiver.
    NativeHelper::setPlatformReceiver(&DesktopNativeHelper::receiveCPPMessage);
}

NativeReceiver* DesktopNativeHelper::getHelperInstance() { return helperInstance.load(); }

void DesktopNativeHelper::receiveCPPMessage(const char* name, json_t* params) {
    NativeReceiver* receiver = helperInstance.load();
    if (receiver == nullptr || name == nullptr) return;
    const NativeReceiver::Handler* handler = receiver->findHandler(name);
    if (handler == nullptr) {
        nativeLog("Receiver won't respond to selector : %s:", name);
        return;
    }
    if (params != nullptr && json_is_object(params)) {
        (*handler)(NativeParams(params));
    } else {
        json_t* empty = json_object();
        (*handler)(NativeParams(empty));
        // The object goes away once the handler returns, so a handler must not keep its
        // NativeParams, which only borrows it.
        json_decref(empty);
    }
}

void DesktopNativeHelper::sendMessage(const char* name, json_t* params) {
    sendCountedMessage(name, params, nullptr, 0);
}

void DesktopNativeHelper::sendCountedMessage(const char* name, json_t* params, NativeHelper::QueuedBytes queued,
                                             size_t bytes) {
    json_t* jsonName = json_string(name);
    if (jsonName != nullptr) {
        NativeHelper::handleCountedMessage(jsonName, params, std::move(queued), bytes);
    } else if (queued) {
        // This message never reaches the bridge, so its bytes are taken off here, or they would
        // count as waiting for good.
        queued->fetch_sub(bytes, std::memory_order_relaxed);
    }
    json_decref(jsonName);
    json_decref(params);
}

json_t* jsonText(std::string_view text) { return json_stringn(text.data(), text.size()); }

json_t* jsonParams(std::initializer_list<std::pair<const char*, json_t*>> members) {
    json_t* object = json_object();
    for (const auto& [key, value] : members) {
        // json_object_set_new takes over the value's reference, so callers must not release the
        // values they pass in.
        if (value != nullptr) json_object_set_new(object, key, value);
    }
    return object;
}
