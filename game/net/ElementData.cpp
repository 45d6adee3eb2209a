/*
 * Keeps an element's values in two maps, integers and strings, plus a list of nested records. Real
 * numbers pass through toFixed on the way in and fromFixed on the way out, except times, which
 * setTTL scales itself because it truncates and reserves -1. The add methods assert that a key is
 * new, while the fixed-key setters overwrite.
 */
#include "game/net/ElementData.h"

#include <cfloat>
#include <cmath>

#include "tern/base/Create.h"
#include "tern/base/Macros.h"

ElementData* ElementData::create() { return tern::autoreleasedOrNull(new ElementData(), true); }

int32_t ElementData::toFixed(float value) {
    float scaled = std::roundf(value * 10000.0f);
    // Not a number fails both range tests below and would reach the cast, so it is caught first.
    // An infinity saturates like any value too large.
    if (std::isnan(scaled)) return 0;
    // The casts are undefined outside the range, so saturate first.
    if (scaled >= 2147483647.0f) return INT32_MAX;
    // This bound is exact in single precision, while 2147483647.0f rounds up to 2147483648, the
    // first float that no longer fits.
    if (scaled <= -2147483648.0f) return INT32_MIN;
    return int32_t(scaled);
}

void ElementData::setElementUID(int uid) { _intValues["uid"] = uid; }
void ElementData::setType(int type) { _intValues["type"] = type; }
void ElementData::setZSort(int z) { _intValues["z"] = z; }

void ElementData::setPos(const tern::Vec2& pos) {
    _intValues["x"] = toFixed(pos.x);
    _intValues["y"] = toFixed(pos.y);
}

void ElementData::setAngle(float angle) { _intValues["angle"] = toFixed(angle); }

void ElementData::setTTL(float seconds) {
    // Tested before scaling: the product would overflow to infinity and be stored as INT32_MAX, a
    // finite time of about 214748 seconds.
    if (seconds == FLT_MAX) {
        _intValues["ttl"] = -1;
        return;
    }
    float scaled = seconds * 10000.0f;
    if (!(scaled >= 0.0f)) {
        _intValues["ttl"] = -1;  // negative (or not a number): no time to live
        return;
    }
    _intValues["ttl"] = scaled >= 2147483647.0f ? INT32_MAX : int32_t(scaled);
}

// These getters go through intEntry, so reading a missing key changes the record: hasValue then
// finds the key, and adding it with addElementValue trips the assertion.
int ElementData::getElementUID() { return intEntry("uid"); }
int ElementData::getType() { return intEntry("type"); }
tern::Vec2 ElementData::getPos() { return tern::Vec2(fromFixed(intEntry("x")), fromFixed(intEntry("y"))); }

// A record without "ttl" reads as 0 seconds, not as the largest float; only a stored -1 gives
// that.
float ElementData::getTTL() {
    int32_t stored = intEntry("ttl");
    if (float(stored) == -1.0f) return FLT_MAX;
    return fromFixed(stored);
}

void ElementData::addElementValue(const char* key, int value) {
    TN_ASSERT(_intValues.find(key) == _intValues.end(), "key already exists");
    _intValues[key] = value;
}

int ElementData::getValue(const char* key) const {
    auto it = _intValues.find(key);
    TN_ASSERT(it != _intValues.end(), "key not present");
    return it->second;
}

bool ElementData::hasValue(const char* key) const { return _intValues.find(key) != _intValues.end(); }

int ElementData::getValueOr(const char* key, int fallback) const {
    auto it = _intValues.find(key);
    return it == _intValues.end() ? fallback : it->second;
}

// (1.5, -2) under "v" is stored as "v_x" 15000 and "v_y" -20000. No entry "v" is made, so hasValue
// must be asked for a suffixed key.
void ElementData::addVec2ElementValue(const char* key, const tern::Vec2& value) {
    TN_ASSERT(_intValues.find(key) == _intValues.end(), "key already exists");
    std::string name(key);
    _intValues[name + "_x"] = toFixed(value.x);
    _intValues[name + "_y"] = toFixed(value.y);
}

tern::Vec2 ElementData::getVec2Value(const char* key) {
    std::string name(key);
    return tern::Vec2(fromFixed(intEntry(name + "_x")), fromFixed(intEntry(name + "_y")));
}

void ElementData::addElementValueString(const char* key, std::string value) {
    TN_ASSERT(_stringValues.find(key) == _stringValues.end(), "key already exists");
    _stringValues[key] = std::move(value);
}

// Looks at the strings only; an integer under the same key is not found here.
bool ElementData::hasString(const char* key) const { return _stringValues.find(key) != _stringValues.end(); }

const std::string& ElementData::getString(const char* key) const {
    auto it = _stringValues.find(key);
    TN_ASSERT(it != _stringValues.end(), "key not present");
    return it->second;
}

void ElementData::addPayload(ElementData* data) { _payload.pushBack(data); }
