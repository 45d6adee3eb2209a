#include "game/net/NativeParams.h"

#include <charconv>

#include "game/base/GameLog.h"

NativeParams::NativeParams(const tern::Value& params, const char* message) : _params(params), _message(message) {
    if (_params.getType() != tern::Value::Type::MAP) fail(nullptr, "are not a map");
}

const tern::Value* NativeParams::entry(const char* key) const {
    if (_params.getType() != tern::Value::Type::MAP) return nullptr;
    const tern::ValueMap& map = _params.asValueMap();
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

bool NativeParams::has(const char* key) const { return entry(key) != nullptr; }

void NativeParams::fail(const char* key, const char* reason) {
    if (!_ok) return;
    _ok = false;
    if (!_message || !*_message) return;
    if (key) {
        gameLog("ServerModel: %s: parameter \"%s\" %s; message dropped", _message, key, reason);
    } else {
        gameLog("ServerModel: %s: parameters %s; message dropped", _message, reason);
    }
}

std::string NativeParams::text(const char* key) {
    const tern::Value* value = entry(key);
    if (!value || value->getType() != tern::Value::Type::STRING) {
        fail(key, value ? "is not a string" : "is missing");
        return std::string();
    }
    return value->asString();
}

std::string NativeParams::textOr(const char* key, const std::string& fallback) const {
    const tern::Value* value = entry(key);
    return value && value->getType() == tern::Value::Type::STRING ? value->asString() : fallback;
}

bool NativeParams::toInteger(const tern::Value& value, int& out) {
    switch (value.getType()) {
    case tern::Value::Type::INTEGER:
        out = value.asInt();
        return true;
    case tern::Value::Type::BOOLEAN:
        out = value.asBool() ? 1 : 0;
        return true;
    case tern::Value::Type::STRING: {
        const std::string text = value.asString();
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc() && end == text.data() + text.size();
    }
    default:
        return false;
    }
}

int NativeParams::integer(const char* key) {
    const tern::Value* value = entry(key);
    int out = 0;
    if (!value || !toInteger(*value, out)) {
        fail(key, value ? "is not an integer" : "is missing");
        return 0;
    }
    return out;
}

int NativeParams::integerOr(const char* key, int fallback) const {
    const tern::Value* value = entry(key);
    int out = 0;
    return value && toInteger(*value, out) ? out : fallback;
}

const tern::ValueVector* NativeParams::list(const char* key) {
    const tern::Value* value = entry(key);
    if (!value || value->getType() != tern::Value::Type::VECTOR) {
        fail(key, value ? "is not a list" : "is missing");
        return nullptr;
    }
    return &value->asValueVector();
}
