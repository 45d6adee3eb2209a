/*
 * Reads typed values out of a message's parameter map and turns a peer's text into a JSON
 * document. The required getters report through fail(), which keeps the first fault, so a caller
 * can read several entries in a row and test ok() once before using them. The "Or" getters take a
 * fallback and leave ok() alone. The two free functions work without a reader and check a text's
 * size before parsing it.
 */
#include "game/net/NativeParams.h"

#include <charconv>

#include "game/base/GameLog.h"
#include "game/bridge/BridgeMessages.h"
#include "game/net/WireJson.h"

// The reader keeps a reference to the map and the bare message pointer, so both must outlive it.
NativeParams::NativeParams(const tern::Value& params, const char* message) : _params(params), _message(message) {
    if (_params.getType() != tern::Value::Type::MAP) fail(nullptr, "are not a map");
}

const tern::Value* NativeParams::entry(const char* key) const {
    // A params value of another kind acts as an empty map, so the getters reach their
    // missing-entry path and never call asValueMap on it.
    if (_params.getType() != tern::Value::Type::MAP) return nullptr;
    const tern::ValueMap& map = _params.asValueMap();
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

bool NativeParams::has(const char* key) const { return entry(key) != nullptr; }

void NativeParams::fail(const char* key, const char* reason) {
    if (!_ok) return;
    // Set before the name test, so a reader without a message name still fails, only silently.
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
        // An empty string can also be a valid entry, so only ok() tells the two apart.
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
        // The whole text must be the number: "12" and "-3" pass, while "12a", " 12", "+12", an
        // empty text and a value too large for int are refused. "12a" still leaves 12 in `out`,
        // which is why callers use `out` only after true.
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

bool getJsonFromIncomingNativeMessage(rapidjson::Document& doc, const tern::Value& params, size_t maxBytes) {
    if (params.getType() != tern::Value::Type::MAP) {
        gameLog("ServerModel: message parameters are not a map");
        return false;
    }
    const tern::ValueMap& map = params.asValueMap();
    auto it = map.find(bridge::param::kMessage);
    // A missing text is refused without a log line, unlike one of the wrong kind.
    if (it == map.end()) return false;
    if (it->second.getType() != tern::Value::Type::STRING) {
        gameLog("invalid message=(not a text)");
        return false;
    }
    return getJsonFromIncomingText(doc, it->second.asString(), maxBytes);
}

bool getJsonFromIncomingText(rapidjson::Document& doc, const std::string& text, size_t maxBytes) {
    // The length test also refuses "{}" and "[]", which have two characters.
    if (text.size() < 3 || text == bridge::kKeepOpen || text == bridge::kKeepOpenClient ||
        text == bridge::kKeepOpenServer) {
        gameLog("invalid message=%s", text.c_str());
        return false;
    }
    // Tested before parsing, so an oversized text costs no parse, and only its size is logged.
    if (text.size() > maxBytes) {
        gameLog("invalid message=(%zu bytes, more than %zu)", text.size(), maxBytes);
        return false;
    }
    std::string error;
    if (!wire::parse(doc, text, &error)) {
        gameLog("ServerModel: message refused: %s", error.c_str());
        return false;
    }
    // A JSON text may also be a bare number or string, which holds no members to read.
    return doc.IsObject() || doc.IsArray();
}
