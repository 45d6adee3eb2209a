#pragma once
// Reading the keys of a level script's entries (waves, actions, observers). The entries come from a
// file, so a value of the wrong kind is logged and read as absent instead of reaching the engine's
// conversions, which assert on it.
#include <string>

#include "tern/base/Value.h"

namespace LevelProperties {

// A scalar that converts to a number, a flag or a text (not nothing, not a container).
bool isScalar(const tern::Value& value);

// The key's value converted, when the entry holds the key as a scalar. A missing key gives false
// silently; a container gives false with one log line naming `who` and the key.
bool readInt(const tern::ValueMap& entry, const char* key, const char* who, int* out);
bool readBool(const tern::ValueMap& entry, const char* key, const char* who, bool* out);
bool readString(const tern::ValueMap& entry, const char* key, const char* who, std::string* out);
// The list under the key; null (with a log line when the key holds something else) otherwise.
const tern::ValueVector* readList(const tern::ValueMap& entry, const char* key, const char* who);

}  // namespace LevelProperties
