#pragma once
// __String, an older value object: a byte string in a reference-counted Ref, for places that carry
// objects (event payloads, __Array). The text may hold any bytes, zero bytes included; the C-string
// views (getCString, compare, the number conversions) stop at the first zero byte.
// Main thread only, like every Ref.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "tern/base/Ref.h"

namespace tern {

class __Array;
class DataVisitor;

class __String : public Ref, public Clonable {
public:
    // Every create returns an autoreleased string, or null when memory runs out.
    static __String* create(const std::string& str);
    // Output beyond 102399 bytes is cut.
    static __String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The bytes up to the first zero byte (or all of them); null for a null pointer.
    static __String* createWithData(const unsigned char* data, uint64_t length);
    // The file's text up to its first zero byte; empty when it cannot be read.
    static __String* createWithContentsOfFile(const std::string& filename);

    __String() = default;
    __String(const char* str) : _string(str ? str : "") {}
    __String(const std::string& str) : _string(str) {}
    // Copies the other's text up to its first zero byte.
    __String(const __String& other) : Ref(), Clonable(), _string(other._string.c_str()) {}
    // Copies the whole text, zero bytes included.
    __String& operator=(const __String& other);

    // Replace the text with the formatted output (at most 102399 bytes).
    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool initWithFormatAndValist(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void append(const std::string& str) { _string.append(str); }
    void appendWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Valid until the text changes or the object dies.
    const char* getCString() const { return _string.c_str(); }
    // Bytes, not characters.
    unsigned int length() const { return static_cast<unsigned int>(_string.size()); }
    // strcmp of the text with str; a null str compares as "".
    int compare(const char* str) const;

    // Decimal conversions of the leading number; 0 when there is none.
    int intValue() const;
    unsigned int uintValue() const;  // intValue's bits
    float floatValue() const;        // at most seven digits after the point count
    double doubleValue() const;
    // False for "", "0" and "false" (exactly); true otherwise.
    bool boolValue() const;

    // The non-empty pieces between separators, as new strings in a new autoreleased array. Each byte
    // of separators is a separator on its own.
    __Array* componentsSeparatedByString(const char* separators);

    // True for another __String with the same bytes.
    virtual bool isEqual(const Ref* object);
    virtual void acceptVisitor(DataVisitor& visitor);
    // Autoreleased copy of the whole text.
    __String* clone() const override;

    std::string _string;
};

}  // namespace tern
