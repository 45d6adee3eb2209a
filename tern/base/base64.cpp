#include "tern/base/base64.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tern/base/Log.h"

namespace tern {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time, so that concurrent decodes share read-only tables.
struct DecodeTables {
    std::array<bool, 256> member{};
    std::array<unsigned char, 256> value{};
};

constexpr DecodeTables makeTables() {
    DecodeTables t;
    for (int i = 0; i < 64; ++i) {
        auto c = static_cast<unsigned char>(alphabet[i]);
        t.member[c] = true;
        t.value[c] = static_cast<unsigned char>(i);
    }
    return t;
}

constexpr DecodeTables kTables = makeTables();

// Larger inputs could decode to more bytes than the int result can count.
constexpr uint64_t kMaxDecodeInput = (uint64_t(INT32_MAX) - 1) / 3 * 4;

}  // namespace

int _base64Decode(const unsigned char* input, unsigned int inputLen, unsigned char* output, unsigned int* outputLen) {
    int32_t bits = 0;
    int count = 0;
    unsigned int out = 0;
    int errors = 0;
    bool padded = false;

    for (unsigned int i = 0; i < inputLen; ++i) {
        unsigned char c = input[i];
        if (c == '=') {
            padded = true;
            break;
        }
        if (!kTables.member[c]) continue;
        bits += kTables.value[c];
        if (++count == 4) {
            output[out++] = static_cast<unsigned char>(bits >> 16);
            output[out++] = static_cast<unsigned char>(bits >> 8);
            output[out++] = static_cast<unsigned char>(bits);
            bits = 0;
            count = 0;
        } else {
            bits <<= 6;
        }
    }

    if (padded) {
        switch (count) {
        case 1:
            if (isLogEnabled()) std::fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing");
            ++errors;
            break;
        case 2:
            output[out++] = static_cast<unsigned char>(bits >> 10);
            break;
        case 3:
            output[out++] = static_cast<unsigned char>(bits >> 16);
            output[out++] = static_cast<unsigned char>(bits >> 8);
            break;
        default:
            break;
        }
    } else if (count > 0) {
        // Text cut off inside a group: dropping the group would lose bytes silently.
        if (isLogEnabled())
            std::fprintf(stderr, "base64 encoding incomplete: at least %d bits truncated", (4 - count) * 6);
        ++errors;
    }

    *outputLen = out;
    return errors;
}

void _base64Encode(const unsigned char* input, unsigned int inputLen, char* output) {
    uint32_t bits = 0;
    int count = 0;
    unsigned int out = 0;

    for (unsigned int i = 0; i < inputLen; ++i) {
        bits |= input[i];
        if (++count == 3) {
            output[out++] = alphabet[(bits >> 18) & 0x3F];
            output[out++] = alphabet[(bits >> 12) & 0x3F];
            output[out++] = alphabet[(bits >> 6) & 0x3F];
            output[out++] = alphabet[bits & 0x3F];
            bits = 0;
            count = 0;
        } else {
            bits <<= 8;
        }
    }

    if (count > 0) {
        if (count == 1) bits <<= 8;
        output[out++] = alphabet[(bits >> 18) & 0x3F];
        output[out++] = alphabet[(bits >> 12) & 0x3F];
        output[out++] = count == 2 ? alphabet[(bits >> 6) & 0x3F] : '=';
        output[out++] = '=';
    }
    output[out] = '\0';
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    *out = nullptr;
    if (inLength > kMaxDecodeInput) {
        log("base64Decode: input of %u bytes is too long; not decoded", inLength);
        return 0;
    }
    auto* buffer = static_cast<unsigned char*>(std::malloc(size_t(inLength) / 4 * 3 + 1));
    if (!buffer) return 0;

    unsigned int outLength = 0;
    if (_base64Decode(in, inLength, buffer, &outLength) > 0) {
        if (isLogEnabled()) {
            std::printf("Base64Utils: error decoding");
            std::fflush(stdout);
        }
        std::free(buffer);
        return 0;
    }
    *out = buffer;
    return static_cast<int>(outLength);
}

int base64Encode(const unsigned char* in, unsigned int inLength, char** out) {
    *out = nullptr;
    const uint64_t textLength = 4 * ((uint64_t(inLength) + 2) / 3);
    if (textLength > uint64_t(INT32_MAX)) {
        log("base64Encode: input of %u bytes is too long; not encoded", inLength);
        return 0;
    }
    *out = static_cast<char*>(std::malloc(size_t(textLength) + 1));
    if (*out) _base64Encode(in, inLength, *out);
    return static_cast<int>(textLength);
}

}  // namespace tern
