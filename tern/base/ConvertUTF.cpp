/*
 * Six public conversions share one loop, which decodes a character to a code point and encodes
 * that into the target, so each encoding form needs just one decoder and one encoder. Decoders
 * only report a status and a length; the loop moves the source cursor, and only after the whole
 * character has been written. A caller that gets targetExhausted can therefore supply more room
 * and continue from the stored cursors. The character count reuses the UTF-8 decoder, while the
 * byte-length lookup does no validation.
 */
#include "tern/base/ConvertUTF.h"

#include <cstddef>
#include <cstring>

namespace tern {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// One character read from a source. On sourceIllegal, length is how many units lenient mode
// replaces (the longest ill-formed prefix, at least one unit).
struct Decoded {
    ConversionResult status;
    // Meaningful only with conversionOK; the failing returns set it to 0.
    char32_t codePoint;
    size_t length;
};

// Needs s < end, because the first byte is read unchecked.
Decoded decodeUTF8(const UTF8* s, const UTF8* end) {
    const UTF8 first = s[0];
    if (first < 0x80) return {conversionOK, first, 1};
    // The allowed range of the second byte excludes overlong forms, surrogates and values above
    // U+10FFFF; every later byte is a plain continuation byte.
    size_t trailing = 0;
    char32_t codePoint = 0;
    UTF8 low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out since they could only begin overlong forms of values below 0x80.
    // They end in the illegal branch, as do stray continuation bytes and 0xF5 upwards.
    if (first >= 0xC2 && first <= 0xDF) {
        trailing = 1;
        codePoint = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        trailing = 2;
        codePoint = first & 0x0F;
        // E0 80 to E0 9F would encode values below U+0800, which fit in two bytes.
        if (first == 0xE0) low = 0xA0;
        // ED A0 and above would encode the surrogates, U+D800 to U+DFFF.
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        trailing = 3;
        codePoint = first & 0x07;
        // F0 80 to F0 8F would encode values below U+10000, which fit in three bytes.
        if (first == 0xF0) low = 0x90;
        // F4 90 would already be U+110000.
        if (first == 0xF4) high = 0x8F;
    } else {
        return {sourceIllegal, 0, 1};
    }
    const size_t available = static_cast<size_t>(end - s) - 1;
    for (size_t i = 1; i <= trailing; ++i) {
        // Tested byte by byte, so a bad byte before the cut wins: E2 28 at the end of the input is
        // illegal, which lenient mode can replace, while E2 82 is exhausted.
        if (i > available) return {sourceExhausted, 0, i};
        const UTF8 b = s[i];
        // The offending byte is not counted in the length. For E2 82 41 the length is 2, so
        // lenient mode writes one U+FFFD and then decodes 41 as "A".
        if (b < low || b > high) return {sourceIllegal, 0, i};
        low = 0x80;
        high = 0xBF;
        // E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
        codePoint = (codePoint << 6) | (b & 0x3F);
    }
    return {conversionOK, codePoint, trailing + 1};
}

Decoded decodeUTF16(const UTF16* s, const UTF16* end) {
    const char16_t first = s[0];
    if (first < 0xD800 || first > 0xDFFF) return {conversionOK, first, 1};
    if (first >= 0xDC00) return {sourceIllegal, 0, 1};  // low surrogate without a high one
    // A high surrogate at the end counts as cut short, so lenient mode stops here too instead of
    // replacing it.
    if (s + 1 == end) return {sourceExhausted, 0, 1};
    const char16_t second = s[1];
    // Length 1 leaves the second unit to be decoded on its own next.
    if (second < 0xDC00 || second > 0xDFFF) return {sourceIllegal, 0, 1};
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
    const char32_t codePoint = 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(second) - 0xDC00);
    return {conversionOK, codePoint, 2};
}

// A unit is a whole character, so nothing can be cut short; the unused end parameter keeps the
// signature that convert expects.
Decoded decodeUTF32(const UTF32* s, const UTF32*) {
    const char32_t c = s[0];
    if (c > kMaxCodePoint || isSurrogate(c)) return {sourceIllegal, 0, 1};
    return {conversionOK, c, 1};
}

// Writes the whole character or nothing: room is checked before the first store, and *target moves
// only at the end.
bool encodeUTF8(char32_t c, UTF8** target, UTF8* end) {
    UTF8* t = *target;
    const ptrdiff_t room = end - t;
    if (c < 0x80) {
        if (room < 1) return false;
        *t++ = UTF8(c);
    } else if (c < 0x800) {
        if (room < 2) return false;
        *t++ = UTF8(0xC0 | (c >> 6));
        *t++ = UTF8(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (room < 3) return false;
        *t++ = UTF8(0xE0 | (c >> 12));
        *t++ = UTF8(0x80 | ((c >> 6) & 0x3F));
        *t++ = UTF8(0x80 | (c & 0x3F));
    } else {
        if (room < 4) return false;
        *t++ = UTF8(0xF0 | (c >> 18));
        *t++ = UTF8(0x80 | ((c >> 12) & 0x3F));
        *t++ = UTF8(0x80 | ((c >> 6) & 0x3F));
        *t++ = UTF8(0x80 | (c & 0x3F));
    }
    *target = t;
    return true;
}

bool encodeUTF16(char32_t c, UTF16** target, UTF16* end) {
    UTF16* t = *target;
    if (c < 0x10000) {
        if (end - t < 1) return false;
        *t++ = UTF16(c);
    } else {
        // A character outside the Basic Multilingual Plane is written as a whole surrogate pair.
        if (end - t < 2) return false;
        // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give
        // DE00.
        c -= 0x10000;
        *t++ = UTF16(0xD800 + (c >> 10));
        *t++ = UTF16(0xDC00 + (c & 0x3FF));
    }
    *target = t;
    return true;
}

bool encodeUTF32(char32_t c, UTF32** target, UTF32* end) {
    if (end - *target < 1) return false;
    *(*target)++ = c;
    return true;
}

template <class Source, class Target, Decoded (*decode)(const Source*, const Source*),
          bool (*encode)(char32_t, Target**, Target*)>
ConversionResult convert(const Source** sourceStart, const Source* sourceEnd, Target** targetStart, Target* targetEnd,
                         ConversionFlags flags) {
    const Source* s = *sourceStart;
    Target* t = *targetStart;
    ConversionResult result = conversionOK;
    // An empty source returns conversionOK with both cursors unchanged.
    while (s < sourceEnd) {
        const Decoded d = decode(s, sourceEnd);
        char32_t codePoint = d.codePoint;
        // Only illegal input is replaced; sourceExhausted takes the next branch in both modes.
        if (d.status == sourceIllegal && flags == lenientConversion) {
            codePoint = kReplacementCharacter;
        } else if (d.status != conversionOK) {
            result = d.status;
            break;
        }
        if (!encode(codePoint, &t, targetEnd)) {
            result = targetExhausted;
            break;
        }
        // The length is at least 1 whenever this is reached, so the loop always advances.
        s += d.length;
    }
    *sourceStart = s;
    *targetStart = t;
    return result;
}

}  // namespace

// The target never needs more units than the source has bytes: four bytes become two units, and
// shorter sequences become one.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags) {
    return convert<UTF8, UTF16, decodeUTF8, encodeUTF16>(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags) {
    return convert<UTF8, UTF32, decodeUTF8, encodeUTF32>(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

// Three bytes per source unit are always enough, as a surrogate pair takes four bytes for two
// units.
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags) {
    return convert<UTF16, UTF8, decodeUTF16, encodeUTF8>(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd, UTF32** targetStart,
                                     UTF32* targetEnd, ConversionFlags flags) {
    return convert<UTF16, UTF32, decodeUTF16, encodeUTF32>(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags) {
    return convert<UTF32, UTF8, decodeUTF32, encodeUTF8>(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd, UTF16** targetStart,
                                     UTF16* targetEnd, ConversionFlags flags) {
    return convert<UTF32, UTF16, decodeUTF32, encodeUTF16>(sourceStart, sourceEnd, targetStart, targetEnd, flags);
}

int getUTF8StringLength(const UTF8* utf8) {
    if (!utf8) return 0;
    const UTF8* s = utf8;
    const UTF8* end = s + std::strlen(reinterpret_cast<const char*>(utf8));
    int count = 0;
    while (s < end) {
        const Decoded d = decodeUTF8(s, end);
        // One bad or cut sequence discards the count so far.
        if (d.status != conversionOK) return 0;
        s += d.length;
        ++count;
    }
    return count;
}

// 0x80 answers 1 and 0xC0 answers 2, though decodeUTF8 accepts neither as a first byte; 5 and 6
// likewise belong to bytes it rejects.
int getNumBytesForUTF8(UTF8 firstByte) {
    if (firstByte < 0xC0) return 1;
    if (firstByte < 0xE0) return 2;
    if (firstByte < 0xF0) return 3;
    if (firstByte < 0xF8) return 4;
    if (firstByte < 0xFC) return 5;
    return 6;
}

}  // namespace tern
