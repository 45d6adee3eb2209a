#include "game/bridge/NativeHelper.h"

#include <jansson.h>

#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "game/base/GameLog.h"

namespace {

struct Registration {
    std::string group;
    std::string name;
    NativeSelector selector;
    tern::Node* target = nullptr;  // recorded, not used for dispatch
};

struct QueuedCall {
    NativeSelector selector;
    tern::Value params;
};

std::vector<Registration>& selectorList() {
    static std::vector<Registration> list;
    return list;
}

std::mutex& queueMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<QueuedCall>& queue() {
    static std::vector<QueuedCall> calls;
    return calls;
}

NativeHelper::PlatformReceiver& receiver() {
    static NativeHelper::PlatformReceiver function;
    return function;
}

bool isUtf8(const std::string& text) {
    json_t* probe = json_stringn(text.data(), text.size());
    if (!probe) return false;
    json_decref(probe);
    return true;
}

} // namespace

void NativeHelper::setPlatformReceiver(PlatformReceiver function) { receiver() = std::move(function); }

void NativeHelper::addSelector(const char* group, const char* name, NativeSelector selector, tern::Node* target) {
    selectorList().push_back({group, name, std::move(selector), target});
}

void NativeHelper::removeSelectorsInGroup(const char* group) {
    auto& list = selectorList();
    std::erase_if(list, [group](const Registration& entry) { return entry.group == group; });
}

NativeSelector NativeHelper::getSelectorByName(const char* name) {
    for (const Registration& entry : selectorList()) {
        if (entry.name == name) return entry.selector;
    }
    return {};
}

void NativeHelper::handleMessage(json_t* name, json_t* params) {
    if (!name || !json_is_string(name)) return;
    tern::Value value = getValueFromJson(params);
    handleMessageWithValue(json_string_value(name), value);
}

void NativeHelper::handleMessageWithValue(const char* name, tern::Value& params) {
    NativeSelector selector = getSelectorByName(name);
    if (!selector) return;
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back({std::move(selector), params});
}

void NativeHelper::update(float /*dt*/) {
    std::vector<QueuedCall> calls;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        if (queue().empty()) return;
        calls.swap(queue());
    }
    for (QueuedCall& call : calls) call.selector(nullptr, call.params);
}

tern::Value NativeHelper::getValueFromJson(json_t* json) {
    if (!json) return tern::Value();
    switch (json_typeof(json)) {
        case JSON_OBJECT: {
            tern::ValueMap map;
            for (void* it = json_object_iter(json); it; it = json_object_iter_next(json, it)) {
                map[json_object_iter_key(it)] = getValueFromJson(json_object_iter_value(it));
            }
            return tern::Value(std::move(map));
        }
        case JSON_ARRAY: {
            tern::ValueVector vector;
            for (size_t i = 0; i < json_array_size(json); ++i) vector.push_back(getValueFromJson(json_array_get(json, i)));
            return tern::Value(std::move(vector));
        }
        case JSON_TRUE: return tern::Value(true);
        case JSON_FALSE: return tern::Value(false);
        case JSON_INTEGER: return tern::Value(int(int32_t(uint32_t(uint64_t(json_integer_value(json))))));
        case JSON_REAL: return tern::Value(json_real_value(json));
        case JSON_STRING: return tern::Value(std::string(json_string_value(json)));
        case JSON_NULL: return tern::Value();
    }
    return tern::Value();
}

json_t* NativeHelper::getJsonFromValue(tern::Value value) {
    using Type = tern::Value::Type;
    switch (value.getType()) {
        case Type::MAP: {
            json_t* object = json_object();
            for (const auto& [key, entry] : value.asValueMap()) {
                if (!isUtf8(key)) continue;
                json_object_set_new(object, key.c_str(), getJsonFromValue(entry));
            }
            return object;
        }
        case Type::VECTOR: {
            json_t* array = json_array();
            for (const tern::Value& entry : value.asValueVector()) json_array_append_new(array, getJsonFromValue(entry));
            return array;
        }
        case Type::BOOLEAN: return json_boolean(value.asBool());
        case Type::INTEGER: return json_integer(value.asInt());
        case Type::DOUBLE: {
            double number = value.asDouble();
            return std::isfinite(number) ? json_real(number) : nullptr;
        }
        case Type::STRING: return json_string(value.asString().c_str());
        default: return nullptr;
    }
}

void sendMessageWithParams(std::string name, tern::Value params) {
    if (name.empty()) return;
    if (!receiver()) {
        static bool logged = false;
        if (!logged) gameLog("NativeHelper: no platform receiver; message %s and later ones dropped", name.c_str());
        logged = true;
        return;
    }
    if (!isUtf8(name)) return;
    json_t* jsonParams = params.isNull() ? nullptr : NativeHelper::getJsonFromValue(params);
    receiver()(name.c_str(), jsonParams);
    if (jsonParams) json_decref(jsonParams);
}
