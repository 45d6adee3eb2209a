#pragma once
// The text form shared by every wire record and message: compact JSON written member by member in
// a fixed order, and read back with every member's kind tested first. Peer text is parsed with
// RapidJSON's iterative parser under a nesting cap, a size cap and UTF-8 validation, so no peer can
// make a reader recurse deeply, read a member of the wrong kind or pass on text the bridge refuses.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/bridge/WireLimits.h"
#include "rapidjson/document.h"

namespace wire {

// Objects and arrays nest at most this deep in a peer's text.
constexpr int kMaxDepth = 32;

// Parses `text` into `doc`. False (and `error` says why) for text that is not one JSON value, nests
// deeper than kMaxDepth, is not UTF-8 or holds a number beyond the double range.
bool parse(rapidjson::Document& doc, std::string_view text, std::string* error = nullptr);

// Value forms.
void appendInt(std::string& out, int64_t value);
// printf's %g with precision 6 in the C locale ("0.5", "2", "1.23457e+06"); 0 for infinities and
// not-a-number, which JSON cannot hold.
void appendFloat(std::string& out, float value);
// A 64-bit time as a JSON string of decimal digits.
void appendTime(std::string& out, int64_t value);
// A JSON string: quote and backslash escaped, control characters as \u00XX, other bytes unchanged;
// a byte that is not part of valid UTF-8 is written as \ufffd so that the text stays UTF-8.
void appendString(std::string& out, std::string_view text);

// Writes one object: {"key":value,...}. Members come out in call order.
class ObjectWriter {
public:
    ObjectWriter() : _text("{") {}

    ObjectWriter& integer(const char* key, int64_t value);
    ObjectWriter& number(const char* key, float value);
    ObjectWriter& time(const char* key, int64_t value);
    ObjectWriter& text(const char* key, std::string_view value);
    ObjectWriter& flag(const char* key, bool value) { return integer(key, value ? 1 : 0); }
    // A JSON text written by another writer (a nested record or an array).
    ObjectWriter& raw(const char* key, std::string_view json);
    std::string finish();

private:
    void key(const char* name);

    std::string _text;
    bool _empty = true;
};

// Reads the members of one object. The first missing member or member of another kind marks the
// reader failed and logs one line naming the kind and the member; later reads return defaults.
class ObjectReader {
public:
    // `kind` names the record or message in the log line.
    ObjectReader(const rapidjson::Value& value, const char* kind);

    bool ok() const { return _ok; }
    bool has(const char* key) const;
    // A JSON number without fraction or exponent within 32 bits.
    int integer(const char* key);
    // Within 64 bits.
    int64_t integer64(const char* key);
    // Any JSON number that fits a finite float.
    float number(const char* key);
    // A string of decimal digits read like atoll (blanks, an optional sign, digits up to the first
    // other character; none gives 0); more digits than 64 bits hold fail the reader.
    int64_t time(const char* key);
    std::string text(const char* key);
    // The member's value when it is an object / an array; null (and failed) otherwise.
    const rapidjson::Value* object(const char* key);
    const rapidjson::Value* array(const char* key);
    // Marks the reader failed with a reason of the caller's.
    void fail(const char* key, const char* reason);

private:
    const rapidjson::Value* member(const char* key);

    const rapidjson::Value& _value;
    const char* _kind;
    bool _ok = true;
};

// atoll's reading of a time string; false when the digits overflow 64 bits.
bool parseTime(std::string_view text, int64_t& value);

// The text of a message's member "name", or empty when there is none.
std::string_view messageName(const rapidjson::Value& doc);

// What a parsed value holds: its values (itself, each member's value, each item of an array, however
// deep) and the bytes of its texts (strings and member names). A reader keeps an object, a map entry
// or a list entry for each value, and a copy of each text.
struct Extent {
    size_t values = 0;
    size_t textBytes = 0;
};
// Counting stops once it passes `valuesAtMost` values: a larger value is known to be larger, no more.
Extent extentOf(const rapidjson::Value& value, size_t valuesAtMost = SIZE_MAX);

}  // namespace wire
