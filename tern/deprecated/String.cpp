/*
 * Implements the reference-counted byte string: creation, printf-style formatting, number
 * conversion and splitting. The static functions that make strings all end in create, which
 * autoreleases the result. Formatting goes through formatInto, which fills a temporary string that
 * then replaces or extends _string.
 */
#include "tern/deprecated/String.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tern/base/ternUtils.h"
#include "tern/deprecated/Array.h"
#include "tern/deprecated/DataVisitor.h"
#include "tern/platform/FileUtils.h"

namespace tern {

namespace {
constexpr size_t kFormatBufferSize = 100 * 1024;

// The formatted text cut to kFormatBufferSize - 1 bytes; false when the buffer cannot be had.
bool formatInto(std::string& out, const char* format, va_list args) {
    char* buffer = static_cast<char*>(std::malloc(kFormatBufferSize));
    if (!buffer) return false;
    // A result of kFormatBufferSize or more means the output was cut, not that it failed, so only
    // a negative one is handled. The call uses up args; a caller cannot format with them again.
    int written = std::vsnprintf(buffer, kFormatBufferSize, format, args);
    if (written < 0) buffer[0] = '\0';  // an encoding error leaves the buffer undefined
    // Copies up to the first zero byte, so "a%cb" given a zero character yields just "a".
    out.assign(buffer);
    std::free(buffer);
    return true;
}
}  // namespace

__String* __String::create(const std::string& str) {
    auto* string = new __String(str);
    if (string) string->autorelease();
    return string;
}

__String* __String::createWithFormat(const char* format, ...) {
    __String* string = create("");
    if (!string) return nullptr;
    va_list args;
    va_start(args, format);
    string->initWithFormatAndValist(format, args);
    va_end(args);
    return string;
}

__String* __String::createWithData(const unsigned char* data, uint64_t length) {
    if (!data) return nullptr;
    const void* zero = std::memchr(data, 0, static_cast<size_t>(length));
    // The search is bounded by length, so the data needs no terminator: the bytes a, b, 0, c with
    // length 4 give size 2.
    const size_t size = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - data) : length;
    return create(std::string(reinterpret_cast<const char*>(data), size));
}

__String* __String::createWithContentsOfFile(const std::string& filename) {
    FileUtils* files = FileUtils::getInstance();
    return create(files ? files->getStringFromFile(filename) : std::string());
}

__String& __String::operator=(const __String& other) {
    if (this != &other) _string = other._string;
    return *this;
}

bool __String::initWithFormat(const char* format, ...) {
    _string.clear();
    va_list args;
    va_start(args, format);
    bool done = initWithFormatAndValist(format, args);
    va_end(args);
    return done;
}

bool __String::initWithFormatAndValist(const char* format, va_list args) {
    std::string text;
    if (!formatInto(text, format, args)) return false;
    _string = std::move(text);
    return true;
}

void __String::appendWithFormat(const char* format, ...) {
    std::string text;
    va_list args;
    va_start(args, format);
    // The text is complete before _string changes, so an argument may point into this string's own
    // getCString().
    bool done = formatInto(text, format, args);
    va_end(args);
    if (done) _string.append(text);
}

int __String::compare(const char* str) const { return std::strcmp(getCString(), str ? str : ""); }

int __String::intValue() const { return _string.empty() ? 0 : std::atoi(_string.c_str()); }

// Negative numbers wrap: "-1" gives 4294967295 with a 32-bit int.
unsigned int __String::uintValue() const { return static_cast<unsigned int>(intValue()); }

float __String::floatValue() const { return static_cast<float>(doubleValue()); }

double __String::doubleValue() const { return _string.empty() ? 0.0 : utils::atof(_string.c_str()); }

// The match is exact, so "FALSE", "0.0" and " 0" are all true.
bool __String::boolValue() const { return !(_string.empty() || _string == "0" || _string == "false"); }

__Array* __String::componentsSeparatedByString(const char* separators) {
    __Array* result = __Array::create();
    if (!result) return nullptr;
    const std::string set = separators ? separators : "";
    std::string rest = _string;
    size_t position;
    // Each pass cuts rest just after the next separator. With ",;" the text "a,,b;c" gives "a",
    // then an empty piece that is dropped, then "b"; the remaining "c" is added after the loop.
    // Null or empty separators skip the loop, leaving the whole text as one piece.
    while (!set.empty() && (position = rest.find_first_of(set)) != std::string::npos) {
        if (position > 0) result->addObject(create(rest.substr(0, position)));
        rest.erase(0, position + 1);
    }
    if (!rest.empty()) result->addObject(create(rest));
    return result;
}

bool __String::isEqual(const Ref* object) {
    const auto* other = dynamic_cast<const __String*>(object);
    return other && other->_string == _string;
}

void __String::acceptVisitor(DataVisitor& visitor) { visitor.visit(this); }

// Passing the std::string keeps bytes after a zero byte, which the copy constructor would drop.
__String* __String::clone() const { return create(_string); }

}  // namespace tern
