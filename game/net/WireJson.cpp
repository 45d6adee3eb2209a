/*
 * Checks and parses peer text, appends single values as JSON text, and builds or takes apart one
 * object at a time. parse() sends the RapidJSON reader's events through a depth counter before the
 * document sees them. ObjectWriter writes each member as a key, then a value from one of the
 * append functions, so escaping and number forms are decided in one place. ObjectReader finds each
 * member, tests its kind and routes each mismatch through fail(). Its later reads then return
 * defaults, so a caller can read a whole record and test ok() once at the end.
 */
#include "game/net/WireJson.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "game/base/GameLog.h"
#include "rapidjson/error/en.h"
#include "rapidjson/memorystream.h"
#include "rapidjson/reader.h"

namespace wire {

namespace {

// Forwards the parser's events to the document and stops at the first object or array that nests
// too deep.
class DepthCappedHandler {
public:
    DepthCappedHandler(rapidjson::Document& doc, int maxDepth) : _doc(doc), _maxDepth(maxDepth) {}

    bool tooDeep() const { return _tooDeep; }

    // Each event hands back the document's own result; a false from any handler makes the reader
    // stop with a termination error.
    bool Null() { return _doc.Null(); }
    bool Bool(bool b) { return _doc.Bool(b); }
    bool Int(int i) { return _doc.Int(i); }
    bool Uint(unsigned u) { return _doc.Uint(u); }
    bool Int64(int64_t i) { return _doc.Int64(i); }
    bool Uint64(uint64_t u) { return _doc.Uint64(u); }
    bool Double(double d) { return _doc.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return _doc.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return _doc.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return _doc.Key(text, length, copy); }
    // enter() runs first, so an object beyond the cap is never opened in the document.
    bool StartObject() { return enter() && _doc.StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        --_depth;
        return _doc.EndObject(count);
    }
    bool StartArray() { return enter() && _doc.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --_depth;
        return _doc.EndArray(count);
    }

private:
    // Counts the container being opened. With a cap of 32 the 32nd nested opening passes and the
    // 33rd is refused. The count is not taken back on refusal because the parse ends there.
    bool enter() {
        if (++_depth <= _maxDepth) return true;
        _tooDeep = true;
        return false;
    }

    rapidjson::Document& _doc;
    int _maxDepth;
    int _depth = 0;
    bool _tooDeep = false;
};

// The iterative parser keeps its state on a heap stack, so nested text does not consume the call
// stack. Encoding validation turns malformed UTF-8 inside a string into a parse error.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the byte starts none.
size_t utf8Length(std::string_view text, size_t i) {
    // Read as unsigned: where char is signed, a byte such as 0xE2 would be negative and miss the
    // range tests below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t min = 0;
    uint32_t code = 0;
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, and this test keeps the loop
    // below within bounds.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), values past the last code point (F4
    // 90 80 80 gives 0x110000) and UTF-16 surrogates.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool parse(rapidjson::Document& doc, std::string_view text, std::string* error) {
    DepthCappedHandler handler(doc, kMaxDepth);
    rapidjson::Reader reader;
    rapidjson::ParseResult result;
    auto generator = [&](rapidjson::Document& target) {
        (void)target;
        rapidjson::MemoryStream stream(text.data(), text.size());
        result = reader.Parse<kParseFlags>(stream, handler);
        return !result.IsError();
    };
    doc.SetNull();
    // Populate() takes the root value off the document's internal stack only if the generator
    // returns true, and clears that stack either way. The generator's argument is `doc` itself,
    // which the handler already refers to.
    doc.Populate(generator);
    if (!result.IsError()) return true;
    doc.SetNull();
    // A refusal by the handler reaches the reader as a plain termination, so the depth case needs
    // a message of its own.
    if (error) {
        *error = handler.tooDeep() ? "nested deeper than " + std::to_string(kMaxDepth)
                                   : std::string(rapidjson::GetParseError_En(result.Code())) + " at offset " +
                                         std::to_string(result.Offset());
    }
    return false;
}

void appendInt(std::string& out, int64_t value) {
    // The longest value, the smallest 64-bit integer, takes 20 characters. to_chars writes no
    // terminator, hence the append by range.
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    out.append(buffer, end);
}

void appendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    char buffer[32];
    // to_chars ignores the locale, so the decimal separator stays a point. Six digits also hide
    // the widening to double: 0.1f is written as 0.1.
    auto end = std::to_chars(buffer, buffer + sizeof(buffer), double(value), std::chars_format::general, 6).ptr;
    out.append(buffer, end);
}

void appendTime(std::string& out, int64_t value) {
    out += '"';
    appendInt(out, value);
    out += '"';
}

void appendString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    // Each branch advances `i` itself, by one byte or by a whole UTF-8 sequence.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
            ++i;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
            ++i;
        } else if (size_t length = utf8Length(text, i)) {
            out.append(text.data() + i, length);
            i += length;
        } else {
            // Only one byte is skipped, so the next one is examined afresh: a cut-off E2 82 gives
            // two replacement characters.
            out += "\\ufffd";
            ++i;
        }
    }
    out += '"';
}

bool parseTime(std::string_view text, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a negative number so that the smallest 64-bit value fits.
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. At -922337203685477580 a
        // further 8 still fits and gives the smallest value, while a 9 is refused. `value` is left
        // untouched on failure.
        if (magnitude < (INT64_MIN + digit) / 10) return false;
        magnitude = magnitude * 10 - digit;
    }
    // The smallest value has no positive counterpart, so 9223372036854775808 without a minus sign
    // is an overflow.
    if (!negative && magnitude == INT64_MIN) return false;
    value = negative ? magnitude : -magnitude;
    return true;
}

ObjectWriter& ObjectWriter::integer(const char* name, int64_t value) {
    key(name);
    appendInt(_text, value);
    return *this;
}

ObjectWriter& ObjectWriter::number(const char* name, float value) {
    key(name);
    appendFloat(_text, value);
    return *this;
}

ObjectWriter& ObjectWriter::time(const char* name, int64_t value) {
    key(name);
    appendTime(_text, value);
    return *this;
}

ObjectWriter& ObjectWriter::text(const char* name, std::string_view value) {
    key(name);
    appendString(_text, value);
    return *this;
}

// The text is inserted unchecked, so the caller must pass exactly one complete JSON value.
ObjectWriter& ObjectWriter::raw(const char* name, std::string_view json) {
    key(name);
    _text += json;
    return *this;
}

// Moves the text out, so call it once and last; an object without members comes out as {}.
std::string ObjectWriter::finish() {
    _text += '}';
    return std::move(_text);
}

// Must come before each value, since it places the comma between members; the first call writes
// none.
void ObjectWriter::key(const char* name) {
    if (!_empty) _text += ',';
    _empty = false;
    appendString(_text, name);
    _text += ':';
}

ObjectReader::ObjectReader(const rapidjson::Value& value, const char* kind) : _value(value), _kind(kind) {
    // Failing here also keeps member() from searching a value that is not an object, which
    // RapidJSON does not allow.
    if (!_value.IsObject()) fail(nullptr, "is not an object");
}

bool ObjectReader::has(const char* key) const {
    return _value.IsObject() && _value.FindMember(key) != _value.MemberEnd();
}

// The lookup behind all typed reads. The pointer refers into the parsed document and is valid only
// while that value lives unchanged. When a key is repeated, the first one is found.
const rapidjson::Value* ObjectReader::member(const char* key) {
    if (!_ok) return nullptr;
    auto it = _value.FindMember(key);
    if (it == _value.MemberEnd()) {
        fail(key, "is missing");
        return nullptr;
    }
    return &it->value;
}

void ObjectReader::fail(const char* key, const char* reason) {
    // Only the first failure is logged; later calls, including those by callers, change nothing.
    if (!_ok) return;
    _ok = false;
    if (key) {
        gameLog("%s: member \"%s\" %s; dropped", _kind, key, reason);
    } else {
        gameLog("%s: %s; dropped", _kind, reason);
    }
}

int ObjectReader::integer(const char* key) {
    const rapidjson::Value* value = member(key);
    if (!value) return 0;
    // IsInt() goes by how the number was parsed: 1.0 is a double and is refused, as is 3000000000,
    // which exceeds 32 bits.
    if (!value->IsInt()) {
        fail(key, "is not a 32-bit integer");
        return 0;
    }
    return value->GetInt();
}

int64_t ObjectReader::integer64(const char* key) {
    const rapidjson::Value* value = member(key);
    if (!value) return 0;
    if (!value->IsInt64()) {
        fail(key, "is not a 64-bit integer");
        return 0;
    }
    return value->GetInt64();
}

float ObjectReader::number(const char* key) {
    const rapidjson::Value* value = member(key);
    if (!value) return 0.0f;
    if (!value->IsNumber()) {
        fail(key, "is not a number");
        return 0.0f;
    }
    double number = value->GetDouble();
    // A value such as 1e39 is finite as a double but has no float counterpart, and converting it
    // would be undefined.
    if (!std::isfinite(number) || std::fabs(number) > double(FLT_MAX)) {
        fail(key, "is beyond the float range");
        return 0.0f;
    }
    return float(number);
}

int64_t ObjectReader::time(const char* key) {
    const rapidjson::Value* value = member(key);
    if (!value) return 0;
    if (!value->IsString()) {
        fail(key, "is not a string of digits");
        return 0;
    }
    int64_t result = 0;
    if (!parseTime(std::string_view(value->GetString(), value->GetStringLength()), result)) {
        fail(key, "has more digits than 64 bits hold");
        return 0;
    }
    return result;
}

std::string ObjectReader::text(const char* key) {
    const rapidjson::Value* value = member(key);
    if (!value) return std::string();
    if (!value->IsString()) {
        fail(key, "is not a string");
        return std::string();
    }
    return std::string(value->GetString(), value->GetStringLength());
}

const rapidjson::Value* ObjectReader::object(const char* key) {
    const rapidjson::Value* value = member(key);
    if (!value) return nullptr;
    if (!value->IsObject()) {
        fail(key, "is not an object");
        return nullptr;
    }
    return value;
}

const rapidjson::Value* ObjectReader::array(const char* key) {
    const rapidjson::Value* value = member(key);
    if (!value) return nullptr;
    if (!value->IsArray()) {
        fail(key, "is not an array");
        return nullptr;
    }
    return value;
}

namespace {

// The parser caps the depth (kMaxDepth), so the recursion is as shallow.
void addExtent(const rapidjson::Value& value, size_t valuesAtMost, Extent& extent) {
    // The count ends at most one past the limit. With a limit of 2, an array of five numbers
    // counts itself and two items, then stops at 3. `textBytes` is then only a partial sum.
    if (extent.values > valuesAtMost) return;
    ++extent.values;
    if (value.IsString()) {
        extent.textBytes += value.GetStringLength();
    } else if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd() && extent.values <= valuesAtMost; ++it) {
            extent.textBytes += it->name.GetStringLength();
            addExtent(it->value, valuesAtMost, extent);
        }
    } else if (value.IsArray()) {
        for (auto it = value.Begin(); it != value.End() && extent.values <= valuesAtMost; ++it) {
            addExtent(*it, valuesAtMost, extent);
        }
    }
}

}  // namespace

Extent extentOf(const rapidjson::Value& value, size_t valuesAtMost) {
    Extent extent;
    addExtent(value, valuesAtMost, extent);
    return extent;
}

// The view points into `doc`, so it must not outlive the document or a change to it.
std::string_view messageName(const rapidjson::Value& doc) {
    if (!doc.IsObject()) return {};
    auto it = doc.FindMember("name");
    if (it == doc.MemberEnd() || !it->value.IsString()) return {};
    return std::string_view(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace wire
