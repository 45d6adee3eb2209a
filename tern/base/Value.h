#pragma once
// tern::Value, the engine's tagged value: nothing, one scalar, a string, or a vector or map of further
// values. Property lists, the configuration, cache settings and bridge parameters travel in it.
//
// A value owns its payload: copying copies it deeply, moving hands it over and leaves the source none.
// Scalars live inline and never allocate.
//
// The conversions (asInt, asValueMap ...) assert on a kind they cannot convert: that is a programming
// error. Code that reads values built from a file or a peer checks getType() first and drops, with one
// log line, whatever does not have the kind it needs:
//     if (v.getType() != Value::Type::MAP) { log("Bridge: params of %s are not a map; message dropped", name); return;
//     }
// No internal locking: a value shared between threads is guarded by its owner.
#include <string>
#include <unordered_map>
#include <vector>

namespace tern {

class Value;

using ValueVector = std::vector<Value>;                   // insertion order
using ValueMap = std::unordered_map<std::string, Value>;  // no fixed iteration order
using ValueMapIntKey = std::unordered_map<int, Value>;    // no fixed iteration order

// Shared empty containers handed out when there is nothing to return. Read only.
extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

class Value {
public:
    // The kinds; the numbers are stable.
    enum class Type {
        NONE = 0,
        BYTE,
        INTEGER,
        UNSIGNED,
        FLOAT,
        DOUBLE,
        BOOLEAN,
        STRING,
        VECTOR,
        MAP,
        INT_KEY_MAP,
    };

    // A shared value of kind none. Read only.
    static const Value Null;

    Value() { _field.doubleVal = 0; }
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    // A null pointer gives the empty string.
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(unsigned int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueMapIntKey& v);
    Value& operator=(ValueMapIntKey&& v);

    // Different kinds are never equal (int 1 != unsigned 1). Floats and doubles are equal within
    // FLT_EPSILON; containers compare element by element.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Scalar conversions; each asserts when the value holds a vector or map. None gives 0, false or "".
    // Floats truncate toward zero (saturating out of range, NaN gives 0); text reads as a decimal
    // number (0 when there is none); a string is false only when exactly "0" or "false".
    unsigned char asByte() const;
    int asInt() const;                   // asserts on an unsigned value of INT_MAX or more
    unsigned int asUnsignedInt() const;  // asserts on a negative integer
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The held container, changed in place through the mutable forms. Assert on another kind.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }

    // Indented multi-line dump, starting with a line feed. Map entries come in hash-table order.
    std::string getDescription() const;

    // Frees any heap payload; the value becomes none.
    void clear();
    // Prepares the value to hold the kind: nothing changes when it already has it, otherwise it is
    // cleared and, for a string or container kind, given an empty one.
    void reset(Type type);

private:
    // Deep copy into a value that holds nothing the source could live in.
    void copyFrom(const Value& other);

    union Field {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } _field;
    Type _type = Type::NONE;
};

}  // namespace tern
