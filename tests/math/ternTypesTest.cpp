/*
 * Pins down how the byte and float colour types convert into each other, compare across types and
 * default, along with the blend constants and the zeroed vertex records. Conversions go through a
 * table whose results expectBytes checks channel by channel. Mixed comparisons are evaluated while
 * their table is built, and the loop then reports a failed row by its text.
 */
#include "tern/math/ternTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tern;

namespace {
void expectBytes(const Color4B& c, int r, int g, int b, int a) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}
}  // namespace

// A channel is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. Past the byte
// range the low 8 bits stay: 2 gives 510, which is 254 after taking off 256, and -1/255 gives -1,
// which is 255.
TEST(Color, FloatToByteTruncates) {
    struct Case {
        Color4F in;
        int r, g, b, a;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, 255, 127, 0, 255},
        {{0.999f, 0.001f, 1, 0}, 254, 0, 255, 0},
        // No clamping: the low 8 bits of the truncated product.
        {{2, -1.0f / 255, 1.5f, 0}, 254, 255, 126, 0},
        // Outside the integer range or NaN: 0 rather than undefined behaviour.
        {{inf, NAN, 1e20f, -inf}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) expectBytes(Color4B(c.in), c.r, c.g, c.b, c.a);
    Color3B rgb(Color4F(1, 0.5f, 0.999f, 0));
    EXPECT_EQ(rgb, Color3B(255, 127, 254));
}

TEST(Color, ByteToFloatDividesAndRoundTrips) {
    Color4F f(Color4B(255, 0, 51, 128));
    EXPECT_EQ(f.r, 1.0f);
    EXPECT_EQ(f.g, 0.0f);
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_EQ(f.a, 128.0f / 255.0f);
    expectBytes(Color4B(f), 255, 0, 51, 128);
    // Truncation would lose one if byte / 255 * 255 fell just below the byte, so all 256 values
    // are tried.
    for (int byte = 0; byte < 256; ++byte) {
        Color4B c(uint8_t(byte), 0, 0, 0);
        EXPECT_EQ(Color4B(Color4F(c)), c) << byte;
    }
    Color4F withAlpha(Color3B(255, 0, 0), 0.25f);
    EXPECT_EQ(withAlpha, Color4F(1, 0, 0, 0.25f));
    expectBytes(Color4B(Color3B(1, 2, 3), 9), 1, 2, 3, 9);
    EXPECT_EQ(Color3B(Color4B(1, 2, 3, 4)), Color3B(1, 2, 3));
    EXPECT_EQ(tnc4(1, 2, 3, 4), Color4B(1, 2, 3, 4));
}

// Which side is converted decides the answer for 0.5 against 127: as bytes, 0.5 becomes 127 and
// they match; as floats, 127 becomes about 0.498 and they differ. A 3B operand counts as opaque,
// so alpha 254 or 0.5 on the other side makes the two unequal.
TEST(Color, MixedComparisonsDependOnTheSide) {
    struct Case {
        const char* what;
        bool result;
    };
    const Case cases[] = {
        {"3B == 4B alpha 255", Color3B(1, 2, 3) == Color4B(1, 2, 3, 255)},
        {"4B alpha 255 == 3B", Color4B(1, 2, 3, 255) == Color3B(1, 2, 3)},
        {"4F(0.5) == 3B(127)", Color4F(0.5f, 0.5f, 0.5f, 1) == Color3B(127, 127, 127)},
        {"4B(127) == 4F(0.5)", Color4B(127, 127, 127, 255) == Color4F(0.5f, 0.5f, 0.5f, 1)},
        {"3B == 4F exact", Color3B(255, 0, 0) == Color4F(1, 0, 0, 1)},
        {"4F == 4B exact", Color4F(1, 0, 0, 1) == Color4B(255, 0, 0, 255)},
        {"3B != 4B alpha 254", Color3B(1, 2, 3) != Color4B(1, 2, 3, 254)},
        {"3B(127) != 4F(0.5)", Color3B(127, 127, 127) != Color4F(0.5f, 0.5f, 0.5f, 1)},
        {"4F(0.5) != 4B(127)", Color4F(0.5f, 0.5f, 0.5f, 1) != Color4B(127, 127, 127, 255)},
        {"4F alpha 0.5 != 3B", Color4F(1, 1, 1, 0.5f) != Color3B(255, 255, 255)},
        {"3B != 4F alpha 0.5", Color3B(255, 255, 255) != Color4F(1, 1, 1, 0.5f)},
        {"orange 3B != orange 4F", Color4F(Color3B::ORANGE, 1) != Color4F::ORANGE},
        {"gray 4B != gray 4F", Color4F(Color4B::GRAY) != Color4F::GRAY},
        {"4F exact", Color4F(0.1f, 0, 0, 1) != Color4F(std::nextafter(0.1f, 1.0f), 0, 0, 1)},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.result) << c.what;
}

TEST(Color, DefaultsAndConstants) {
    expectBytes(Color4B(), 0, 0, 0, 0);
    EXPECT_EQ(Color4F(), Color4F(0, 0, 0, 0));
    EXPECT_EQ(Color3B(), Color3B::BLACK);
    // BLACK is opaque, unlike the default Color4B above, whose alpha is 0.
    EXPECT_EQ(Color4B::BLACK, Color4B(0, 0, 0, 255));
    EXPECT_EQ(Color4F::GRAY, Color4F(0.65f, 0.65f, 0.65f, 1));
    EXPECT_EQ(Color3B::ORANGE, Color3B(255, 127, 0));
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED.src, 1u);
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED.dst, 0x0303u);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{0x0302, 0x0303}));
    EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{0x0302, 1}));
    EXPECT_EQ(BlendFunc::DISABLE, (BlendFunc{1, 0}));
    EXPECT_TRUE(STD_STRING_EMPTY.empty());
}

TEST(VertexRecords, DefaultToZero) {
    V3F_C4B_T2F_Quad quad;
    EXPECT_EQ(quad.bottomRight.position, Vec3(0, 0, 0));
    EXPECT_EQ(quad.topLeft.color, Color4B(0, 0, 0, 0));
    EXPECT_EQ(quad.topRight.texCoord.u, 0.0f);
    V2F_C4B_T2F_Triangle triangle;
    EXPECT_EQ(triangle.pointC.position, Vec2(0, 0));
    Tex2F t(0.25f, 0.5f);
    EXPECT_EQ(t.v, 0.5f);
}
