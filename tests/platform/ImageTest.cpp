/*
 * Encodes small pictures in memory, decodes them through Image and checks the format, size,
 * pixels, premultiplied flag and log lines that come out. Damaged, oversized, wrapped and
 * unrecognised input goes the same way, to show which of it is refused and what the image holds
 * afterwards. Most tests pass bytes straight to initWithImageData; the last ones write files first
 * and load them by name. Expected alpha results come from a helper that repeats the integer
 * arithmetic, so lossless formats can be compared byte for byte.
 */
#include "tern/platform/Image.h"

#include "tern/platform/TGAReader.h"

#include "FileTestSupport.h"
#include "ImageFixtures.h"
#include "tern/base/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

using namespace tern;
using namespace tern::test;

namespace {

// Runs the call with standard output captured; returns what was logged.
std::string logged(const std::function<void()>& call) {
    // GoogleTest holds one capture of standard output at a time, so the call passed in must not
    // use logged itself. Standard error is a separate stream and may be captured around it.
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

bool decode(Image& image, const Bytes& bytes) { return image.initWithImageData(bytes.data(), ssize_t(bytes.size())); }

// Copies the pixels out, so that comparing two results checks the length as well as the content.
Bytes imageBytes(const Image& image) { return Bytes(image.getData(), image.getData() + image.getDataLen()); }

Bytes premultiplied(Bytes rgba) {
    // Alpha itself stays as it is, since c stops at 2. Adding 3 to i, instead of subtracting it
    // from the size, keeps the unsigned bound from wrapping on an empty vector.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<unsigned char>((rgba[i + c] * (rgba[i + 3] + 1)) >> 8);
    return rgba;
}

Bytes withBytesAt(Bytes bytes, size_t offset, const std::string& text) {
    // Text that runs past the end makes the buffer grow, with zeros in any gap. Otherwise the size
    // stays, which the length cases of the detection test depend on.
    if (bytes.size() < offset + text.size()) bytes.resize(offset + text.size());
    std::memcpy(bytes.data() + offset, text.data(), text.size());
    return bytes;
}

}  // namespace

TEST(Image, FreshImageHasNoFormatAndPremultipliedFlag) {
    Image image;
    EXPECT_EQ(image.getRenderFormat(), PixelFormat::NONE);
    EXPECT_EQ(image.getFileType(), Image::Format::UNKNOWN);
    // The flag starts out true although there are no pixels yet; a load then sets it to suit the
    // picture, as the opaque PNGs below show with false.
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    EXPECT_EQ(image.getNumberOfMipmaps(), 0);
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getReferenceCount(), 1u);
}

TEST(Image, DetectsFormatsByFirstBytesInTableOrder) {
    const Bytes pngSig = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // The two-byte fields are big-endian: format 0 at byte 6, encoded size 8 x 4 at byte 8, real
    // size 7 x 2 at byte 12. The encoded sides are the real ones rounded up to a multiple of 4. A
    // case below sets the encoded width to 11, which is 7 + 4 and one step too far.
    const Bytes pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 4, 0, 7, 0, 2};
    struct Case {
        const char* name;
        Bytes bytes;
        Image::Format expected;
    };
    // Several formats appear at the last refused and the first accepted length: PNG needs 9 bytes,
    // JPEG and TIFF 5, WebP 13 and PVR 52. The PNG with PVR! at byte 44 fits two signatures, so it
    // pins the order of the checks. Strings holding a zero byte are given an explicit length, or
    // they would end at that byte.
    const Case cases[] = {
        {"png signature alone", pngSig, Image::Format::UNKNOWN},
        {"png signature and one byte", concat(pngSig, {0}), Image::Format::PNG},
        {"png wins over PVR! at 44", withBytesAt(concat(pngSig, Bytes(60)), 44, "PVR!"), Image::Format::PNG},
        {"jpeg 4 bytes", {0xFF, 0xD8, 0xFF, 0xE0}, Image::Format::UNKNOWN},
        {"jpeg 5 bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0}, Image::Format::JPG},
        {"tiff little-endian", {'I', 'I', 0x2A, 0, 8}, Image::Format::TIFF},
        {"tiff big-endian", {'M', 'M', 0, 0x2A, 0}, Image::Format::TIFF},
        {"tiff 4 bytes", {'I', 'I', 0x2A, 0}, Image::Format::UNKNOWN},
        {"webp", withBytesAt(withBytesAt(Bytes(13), 0, "RIFF"), 8, "WEBP"), Image::Format::WEBP},
        {"webp 12 bytes", withBytesAt(withBytesAt(Bytes(12), 0, "RIFF"), 8, "WEBP"), Image::Format::UNKNOWN},
        {"pvr v2", withBytesAt(Bytes(52), 44, "PVR!"), Image::Format::PVR},
        {"pvr v2 51 bytes", withBytesAt(Bytes(51), 44, "PVR!"), Image::Format::UNKNOWN},
        {"pvr v3", withBytesAt(Bytes(52), 0, std::string("PVR\x03", 4)), Image::Format::PVR},
        {"pkm", pkm, Image::Format::ETC},
        {"pkm encoded width 4 above", withBytesAt(pkm, 8, std::string("\0\x0b", 2)), Image::Format::UNKNOWN},
        {"pkm other format", withBytesAt(pkm, 6, std::string("\0\x01", 2)), Image::Format::UNKNOWN},
        {"dds", {'D', 'D', 'S'}, Image::Format::S3TC},
        {"ktx", {0xAB, 'K', 'T', 'X'}, Image::Format::ATITC},
        {"nothing known", {1, 2, 3, 4, 5, 6, 7, 8, 9}, Image::Format::UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), ssize_t(c.bytes.size())), c.expected) << c.name;
    }
    // The length claims 100 bytes, so the pointer has to be tested before anything is read.
    EXPECT_EQ(Image::detectFormat(nullptr, 100), Image::Format::UNKNOWN);
}

TEST(Image, NullOrEmptyBufferFailsSilently) {
    Image image;
    const unsigned char byte = 0;
    // The byte behind the last two calls is real, so the length alone must stop them. Reusing one
    // image also shows that a failed call does not prevent the next.
    const std::string out = logged([&] {
        EXPECT_FALSE(image.initWithImageData(nullptr, 10));
        EXPECT_FALSE(image.initWithImageData(&byte, 0));
        EXPECT_FALSE(image.initWithImageData(&byte, -1));
    });
    EXPECT_EQ(out, "");
}

TEST(Image, UnrecognisedDataIsLoggedAndRefused) {
    Image image;
    // Ten bytes are also too few for the 18-byte TGA header. That matters because TGA has no
    // signature at its start to rule it out.
    const Bytes junk = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(logged([&] { EXPECT_FALSE(decode(image, junk)); }), "tern: unsupported image format!\n");
}

TEST(Image, DecodesPngColourTypes) {
    const int w = 3, h = 2;
    const Bytes rgba = patternPixels(w, h, 4);
    const Bytes rgb = patternPixels(w, h, 3);
    const Bytes gray = patternPixels(w, h, 1);
    const Bytes grayAlpha = patternPixels(w, h, 2);
    Bytes rgba16(w * h * 8);  // big-endian samples: the high byte survives
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba16[i * 2] = rgba[i];
        rgba16[i * 2 + 1] = 0x5A;
    }
    struct Case {
        const char* name;
        Bytes png;
        PixelFormat format;
        bool premultiplied;
        Bytes pixels;
    };
    // The flag has to follow the pixels: the RGBA8888 results are multiplied and flagged true,
    // while gray with alpha stays as stored and is flagged false. In the palette case entry 1 is
    // 200, 100, 50 with alpha 128, which becomes 100, 50, 25. Each 1-bit row starts on a new byte,
    // so three pixels use the top three bits of 0xA0 and then of 0x40.
    const Case cases[] = {
        {"rgba", encodePng(w, h, 6, 8, rgba), PixelFormat::RGBA8888, true, premultiplied(rgba)},
        {"rgba interlaced", encodePng(w, h, 6, 8, rgba, {}, {}, true), PixelFormat::RGBA8888, true,
         premultiplied(rgba)},
        {"rgba 16-bit", encodePng(w, h, 6, 16, rgba16), PixelFormat::RGBA8888, true, premultiplied(rgba)},
        {"rgb", encodePng(w, h, 2, 8, rgb), PixelFormat::RGB888, false, rgb},
        {"gray", encodePng(w, h, 0, 8, gray), PixelFormat::I8, false, gray},
        {"gray alpha", encodePng(w, h, 4, 8, grayAlpha), PixelFormat::AI88, false, grayAlpha},
        // 1-bit gray, rows 101 and 010: one byte per pixel after expansion.
        {"gray 1-bit", encodePng(w, h, 0, 1, {0xA0, 0x40}), PixelFormat::I8, false, {255, 0, 255, 0, 255, 0}},
        // Palette of two colours, the second half transparent.
        {"palette with tRNS",
         encodePng(w, h, 3, 8, {0, 1, 0, 1, 0, 1}, {10, 20, 30, 200, 100, 50}, {255, 128}),
         PixelFormat::RGBA8888,
         true,
         {10, 20, 30, 255, 100, 50, 25, 128, 10, 20, 30, 255, 100, 50, 25, 128, 10, 20, 30, 255, 100, 50, 25, 128}},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(decode(image, c.png)) << c.name;
        EXPECT_EQ(image.getFileType(), Image::Format::PNG) << c.name;
        EXPECT_EQ(image.getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(image.hasPremultipliedAlpha(), c.premultiplied) << c.name;
        EXPECT_EQ(image.getWidth(), w) << c.name;
        EXPECT_EQ(image.getHeight(), h) << c.name;
        EXPECT_EQ(imageBytes(image), c.pixels) << c.name;
    }
}

TEST(Image, TruncatedPngFails) {
    const Bytes png = encodePng(8, 8, 2, 8, patternPixels(8, 8, 3));
    // Nine bytes are just enough to be recognised as PNG. 33 bytes are the 8-byte signature and
    // the 25-byte IHDR chunk, so the size is known but no pixels follow. Dropping the last 13
    // removes the 12-byte IEND chunk and one checksum byte of the chunk before it.
    for (size_t keep : {size_t(9), size_t(33), png.size() / 2, png.size() - 13}) {
        Image image;
        EXPECT_FALSE(decode(image, Bytes(png.begin(), png.begin() + keep))) << keep;
    }
}

TEST(Image, PremultipliesWithAlphaPlusOneShiftedDown) {
    struct Case {
        Bytes in, out;
    };
    // Each colour becomes c * (a + 1) >> 8. 200 at alpha 128 gives 25800 >> 8 = 100, and 255 at
    // alpha 1 gives 510 >> 8 = 1. Alpha 255 multiplies by 256 and so changes nothing; alpha 0
    // leaves c >> 8, which is 0.
    const Case cases[] = {
        {{200, 100, 50, 128}, {100, 50, 25, 128}},
        {{200, 100, 50, 255}, {200, 100, 50, 255}},
        {{200, 100, 50, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Image image;
        // The pixels go in flagged as not premultiplied, so the flag checked at the end can only
        // have become true through the call below.
        ASSERT_TRUE(image.initWithRawData(c.in.data(), 4, 1, 1, 8, false));
        image.premultipliedAlpha();
        EXPECT_EQ(imageBytes(image), c.out);
        EXPECT_TRUE(image.hasPremultipliedAlpha());
    }
}

TEST(Image, DecodesJpegGrayAndColour) {
    const int w = 16, h = 8;
    // One flat colour loses little in JPEG, and its three channels lie far enough apart that a
    // swapped pair would break the tolerance of 3.
    Bytes solid(w * h * 3);
    for (size_t i = 0; i < solid.size(); i += 3) {
        solid[i] = 200;
        solid[i + 1] = 40;
        solid[i + 2] = 90;
    }
    Image colour;
    ASSERT_TRUE(decode(colour, encodeJpeg(w, h, 3, solid)));
    EXPECT_EQ(colour.getFileType(), Image::Format::JPG);
    EXPECT_EQ(colour.getRenderFormat(), PixelFormat::RGB888);
    EXPECT_FALSE(colour.hasPremultipliedAlpha());
    ASSERT_EQ(colour.getDataLen(), w * h * 3);
    for (ssize_t i = 0; i < colour.getDataLen(); ++i) EXPECT_NEAR(colour.getData()[i], solid[i % 3], 3) << i;

    Image gray;
    ASSERT_TRUE(decode(gray, encodeJpeg(w, h, 1, Bytes(w * h, 77))));
    EXPECT_EQ(gray.getRenderFormat(), PixelFormat::I8);
    EXPECT_FALSE(gray.hasPremultipliedAlpha());
    ASSERT_EQ(gray.getDataLen(), w * h);
    // The last pixel is checked because it is right only if the rows were filled to the end.
    EXPECT_NEAR(gray.getData()[w * h - 1], 77, 2);
}

TEST(Image, CmykAndYcckJpegsBecomeRgb) {
    struct Case {
        const char* name;
        CmykForm form;
        std::array<int, 4> ink;  // C, M, Y, K
        std::array<int, 3> rgb;
    };
    // Each colour is (255 - ink) * (255 - K) / 255. Yellow 255 under K 64 gives 255 * 191 / 255 =
    // 191 for red and green, and 0 for blue.
    const Case cases[] = {
        {"Adobe CMYK, stored inverted: cyan", CmykForm::Adobe, {255, 0, 0, 0}, {0, 255, 255}},
        {"Adobe YCCK: half black", CmykForm::AdobeYcck, {0, 0, 0, 128}, {127, 127, 127}},
        {"Adobe YCCK: magenta and yellow", CmykForm::AdobeYcck, {0, 255, 255, 0}, {255, 0, 0}},
        {"plain CMYK, stored as inks: yellow under some black", CmykForm::Plain, {0, 0, 255, 64}, {191, 191, 0}},
    };
    for (const Case& c : cases) {
        const bool inverted = c.form != CmykForm::Plain;
        Bytes stored;
        // Cyan goes in as 0, 255, 255, 255 for the Adobe forms, while the plain yellow stays 0, 0,
        // 255, 64. Both must decode to the same kind of RGB, so the decoder has to tell the two
        // conventions apart.
        for (int i = 0; i < 16 * 16; ++i)
            for (int ink : c.ink) stored.push_back(uint8_t(inverted ? 255 - ink : ink));
        Image image;
        ASSERT_TRUE(decode(image, encodeJpeg(16, 16, 4, stored, 100, c.form))) << c.name;
        EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGB888) << c.name;
        ASSERT_EQ(image.getDataLen(), 16 * 16 * 3) << c.name;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(image.getData()[3 * 100 + channel], c.rgb[size_t(channel)], 3) << c.name << " " << channel;
    }
}

TEST(Image, JpegDeclaringMorePixelsThanItsBytesCanHoldIsRefused) {
    // Each side is below the limit of 16384, so the side check lets this through. What refuses it
    // is the comparison of nearly 139 million declared pixels with the few bytes present.
    const Bytes bomb = jpegWithoutScanData(11779, 11779);
    Image image;
    const std::string out = logged([&] { EXPECT_FALSE(decode(image, bomb)); });
    EXPECT_EQ(out, "tern: Image: JPEG of 11779x11779 pixels cannot come from " + std::to_string(bomb.size()) +
                       " bytes; image skipped\n");

    // A small picture without scan data, and a real photograph cut short, still decode (grey fills in).
    Image small;
    EXPECT_TRUE(decode(small, jpegWithoutScanData(64, 64)));
    const Bytes photo = encodeJpeg(128, 96, 3, patternPixels(128, 96, 3), 90);
    Image truncated;
    testing::internal::CaptureStderr();
    // A third of the file still includes the frame header, so the picture has its full width. The
    // pixels are not compared, because the missing part is filler.
    EXPECT_TRUE(decode(truncated, Bytes(photo.begin(), photo.begin() + long(photo.size() / 3))));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(truncated.getWidth(), 128);
}

TEST(Image, BrokenJpegLogsLibraryMessageAndFails) {
    Bytes jpeg = encodeJpeg(8, 8, 3, patternPixels(8, 8, 3));
    Image image;
    // Twenty bytes cannot hold a complete frame header for three components, so no picture size is
    // known and there is nothing to fill in. That makes this a failure, unlike a cut in the scan
    // data.
    const Bytes cut(jpeg.begin(), jpeg.begin() + 20);
    const std::string out = logged([&] { EXPECT_FALSE(decode(image, cut)); });
    // The newline put in front lets the search match only at the start of a line, the first line
    // included.
    EXPECT_NE(("\n" + out).find("\njpeg error: "), std::string::npos) << out;
}

TEST(Image, WhatTheLibrariesSayOfABadFileIsLoggedAndNeverWrittenToStderr) {
    const Bytes png = encodePng(16, 16, 2, 8, patternPixels(16, 16, 3));
    const Bytes jpeg = encodeJpeg(128, 96, 3, patternPixels(128, 96, 3), 90);
    const Bytes tiff = encodeTiff(16, 16, 3, patternPixels(16, 16, 3));
    struct Case {
        const char* expected;  // the start of one logged line
        Bytes bytes;
    };
    // The TIFF loses its last 20 bytes, which belong to the directory, as that follows the strips.
    const std::vector<Case> cases = {
        {"tern: Image: PNG: ", Bytes(png.begin(), png.begin() + long(png.size() / 2))},
        {"tern: Image: JPEG: ", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 3))},  // a warning
        {"tern: Image: TIFF: ", Bytes(tiff.begin(), tiff.begin() + long(tiff.size() - 20))},
    };
    for (const Case& c : cases) {
        for (bool logging : {true, false}) {
            // The switch outlives this test, so it is turned on again before the results are
            // checked. With logging off the libraries' messages must vanish, not fall back to
            // standard error.
            setLogEnabled(logging);
            Image image;
            testing::internal::CaptureStderr();
            // The result of decode is ignored: the shortened JPEG still loads with a warning, so
            // success is not what the cases have in common.
            const std::string out = logged([&] { decode(image, c.bytes); });
            const std::string err = testing::internal::GetCapturedStderr();
            setLogEnabled(true);
            EXPECT_EQ(err, "") << c.expected;
            if (logging) {
                EXPECT_NE(("\n" + out).find(std::string("\n") + c.expected), std::string::npos) << out;
            } else {
                EXPECT_EQ(out, "") << c.expected;
            }
        }
    }
}

TEST(Image, DecodesTiffAsPremultipliedRgba) {
    const int w = 3, h = 2;
    const Bytes rgb = patternPixels(w, h, 3);
    Bytes rgbaExpected;
    // The file has no alpha, yet TIFF pixels come out as RGBA8888, so each pixel gains an alpha of
    // 255. Full alpha leaves the colours unchanged by the multiplication.
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgbaExpected.insert(rgbaExpected.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});

    Image image;
    ASSERT_TRUE(decode(image, encodeTiff(w, h, 3, rgb)));
    EXPECT_EQ(image.getFileType(), Image::Format::TIFF);
    EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    EXPECT_EQ(imageBytes(image), rgbaExpected);

    Image gray;
    ASSERT_TRUE(decode(gray, encodeTiff(2, 1, 1, {9, 250})));
    EXPECT_EQ(imageBytes(gray), (Bytes{9, 9, 9, 255, 250, 250, 250, 255}));

    // Unassociated alpha comes out multiplied in (libtiff rounds: v * a / 255).
    Image alpha;
    // Alpha 0 gives 0 under libtiff's rounding and under the shift used elsewhere, so this result
    // does not depend on which one ran.
    ASSERT_TRUE(decode(alpha, encodeTiff(1, 1, 4, {200, 100, 50, 0})));
    EXPECT_EQ(imageBytes(alpha), (Bytes{0, 0, 0, 0}));
    EXPECT_TRUE(alpha.hasPremultipliedAlpha());

    // Grey with unassociated alpha is handed on unmultiplied: it must not be flagged otherwise.
    Image grayAlpha;
    ASSERT_TRUE(decode(grayAlpha, encodeTiff(1, 1, 2, {200, 128})));
    EXPECT_EQ(imageBytes(grayAlpha), (Bytes{200, 200, 200, 128}));
    // A true flag would make a renderer treat 200 at alpha 128 as already multiplied and draw it
    // too bright; multiplied, it would be about 100.
    EXPECT_FALSE(grayAlpha.hasPremultipliedAlpha());
}

TEST(Image, TiffOrientationsFlipOrTurnThePicture) {
    // Stored 3 x 2, rows first: 10 20 30 / 40 50 60. Orientations 5 to 8 store the picture transposed.
    const Bytes stored = {10, 20, 30, 40, 50, 60};
    struct Case {
        int orientation;
        int width, height;
        Bytes grey;  // rows from the top
    };
    // Six different values make the eight results distinct. For orientation 6 the stored top row
    // 10 20 30 runs down the right column and 40 50 60 down the left, which gives rows 40 10, 50
    // 20 and 60 30. From 5 on, width and height swap.
    const Case cases[] = {
        {1, 3, 2, {10, 20, 30, 40, 50, 60}}, {2, 3, 2, {30, 20, 10, 60, 50, 40}}, {3, 3, 2, {60, 50, 40, 30, 20, 10}},
        {4, 3, 2, {40, 50, 60, 10, 20, 30}}, {5, 2, 3, {10, 40, 20, 50, 30, 60}}, {6, 2, 3, {40, 10, 50, 20, 60, 30}},
        {7, 2, 3, {60, 30, 50, 20, 40, 10}}, {8, 2, 3, {30, 60, 20, 50, 10, 40}},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(decode(image, encodeTiff(3, 2, 1, stored, 0, false, c.orientation))) << c.orientation;
        EXPECT_EQ(image.getWidth(), c.width) << c.orientation;
        EXPECT_EQ(image.getHeight(), c.height) << c.orientation;
        Bytes grey;
        // One byte in four is enough: grey samples are repeated in red, green and blue.
        for (ssize_t i = 0; i < image.getDataLen(); i += 4) grey.push_back(image.getData()[i]);
        EXPECT_EQ(grey, c.grey) << "orientation " << c.orientation;
    }
}

TEST(Image, IncompleteTiffFailsInsteadOfShowingStaleMemory) {
    const int w = 16, h = 8;
    // Deflated strips of two rows each; the second strip's stream is damaged, the directory intact.
    Bytes tiff = encodeTiff(w, h, 3, patternPixels(w, h, 3), 2, true);
    Image whole;
    ASSERT_TRUE(decode(whole, tiff));
    Bytes damaged = tiff;
    // The 8-byte header is left alone, as it holds the signature and the offset of the directory.
    // The file therefore still opens, and the failure comes while the pixels are read.
    for (size_t i = 8; i < 40; ++i) damaged[i] = 0xFF;
    Image image;
    EXPECT_FALSE(decode(image, damaged));
    // No buffer may remain after the failure, since the part that was not decoded would hold
    // whatever was in memory before.
    EXPECT_EQ(image.getData(), nullptr);
    // Cut before the directory: libtiff cannot open it at all.
    Image cut;
    EXPECT_FALSE(decode(cut, Bytes(tiff.begin(), tiff.begin() + 30)));
}

TEST(Image, DecodesWebpWithAndWithoutAlpha) {
    const int w = 4, h = 3;
    const Bytes rgb = patternPixels(w, h, 3);
    Image opaque;
    ASSERT_TRUE(decode(opaque, encodeWebp(w, h, 3, rgb)));
    EXPECT_EQ(opaque.getFileType(), Image::Format::WEBP);
    EXPECT_EQ(opaque.getRenderFormat(), PixelFormat::RGB888);
    EXPECT_FALSE(opaque.hasPremultipliedAlpha());
    // The fixture encodes losslessly, so opaque pixels can be compared exactly.
    EXPECT_EQ(imageBytes(opaque), rgb);

    Bytes rgba = patternPixels(w, h, 4);
    Image translucent;
    ASSERT_TRUE(decode(translucent, encodeWebp(w, h, 4, rgba)));
    EXPECT_EQ(translucent.getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_TRUE(translucent.hasPremultipliedAlpha());
    ASSERT_EQ(translucent.getDataLen(), w * h * 4);
    // libwebp premultiplies with its own rounding: within one step of ours.
    const Bytes expected = premultiplied(rgba);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(translucent.getData()[i], expected[i], 1) << i;

    Image broken;
    const Bytes webp = encodeWebp(w, h, 3, rgb);
    // The RIFF header still declares the full size, so the four missing bytes make the file
    // incomplete although its signature is intact.
    EXPECT_FALSE(decode(broken, Bytes(webp.begin(), webp.begin() + webp.size() - 4)));
    EXPECT_EQ(broken.getData(), nullptr);
}

TEST(Image, WrappedImagesDecodeLikeBareOnes) {
    const Bytes png = encodePng(5, 4, 6, 8, patternPixels(5, 4, 4));
    const Bytes tga = concat(tgaHeader(2, 2, 1, 24), {1, 2, 3, 4, 5, 6});
    Image bare;
    ASSERT_TRUE(decode(bare, png));
    // The file type must be that of the picture inside, not of the wrapper. CCZ is tried with
    // versions 2 and 0, both of which are accepted.
    for (const Bytes& wrapped : {gzipWrap(png), cczWrap(png), cczWrap(png, 0)}) {
        Image image;
        ASSERT_TRUE(decode(image, wrapped));
        EXPECT_EQ(image.getFileType(), Image::Format::PNG);
        EXPECT_EQ(imageBytes(image), imageBytes(bare));
    }
    Image wrappedTga;
    const std::string out = logged([&] { EXPECT_TRUE(decode(wrappedTga, gzipWrap(tga))); });
    // TGA stores blue first, so the stored 1, 2, 3 comes out as 3, 2, 1. This also shows that
    // unwrapped data without a known signature still gets tried as TGA.
    EXPECT_EQ(imageBytes(wrappedTga), (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(Image, UnwrapsOneLayerOnly) {
    const Bytes png = encodePng(2, 2, 2, 8, patternPixels(2, 2, 3));
    Image twice;
    // After one unwrapping the data is still gzip, which matches no picture format.
    EXPECT_EQ(logged([&] { EXPECT_FALSE(decode(twice, gzipWrap(gzipWrap(png)))); }),
              "tern: unsupported image format!\n");

    Image badVersion;
    // There are two log lines because a refused wrapper does not end the load: the bytes go on as
    // they are to format detection, which fails in turn.
    EXPECT_EQ(logged([&] { EXPECT_FALSE(decode(badVersion, cczWrap(png, 3))); }),
              "tern: Unsupported CCZ header format\ntern: unsupported image format!\n");
}

TEST(Image, RefusesPicturesLargerThanTheTextureLimit) {
    const int wide = Image::kMaxSide + 1;
    // A row of 16385 one-bit pixels needs (16385 + 7) / 8 = 2049 bytes, the last of them for a
    // single pixel. A height of 1 keeps the data small while one side is over the limit.
    const Bytes png = encodePng(wide, 1, 0, 1, Bytes((wide + 7) / 8, 0));
    const Bytes jpeg = encodeJpeg(wide, 1, 1, Bytes(wide, 0), 10);
    const Bytes tiff = encodeTiff(wide, 1, 1, Bytes(wide, 0));
    for (const Bytes& bytes : {png, jpeg, tiff}) {
        Image image;
        const std::string out = logged([&] { EXPECT_FALSE(decode(image, bytes)); });
        EXPECT_NE(out.find("larger than 16384 per side"), std::string::npos) << out;
        EXPECT_EQ(image.getData(), nullptr);
    }
    // At the limit the picture still loads.
    Image edge;
    // 16384 divides by 8 exactly, so the row is 2048 bytes and needs no rounding up.
    ASSERT_TRUE(decode(edge, encodePng(Image::kMaxSide, 1, 0, 1, Bytes(Image::kMaxSide / 8, 0xFF))));
    EXPECT_EQ(edge.getWidth(), Image::kMaxSide);
}

TEST(Image, RawDataIsCopiedAsRgba8888) {
    const Bytes pixels = patternPixels(2, 2, 4);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 16, 2, 2, 8, true));
    EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(image.getDataLen(), 16);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    EXPECT_EQ(imageBytes(image), pixels);
    // The image holds its own copy, so the caller may free or change the source buffer after the
    // call.
    EXPECT_NE(image.getData(), pixels.data());

    Image none;
    EXPECT_FALSE(none.initWithRawData(pixels.data(), 16, 0, 2, 8, false));
    EXPECT_FALSE(none.initWithRawData(pixels.data(), 16, 2, -1, 8, false));
    // A size that is given must cover the pixels.
    Image shortData;
    // Two by two pixels of four bytes need 16, so 15 is one short. Capturing the output only keeps
    // the message out of the test run.
    logged([&] { EXPECT_FALSE(shortData.initWithRawData(pixels.data(), 15, 2, 2, 8, false)); });
}

TEST(Image, FormatQueriesFollowThePixelFormatTable) {
    Image rgba;
    // The source vector is a temporary that is gone after this statement; this works because the
    // pixels are copied.
    ASSERT_TRUE(rgba.initWithRawData(patternPixels(1, 1, 4).data(), 4, 1, 1, 8, false));
    EXPECT_EQ(rgba.getBitPerPixel(), 32);
    EXPECT_TRUE(rgba.hasAlpha());
    EXPECT_FALSE(rgba.isCompressed());
    // A format without a table row must answer 0 and false, so the queries are usable before a
    // load.
    Image fresh;  // NONE has no row
    EXPECT_EQ(fresh.getBitPerPixel(), 0);
    EXPECT_FALSE(fresh.hasAlpha());
    EXPECT_FALSE(fresh.isCompressed());
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need files on disk
// get a suite of their own.
class ImageFile : public SharedFileUtilsTest {};

TEST_F(ImageFile, LoadsThroughSearchPathsAndRemembersFullPath) {
    const Bytes png = encodePng(2, 2, 2, 8, patternPixels(2, 2, 3));
    writeFile(res("sprites/ball.png"), std::string(png.begin(), png.end()));
    Image image;
    ASSERT_TRUE(image.initWithImageFile("sprites/ball.png"));
    // The relative name was found through a search path, and the image keeps the resolved path,
    // not the name it was given.
    EXPECT_EQ(image.getFilePath(), res("sprites/ball.png"));
    EXPECT_EQ(image.getWidth(), 2);

    Image threadSafe;
    // This variant is given the full path and reports it unchanged.
    ASSERT_TRUE(threadSafe.initWithImageFileThreadSafe(res("sprites/ball.png")));
    EXPECT_EQ(threadSafe.getFilePath(), res("sprites/ball.png"));

    Image missing;
    const std::string out = logged([&] { EXPECT_FALSE(missing.initWithImageFile("nothing.png")); });
    // The exact match shows that the load stops once the lookup fails: no line about an
    // unsupported format follows.
    EXPECT_EQ(out, "tern: fullPathForFilename: No file found at nothing.png. Possible missing file.\n");
}

TEST_F(ImageFile, TgaUnderAnotherSuffixLoadsWithAWarning) {
    // The header describes one row of two 8-bit gray pixels, type 3, which load as I8.
    const Bytes tga = concat(tgaHeader(3, 2, 1, 8), {7, 9});
    writeFile(res("fake.png"), std::string(tga.begin(), tga.end()));
    writeFile(res("real.TGA"), std::string(tga.begin(), tga.end()));
    Image fake;
    const std::string out = logged([&] { EXPECT_TRUE(fake.initWithImageFile("fake.png")); });
    EXPECT_EQ(out, "Image WARNING: the image file suffix is not tga, but parsed as a tga image file. FILE: " +
                       res("fake.png") + "\n");
    EXPECT_EQ(fake.getRenderFormat(), PixelFormat::I8);
    Image real;
    // The suffix check ignores case, so .TGA brings no warning.
    EXPECT_EQ(logged([&] { EXPECT_TRUE(real.initWithImageFile("real.TGA")); }), "");

    // The record belongs to the caller, who hands it back through tgaDestroy. A file that is not
    // there gives null instead of a record with an error status, so the pointer is tested before
    // status is read.
    sImageTGA* record = tgaLoad("real.TGA");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status, TGA_OK);
    tgaDestroy(record);
    logged([] { EXPECT_EQ(tgaLoad("absent.tga"), nullptr); });
}
