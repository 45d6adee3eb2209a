/*
 * Checks ETC1 decoding and the PKM header against values worked out from the format's arithmetic.
 * Fixture functions build the blocks, decode() turns them into tightly packed RGB, and pixelAt()
 * picks out the pixels to compare.
 */
#include "tern/platform/ETC1Codec.h"

#include "ImageFixtures.h"
#include "TextureFixtures.h"

#include <gtest/gtest.h>

#include <array>

using namespace tern;
using namespace tern::test;

namespace {

using Pixel = std::array<int, 3>;

// Three bytes per pixel, no row padding: in a 6 x 5 picture (5, 4) starts at byte (4 * 6 + 5) * 3
// = 87, the last pixel of 90 bytes.
Pixel pixelAt(const Bytes& rgb, int width, int x, int y) {
    const size_t at = (size_t(y) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

Bytes decode(const Bytes& blocks, int width, int height) {
    Bytes out(size_t(width) * height * 3, 0);
    // An EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(etc1_decode_image(blocks.data(), out.data(), width, height, 3, width * 3), 0);
    return out;
}

}  // namespace

TEST(ETC1Codec, DecodesBlocksByModeTableAndPixelIndex) {
    // Indices are numbered down the columns: (1, 0) and (0, 1) must not be confused.
    BlockIndices mixed = uniformIndices(0);
    mixed[0][1] = 1;  // x 1, y 0: +large
    mixed[1][0] = 2;  // x 0, y 1: -small
    mixed[1][1] = 3;  // -large
    mixed[0][2] = 3;  // right half, -large
    struct Case {
        const char* name;
        Bytes block;
        std::array<std::array<int, 2>, 5> points;  // x, y
        std::array<Pixel, 5> expected;
    };
    // A 4-bit base is multiplied by 17: 10 gives 170, and table 0 adds 2 or 8 or takes them away,
    // hence 172, 178, 168 and 162. A 5-bit base repeats its top bits: 16 gives 132, plus 5 from
    // table 1 is 137; with delta -1, 15 gives 123, plus 9 from table 2 is 132. Sums are clamped to
    // 0..255.
    const Case cases[] = {
        {"individual: halves side by side, 4-bit bases, tables 0 and 7, clamped",
         etc1IndividualBlock({10, 5, 0}, {15, 0, 8}, 0, 7, false, mixed),
         {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}}},
         {{{172, 87, 2}, {178, 93, 8}, {168, 83, 0}, {162, 77, 0}, {72, 0, 0}}}},
        {"individual flipped: halves on top of each other",
         etc1IndividualBlock({0, 0, 0}, {15, 15, 15}, 0, 0, true, uniformIndices(0)),
         {{{3, 1}, {0, 2}, {3, 3}, {0, 0}, {2, 1}}},
         {{{2, 2, 2}, {255, 255, 255}, {255, 255, 255}, {2, 2, 2}, {2, 2, 2}}}},
        {"differential: 5-bit base and signed deltas, tables 1 and 2",
         etc1DifferentialBlock({16, 8, 31}, {-1, 3, -4}, 1, 2, false, uniformIndices(0)),
         {{{0, 0}, {1, 3}, {2, 0}, {3, 3}, {1, 1}}},
         {{{137, 71, 255}, {137, 71, 255}, {132, 99, 231}, {132, 99, 231}, {137, 71, 255}}}},
    };
    for (const Case& c : cases) {
        const Bytes rgb = decode(c.block, 4, 4);
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(pixelAt(rgb, 4, c.points[i][0], c.points[i][1]), c.expected[i])
                << c.name << " at " << c.points[i][0] << "," << c.points[i][1];
        }
    }
}

TEST(ETC1Codec, ImageTakesBlocksRowByRowAndWritesOnlyItsPixels) {
    // 6 x 5 pixels need 2 x 2 blocks; the exact-size output catches any write past the picture.
    Bytes blocks;
    // Red bases 0, 4, 8 and 12 expand to 0x00, 0x44, 0x88 and 0xCC, so each block is known by its
    // colour. The corner pixels read below lie in blocks 0 to 3 in turn.
    for (int i = 0; i < 4; ++i)
        blocks = concat(blocks, etc1IndividualBlock({i * 4, 0, 0}, {i * 4, 0, 0}, 0, 0, false, uniformIndices(0)));
    ASSERT_EQ(etc1_get_encoded_data_size(6, 5), blocks.size());
    const Bytes rgb = decode(blocks, 6, 5);
    EXPECT_EQ(pixelAt(rgb, 6, 0, 0)[0], 0 + 2);
    EXPECT_EQ(pixelAt(rgb, 6, 5, 0)[0], 0x44 + 2);
    EXPECT_EQ(pixelAt(rgb, 6, 0, 4)[0], 0x88 + 2);
    EXPECT_EQ(pixelAt(rgb, 6, 5, 4)[0], 0xCC + 2);

    Bytes out(3);
    EXPECT_NE(etc1_decode_image(blocks.data(), out.data(), 1, 1, 4, 4), 0) << "pixel size 4";
    EXPECT_NE(etc1_decode_image(blocks.data(), out.data(), 1, 1, 3, 2), 0) << "stride narrower than a row";
}

TEST(ETC1Codec, PkmHeaderTest) {
    const Bytes valid = pkmFile(7, 2, {});
    EXPECT_TRUE(etc1_pkm_is_valid(valid.data()));
    EXPECT_EQ(etc1_pkm_get_width(valid.data()), 7u);
    EXPECT_EQ(etc1_pkm_get_height(valid.data()), 2u);
    Bytes otherFormat = valid;
    // Each bad header changes one byte of a valid one, so only that field can cause the refusal.
    // Fields are big-endian, and a width of 7 must be encoded as 8.
    otherFormat[7] = 1;
    EXPECT_FALSE(etc1_pkm_is_valid(otherFormat.data()));
    Bytes badRounding = valid;
    badRounding[9] = 12;  // encoded width 12 for a width of 7
    EXPECT_FALSE(etc1_pkm_is_valid(badRounding.data()));
}
