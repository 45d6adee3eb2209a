/*
 * Builds small RGBA pictures in memory and checks the cap inset that the parser reads from their
 * nine-patch border. One helper paints border marks and a grey interior, one turns the pixels and
 * one copies them into a sheet, so the same marks can be read from a whole image, an upright frame
 * and a rotated frame. The expected inset is the same in all three, because it is measured from
 * the frame's own upper left corner. The remaining tests cover file names, frames that do not fit
 * the image and images in other formats.
 */
#include "tern/renderer/NinePatchImageParser.h"

#include <gtest/gtest.h>

#include <cmath>

#include "renderer/TextureTestSupport.h"
#include "tern/platform/Image.h"

namespace tern {
namespace {

using test::LogCapture;

// A picture with a one-pixel nine-patch border: top-row marks at columns [x0, x1), left-column marks at
// rows [y0, y1), a grey interior.
std::vector<unsigned char> ninePatchPixels(int width, int height, int x0, int x1, int y0, int y1) {
    std::vector<unsigned char> pixels = test::clearPixels(width, height);
    // Row 0 and column 0 are left out for the marks. The grey runs to the last row and column, so
    // there is no border on the right or at the bottom.
    for (int y = 1; y < height; ++y)
        for (int x = 1; x < width; ++x) test::setPixel(pixels, width, x, y, 128, 128, 128, 255);
    // The ranges are half open: 3 to 7 paints columns 3, 4, 5 and 6, and equal ends paint nothing.
    for (int x = x0; x < x1; ++x) test::setPixel(pixels, width, x, 0, 0, 0, 0, 255);
    for (int y = y0; y < y1; ++y) test::setPixel(pixels, width, 0, y, 0, 0, 0, 255);
    return pixels;
}

// The pixels turned a quarter turn clockwise, as sheet packers store rotated frames.
std::vector<unsigned char> rotateClockwise(const std::vector<unsigned char>& pixels, int width, int height) {
    // The result is height pixels across and width down. Pixel (u, v) moves to column height - 1 -
    // v of row u, so in a 10 x 8 picture the top mark at (3, 0) lands at (7, 3) and the top row
    // becomes the right column.
    std::vector<unsigned char> turned(pixels.size());
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u)
            for (int c = 0; c < 4; ++c)
                turned[(size_t(u) * height + size_t(height - 1 - v)) * 4 + c] = pixels[(size_t(v) * width + u) * 4 + c];
    return turned;
}

// Copies a w x h picture into a larger RGBA canvas at (x, y).
void blit(std::vector<unsigned char>& canvas, int canvasWidth, const std::vector<unsigned char>& picture, int width,
          int height, int x, int y) {
    // Nothing is clipped, so the picture must fit the canvas at (x, y).
    for (int row = 0; row < height; ++row)
        std::copy_n(&picture[size_t(row) * width * 4], size_t(width) * 4,
                    &canvas[(size_t(y + row) * canvasWidth + x) * 4]);
}

// EXPECT_PRED2 calls a two-argument predicate and prints both rectangles when it fails.
bool sameRect(const Rect& a, const Rect& b) { return a.equals(b); }

class NinePatchImageParserTest : public test::HeadlessTextureTest {};

TEST(NinePatchImageParserName, OnlyNamesEndingInDotNinePngCount) {
    struct Case {
        const char* path;
        bool expected;
    };
    // The suffix must end the path, match in case and have a name before it.
    for (const Case& c : {Case{"a.9.png", true}, Case{"ui/buttons/ok.9.png", true}, Case{".9.png", false},
                          Case{"a.png", false}, Case{"a.9.PNG", false}, Case{"a.9.png.bak", false}, Case{"", false}}) {
        EXPECT_EQ(NinePatchImageParser::isNinePatchImage(c.path), c.expected) << c.path;
    }
}

TEST_F(NinePatchImageParserTest, WholeImageInsetFollowsTheBorderMarksAndTheScaleFactor) {
    Image* image = test::makeImage(ninePatchPixels(10, 8, 3, 7, 2, 5), 10, 8);
    NinePatchImageParser parser(image);
    EXPECT_EQ(parser.getFrameWidth(), 10);
    EXPECT_EQ(parser.getFrameHeight(), 8);
    EXPECT_PRED2(sameRect, parser.parseCapInset(), Rect(3, 2, 4, 3));
    // The factor changes after the parser is built, so parseCapInset must apply the current one:
    // 3, 2, 4, 3 become 1.5, 1, 2, 1.5.
    env.contentScaleFactor = 2.0f;
    EXPECT_PRED2(sameRect, parser.parseCapInset(), Rect(1.5f, 1, 2, 1.5f));
    image->release();
}

TEST_F(NinePatchImageParserTest, MarkRunsAtTheEdgesAndNoMarks) {
    struct Case {
        const char* what;
        int x0, x1, y0, y1;
        Rect expected;
    };
    // A run that touches the edge has no unmarked pixel after it, so the edge must end it: columns
    // 6 to 9 of 10 give a width of 4.
    const Case cases[] = {
        {"no marks", 0, 0, 0, 0, Rect(0, 0, 0, 0)},
        {"run reaching the last column", 6, 10, 3, 4, Rect(6, 3, 4, 1)},
        {"run reaching the last row", 2, 3, 5, 8, Rect(2, 5, 1, 3)},
    };
    for (const Case& c : cases) {
        Image* image = test::makeImage(ninePatchPixels(10, 8, c.x0, c.x1, c.y0, c.y1), 10, 8);
        EXPECT_PRED2(sameRect, NinePatchImageParser(image).parseCapInset(), c.expected) << c.what;
        image->release();
    }
}

TEST_F(NinePatchImageParserTest, FramesOfASheetAndRotatedFramesGiveTheFramesOwnInset) {
    const int width = 10, height = 8;
    const std::vector<unsigned char> picture = ninePatchPixels(width, height, 3, 7, 2, 5);
    const std::vector<unsigned char> turned = rotateClockwise(picture, width, height);
    // Sheet: the picture upright at (2, 1), turned (8 across, 10 down) at (14, 3).
    const int sheetWidth = 24, sheetHeight = 14;
    std::vector<unsigned char> sheet = test::clearPixels(sheetWidth, sheetHeight);
    blit(sheet, sheetWidth, picture, width, height, 2, 1);
    // Height and width change places because the turned picture is 8 across.
    blit(sheet, sheetWidth, turned, height, width, 14, 3);
    Image* image = test::makeImage(sheet, sheetWidth, sheetHeight);

    NinePatchImageParser parser(image, Rect(2, 1, float(width), float(height)), false);
    EXPECT_PRED2(sameRect, parser.parseCapInset(), Rect(3, 2, 4, 3));

    // A rotated frame is given with its upright size, 10 x 8, although it covers 8 x 10 pixels of
    // the sheet. The frame getters report the covered size, while the inset comes back in upright
    // coordinates.
    parser.setSpriteFrameInfo(image, Rect(14, 3, float(width), float(height)), true);
    EXPECT_EQ(parser.getFrameWidth(), height);
    EXPECT_EQ(parser.getFrameHeight(), width);
    EXPECT_PRED2(sameRect, parser.parseCapInset(), Rect(3, 2, 4, 3));
    image->release();
}

TEST_F(NinePatchImageParserTest, FramesOutsideTheImageAreRefused) {
    Image* image = test::makeImage(ninePatchPixels(10, 8, 3, 7, 2, 5), 10, 8);
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Rect frame;
        bool rotated;
    };
    // Each fault is small where it can be: 2 + 9 is one column too many and 1 + 8 one row too
    // many. Comparisons with NaN are false, so a test for being outside would miss it, and 3e9
    // does not fit a 32-bit int.
    const Case cases[] = {
        {"negative origin", Rect(-1, 0, 5, 5), false},
        {"too wide", Rect(2, 0, 9, 8), false},
        {"too high", Rect(0, 1, 10, 8), false},
        {"rotated extent too wide", Rect(0, 0, 8, 10), false},
        {"rotated across too wide", Rect(0, 0, 8, 11), true},
        {"empty", Rect(0, 0, 0, 8), false},
        {"not a number", Rect(nan, 0, 4, 4), false},
        {"huge", Rect(0, 0, 3e9f, 4), false},
    };
    NinePatchImageParser parser(image);
    for (const Case& c : cases) {
        // A new capture for each case keeps an earlier message from satisfying the check.
        LogCapture logs;
        parser.setSpriteFrameInfo(image, c.frame, c.rotated);
        EXPECT_FALSE(parser.isFrameInsideImage()) << c.what;
        EXPECT_PRED2(sameRect, parser.parseCapInset(), Rect::ZERO) << c.what;
        EXPECT_TRUE(logs.contains("does not lie inside the 10 x 8 image")) << c.what;
    }
    // Turned, 8 x 10 covers 10 across and 8 down, exactly the image. The parser accepts it after
    // the refusals above.
    parser.setSpriteFrameInfo(image, Rect(0, 0, 8, 10), true);
    EXPECT_TRUE(parser.isFrameInsideImage());
    image->release();
}

TEST_F(NinePatchImageParserTest, OnlyRGBA8888ImagesCanBeParsed) {
    Image* rgba = test::makeImage(ninePatchPixels(4, 4, 1, 2, 1, 2), 4, 4);
    EXPECT_TRUE(NinePatchImageParser::canParse(rgba));
    EXPECT_FALSE(NinePatchImageParser::canParse(nullptr));
    Image empty;
    EXPECT_FALSE(NinePatchImageParser::canParse(&empty));
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The constructor ends the process on such an image, so callers have to ask canParse first.
    EXPECT_DEATH(NinePatchImageParser(&empty, Rect(0, 0, 1, 1), false),
                 "unsupported format, currently only supports rgba8888");
    rgba->release();
}

}  // namespace
}  // namespace tern
