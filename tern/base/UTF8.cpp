/*
 * Converts, trims, classifies and counts text, with the real work in the StringUtils functions.
 * The six conversions differ only in the converter they give utfConvert. The free functions below
 * repeat these helpers for raw arrays and uint16_t vectors: they deal with null, copy the input
 * into a string or vector of the matching type, call the helper and copy the result out.
 */
#include "tern/base/UTF8.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

namespace tern {
namespace StringUtils {

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16) {
    return utfConvert(utf8, outUtf16, ConvertUTF8toUTF16);
}

bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32) {
    return utfConvert(utf8, outUtf32, ConvertUTF8toUTF32);
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8) {
    return utfConvert(utf16, outUtf8, ConvertUTF16toUTF8);
}

bool UTF16ToUTF32(const std::u16string& utf16, std::u32string& outUtf32) {
    return utfConvert(utf16, outUtf32, ConvertUTF16toUTF32);
}

bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8) {
    return utfConvert(utf32, outUtf8, ConvertUTF32toUTF8);
}

bool UTF32ToUTF16(const std::u32string& utf32, std::u16string& outUtf16) {
    return utfConvert(utf32, outUtf16, ConvertUTF32toUTF16);
}

std::vector<char16_t> getChar16VectorFromUTF16String(const std::u16string& utf16) {
    return std::vector<char16_t>(utf16.begin(), utf16.end());
}

int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t c) {
    // Testing before decrementing lets the unsigned index visit 0 and then stop without wrapping.
    // An index too large for int also gives -1, so the caller cannot tell it from no match.
    for (size_t i = str.size(); i-- > 0;)
        if (str[i] != c) return i > size_t(INT_MAX) ? -1 : int(i);
    return -1;
}

void trimUTF16Vector(std::vector<char16_t>& str) {
    if (str.empty() || !isUnicodeSpace(str.back())) return;
    // first is the start of the trailing run. For "a b" followed by a space and a tab it starts at
    // 4, moves to 3 and stops at the b, so three units stay. If all units are space it reaches 0
    // and the vector is emptied.
    size_t first = str.size() - 1;
    while (first > 0 && isUnicodeSpace(str[first - 1])) --first;
    str.erase(str.begin() + static_cast<std::ptrdiff_t>(first), str.end());
}

void trimUTF16VectorFromIndex(std::vector<char16_t>& str, int index) {
    // The sign is tested first, since a negative index cast to size_t would become a huge number.
    if (index < 0 || size_t(index) >= str.size()) return;
    str.erase(str.begin() + index, str.end());
}

bool isUnicodeSpace(char16_t ch) {
    // Most text is ASCII, and the layout asks for every letter.
    if (ch < 0x80) return ch == 0x0020 || (ch >= 0x0009 && ch <= 0x000D);
    // U+200B, the zero width space, lies just past the 0x2000 range and is not counted as space.
    return ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 ||
           ch == 0x2029 || ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

bool isCJKUnicode(char16_t ch) {
    // Each range below starts at 0x2E80 or higher, so Latin, Greek or Cyrillic letters leave after
    // one comparison.
    if (ch < 0x2E80) return false;
    return ch <= 0x2FDF                        // radicals
           || (ch >= 0x2FF0 && ch <= 0x9FBF)   // description characters, punctuation, kana, bopomofo, ideographs
           || (ch >= 0xAC00 && ch <= 0xD7AF)   // hangul syllables
           || (ch >= 0xF900 && ch <= 0xFAFF)   // compatibility ideographs
           || (ch >= 0xFE30 && ch <= 0xFE4F);  // compatibility forms
}

int64_t getCharacterCountInUTF8String(const std::string& utf8) {
    return getUTF8StringLength(reinterpret_cast<const UTF8*>(utf8.c_str()));
}

}  // namespace StringUtils

namespace {
// The zero unit is the only stop, so the array must contain one.
size_t unitsBeforeZero(const uint16_t* str) {
    size_t n = 0;
    while (str[n]) ++n;
    return n;
}
}  // namespace

int tn_wcslen(const uint16_t* str) {
    if (!str) return -1;
    const size_t n = unitsBeforeZero(str);
    return n > size_t(INT_MAX) ? INT_MAX : int(n);
}

void tn_utf8_trim_ws(std::vector<uint16_t>* str) {
    if (!str) return;
    // uint16_t and char16_t are distinct types, hence the copy. Trimming only removes units from
    // the end, so cutting str to the new size gives the same result without copying back.
    std::vector<char16_t> units(str->begin(), str->end());
    StringUtils::trimUTF16Vector(units);
    str->resize(units.size());
}

bool isspace_unicode(uint16_t ch) { return StringUtils::isUnicodeSpace(ch); }

bool iscjk_unicode(uint16_t ch) { return StringUtils::isCJKUnicode(ch); }

int64_t tn_utf8_strlen(const char* p, int /*max*/) {
    // Must come before the call below, which builds a std::string from p; doing that from null is
    // undefined.
    if (!p) return -1;
    return StringUtils::getCharacterCountInUTF8String(p);
}

int tn_utf8_find_last_not_char(const std::vector<uint16_t>& str, uint16_t c) {
    std::vector<char16_t> units(str.begin(), str.end());
    return StringUtils::getIndexOfLastNotChar16(units, c);
}

std::vector<uint16_t> tn_utf16_vec_from_utf16_str(const uint16_t* str) {
    if (!str) return {};
    return std::vector<uint16_t>(str, str + unitsBeforeZero(str));
}

uint16_t* tn_utf8_to_utf16(const char* str, int length, int* rUtf16Size) {
    if (!str || length < -1) return nullptr;
    // An explicit length keeps zero bytes inside the text. Length 0 gives an empty string, which
    // converts successfully, so the caller gets a buffer holding just the terminator, not null.
    const std::string utf8 = length == -1 ? std::string(str) : std::string(str, size_t(length));
    std::u16string utf16;
    if (!StringUtils::UTF8ToUTF16(utf8, utf16)) return nullptr;
    auto* ret = new (std::nothrow) uint16_t[utf16.length() + 1];
    if (!ret) return nullptr;
    std::memcpy(ret, utf16.data(), utf16.length() * sizeof(uint16_t));
    ret[utf16.length()] = 0;
    // Written only on success; after a null return the caller's variable still has its old value.
    if (rUtf16Size) *rUtf16Size = static_cast<int>(utf16.length());
    return ret;
}

char* tn_utf16_to_utf8(const uint16_t* str, int len, int64_t* /*itemsRead*/, int64_t* /*itemsWritten*/) {
    if (!str) return nullptr;
    const size_t count = len < 0 ? unitsBeforeZero(str) : size_t(len);
    const std::u16string utf16(str, str + count);
    std::string utf8;
    if (!StringUtils::UTF16ToUTF8(utf16, utf8)) return nullptr;
    auto* ret = new (std::nothrow) char[utf8.length() + 1];
    if (!ret) return nullptr;
    std::memcpy(ret, utf8.data(), utf8.length());
    ret[utf8.length()] = '\0';
    return ret;
}

}  // namespace tern
