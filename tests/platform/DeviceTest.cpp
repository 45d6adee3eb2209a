/*
 * Checks the screen density arithmetic, the naming of font families and the drawing of text into
 * RGBA bitmaps. render() makes a Bitmap from a string and a font, inkOf() reduces it to the bounds
 * of its non-transparent pixels, and bytesOf() lets two bitmaps be compared byte for byte.
 * Expected sizes and glyph pixels come from other renders rather than stored pictures, so the
 * tests do not depend on the exact shape of the glyphs.
 */
#include "tern/platform/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/FileTestSupport.h"
#include "tern/platform/TextTypes.h"
#include "tern/platform/linux/DeviceLinux.h"

using namespace tern;

namespace {
using Align = Device::TextAlign;

// Pixels lie row by row, four bytes each with alpha last and no padding between rows: at width 10,
// pixel(3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The accessors do not check coordinates, so
// callers stay within width and height.
struct Bitmap {
    int width = -1;
    int height = -1;
    bool premultiplied = false;
    Data data;

    const uint8_t* pixel(int x, int y) const { return data.getBytes() + (size_t(y) * width + x) * 4; }
    uint8_t alpha(int x, int y) const { return pixel(x, y)[3]; }
};

// Starts as an inside-out box, so the first inked pixel sets all four sides through min and max.
// From then on right is at least 0, which is why any() looks at that side alone.
struct Ink {
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = -1;  // inclusive
    int bottom = -1;
    bool any() const { return right >= 0; }
};

// A box side of 0 is fitted to the text; a positive side fixes the bitmap's size on that axis.
FontDefinition font(const std::string& name = "DejaVu Sans", int size = 20, Size box = Size()) {
    FontDefinition definition;
    definition._fontName = name;
    definition._fontSize = size;
    definition._dimensions = box;
    return definition;
}

Bitmap render(const char* text, const FontDefinition& definition, Align align = Align::TOP_LEFT) {
    Bitmap b;
    // The call writes the size and the flag straight into b. When nothing is drawn they keep their
    // starting values, -1 and false.
    b.data = Device::getTextureDataForText(text, definition, align, b.width, b.height, b.premultiplied);
    return b;
}

// Inked pixels of the rows from top (inclusive) to bottom (exclusive).
Ink inkOf(const Bitmap& b, int fromRow = 0, int toRow = -1) {
    Ink ink;
    // A negative toRow means down to the last row. A bitmap that was not drawn has height -1, so
    // the loop does not run and the ink stays empty. Results are in bitmap coordinates, not
    // relative to fromRow.
    if (toRow < 0) toRow = b.height;
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < b.width; ++x) {
            if (b.alpha(x, y) == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// The width and height are not part of the string; equality covers the pixel bytes and their total
// count.
std::string bytesOf(const Bitmap& b) {
    return std::string(reinterpret_cast<const char*>(b.data.getBytes()), size_t(b.data.getSize()));
}
}  // namespace

TEST(DeviceDensity, ComputedFromWidthAndPhysicalSize) {
    struct Case {
        int points, millimetres, expected;
    };
    // The result is truncated: 1440 * 25.4 / 286 is 127.9 and gives 127. The float nearest to 25.4
    // lies slightly below it, so 1920 over 508 ends just under 96 and gives 95. Sizes that yield
    // no usable density fall back to 96, and a result beyond the int range is held at its maximum.
    for (Case c : {Case{1440, 286, 127}, Case{1920, 508, 95} /* 25.4 is taken as a float */, Case{1920, 0, 96},
                   Case{1920, -3, 96}, Case{0, 300, 96}, Case{1, 1000, 96} /* below one dot per inch */,
                   Case{std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max()}}) {
        EXPECT_EQ(device::dpiFromMonitorSize(c.points, c.millimetres), c.expected)
            << c.points << " / " << c.millimetres;
    }
}

TEST(DeviceDensity, WithoutADisplayIs96) {
    const char* saved = std::getenv("DISPLAY");
    // Copied before the variable is removed, since the pointer from getenv may not outlive a
    // change to the environment. The null check on saved keeps an unset variable apart from an
    // empty one.
    const std::string display = saved ? saved : "";
    unsetenv("DISPLAY");
    // An EXPECT, not an ASSERT: a failure must not return before DISPLAY is restored for the tests
    // that follow.
    EXPECT_EQ(Device::getDPI(), 96);
    if (saved) setenv("DISPLAY", display.c_str(), 1);
}

TEST(DeviceFontName, FamilyIsTheBaseNameWithoutExtension) {
    struct Case {
        const char* name;
        const char* family;
    };
    // Only the last extension goes, a leading dot does not start one, and a path ending in a slash
    // has an empty base name.
    for (Case c : {Case{"Arial", "Arial"}, Case{"fonts/Marker Felt.ttf", "Marker Felt"}, Case{"/a/b/c.otf", "c"},
                   Case{"a.b.ttf", "a.b"}, Case{".hidden", ".hidden"}, Case{"", ""}, Case{"dir/", ""}}) {
        EXPECT_EQ(device::familyFromFontName(c.name), c.family) << c.name;
    }
}

TEST(DeviceText, FitsTheBitmapToTheMeasuredText) {
    const Bitmap b = render("Hi", font());
    ASSERT_FALSE(b.data.isNull());
    EXPECT_TRUE(b.premultiplied);
    EXPECT_GT(b.width, 0);
    EXPECT_GT(b.height, 0);
    EXPECT_EQ(b.data.getSize(), int64_t(b.width) * b.height * 4);
    const Ink ink = inkOf(b);
    ASSERT_TRUE(ink.any());
    // The text fills its own bitmap: ink near every side but the bottom (descender room).
    EXPECT_LE(ink.left, 3);
    // right is inclusive, so this allows at most three empty columns at the right edge.
    EXPECT_GE(ink.right, b.width - 4);
    EXPECT_LE(ink.top, b.height / 2);
}

TEST(DeviceText, WiderTextGivesAWiderBitmapOfTheSameHeight) {
    const Bitmap narrow = render("Hi", font());
    const Bitmap wide = render("Hi there", font());
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_EQ(wide.height, narrow.height);
    EXPECT_GT(render("Hi", font("DejaVu Sans", 40)).height, narrow.height);
}

// The text block is the fitted bitmap, placed in the box at the offsets of the alignment: every
// pixel of the boxed bitmap is the fitted bitmap's pixel shifted by those offsets.
TEST(DeviceText, PlacesTheBlockInTheBoxByTheAlignmentCode) {
    const Bitmap fitted = render("Hg", font());
    ASSERT_FALSE(fitted.data.isNull());
    const int W = 200, H = 100, w = fitted.width, h = fitted.height;
    struct Case {
        uint8_t code;
        int left, top;
    };
    // The low hex digit places the block across (1 left, 2 right, 3 centre), the high one down (1
    // top, 2 bottom, 3 centre). Centring rounds down: a block 27 wide in a box of 200 starts at
    // column 86 and leaves 87 free on its right.
    const Case cases[] = {
        {0x11, 0, 0},           {0x12, W - w, 0},           {0x13, (W - w) / 2, 0},
        {0x21, 0, H - h},       {0x22, W - w, H - h},       {0x23, (W - w) / 2, H - h},
        {0x31, 0, (H - h) / 2}, {0x32, W - w, (H - h) / 2}, {0x33, (W - w) / 2, (H - h) / 2},
        {0x00, 0, H - h},       {0x47, 0, H - h},  // unknown fields: left, and placed like bottom
    };
    for (const Case& c : cases) {
        const Bitmap boxed = render("Hg", font("DejaVu Sans", 20, Size(W, H)), static_cast<Align>(c.code));
        ASSERT_EQ(boxed.width, W);
        ASSERT_EQ(boxed.height, H);
        // Counted rather than asserted per pixel, so a misplaced block gives one failure instead
        // of up to 20000.
        int mismatches = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // Maps the box pixel back into the fitted bitmap. Pixels outside the block must be
                // transparent, so stray ink is caught as well as a wrong offset.
                const int fx = x - c.left, fy = y - c.top;
                const bool inside = fx >= 0 && fx < w && fy >= 0 && fy < h;
                const uint8_t expected = inside ? fitted.alpha(fx, fy) : 0;
                mismatches += boxed.alpha(x, y) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << std::hex << "code 0x" << int(c.code);
    }
}

TEST(DeviceText, TextTallerThanTheBoxIsCutOff) {
    const Bitmap fitted = render("HHHH", font("DejaVu Sans", 40));
    // The width of 0 is fitted to the text while the height of 10 is fixed, so only the height
    // differs from the fitted bitmap.
    const Bitmap b = render("HHHH", font("DejaVu Sans", 40, Size(0, 10)), Align::CENTER);
    EXPECT_EQ(b.width, fitted.width);
    EXPECT_EQ(b.height, 10);
    EXPECT_TRUE(inkOf(b).any());
}

TEST(DeviceText, LinesAlignWithinTheBlock) {
    const Bitmap single = render("x", font());
    // One line of "x" serves as the measure for lines with taller and deeper letters, because line
    // height comes from the font and not from the letters drawn.
    const int lineHeight = single.height;
    struct Case {
        uint8_t code;
        const char* name;
    };
    for (Case c : {Case{0x11, "left"}, Case{0x12, "right"}, Case{0x13, "centre"}}) {
        const Bitmap b = render("ab\nlonger line", font(), static_cast<Align>(c.code));
        ASSERT_EQ(b.height, 2 * lineHeight) << c.name;
        const Ink first = inkOf(b, 0, lineHeight), second = inkOf(b, lineHeight, b.height);
        ASSERT_TRUE(first.any() && second.any()) << c.name;
        // The first line has to be the shorter one; with equal lengths the three alignments would
        // look alike.
        EXPECT_LT(first.right - first.left, second.right - second.left) << c.name;
        switch (c.code) {
        case 0x11:
            EXPECT_NEAR(first.left, second.left, 3) << c.name;
            break;
        case 0x12:
            EXPECT_NEAR(first.right, second.right, 3) << c.name;
            break;
        default:
            // left + right is twice the middle, which avoids halving: ink at 10..30 and 0..41
            // gives 40 and 41. The tolerance of 4 is thus two pixels of the middle.
            EXPECT_NEAR(first.left + first.right, second.left + second.right, 4) << c.name;
            break;
        }
    }
}

TEST(DeviceText, WrapsAtWordsWithinTheBoxWidth) {
    const int lineHeight = render("x", font()).height;
    const Bitmap b = render("one two three four", font("DejaVu Sans", 20, Size(80, 0)));
    ASSERT_FALSE(b.data.isNull());
    EXPECT_EQ(b.width, 80);
    EXPECT_GE(b.height, 3 * lineHeight);
    // The box height is 0, so the bitmap grows by whole lines.
    EXPECT_EQ(b.height % lineHeight, 0);

    // No word is split: each line holds whole words, so the first line's ink is "one two" or "one".
    const Ink firstLine = inkOf(b, 0, lineHeight);
    EXPECT_LE(firstLine.right, render("one two", font()).width);

    // A word wider than the box breaks between letters.
    const Bitmap word = render("abcdefghijklmnopqrstuvwxyz", font("DejaVu Sans", 20, Size(50, 0)));
    EXPECT_EQ(word.width, 50);
    EXPECT_GE(word.height, 4 * lineHeight);
}

TEST(DeviceText, PixelsArePremultipliedInTheFillColour) {
    FontDefinition definition = font();
    definition._fontFillColor = Color3B(255, 0, 0);
    // Premultiplied red is 255 * alpha / 255, equal to alpha even on the soft edges of a glyph.
    // Fully covered pixels reach the font's alpha of 128, which is the maximum checked below.
    definition._fontAlpha = 128;
    const Bitmap b = render("Hi", definition);
    ASSERT_FALSE(b.data.isNull());
    uint8_t maxAlpha = 0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const uint8_t* p = b.pixel(x, y);
            EXPECT_EQ(p[0], p[3]);
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], 0);
            maxAlpha = std::max(maxAlpha, p[3]);
        }
    }
    EXPECT_EQ(maxAlpha, 128);
    EXPECT_EQ(inkOf(render("H", font())).any(), true);
}

TEST(DeviceText, UnknownFamiliesFallBackToSansSerif) {
    const std::string fallback = bytesOf(render("Hamburg", font("sans-serif")));
    const std::string serif = bytesOf(render("Hamburg", font("DejaVu Serif")));
    // Two failed renders would both be empty and compare equal, so the comparisons below need this
    // check. They also need serif to differ from the fallback.
    ASSERT_FALSE(fallback.empty());
    EXPECT_NE(serif, fallback);
    EXPECT_EQ(bytesOf(render("Hamburg", font("No Such Family 4711"))), fallback);
    EXPECT_EQ(bytesOf(render("Hamburg", font(""))), fallback);
    // A font file path names the family by its base name; case and blanks do not matter.
    EXPECT_EQ(bytesOf(render("Hamburg", font("/nowhere/DejaVu Serif.ttf"))), serif);
    EXPECT_EQ(bytesOf(render("Hamburg", font("dejavuserif"))), serif);
}

class DeviceTextFile : public test::SharedFileUtilsTest {};

TEST_F(DeviceTextFile, AFontFileInTheResourcesStandsInForAnUnknownFamily) {
    const std::filesystem::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (!std::filesystem::exists(mono)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    std::filesystem::create_directories(res("fonts"));
    // The copy's base name is not the family stored in the font. Matching DejaVu Sans Mono
    // therefore shows that the file itself was used, not the sans-serif fallback.
    std::filesystem::copy_file(mono, res("fonts/Typewriter 12.ttf"));
    EXPECT_EQ(bytesOf(render("Hamburg", font("fonts/Typewriter 12.ttf"))),
              bytesOf(render("Hamburg", font("DejaVu Sans Mono"))));
}

TEST(DeviceText, NothingToDrawLeavesTheOutputsAlone) {
    struct Case {
        const char* text;
        FontDefinition definition;
    };
    const Case cases[] = {
        {"", font()},
        {"\n", font()},
        {"Hi", font("DejaVu Sans", 0)},
        {"Hi", font("DejaVu Sans", -5)},
    };
    for (const Case& c : cases) {
        Bitmap b;
        // Recognisable values, with the flag opposite to what a successful draw sets, so any write
        // to the outputs shows.
        b.width = 7, b.height = 9, b.premultiplied = false;
        b.data = Device::getTextureDataForText(c.text, c.definition, Align::CENTER, b.width, b.height, b.premultiplied);
        EXPECT_TRUE(b.data.isNull()) << '"' << c.text << '"';
        EXPECT_EQ(b.width, 7);
        EXPECT_EQ(b.height, 9);
        EXPECT_FALSE(b.premultiplied);
    }
    EXPECT_FALSE(render(" ", font()).data.isNull());  // a blank measures its advance
}

TEST(DeviceText, AbsurdSizesAreRefusedWithALogLine) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* text;
        FontDefinition definition;
    };
    // The third case would need 16000 * 16000 * 4 = 1,024,000,000 bytes. The last two have no box,
    // so it is the measured text that is too large.
    const Case cases[] = {
        {"Hi", font("DejaVu Sans", 20, Size(1e9f, 10))},     {"Hi", font("DejaVu Sans", 20, Size(10, inf))},
        {"Hi", font("DejaVu Sans", 20, Size(16000, 16000))},  // each side fits, the bytes do not
        {"WWWWWWWWWW", font("DejaVu Sans", 10000)},          {"Hi", font("DejaVu Sans", 1 << 30)},
    };
    for (const Case& c : cases) {
        int width = 7, height = 9;
        bool premultiplied = false;
        // Log lines go to standard output. Each capture is ended before the next begins, as gtest
        // allows one at a time.
        testing::internal::CaptureStdout();
        Data data = Device::getTextureDataForText(c.text, c.definition, Align::CENTER, width, height, premultiplied);
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(data.isNull());
        EXPECT_EQ(width, 7);
        EXPECT_NE(logged.find("too large; text not drawn"), std::string::npos) << logged;
    }
    // A box side that is not a number fits the text.
    EXPECT_FALSE(render("Hi", font("DejaVu Sans", 20, Size(std::nanf(""), 0))).data.isNull());
}

TEST(DeviceText, MalformedUtf8StillDraws) {
    // C3 opens a two-byte sequence that "(" does not continue, FF never occurs in UTF-8, and ED A0
    // 80 encodes a surrogate. Being wider than "az" shows that drawing went on past the first bad
    // byte.
    const Bitmap b = render("a\xC3(\xFF\xED\xA0\x80z", font());
    EXPECT_FALSE(b.data.isNull());
    EXPECT_GT(b.width, render("az", font()).width);
}

TEST(DeviceText, NullTextIsAProgrammingError) {
    // This style runs the death test in a freshly started process, which avoids forking while
    // other threads may hold locks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int width = 0, height = 0;
    bool premultiplied = false;
    EXPECT_DEATH(Device::getTextureDataForText(nullptr, font(), Align::CENTER, width, height, premultiplied),
                 "Invalid text");
}

TEST(DeviceGL, DensityOfTheDisplaysPrimaryMonitor) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The density depends on the machine, so only its sign and its repeatability can be checked.
    const int dpi = Device::getDPI();
    EXPECT_GT(dpi, 0);
    EXPECT_EQ(Device::getDPI(), dpi);
}
