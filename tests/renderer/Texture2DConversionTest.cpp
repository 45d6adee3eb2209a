/*
 * Checks Texture2D's pixel format conversion on plain memory, without a GL context. The tests go
 * through one helper that runs the conversion, captures what it prints and copies the output bytes
 * before releasing them. Three outcomes are told apart: nothing to do, a pair that is refused with
 * a log line, and a real conversion into a new buffer. In the first two the caller gets its own
 * input back, so who owns the output is decided by comparing pointers.
 */
#include "tern/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tern;
using PixelFormat = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;

namespace {

struct Converted {
    PixelFormat format;
    Bytes bytes;
    bool sameBuffer;
    std::string log;
};

// The caller owns the output only when it differs from the input: a converted buffer must go to
// free(), while the input still belongs to `in`.
Converted convert(const Bytes& in, PixelFormat from, PixelFormat to) {
    unsigned char* out = nullptr;
    ssize_t outLen = -1;
    testing::internal::CaptureStdout();
    Converted result;
    result.format = Texture2D::convertDataToFormat(in.data(), ssize_t(in.size()), from, to, &out, &outLen);
    result.log = testing::internal::GetCapturedStdout();
    result.sameBuffer = out == in.data();
    // Copied before free(), after which `out` dangles. outLen must have been set by then, as its
    // initial -1 would make an invalid range.
    result.bytes.assign(out, out + outLen);
    if (!result.sameBuffer) std::free(out);
    return result;
}

// The 16-bit formats are native words in memory: 0xF800 is the bytes 00 F8 on a little-endian
// machine. Going through memcpy keeps the expected bytes right for either byte order.
Bytes word(uint16_t value) {
    Bytes out(2);
    std::memcpy(out.data(), &value, 2);  // machine byte order
    return out;
}

}  // namespace

TEST(Texture2DConversion, SameFormatOrAutoHandsBackTheInput) {
    const Bytes rgba = {1, 2, 3, 4};
    for (PixelFormat target : {PixelFormat::AUTO, PixelFormat::RGBA8888}) {
        const Converted c = convert(rgba, PixelFormat::RGBA8888, target);
        EXPECT_EQ(c.format, PixelFormat::RGBA8888);
        EXPECT_TRUE(c.sameBuffer);
        EXPECT_EQ(c.bytes, rgba);
        EXPECT_EQ(c.log, "");
    }
}

TEST(Texture2DConversion, UnsupportedPairsLogAndKeepTheSource) {
    const Bytes gray = {7, 8};
    // The messages print enum values (A8 is 5), so reordering PixelFormat changes the expected
    // text.
    const Converted toA8 = convert(gray, PixelFormat::I8, PixelFormat::A8);
    EXPECT_EQ(toA8.format, PixelFormat::I8);
    EXPECT_TRUE(toA8.sameBuffer);
    EXPECT_EQ(toA8.log,
              "Can not convert image format PixelFormat::I8 to format ID:5, we will use it's origin "
              "format PixelFormat::I8\n");

    // RGB565 is refused as a source, and this message gives both formats as numbers.
    const Converted fromRgb565 = convert({0, 0xF8}, PixelFormat::RGB565, PixelFormat::RGBA8888);
    EXPECT_EQ(fromRgb565.format, PixelFormat::RGB565);
    EXPECT_TRUE(fromRgb565.sameBuffer);
    EXPECT_EQ(fromRgb565.log, "unsupported conversion from format 4 to format 2\n");

    const Converted toBgra = convert({1, 2, 3, 4}, PixelFormat::RGBA8888, PixelFormat::BGRA8888);
    EXPECT_EQ(toBgra.format, PixelFormat::RGBA8888);
    EXPECT_EQ(toBgra.log,
              "Can not convert image format PixelFormat::RGBA8888 to format ID:1, we will use it's "
              "origin format PixelFormat::RGBA8888\n");
}

TEST(Texture2DConversion, ConvertsEachPairWithTruncatedChannels) {
    struct Case {
        const char* name;
        PixelFormat from, to;
        Bytes in, out;
    };
    // Packed formats drop low bits: 0F FF 80 to RGB565 gives 0x0F >> 3 = 1, 0xFF >> 2 = 63 and
    // 0x80 >> 3 = 16, packed as 0x0FF0. One-bit alpha keeps the top bit, so 127 becomes 0 and 0x80
    // becomes 1. Luminance is weighted and rounded instead: full green is 0.587 * 255 = 149.7, so
    // 150.
    const Case cases[] = {
        {"rgb888 red to rgb565", PixelFormat::RGB888, PixelFormat::RGB565, {255, 0, 0}, word(0xF800)},
        {"rgb888 red to rgba4444", PixelFormat::RGB888, PixelFormat::RGBA4444, {255, 0, 0}, word(0xF00F)},
        {"rgb888 red to rgb5a1", PixelFormat::RGB888, PixelFormat::RGB5A1, {255, 0, 0}, word(0xF801)},
        {"rgb888 red to i8", PixelFormat::RGB888, PixelFormat::I8, {255, 0, 0}, {76}},
        {"rgb888 red to ai88", PixelFormat::RGB888, PixelFormat::AI88, {255, 0, 0}, {76, 255}},
        {"rgb888 to a8 uses luminance", PixelFormat::RGB888, PixelFormat::A8, {0, 255, 0}, {150}},
        {"rgb888 to rgba8888",
         PixelFormat::RGB888,
         PixelFormat::RGBA8888,
         {1, 2, 3, 4, 5, 6},
         {1, 2, 3, 255, 4, 5, 6, 255}},
        {"rgba8888 white half alpha to rgb5a1",
         PixelFormat::RGBA8888,
         PixelFormat::RGB5A1,
         {255, 255, 255, 127},
         word(0xFFFE)},
        {"rgba8888 white half alpha to rgba4444",
         PixelFormat::RGBA8888,
         PixelFormat::RGBA4444,
         {255, 255, 255, 127},
         word(0xFFF7)},
        {"rgba8888 to rgb565", PixelFormat::RGBA8888, PixelFormat::RGB565, {0x0F, 0xFF, 0x80, 9}, word(0x0FF0)},
        {"rgba8888 to a8", PixelFormat::RGBA8888, PixelFormat::A8, {1, 2, 3, 99}, {99}},
        {"rgba8888 to i8", PixelFormat::RGBA8888, PixelFormat::I8, {255, 255, 255, 0}, {255}},
        {"rgba8888 to ai88", PixelFormat::RGBA8888, PixelFormat::AI88, {0, 0, 255, 7}, {29, 7}},
        {"ai88 to rgba8888", PixelFormat::AI88, PixelFormat::RGBA8888, {200, 100}, {200, 200, 200, 100}},
        {"ai88 to a8", PixelFormat::AI88, PixelFormat::A8, {200, 100}, {100}},
        {"ai88 to i8", PixelFormat::AI88, PixelFormat::I8, {200, 100}, {200}},
        {"ai88 to rgb888", PixelFormat::AI88, PixelFormat::RGB888, {200, 100}, {200, 200, 200}},
        {"ai88 to rgb565", PixelFormat::AI88, PixelFormat::RGB565, {0xFF, 0}, word(0xFFFF)},
        {"ai88 to rgba4444", PixelFormat::AI88, PixelFormat::RGBA4444, {0xAB, 0xCD}, word(0xAAAC)},
        {"ai88 to rgb5a1", PixelFormat::AI88, PixelFormat::RGB5A1, {0xFF, 0x80}, word(0xFFFF)},
        {"i8 to rgb888", PixelFormat::I8, PixelFormat::RGB888, {9}, {9, 9, 9}},
        {"i8 to rgba8888", PixelFormat::I8, PixelFormat::RGBA8888, {9}, {9, 9, 9, 255}},
        {"i8 to ai88", PixelFormat::I8, PixelFormat::AI88, {9}, {9, 255}},
        {"i8 to rgb565", PixelFormat::I8, PixelFormat::RGB565, {0x84}, word(0x8430)},
        {"i8 to rgba4444", PixelFormat::I8, PixelFormat::RGBA4444, {0xAB}, word(0xAAAF)},
        {"i8 to rgb5a1", PixelFormat::I8, PixelFormat::RGB5A1, {0xFF}, word(0xFFFF)},
    };
    for (const Case& c : cases) {
        const Converted r = convert(c.in, c.from, c.to);
        EXPECT_EQ(r.format, c.to) << c.name;
        EXPECT_FALSE(r.sameBuffer) << c.name;
        EXPECT_EQ(r.bytes, c.out) << c.name;
        EXPECT_EQ(r.log, "") << c.name;
    }
}

TEST(Texture2DConversion, OutputLengthsCountWholePixels) {
    const Bytes rgba(16, 0x40);
    // 16 bytes are 4 RGBA pixels, so 4 * 3 = 12 bytes here and 4 * 2 = 8 on the next line.
    EXPECT_EQ(convert(rgba, PixelFormat::RGBA8888, PixelFormat::RGB888).bytes.size(), 12u);
    EXPECT_EQ(convert(rgba, PixelFormat::RGBA8888, PixelFormat::RGBA4444).bytes.size(), 8u);
    // A trailing partial pixel is dropped.
    EXPECT_EQ(convert(Bytes(7, 1), PixelFormat::RGB888, PixelFormat::RGBA8888).bytes.size(), 8u);
    // 5 bytes hold 2 whole AI88 pixels, giving 2 * 3 = 6 bytes.
    EXPECT_EQ(convert(Bytes(5, 1), PixelFormat::AI88, PixelFormat::RGB888).bytes.size(), 6u);
    EXPECT_EQ(convert(Bytes(3, 1), PixelFormat::I8, PixelFormat::RGBA8888).bytes.size(), 12u);
}
