/*
 * Looks up keys in a script entry and converts a value only after its type has been checked. The
 * int, bool and string readers share scalar(), which finds the key and refuses containers. They
 * write the output only on success, so a default set by the caller survives a failure.
 */
#include "game/campaign/LevelProperties.h"

#include <climits>

#include "game/base/GameLog.h"

namespace LevelProperties {

bool isScalar(const tern::Value& value) {
    switch (value.getType()) {
    case tern::Value::Type::NONE:
    case tern::Value::Type::VECTOR:
    case tern::Value::Type::MAP:
    case tern::Value::Type::INT_KEY_MAP:
        return false;
    case tern::Value::Type::UNSIGNED:
        // asInt refuses these.
        return value.asUnsignedInt() < static_cast<unsigned>(INT_MAX);
    default:
        return true;
    }
}

namespace {

// The result points into the entry and is valid only while the entry exists and keeps the key.
const tern::Value* scalar(const tern::ValueMap& entry, const char* key, const char* who) {
    auto it = entry.find(key);
    if (it == entry.end()) return nullptr;
    if (!isScalar(it->second)) {
        gameLog("%s: \"%s\" is not a plain value; ignored", who, key);
        return nullptr;
    }
    return &it->second;
}

}  // namespace

bool readInt(const tern::ValueMap& entry, const char* key, const char* who, int* out) {
    const tern::Value* value = scalar(entry, key, who);
    if (!value) return false;
    *out = value->asInt();
    return true;
}

bool readBool(const tern::ValueMap& entry, const char* key, const char* who, bool* out) {
    const tern::Value* value = scalar(entry, key, who);
    if (!value) return false;
    *out = value->asBool();
    return true;
}

bool readString(const tern::ValueMap& entry, const char* key, const char* who, std::string* out) {
    const tern::Value* value = scalar(entry, key, who);
    if (!value) return false;
    *out = value->asString();
    return true;
}

const tern::ValueVector* readList(const tern::ValueMap& entry, const char* key, const char* who) {
    auto it = entry.find(key);
    if (it == entry.end()) return nullptr;
    if (it->second.getType() != tern::Value::Type::VECTOR) {
        gameLog("%s: \"%s\" is not a list; read as empty", who, key);
        return nullptr;
    }
    // No copy is made: a caller that needs the list longer than the entry has to copy it.
    return &it->second.asValueVector();
}

}  // namespace LevelProperties
