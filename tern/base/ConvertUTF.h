#pragma once
// A small converter between the three Unicode encoding forms, used by the string helpers in
// tern/base/UTF8.h and by StringUTF8. Every conversion reads from *sourceStart up to sourceEnd and
// writes from *targetStart up to targetEnd; both cursors are advanced past what was converted.
// When the result is not conversionOK the source cursor stops at the start of the character that
// failed and the target cursor after the last complete character written.
//
// Strict mode rejects every ill-formed input: in UTF-8 an invalid or overlong sequence, an encoded
// surrogate, a value above U+10FFFF or a sequence cut short by the end of the input; in UTF-16 an
// unpaired surrogate; in UTF-32 a surrogate or a value above U+10FFFF. Lenient mode writes U+FFFD
// in place of each ill-formed sequence and goes on (a sequence cut short at the end still fails).

namespace tern {

using UTF8 = unsigned char;
using UTF16 = char16_t;
using UTF32 = char32_t;

enum ConversionResult {
    conversionOK = 0,  // the whole source was converted
    sourceExhausted,   // a character is cut short by the end of the source
    targetExhausted,   // no room in the target for the next character
    sourceIllegal      // ill-formed source
};

enum ConversionFlags { strictConversion = 0, lenientConversion };

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd, UTF32** targetStart,
                                    UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd, UTF32** targetStart,
                                     UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd, UTF16** targetStart,
                                     UTF16* targetEnd, ConversionFlags flags);

// Number of characters before the first zero byte when that text is well-formed UTF-8; 0 for
// ill-formed or empty text.
int getUTF8StringLength(const UTF8* utf8);

// Length of the sequence that a first byte begins, by its bit pattern alone: 1 for 0x00-0xBF,
// 2 for 0xC0-0xDF, 3 for 0xE0-0xEF, 4 for 0xF0-0xF7, 5 for 0xF8-0xFB, 6 for 0xFC-0xFF.
int getNumBytesForUTF8(UTF8 firstByte);

}  // namespace tern
