#pragma once
// Conversion of text between UTF-8 (std::string), UTF-16 (std::u16string) and UTF-32
// (std::u32string), white-space and CJK classification of UTF-16 units, trimming and character
// counting. Ill-formed text is never logged: conversions return false (or null), counts return 0.
// Stateless; callable from any thread.
#include "tern/base/ConvertUTF.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tern {
namespace StringUtils {

// The converter's unit type for each string unit type.
template <typename T>
struct ConvertTrait;
template <>
struct ConvertTrait<char> {
    using ArgType = UTF8;
};
template <>
struct ConvertTrait<char16_t> {
    using ArgType = UTF16;
};
template <>
struct ConvertTrait<char32_t> {
    using ArgType = UTF32;
};

// Converts the whole of `from` with one strict run of the converter. On success `to` takes over
// the result (an empty source empties `to`); on ill-formed input `to` is left as it was.
template <typename From, typename To, typename FromTrait = ConvertTrait<From>, typename ToTrait = ConvertTrait<To>>
bool utfConvert(const std::basic_string<From>& from, std::basic_string<To>& to,
                ConversionResult (*cvtfunc)(const typename FromTrait::ArgType**, const typename FromTrait::ArgType*,
                                            typename ToTrait::ArgType**, typename ToTrait::ArgType*, ConversionFlags)) {
    static_assert(sizeof(From) == sizeof(typename FromTrait::ArgType), "unit widths must match");
    static_assert(sizeof(To) == sizeof(typename ToTrait::ArgType), "unit widths must match");
    if (from.empty()) {
        to.clear();
        return true;
    }
    // The most units of To one unit of From becomes: a byte at most one unit (four bytes make a
    // surrogate pair), a UTF-16 unit at most three bytes, a UTF-32 unit four bytes or two UTF-16 units.
    constexpr size_t mostUnitsPerUnit = sizeof(From) == 1   ? 1
                                        : sizeof(To) == 1   ? (sizeof(From) == 2 ? 3 : 4)
                                        : sizeof(From) == 4 ? (sizeof(To) == 2 ? 2 : 1)
                                                            : 1;
    const size_t maxUnits = from.length() * mostUnitsPerUnit;
    // Left uninitialised: the converter writes what is read back.
    std::unique_ptr<To[]> working(new To[maxUnits]);
    auto source = reinterpret_cast<const typename FromTrait::ArgType*>(from.data());
    auto sourceEnd = source + from.length();
    auto target = reinterpret_cast<typename ToTrait::ArgType*>(working.get());
    auto targetBegin = target;
    if (cvtfunc(&source, sourceEnd, &target, target + maxUnits, strictConversion) != conversionOK) return false;
    to.assign(working.get(), static_cast<size_t>(target - targetBegin));
    return true;
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);
bool UTF16ToUTF32(const std::u16string& utf16, std::u32string& outUtf32);
bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8);
bool UTF32ToUTF16(const std::u32string& utf32, std::u16string& outUtf16);

// The same units, in order, as a vector.
std::vector<char16_t> getChar16VectorFromUTF16String(const std::u16string& utf16);
// Index of the last unit that differs from `c`; -1 when there is none.
int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t c);
// Removes the trailing run of white space (isUnicodeSpace); leading and inner space stay.
void trimUTF16Vector(std::vector<char16_t>& str);
// Removes the units from `index` to the end; an index below 0 or not below the size does nothing.
void trimUTF16VectorFromIndex(std::vector<char16_t>& str, int index);
// Unicode white space: U+0009-000D, U+0020, U+0085, U+00A0, U+1680, U+2000-200A, U+2028, U+2029,
// U+202F, U+205F, U+3000.
bool isUnicodeSpace(char16_t ch);
// CJK ideographs, kana, hangul and their punctuation (single units: a surrogate is never CJK).
bool isCJKUnicode(char16_t ch);
// Characters before the first zero byte; 0 for ill-formed or empty text.
int64_t getCharacterCountInUTF8String(const std::string& utf8);

}  // namespace StringUtils

// Buffer forms of the helpers above, over zero-terminated arrays. Buffers they return were
// allocated with new[] (nothrow), end with one zero unit and are released by the caller with delete[].

// Units before the first zero unit; -1 for null.
int tn_wcslen(const uint16_t* str);
// trimUTF16Vector over the vector; null is ignored.
void tn_utf8_trim_ws(std::vector<uint16_t>* str);
bool isspace_unicode(uint16_t ch);
bool iscjk_unicode(uint16_t ch);
// Characters of the text before its zero byte (the second argument is not used); -1 for null.
int64_t tn_utf8_strlen(const char* p, int max);
int tn_utf8_find_last_not_char(const std::vector<uint16_t>& str, uint16_t c);
// The units before the first zero unit; empty for null.
std::vector<uint16_t> tn_utf16_vec_from_utf16_str(const uint16_t* str);
// UTF-8 to a new UTF-16 buffer. A length of -1 takes the text up to its zero byte, any other length
// exactly that many bytes. The unit count (without the terminator) goes to *rUtf16Size when given.
// Null for null or ill-formed text, for another negative length, or when allocation fails.
uint16_t* tn_utf8_to_utf16(const char* str, int length = -1, int* rUtf16Size = nullptr);
// UTF-16 to a new UTF-8 buffer. A negative length takes the units up to the zero unit, any other
// length exactly that many units (a surrogate pair cut by it is ill-formed). The two counts are
// not written. Null for null or ill-formed text, or when allocation fails.
char* tn_utf16_to_utf8(const uint16_t* str, int len = -1, int64_t* itemsRead = nullptr,
                       int64_t* itemsWritten = nullptr);

}  // namespace tern
