/*
 * Feeds hand-built TGA bytes to the reader and compares the status, header fields and pixels that
 * come out, without touching the disk. Tests of the reader itself load a buffer, check the status
 * and then copy the pixels out of the struct; two tests go through Image instead, where the pixel
 * format and the printed warnings count as well. Decoded colour pixels are expected in R, G, B
 * order with the bottom row first, however the file stored them.
 */
#include "tern/platform/TGAReader.h"

#include "tern/platform/Image.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace tern;
using namespace tern::test;

namespace {

// A failed ASSERT leaves the test early, so a unique_ptr owns the struct and gives it back through
// tgaDestroy. unique_ptr does not call its deleter for a null pointer.
struct TgaDeleter {
    void operator()(sImageTGA* info) const { tgaDestroy(info); }
};
using TgaPtr = std::unique_ptr<sImageTGA, TgaDeleter>;

TgaPtr load(const Bytes& bytes) { return TgaPtr(tgaLoadBuffer(bytes.data(), long(bytes.size()))); }

// Needs a successful load, since imageData is null after a failure. The size comes from the
// struct's current fields, so after a conversion to gray a 3x1 image gives 3 bytes, not 9.
Bytes pixelsOf(const sImageTGA* info) {
    return Bytes(info->imageData, info->imageData + info->width * info->height * (info->pixelDepth / 8));
}

}  // namespace

TEST(TGAReader, StatusFollowsHeaderAndType) {
    struct Case {
        const char* name;
        Bytes bytes;
        int status;
    };
    const Bytes pixels2x2x3(12, 1);
    const Bytes header = tgaHeader(2, 2, 2, 24);
    // The sizes sit right at the limits: 17 bytes is one short of a TGA header, and a 2x2 image of
    // 24 bits needs 2 * 2 * 3 = 12 bytes, so 11 fail to read. The 16000x16000 claims would need
    // 1,024,000,000 bytes of pixels.
    const Case cases[] = {
        {"17 bytes", Bytes(header.begin(), header.begin() + 17), TGA_ERROR_MEMORY},
        {"2x2 24-bit", concat(tgaHeader(2, 2, 2, 24), pixels2x2x3), TGA_OK},
        {"colour-mapped", concat(tgaHeader(1, 2, 2, 8), Bytes(4)), TGA_ERROR_INDEXED_COLOR},
        {"run-length colour-mapped", concat(tgaHeader(9, 2, 2, 8), Bytes(4)), TGA_ERROR_COMPRESSED_FILE},
        {"type 11", concat(tgaHeader(11, 2, 2, 8), Bytes(4)), TGA_ERROR_COMPRESSED_FILE},
        {"one byte short", concat(tgaHeader(2, 2, 2, 24), Bytes(11)), TGA_ERROR_READING_FILE},
        {"zero width", concat(tgaHeader(2, 0, 2, 24), pixels2x2x3), TGA_ERROR_MEMORY},
        {"negative height", concat(tgaHeader(2, 2, -2, 24), pixels2x2x3), TGA_ERROR_MEMORY},
        {"wider than the limit", concat(tgaHeader(3, Image::kMaxSide + 1, 1, 8), Bytes(Image::kMaxSide + 1)),
         TGA_ERROR_MEMORY},
        {"depth above 32", concat(tgaHeader(2, 1, 1, 40), Bytes(5)), TGA_ERROR_MEMORY},
        {"depth below 8", concat(tgaHeader(3, 1, 1, 4), Bytes(1)), TGA_ERROR_MEMORY},
        // A huge claim in a tiny file is refused before anything is allocated.
        {"huge uncompressed claim", tgaHeader(2, 16000, 16000, 32), TGA_ERROR_READING_FILE},
        {"huge run-length claim", concat(tgaHeader(10, 16000, 16000, 32), {0xFF, 1, 2, 3, 4}), TGA_ERROR_READING_FILE},
    };
    for (const Case& c : cases) {
        TgaPtr info = load(c.bytes);
        // A refused file still gives a struct, because that is where the status is reported.
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->status, c.status) << c.name;
        if (c.status != TGA_OK) {
            EXPECT_EQ(info->imageData, nullptr) << c.name;
        }
    }
    // A null buffer is the exception: no struct comes back, whatever length is passed.
    EXPECT_EQ(tgaLoadBuffer(nullptr, 100), nullptr);
}

TEST(TGAReader, SwapsBlueAndRedKeepingAlpha) {
    TgaPtr rgb = load(concat(tgaHeader(2, 1, 1, 24), {0x10, 0x20, 0x30}));
    ASSERT_EQ(rgb->status, TGA_OK);
    EXPECT_EQ(pixelsOf(rgb.get()), (Bytes{0x30, 0x20, 0x10}));
    TgaPtr rgba = load(concat(tgaHeader(2, 1, 1, 32), {0x10, 0x20, 0x30, 0x40}));
    ASSERT_EQ(rgba->status, TGA_OK);
    EXPECT_EQ(pixelsOf(rgba.get()), (Bytes{0x30, 0x20, 0x10, 0x40}));
}

TEST(TGAReader, ExpandsRunAndRawPackets) {
    // A run of three, then a raw packet of three; stored B, G, R.
    const Bytes rle = concat(tgaHeader(10, 6, 1, 24), {0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The high bit of a packet byte marks a run and the low seven bits hold the count minus one:
    // 0x82 repeats one pixel three times, 0x02 is followed by three separate pixels. Together they
    // fill the width of 6.
    TgaPtr info = load(rle);
    ASSERT_EQ(info->status, TGA_OK);
    EXPECT_EQ(pixelsOf(info.get()), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST(TGAReader, IncompleteRunLengthDataFails) {
    const Bytes whole = concat(tgaHeader(10, 4, 1, 24), {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    // The whole stream has to load first, or the failures below could have another cause than the
    // cut.
    ASSERT_EQ(load(whole)->status, TGA_OK);
    // Cutting 1 byte breaks the last pixel, 3 remove it entirely and 4 also break the pixel before
    // it, so both a partial and a cleanly missing pixel are covered.
    for (size_t cut : {size_t(1), size_t(3), size_t(4)}) {
        TgaPtr info = load(Bytes(whole.begin(), whole.end() - cut));
        EXPECT_EQ(info->status, TGA_ERROR_READING_FILE) << cut;
    }
}

TEST(TGAReader, TopFirstRowsAreFlippedToBottomFirst) {
    const Bytes rows = {1, 2, 3, 4};  // two rows of two gray pixels
    TgaPtr topFirst = load(concat(tgaHeader(3, 2, 2, 8, true), rows));
    ASSERT_EQ(topFirst->status, TGA_OK);
    // The rows are already reordered at this point, and the flag has to say so, or a caller
    // relying on it would flip them again.
    EXPECT_EQ(topFirst->flipped, 0);
    EXPECT_EQ(pixelsOf(topFirst.get()), (Bytes{3, 4, 1, 2}));
    TgaPtr bottomFirst = load(concat(tgaHeader(3, 2, 2, 8), rows));
    EXPECT_EQ(pixelsOf(bottomFirst.get()), rows);
}

TEST(TGAReader, SkipsImageIdAndColourMap) {
    Bytes header = tgaHeader(2, 1, 1, 24);
    header[0] = 3;  // image ID of three bytes
    header[1] = 1;  // a colour map of two 24-bit entries
    header[5] = 2;
    header[7] = 24;
    // The filler is 3 ID bytes plus 2 entries * 3 bytes = 9 bytes. If either part were not
    // skipped, 0xEE would show up among the pixels.
    TgaPtr info = load(concat(concat(header, Bytes(3 + 6, 0xEE)), {1, 2, 3}));
    ASSERT_EQ(info->status, TGA_OK);
    EXPECT_EQ(pixelsOf(info.get()), (Bytes{3, 2, 1}));
}

TEST(TGAReader, GreyscaleConversionWeighsChannels) {
    // Stored as B, G, R, these are a red, a green and a white pixel. The usual weights give 255 *
    // 0.299 = 76.2 and 255 * 0.587 = 149.7, so 150 for green also requires rounding rather than
    // truncation.
    TgaPtr info = load(concat(tgaHeader(2, 3, 1, 24), {0, 0, 255, 0, 255, 0, 255, 255, 255}));
    ASSERT_EQ(info->status, TGA_OK);
    tgaRGBtogreyscale(info.get());
    // The conversion works on the struct in place, so depth and type must change along with the
    // pixels; pixelsOf() depends on the new depth.
    EXPECT_EQ(info->pixelDepth, 8);
    EXPECT_EQ(info->type, 3);
    EXPECT_EQ(pixelsOf(info.get()), (Bytes{76, 150, 255}));
}

TEST(TGAReader, ImageTakesSupportedDepths) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool ok;
        PixelFormat format;
        const char* warning;
    };
    // The image type decides which depths are accepted: 24 bits pass as colour but not as gray, 8
    // bits pass as gray but not as colour.
    const Case cases[] = {
        {"16-bit colour", concat(tgaHeader(2, 1, 1, 16), {0x12, 0x34}), true, PixelFormat::RGB5A1, ""},
        {"24-bit colour", concat(tgaHeader(2, 1, 1, 24), {1, 2, 3}), true, PixelFormat::RGB888, ""},
        {"32-bit run-length", concat(tgaHeader(10, 1, 1, 32), {0, 1, 2, 3, 4}), true, PixelFormat::RGBA8888, ""},
        {"8-bit gray", concat(tgaHeader(3, 1, 1, 8), {9}), true, PixelFormat::I8, ""},
        {"24-bit gray", concat(tgaHeader(3, 1, 1, 24), {1, 2, 3}), false, PixelFormat::NONE,
         "Image WARNING: unsupported gray tga data pixel format. FILE: \n"},
        {"8-bit colour", concat(tgaHeader(2, 1, 1, 8), {1}), false, PixelFormat::NONE,
         "Image WARNING: unsupported true color tga data pixel format. FILE: \n"},
    };
    const std::string suffixWarning =
        "Image WARNING: the image file suffix is not tga, but parsed as a tga image file. FILE: \n";
    for (const Case& c : cases) {
        Image image;
        testing::internal::CaptureStdout();
        const bool ok = image.initWithImageData(c.bytes.data(), ssize_t(c.bytes.size()));
        // GoogleTest allows one stdout capture at a time, so it is closed here, before the checks
        // and before the next case opens its own.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(image.getRenderFormat(), c.format) << c.name;
            EXPECT_EQ(image.getFileType(), Image::Format::TGA) << c.name;
            EXPECT_FALSE(image.hasPremultipliedAlpha()) << c.name;
            EXPECT_EQ(out, suffixWarning) << c.name;  // decoded from memory: no path, no ".tga"
        } else {
            // The whole output is compared, so a refused image must print its format warning and
            // not the suffix warning as well.
            EXPECT_EQ(out, c.warning) << c.name;
            EXPECT_EQ(image.getData(), nullptr) << c.name;
        }
    }
}

TEST(TGAReader, SixteenBitColourIsRepackedAsRgb5a1) {
    struct Case {
        const char* name;
        unsigned descriptor;  // alpha bits
        uint16_t stored;      // A1 R5 G5 B5
        uint16_t expected;    // R5 G5 B5 A1
    };
    // The colour bits move up by one and alpha goes from the top bit to the bottom one: 0xFC00
    // becomes 0xF800 | 1 = 0xF801. With no alpha bits announced the low bit is set regardless:
    // 0x3412 << 1 is 0x6824, and opaque makes it 0x6825.
    const Case cases[] = {
        {"red with its alpha bit", 1, 0xFC00, 0xF801},
        {"green without its alpha bit", 1, 0x03E0, 0x07C0},
        {"blue, no alpha announced: opaque", 0, 0x001F, 0x003F},
        {"mixed, no alpha announced: opaque", 0, 0x3412, 0x6825},
    };
    for (const Case& c : cases) {
        Bytes bytes = concat(tgaHeader(2, 1, 1, 16), {uint8_t(c.stored), uint8_t(c.stored >> 8)});
        // Byte 17 is the image descriptor. Its low bits count the alpha bits; the origin bits
        // become zero, which means bottom row first, left to right.
        bytes[17] = uint8_t(c.descriptor);
        Image image;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(image.initWithImageData(bytes.data(), ssize_t(bytes.size()))) << c.name;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGB5A1) << c.name;
        uint16_t word = 0;
        std::memcpy(&word, image.getData(), 2);
        EXPECT_EQ(word, c.expected) << c.name;
    }
}

TEST(TGAReader, RightHandOriginRowsAreMirrored) {
    struct Case {
        const char* name;
        Bytes bytes;
        Bytes expected;
    };
    // Whole pixels change places, not bytes: the run-length case decodes to 3 2 1 4 and 7 6 5 8,
    // then swaps the two. In the gray case both origins apply, so 1 2 / 3 4 is flipped to 3 4 / 1
    // 2 and mirrored to 4 3 / 2 1.
    const Case cases[] = {
        {"24-bit, bottom first",
         concat(tgaHeader(2, 3, 1, 24), {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"8-bit gray, top first", concat(tgaHeader(3, 2, 2, 8, true), {1, 2, 3, 4}), {4, 3, 2, 1}},
        {"32-bit run-length",
         concat(tgaHeader(10, 2, 1, 32), {0x01, 1, 2, 3, 4, 5, 6, 7, 8}),
         {7, 6, 5, 8, 3, 2, 1, 4}},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.bytes;
        // Bit 0x10 of the descriptor says that rows run from right to left. It is OR-ed in so that
        // the top-first bit of the gray case survives.
        bytes[17] |= 0x10;
        TgaPtr info = load(bytes);
        ASSERT_EQ(info->status, TGA_OK) << c.name;
        EXPECT_EQ(pixelsOf(info.get()), c.expected) << c.name;
        EXPECT_EQ(info->mirrored, 0) << c.name;
    }
}
