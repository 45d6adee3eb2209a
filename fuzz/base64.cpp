// Decodes arbitrary text and checks the round trips: decoded bytes encode to text that decodes to the
// same bytes, and the input taken as bytes survives encode then decode.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/MutedLog.h"
#include "tern/base/base64.h"

namespace {
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_base64: %s\n", what);
        std::abort();
    }
}

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Encodes, checks the text's shape, decodes it back and compares.
void roundTrip(const unsigned char* bytes, unsigned int size) {
    char* text = nullptr;
    int textLength = tern::base64Encode(bytes, size, &text);
    check(text != nullptr, "encode gave no buffer");
    check(textLength == int(4 * ((uint64_t(size) + 2) / 3)), "encoded length");
    check(std::strlen(text) == size_t(textLength), "encoded text not terminated at its length");
    for (int i = 0; i < textLength; ++i) {
        bool padding = text[i] == '=' && i >= textLength - 2;
        check(isAlphabet(text[i]) || padding, "encoded text outside the alphabet");
    }
    unsigned char* back = nullptr;
    int backLength = tern::base64Decode(reinterpret_cast<unsigned char*>(text), unsigned(textLength), &back);
    check(back != nullptr, "decoding encoder output failed");
    check(backLength == int(size), "round trip length");
    check(size == 0 || std::memcmp(back, bytes, size) == 0, "round trip bytes");
    std::free(back);
    std::free(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const auto length = static_cast<unsigned int>(size);

    unsigned char* decoded = nullptr;
    int decodedLength = tern::base64Decode(data, length, &decoded);
    if (decoded) {
        check(decodedLength >= 0 && uint64_t(decodedLength) <= uint64_t(size) / 4 * 3 + 1, "decoded length bound");
        roundTrip(decoded, unsigned(decodedLength));
        std::free(decoded);
    } else {
        check(decodedLength == 0, "failed decode returned a length");
    }
    roundTrip(data, length);
    return 0;
}
