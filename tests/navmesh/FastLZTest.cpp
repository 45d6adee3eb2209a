/*
 * Checks the FastLZ codec from both sides: generated inputs are compressed and expanded again,
 * while byte sequences written out in the tests go straight to the decoder. The expanding tests
 * share one helper that turns a decoder result of zero or less into an empty vector, so empty
 * output stands for failure. The rejection test calls the decoder directly to check that the
 * result is exactly 0.
 */
#include "tern/navmesh/FastLZ.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tern {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The fixed seed makes mt19937 give the same bytes on each run, so a failure can be reproduced.
Bytes randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (uint8_t& b : out) b = uint8_t(rng());
    return out;
}

// Random bytes with stretches copied from far back, to make level 2 use its long reach.
Bytes farRepeats(size_t n) {
    Bytes out = randomBytes(n, 7);
    // Starting at 20000 keeps the source, 15000 bytes back, inside the buffer. That distance is
    // beyond the roughly 8 KiB a level 1 match can reach.
    for (size_t at = 20000; at + 300 < n; at += 9000)
        std::copy(out.begin() + long(at - 15000), out.begin() + long(at - 14700), out.begin() + long(at));
    return out;
}

Bytes decompress(const Bytes& block, size_t capacity) {
    Bytes out(capacity);
    const int n = fastlz_decompress(block.data(), int(block.size()), out.data(), int(out.size()));
    out.resize(size_t(std::max(n, 0)));
    return out;
}

TEST(FastLZ, EveryInputComesBackAtBothLevels) {
    std::string prose;
    for (int i = 0; i < 200; ++i) prose += "the tile cache stores its layers compressed; ";
    const struct {
        const char* name;
        Bytes input;
    } cases[] = {
        {"one byte", Bytes{42}},
        {"three bytes", text("abc")},
        {"incompressible", randomBytes(5000, 1)},
        {"zeros", Bytes(100000, 0)},
        {"prose", text(prose)},
        {"run longer than a level-1 match", Bytes(1000, 'x')},
        {"repeats from far back", farRepeats(80000)},
    };
    for (const auto& c : cases) {
        for (int level : {1, 2}) {
            // The compressor is given no output capacity, so the buffer must hold the worst case
            // before the call.
            Bytes block(size_t(fastlz_compress_bound(int(c.input.size()))));
            const int size = fastlz_compress_level(level, c.input.data(), int(c.input.size()), block.data());
            ASSERT_GT(size, 0) << c.name << " level " << level;
            ASSERT_LE(size, int(block.size())) << c.name;
            // The first instruction is a literal run, which leaves the top three bits of its byte
            // free to store the level minus one.
            EXPECT_EQ(block[0] >> 5, level - 1) << c.name;
            block.resize(size_t(size));
            EXPECT_EQ(decompress(block, c.input.size()), c.input) << c.name << " level " << level;
            // Exactly the room needed is enough; one byte less is not.
            EXPECT_EQ(decompress(block, c.input.size() - 1).size(), 0u) << c.name << " level " << level;
        }
    }
    EXPECT_EQ(fastlz_compress(nullptr, 0, nullptr), 0);
    EXPECT_EQ(fastlz_compress_level(3, "abc", 3, Bytes(8).data()), 0);
}

TEST(FastLZ, RepetitiveInputShrinks) {
    const Bytes zeros(100000, 0);
    Bytes block(size_t(fastlz_compress_bound(int(zeros.size()))));
    EXPECT_LT(fastlz_compress(zeros.data(), int(zeros.size()), block.data()), 1000);
    EXPECT_EQ(block[0] >> 5, 1);  // level 2 from 64 KiB on
}

TEST(FastLZ, ReadsBlocksWrittenByHandInThePublishedFormat) {
    const std::string far(8190, 'C');
    // A control byte below 0x20 copies that value plus one literals. Otherwise its top three bits
    // plus 2 give the match length, and the distance is stored minus one: 0x20, 0x02 copies 3
    // bytes from 3 back. Top bits of 7 add extension bytes, so 0xE0, 0x05 means 7 + 2 + 5 = 14.
    const struct {
        const char* name;
        Bytes block;
        std::string expected;
    } cases[] = {
        {"literals then a short match", {0x02, 'a', 'b', 'c', 0x20, 0x02}, "abcabc"},
        {"overlapping short match", {0x00, 'z', 0xC0, 0x00}, std::string(9, 'z')},
        {"level-1 long match", {0x01, 'h', 'i', 0xE0, 0x05, 0x01}, "hi" + std::string("hihihihihihihi")},
        {"level-2 long match over 255", {0x20, 'x', 0xE0, 0xFF, 0x03, 0x00}, std::string(1 + 9 + 255 + 3, 'x')},
        {"level-2 far match", {}, "ABC" + far + "ABC"},
    };
    for (const auto& c : cases) {
        Bytes block = c.block;
        if (block.empty()) {
            // "ABC", a run of 8190 'C' (length 9 + 32 x 255 + 21), then "ABC" from 8193 bytes back.
            block = {0x22, 'A', 'B', 'C', 0xE0};
            block.insert(block.end(), 32, 0xFF);
            // In 0x3F, 0xFF the offset bits are all ones, which selects the far form: 8192 plus
            // the next two bytes, here 1, gives 8193.
            block.insert(block.end(), {21, 0x00, 0x3F, 0xFF, 0x00, 0x01});
        }
        // Ten spare bytes let an overlong result show up as a mismatch instead of failing for lack
        // of room.
        const Bytes out = decompress(block, c.expected.size() + 10);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.name;
    }
}

TEST(FastLZ, MalformedBlocksGiveNothing) {
    // Each block breaks one rule: 0x40 encodes level 3, and 0x05 promises six literals but only
    // two follow.
    const struct {
        const char* name;
        Bytes block;
    } cases[] = {
        {"unknown level", {0x40, 'a'}},
        {"literals cut short", {0x05, 'a', 'b'}},
        {"match before the start", {0x00, 'a', 0x20, 0x05}},
        {"match without its offset byte", {0x00, 'a', 0x20}},
        {"level-1 long match cut short", {0x00, 'a', 0xE0}},
        {"level-2 length that never ends", {0x20, 'a', 0xE0, 0xFF, 0xFF}},
        {"far offset cut short", {0x20, 'a', 0x3F, 0xFF, 0x00}},
        {"far match before the start", {0x20, 'a', 0x3F, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        Bytes out(64, 0xAA);
        EXPECT_EQ(fastlz_decompress(c.block.data(), int(c.block.size()), out.data(), int(out.size())), 0) << c.name;
    }
    Bytes out(8);
    EXPECT_EQ(fastlz_decompress(nullptr, 0, out.data(), 8), 0);
    // This block is valid, so the zero results below come from the size arguments alone.
    const Bytes ok = {0x02, 'a', 'b', 'c'};
    EXPECT_EQ(fastlz_decompress(ok.data(), -1, out.data(), 8), 0);
    EXPECT_EQ(fastlz_decompress(ok.data(), 4, out.data(), 0), 0);
}

}  // namespace
}  // namespace tern
