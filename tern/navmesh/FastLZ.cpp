#include "tern/navmesh/FastLZ.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tern {

// Block format. Every instruction starts with a control byte whose top three bits tell its kind:
//   000LLLLL                     L + 1 literal bytes follow (1 to 32)
//   NNNHHHHH LLLLLLLL            match of N + 2 bytes (N 1 to 6) at distance (H << 8 | L) + 1
//   111HHHHH E... LLLLLLLL       match of 9 + E bytes; level 1 has one E byte, level 2 adds bytes while
//                                they are 255 and stops at the first one below
// Level 2 only: when H is 31 and L is 255, two more bytes hold a 16-bit distance D, and the match
// lies 8192 + D bytes back. The first byte of a block is always a literal run; its top bits hold
// the level minus one.
namespace {

constexpr size_t kLevel1MaxDistance = 8192;
constexpr size_t kLevel1MaxLength = 264;
constexpr size_t kNearOffsetLimit = 8191;  // level 2: offsets from here on take the far form
constexpr size_t kLevel2MaxDistance = 8192 + 65535;
constexpr size_t kMinMatch = 3;
constexpr size_t kMinFarMatch = 5;  // a shorter far match costs more than its literals
constexpr int kHashBits = 13;

uint32_t hash3(const uint8_t* p) {
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
}

class BlockWriter {
public:
    explicit BlockWriter(uint8_t* out) : _out(out) {}

    void literals(const uint8_t* p, size_t count) {
        while (count > 0) {
            const size_t run = std::min<size_t>(count, 32);
            _out[_pos++] = uint8_t(run - 1);
            std::memcpy(_out + _pos, p, run);
            _pos += run;
            p += run;
            count -= run;
        }
    }

    void match(int level, size_t length, size_t distance) {
        const size_t offset = distance - 1;
        const bool far = level == 2 && offset >= kNearOffsetLimit;
        const uint8_t high = far ? 31 : uint8_t(offset >> 8);
        const uint8_t low = far ? 255 : uint8_t(offset & 255);
        if (length <= 8) {
            _out[_pos++] = uint8_t((length - 2) << 5 | high);
        } else {
            _out[_pos++] = uint8_t(7 << 5 | high);
            size_t rest = length - 9;
            if (level == 2) {
                for (; rest >= 255; rest -= 255) _out[_pos++] = 255;
            }
            _out[_pos++] = uint8_t(rest);
        }
        _out[_pos++] = low;
        if (far) {
            const size_t farDistance = offset - kNearOffsetLimit;
            _out[_pos++] = uint8_t(farDistance >> 8);
            _out[_pos++] = uint8_t(farDistance & 255);
        }
    }

    size_t size() const { return _pos; }

private:
    uint8_t* _out;
    size_t _pos = 0;
};

// Greedy: the last position of each 3-byte hash is the only candidate.
size_t compressBlock(int level, const uint8_t* in, size_t n, uint8_t* out) {
    BlockWriter writer(out);
    const size_t maxDistance = level == 1 ? kLevel1MaxDistance : kLevel2MaxDistance;
    std::vector<uint32_t> table(size_t(1) << kHashBits, 0);
    size_t anchor = 0;
    size_t i = 0;
    while (i + kMinMatch <= n) {
        const uint32_t h = hash3(in + i);
        const size_t candidate = table[h];
        table[h] = uint32_t(i);
        const size_t distance = i - candidate;
        if (distance == 0 || distance > maxDistance || std::memcmp(in + candidate, in + i, kMinMatch) != 0) {
            ++i;
            continue;
        }
        const size_t maxLength = level == 1 ? std::min(kLevel1MaxLength, n - i) : n - i;
        size_t length = kMinMatch;
        while (length < maxLength && in[candidate + length] == in[i + length]) ++length;
        if (level == 2 && distance - 1 >= kNearOffsetLimit && length < kMinFarMatch) {
            ++i;
            continue;
        }
        writer.literals(in + anchor, i - anchor);
        writer.match(level, length, distance);
        i += length;
        anchor = i;
    }
    writer.literals(in + anchor, n - anchor);
    if (level == 2) out[0] |= 1 << 5;
    return writer.size();
}

}  // namespace

int fastlz_compress_bound(int length) { return length <= 0 ? 0 : length + length / 32 + 1; }

int fastlz_compress(const void* input, int length, void* output) {
    return fastlz_compress_level(length < 65536 ? 1 : 2, input, length, output);
}

int fastlz_compress_level(int level, const void* input, int length, void* output) {
    if ((level != 1 && level != 2) || length <= 0 || input == nullptr || output == nullptr) return 0;
    return int(compressBlock(level, static_cast<const uint8_t*>(input), size_t(length), static_cast<uint8_t*>(output)));
}

int fastlz_decompress(const void* input, int length, void* output, int maxout) {
    if (input == nullptr || output == nullptr || length <= 0 || maxout <= 0) return 0;
    const uint8_t* ip = static_cast<const uint8_t*>(input);
    const uint8_t* const ipEnd = ip + length;
    uint8_t* const opStart = static_cast<uint8_t*>(output);
    uint8_t* op = opStart;
    uint8_t* const opEnd = opStart + maxout;

    const int level = (*ip >> 5) + 1;
    if (level != 1 && level != 2) return 0;
    uint32_t control = *ip++ & 31;
    for (;;) {
        if (control >= 32) {
            size_t matchLength = (control >> 5) - 1;
            size_t offset = size_t(control & 31) << 8;
            if (matchLength == 6) {
                uint8_t extra = 0;
                do {
                    if (ip >= ipEnd) return 0;
                    extra = *ip++;
                    matchLength += extra;
                } while (level == 2 && extra == 255);
            }
            if (ip >= ipEnd) return 0;
            const uint8_t low = *ip++;
            offset += low;
            matchLength += 3;
            if (level == 2 && low == 255 && (control & 31) == 31) {
                if (ipEnd - ip < 2) return 0;
                offset = kNearOffsetLimit + (size_t(ip[0]) << 8 | ip[1]);
                ip += 2;
            }
            const size_t distance = offset + 1;
            if (distance > size_t(op - opStart) || matchLength > size_t(opEnd - op)) return 0;
            // Byte by byte: the source may overlap what this match writes (a run).
            const uint8_t* from = op - distance;
            for (size_t k = 0; k < matchLength; ++k) *op++ = *from++;
        } else {
            const size_t run = control + 1;
            if (run > size_t(ipEnd - ip) || run > size_t(opEnd - op)) return 0;
            std::memcpy(op, ip, run);
            op += run;
            ip += run;
        }
        if (ip >= ipEnd) break;
        control = *ip++;
    }
    return int(op - opStart);
}

}  // namespace tern
