// Feeds arbitrary units to every conversion between UTF-8, UTF-16 and UTF-32. The first byte
// picks the source form. Whatever converts must come back unchanged through the other two forms,
// and the string and buffer interfaces must agree.
#include "fuzz/MutedLog.h"
#include "tern/base/StringUTF8.h"
#include "tern/base/UTF8.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tern;
using namespace tern::StringUtils;

namespace {
// std::abort ends the process at once, which the fuzzer records as a finding. Unlike assert, it
// still works when NDEBUG is defined.
void check(bool condition) {
    if (!condition) std::abort();
}

void fromUTF8(const std::string& utf8) {
    std::u16string utf16;
    std::u32string utf32;
    const bool ok16 = UTF8ToUTF16(utf8, utf16);
    const bool ok32 = UTF8ToUTF32(utf8, utf32);
    // Both conversions read the same bytes, so they must accept or refuse them together.
    check(ok16 == ok32);
    int size = -1;
    std::unique_ptr<uint16_t[]> buffer(tn_utf8_to_utf16(utf8.data(), int(utf8.size()), &size));
    check((buffer != nullptr) == ok16);
    if (!ok16) return;
    // The sizes are compared first, so memcmp runs only when both hold the same number of units.
    // Each unit is two bytes: 3 units compare 6 bytes.
    check(size == int(utf16.size()) && std::memcmp(buffer.get(), utf16.data(), utf16.size() * 2) == 0);
    std::string back;
    check(UTF16ToUTF8(utf16, back) && back == utf8);
    // back still holds the previous result, so this also requires the conversion to replace the
    // old text and not append to it.
    check(UTF32ToUTF8(utf32, back) && back == utf8);
    std::u16string again;
    check(UTF32ToUTF16(utf32, again) && again == utf16);

    const int64_t count = getCharacterCountInUTF8String(utf8);
    StringUTF8 chars(utf8);
    check(int64_t(chars.length()) == count);
    // Building from c_str() stops at the first zero byte: for the bytes a, 0, b the expected
    // sequence is just "a".
    check(chars.getAsCharSequence() == std::string(utf8.c_str()));
    if (utf8.find('\0') == std::string::npos) check(count == int64_t(utf32.size()));
}

void fromUTF16(const std::u16string& utf16) {
    std::string utf8;
    std::u32string utf32;
    const bool ok8 = UTF16ToUTF8(utf16, utf8);
    check(ok8 == UTF16ToUTF32(utf16, utf32));
    std::vector<uint16_t> units(utf16.begin(), utf16.end());
    units.push_back(0);  // never a null pointer, even for no units
    std::unique_ptr<char[]> buffer(tn_utf16_to_utf8(units.data(), int(utf16.size())));
    check((buffer != nullptr) == ok8);
    if (!ok8) return;
    // This interface reports no length, so the buffer is compared over the string's size and must
    // then end in a zero.
    check(std::memcmp(buffer.get(), utf8.data(), utf8.size()) == 0 && buffer[utf8.size()] == '\0');
    std::u16string back;
    check(UTF8ToUTF16(utf8, back) && back == utf16);
    check(UTF32ToUTF16(utf32, back) && back == utf16);

    std::vector<char16_t> trimmed(utf16.begin(), utf16.end());
    trimUTF16Vector(trimmed);
    // back() on an empty vector is undefined, and input of nothing but spaces may trim to empty.
    check(trimmed.empty() || !isUnicodeSpace(trimmed.back()));
}

void fromUTF32(const std::u32string& utf32) {
    std::string utf8;
    std::u16string utf16;
    const bool ok8 = UTF32ToUTF8(utf32, utf8);
    check(ok8 == UTF32ToUTF16(utf32, utf16));
    if (!ok8) return;
    std::u32string back;
    check(UTF8ToUTF32(utf8, back) && back == utf32);
    check(UTF16ToUTF32(utf16, back) && back == utf32);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is nothing to pick the source form.
    if (size < 1) return 0;
    const uint8_t* p = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 3) {
    case 0:
        fromUTF8(std::string(reinterpret_cast<const char*>(p), n));
        break;
    case 1: {
        // An odd last byte is dropped: 5 bytes give 2 units and 4 copied bytes. Copying also
        // avoids reading units through p, which need not be aligned for them.
        std::u16string utf16(n / 2, u'\0');
        std::memcpy(utf16.data(), p, utf16.size() * 2);
        fromUTF16(utf16);
        break;
    }
    default: {
        // Up to three bytes are left over: 11 bytes give 2 units.
        std::u32string utf32(n / 4, U'\0');
        std::memcpy(utf32.data(), p, utf32.size() * 4);
        fromUTF32(utf32);
        break;
    }
    }
    return 0;
}
