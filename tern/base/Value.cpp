/*
 * Stores one scalar, string or container as a type tag, _type, beside a shared payload, _field.
 * Scalars sit in the payload itself, while strings and containers are heap objects owned through a
 * pointer in it. The typed assignments go through reset, which frees the old payload and allocates
 * the new one; move assignment clears this value and takes over the other's pointer. The scalar
 * readers convert between types, whereas the container readers hand out references and assert the
 * type. Comparisons such as _type < Type::VECTOR rely on the order of the enumerators: scalars,
 * then STRING, then the containers.
 */
#include "tern/base/Value.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tern/base/Macros.h"
#include "tern/base/ternUtils.h"

namespace tern {

const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace {

const char* const kNotScalar = "Only base type (bool, string, float, double, int) could be converted";

// Float to integer conversions truncate toward zero. Out of range saturates and NaN gives 0,
// where a plain cast would be undefined.
int32_t truncToInt32(double d) {
    // NaN fails both range tests below and would otherwise reach the cast.
    if (std::isnan(d)) return 0;
    if (d <= double(INT32_MIN)) return INT32_MIN;
    // A double holds both int32 limits exactly, so these tests lose nothing: 2147483647.9 gives
    // 2147483647, just as truncation would.
    if (d >= double(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(d);
}

int64_t truncToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    // This constant is 2^63, one more than INT64_MAX, which no double can represent. Testing with
    // >= therefore catches the first value that does not fit.
    if (d >= 9223372036854775808.0) return INT64_MAX;
    return static_cast<int64_t>(d);
}

// atoi without its undefined behaviour on overflow: the result saturates at the int range.
int textToInt(const std::string& text) {
    errno = 0;
    // strtol skips leading white space and stops at the first character that is not part of the
    // number: "12abc" gives 12 and "abc" gives 0. Where long is wider than int, the tests below do
    // the saturating; where it is not, strtol has already done so.
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

// Fixed-point text in the "C" convention whatever the locale: no fill, no plus sign.
std::string fixedText(double d, int digits) {
    // With the 16 decimals asDouble's text uses at most, the longest result is a sign, 309 digits,
    // a point and 16 digits, 327 characters in all. It always fits, so the error code is not
    // looked at. Asking for many more digits would need a larger buffer.
    char buf[400];  // the largest double has 309 integer digits
    auto result = std::to_chars(buf, buf + sizeof(buf), d, std::chars_format::fixed, digits);
    // to_chars writes no terminating zero, so the length has to come from the end pointer.
    return std::string(buf, result.ptr);
}

template <typename Map>
bool mapsEqual(const Map& a, const Map& b) {
    // Sizes first: otherwise a map would equal any larger map holding its entries.
    if (a.size() != b.size()) return false;
    // With equal sizes, finding each key of a in b proves the key sets are the same, so b needs no
    // walk of its own.
    for (const auto& [key, value] : a) {
        auto it = b.find(key);
        if (it == b.end() || it->second != value) return false;
    }
    return true;
}

std::string getTabs(int depth) { return depth > 0 ? std::string(static_cast<size_t>(depth), '\t') : std::string(); }

std::string visit(const Value& v, int depth);

// Each visit result ends with a newline, so children can be joined without separators. A nested
// block also starts with one, which puts its bracket on the line below its "0: " label. A vector
// holding the int 7 at depth 0 gives "[", then a tab and "0: 7", then "]", each on its own line.
std::string visitVector(const ValueVector& v, int depth) {
    std::string ret;
    if (depth > 0) ret += "\n";
    ret += getTabs(depth) + "[\n";
    int i = 0;
    for (const Value& child : v) {
        ret += getTabs(depth + 1) + std::to_string(i++) + ": " + visit(child, depth + 1);
    }
    ret += getTabs(depth) + "]\n";
    return ret;
}

// The unnamed map argument is there for deduction: Map cannot be deduced from Map::key_type alone.
template <typename Map>
std::string keyText(const Map&, const typename Map::key_type& key) {
    // Must be if constexpr, because std::to_string does not compile for a string key.
    if constexpr (std::is_same_v<typename Map::key_type, std::string>) {
        return key;
    } else {
        return std::to_string(key);
    }
}

template <typename Map>
std::string visitMap(const Map& m, int depth) {
    std::string ret;
    if (depth > 0) ret += "\n";
    ret += getTabs(depth) + "{\n";
    // Entries appear in the map's own iteration order; nothing is sorted here.
    for (const auto& [key, value] : m) {
        ret += getTabs(depth + 1) + keyText(m, key) + ": " + visit(value, depth + 1);
    }
    ret += getTabs(depth) + "}\n";
    return ret;
}

std::string visit(const Value& v, int depth) {
    switch (v.getType()) {
    case Value::Type::NONE:
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::UNSIGNED:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
    case Value::Type::BOOLEAN:
    case Value::Type::STRING:
        // A NONE value gives an empty line, and a BYTE shows as its raw character rather than as a
        // number.
        return v.asString() + "\n";
    case Value::Type::VECTOR:
        return visitVector(v.asValueVector(), depth);
    case Value::Type::MAP:
        return visitMap(v.asValueMap(), depth);
    case Value::Type::INT_KEY_MAP:
        return visitMap(v.asIntKeyMap(), depth);
    }
    TN_ASSERT(false, "Invalid type!");
    return {};
}

}  // namespace

// The constructors delegate to Value() first because the assignment they then run reads _type and
// may free the old payload. Delegation also means that the destructor runs if the assignment
// throws.
Value::Value(unsigned char v) : Value() { *this = v; }
Value::Value(int v) : Value() { *this = v; }
Value::Value(unsigned int v) : Value() { *this = v; }
Value::Value(float v) : Value() { *this = v; }
Value::Value(double v) : Value() { *this = v; }
Value::Value(bool v) : Value() { *this = v; }
Value::Value(const char* v) : Value() { *this = v; }
Value::Value(const std::string& v) : Value() { *this = v; }
Value::Value(const ValueVector& v) : Value() { *this = v; }
Value::Value(ValueVector&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMap& v) : Value() { *this = v; }
Value::Value(ValueMap&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMapIntKey& v) : Value() { *this = v; }
Value::Value(ValueMapIntKey&& v) : Value() { *this = std::move(v); }
Value::Value(const Value& other) : Value() { copyFrom(other); }
Value::Value(Value&& other) noexcept : Value() { *this = std::move(other); }

Value::~Value() { clear(); }

// The source may live inside this value (v = v.asValueMap()["child"]), so nothing of this value is
// freed before the source has been read in full.
Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    // Types below STRING own nothing, so copying the payload is a full copy. A type with a heap
    // pointer placed below STRING would end up with two owners, both deleting it.
    if (other._type < Type::STRING) {
        Field field = other._field;
        reset(other._type);
        _field = field;
        return *this;
    }
    // Building the copy separately also leaves this value unchanged if an allocation throws.
    Value copy;
    copy.copyFrom(other);
    return *this = std::move(copy);
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    Field field = other._field;
    Type type = other._type;
    // The source is emptied before clear() because it may be an element of the container that
    // clear() deletes. If it still held the payload, its destructor would free what was just taken
    // over.
    other._field.doubleVal = 0;
    other._type = Type::NONE;
    clear();
    _field = field;
    _type = type;
    return *this;
}

// Deep copy: reset provides an object of the right type, and the container's own assignment copies
// the children. other must not live inside this value, since reset may free it; both callers run
// this on a freshly built Value.
void Value::copyFrom(const Value& other) {
    reset(other._type);
    switch (other._type) {
    case Type::STRING:
        *_field.strVal = *other._field.strVal;
        break;
    case Type::VECTOR:
        *_field.vectorVal = *other._field.vectorVal;
        break;
    case Type::MAP:
        *_field.mapVal = *other._field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        *_field.intKeyMapVal = *other._field.intKeyMapVal;
        break;
    default:
        _field = other._field;
        break;  // scalars: the whole inline payload
    }
}

Value& Value::operator=(unsigned char v) {
    reset(Type::BYTE);
    _field.byteVal = v;
    return *this;
}

Value& Value::operator=(int v) {
    reset(Type::INTEGER);
    _field.intVal = v;
    return *this;
}

Value& Value::operator=(unsigned int v) {
    reset(Type::UNSIGNED);
    _field.unsignedVal = v;
    return *this;
}

Value& Value::operator=(float v) {
    reset(Type::FLOAT);
    _field.floatVal = v;
    return *this;
}

Value& Value::operator=(double v) {
    reset(Type::DOUBLE);
    _field.doubleVal = v;
    return *this;
}

Value& Value::operator=(bool v) {
    reset(Type::BOOLEAN);
    _field.boolVal = v;
    return *this;
}

Value& Value::operator=(const char* v) {
    // Copy before reset: the text may live in this value's own string.
    std::string text = v ? v : "";
    reset(Type::STRING);
    *_field.strVal = std::move(text);
    return *this;
}

Value& Value::operator=(const std::string& v) {
    if (_type == Type::STRING && _field.strVal == &v) return *this;
    // v may still be part of a container held here, such as a string key of its map, which reset
    // would free.
    std::string text = v;
    reset(Type::STRING);
    *_field.strVal = std::move(text);
    return *this;
}

// The container assignments copy before reset, so that assigning a value's own container (or one
// nested inside it) cannot read freed memory.
Value& Value::operator=(const ValueVector& v) {
    ValueVector copy = v;
    return *this = std::move(copy);
}

Value& Value::operator=(ValueVector&& v) {
    // Emptying v comes before reset, which may free v when it is nested in this value. If v is
    // this value's own vector, reset keeps that vector and the contents are moved back in. The
    // clear() is needed because a moved-from vector is only promised to be valid, not empty. The
    // two map versions below follow the same order.
    ValueVector taken = std::move(v);
    v.clear();
    reset(Type::VECTOR);
    *_field.vectorVal = std::move(taken);
    return *this;
}

Value& Value::operator=(const ValueMap& v) {
    ValueMap copy = v;
    return *this = std::move(copy);
}

Value& Value::operator=(ValueMap&& v) {
    ValueMap taken = std::move(v);
    v.clear();
    reset(Type::MAP);
    *_field.mapVal = std::move(taken);
    return *this;
}

Value& Value::operator=(const ValueMapIntKey& v) {
    ValueMapIntKey copy = v;
    return *this = std::move(copy);
}

Value& Value::operator=(ValueMapIntKey&& v) {
    ValueMapIntKey taken = std::move(v);
    v.clear();
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = std::move(taken);
    return *this;
}

bool Value::operator==(const Value& v) const {
    if (this == &v) return true;
    // No conversion takes place: the int 1 and the double 1.0 are different values.
    if (v._type != _type) return false;
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::BYTE:
        return _field.byteVal == v._field.byteVal;
    case Type::INTEGER:
        return _field.intVal == v._field.intVal;
    case Type::UNSIGNED:
        return _field.unsignedVal == v._field.unsignedVal;
    case Type::BOOLEAN:
        return _field.boolVal == v._field.boolVal;
    case Type::STRING:
        return *_field.strVal == *v._field.strVal;
    // Exactly equal first: the difference of two equal infinities is NaN.
    case Type::FLOAT: {
        if (v._field.floatVal == _field.floatVal) return true;
        float diff = v._field.floatVal - _field.floatVal;
        // The tolerance is absolute, about 1.19e-7. So 0.0f equals 1e-7f, while two floats of 2.0
        // or more are equal only when identical, as their spacing is already wider. NaN equals
        // nothing except through the same-object test at the top.
        return std::fabs(double(diff)) <= FLT_EPSILON;
    }
    // Doubles use the float tolerance too, so 1.0 equals 1.00000001.
    case Type::DOUBLE:
        return v._field.doubleVal == _field.doubleVal ||
               std::fabs(v._field.doubleVal - _field.doubleVal) <= FLT_EPSILON;
    case Type::VECTOR:
        return *_field.vectorVal == *v._field.vectorVal;
    case Type::MAP:
        return mapsEqual(*_field.mapVal, *v._field.mapVal);
    case Type::INT_KEY_MAP:
        return mapsEqual(*_field.intKeyMapVal, *v._field.intKeyMapVal);
    }
    return false;
}

// Conversions. Integers from floats truncate toward zero (saturating where the target is too small);
// text goes through strtol / strtoul / utils::atof; a string is false only when "0" or "false".

unsigned char Value::asByte() const {
    // Containers fail this assertion, but NONE passes it and falls to the default, giving 0
    // without complaint. The other scalar readers treat NONE the same way, each with its own zero,
    // false or empty text.
    TN_ASSERT(_type < Type::VECTOR, kNotScalar);
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        // Keeps the low 8 bits: 300 gives 44 and -1 gives 255.
        return static_cast<unsigned char>(_field.intVal);
    case Type::UNSIGNED:
        return static_cast<unsigned char>(_field.unsignedVal);
    case Type::FLOAT:
        // Saturates at the int32 range, not at the byte range, and then keeps the low 8 bits:
        // 300.7 becomes 300 and then 44, while 1e10 becomes 2147483647 and then 255.
        return static_cast<unsigned char>(truncToInt32(_field.floatVal));
    case Type::DOUBLE:
        return static_cast<unsigned char>(truncToInt32(_field.doubleVal));
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        return static_cast<unsigned char>(textToInt(*_field.strVal));
    default:
        return 0;
    }
}

int Value::asInt() const {
    TN_ASSERT(_type < Type::VECTOR, kNotScalar);
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        TN_ASSERT(_field.unsignedVal < INT_MAX, "Can only convert values < INT_MAX");
        return static_cast<int>(_field.unsignedVal);
    case Type::FLOAT:
        return truncToInt32(_field.floatVal);
    case Type::DOUBLE:
        return truncToInt32(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        return textToInt(*_field.strVal);
    default:
        return 0;
    }
}

unsigned int Value::asUnsignedInt() const {
    TN_ASSERT(_type < Type::VECTOR, kNotScalar);
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        TN_ASSERT(_field.intVal >= 0, "Only values >= 0 can be converted to unsigned");
        return static_cast<unsigned int>(_field.intVal);
    case Type::UNSIGNED:
        return _field.unsignedVal;
    case Type::FLOAT:
        // Goes through 64 bits and keeps the low 32, so values outside the unsigned range wrap
        // instead of saturating: -1.5 gives 4294967295 and 5e9 gives 705032704. Casting a negative
        // float straight to unsigned would be undefined.
        return static_cast<unsigned int>(static_cast<uint64_t>(truncToInt64(_field.floatVal)));
    case Type::DOUBLE:
        return static_cast<unsigned int>(static_cast<uint64_t>(truncToInt64(_field.doubleVal)));
    case Type::BOOLEAN:
        return _field.boolVal ? 1u : 0u;
    case Type::STRING:
        // strtoul accepts a minus sign and negates in unsigned arithmetic, so "-1" gives
        // 4294967295.
        return static_cast<unsigned int>(std::strtoul(_field.strVal->c_str(), nullptr, 10));
    default:
        return 0;
    }
}

float Value::asFloat() const {
    TN_ASSERT(_type < Type::VECTOR, kNotScalar);
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        // A float has 24 bits of precision, so larger integers may be rounded: 16777217 becomes
        // 16777216.
        return static_cast<float>(_field.intVal);
    case Type::UNSIGNED:
        return static_cast<float>(_field.unsignedVal);
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING:
        return static_cast<float>(utils::atof(_field.strVal->c_str()));
    default:
        return 0.0f;
    }
}

double Value::asDouble() const {
    TN_ASSERT(_type < Type::VECTOR, kNotScalar);
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        return _field.unsignedVal;
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        return utils::atof(_field.strVal->c_str());
    default:
        return 0.0;
    }
}

bool Value::asBool() const {
    TN_ASSERT(_type < Type::VECTOR, kNotScalar);
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal != 0;
    case Type::INTEGER:
        return _field.intVal != 0;
    case Type::UNSIGNED:
        return _field.unsignedVal != 0;
    case Type::FLOAT:
        return _field.floatVal != 0.0f;  // NaN is true
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
        return _field.boolVal;
    case Type::STRING:
        // The match is exact and case matters: "False", "0.0" and an empty string are all true.
        return *_field.strVal != "0" && *_field.strVal != "false";
    default:
        return false;
    }
}

std::string Value::asString() const {
    TN_ASSERT(_type < Type::VECTOR, kNotScalar);
    switch (_type) {
    case Type::BYTE:
        // The byte is taken as a character code, so 65 gives "A". Reading that text back with
        // asByte gives 0, as it holds no digits.
        return std::string(1, static_cast<char>(_field.byteVal));
    case Type::INTEGER:
        return std::to_string(_field.intVal);
    case Type::UNSIGNED:
        return std::to_string(_field.unsignedVal);
    case Type::FLOAT:
        // Always seven decimals: 0.5f gives "0.5000000", and 1e-9f shows as zero. Doubles get
        // sixteen.
        return fixedText(_field.floatVal, 7);
    case Type::DOUBLE:
        return fixedText(_field.doubleVal, 16);
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    case Type::STRING:
        return *_field.strVal;
    default:
        return {};
    }
}

// No conversion and no creation on demand: a NONE value fails the assertion too. The reference
// points into this value's own heap object, so do not keep it across an assignment to the value or
// its destruction.
ValueVector& Value::asValueVector() {
    TN_ASSERT(_type == Type::VECTOR, "The value type isn't Type::VECTOR");
    return *_field.vectorVal;
}

const ValueVector& Value::asValueVector() const {
    TN_ASSERT(_type == Type::VECTOR, "The value type isn't Type::VECTOR");
    return *_field.vectorVal;
}

ValueMap& Value::asValueMap() {
    TN_ASSERT(_type == Type::MAP, "The value type isn't Type::MAP");
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const {
    TN_ASSERT(_type == Type::MAP, "The value type isn't Type::MAP");
    return *_field.mapVal;
}

ValueMapIntKey& Value::asIntKeyMap() {
    TN_ASSERT(_type == Type::INT_KEY_MAP, "The value type isn't Type::INT_KEY_MAP");
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    TN_ASSERT(_type == Type::INT_KEY_MAP, "The value type isn't Type::INT_KEY_MAP");
    return *_field.intKeyMapVal;
}

// The leading newline puts the first line of the text below whatever a log line has already
// printed.
std::string Value::getDescription() const { return "\n" + visit(*this, 0); }

// Deleting a container destroys its child values, whose destructors call clear in turn, so a whole
// tree is freed from here. Ending as NONE makes a second call harmless.
void Value::clear() {
    switch (_type) {
    case Type::STRING:
        delete _field.strVal;
        break;
    case Type::VECTOR:
        delete _field.vectorVal;
        break;
    case Type::MAP:
        delete _field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    _field.doubleVal = 0;
    _type = Type::NONE;
}

void Value::reset(Type type) {
    // A payload of the same type is kept with its old contents, so reset does not empty anything;
    // callers must overwrite it. After any return, a string or container type has a non-null
    // pointer, which the readers rely on.
    if (_type == type) return;
    clear();
    switch (type) {
    case Type::STRING:
        _field.strVal = new std::string();
        break;
    case Type::VECTOR:
        _field.vectorVal = new ValueVector();
        break;
    case Type::MAP:
        _field.mapVal = new ValueMap();
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal = new ValueMapIntKey();
        break;
    default:
        break;
    }
    // Set last: if an allocation above throws, the value is still NONE from clear() and its
    // destructor has nothing to delete.
    _type = type;
}

}  // namespace tern
