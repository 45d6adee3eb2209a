// The compressed-texture containers read by Image: PVR versions 2 and 3, PKM, DDS and KTX, decoded in
// software or kept compressed as the configuration's support flags say.
#include "tern/platform/Image.h"

#include "ImageFixtures.h"
#include "TextureFixtures.h"

#include "tern/platform/Configuration.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tern;
using namespace tern::test;

namespace {

// The driver the readers ask about, for the lifetime of the object.
class DriverSupport {
public:
    // Saves the current flags before replacing them; the destructor puts them back. Guards alive
    // together must end in reverse order of creation, which ordinary scoping ensures.
    explicit DriverSupport(Configuration::TextureSupport support) {
        _saved = Configuration::getInstance()->getTextureSupport();
        Configuration::getInstance()->setTextureSupport(support);
    }
    ~DriverSupport() { Configuration::getInstance()->setTextureSupport(_saved); }

private:
    Configuration::TextureSupport _saved;
};

// Flags for the tests in which data should stay compressed, or in which a refusal must not be
// blamed on the driver.
Configuration::TextureSupport everything() {
    Configuration::TextureSupport all;
    all.npot = all.pvrtc = all.s3tc = all.atitc = all.bgra8888 = true;
    return all;
}

// Returns what the call printed to stdout. Calls must not be nested, because googletest allows one
// stdout capture at a time. An ASSERT that fails inside the lambda leaves only the lambda, so the
// test body carries on with its later checks.
std::string logged(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

bool decode(Image& image, const Bytes& bytes) { return image.initWithImageData(bytes.data(), ssize_t(bytes.size())); }

// Works on its own copy, so the caller's file is unchanged. The length to keep should not exceed
// the size, or resize would append zeros instead of cutting.
Bytes cut(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// Overwrites a header field in little-endian order: 17 at offset 48 becomes the bytes 17, 0, 0, 0.
// The four bytes must already exist.
Bytes with32(Bytes bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
    return bytes;
}

// Returns at most the level's own length, so a level shorter than expected fails the comparison
// instead of being read past its end. The level index itself is not checked.
Bytes levelBytes(const Image& image, int level, size_t count) {
    const _MipmapInfo& info = image.getMipmaps()[level];
    return Bytes(info.address, info.address + std::min(count, size_t(info.len)));
}

// Both endpoints are the same red and every index is 0, so each texel decodes to F8 00 00 FF: the
// 5-bit 31 shifted up by 3 is 248.
const Bytes kRedDxt = colourBlock565(0xF800, 0xF800, uniformIndices(0));
const Bytes kOpaqueAlpha = Bytes(8, 0xFF);                // DXT3 / explicit alpha: every nibble 15
const Bytes kHalfAlpha = {0x80, 0x80, 0, 0, 0, 0, 0, 0};  // DXT5 / interpolated: code 0 of 0x80
// Index 0 throughout selects the first colour, which the ATC cases expect as F8 FF F8.
const Bytes kWhiteAtc = colourBlock565(0x7FFF, 0, uniformIndices(0));
// The 4-bit channels widen by repetition, 10 * 17 = 170 and 5 * 17 = 85. Table 0 with index 0 then
// adds 2, which gives the pixel 172, 87, 2 expected below.
const Bytes kEtcBlock = etc1IndividualBlock({10, 5, 0}, {10, 5, 0}, 0, 0, false, uniformIndices(0));
// Zero modulation selects colour A everywhere, which is magenta. The green block below has the
// same two colours but all modulation bits set, which selects colour B, so a test can tell which
// block a pixel came from.
const Bytes kMagentaPvrtc = pvrtcBlock(0, pvrtcOpaqueA(31, 0, 15), pvrtcOpaqueB(0, 31, 0), false);
const Bytes kGreenPvrtc = pvrtcBlock(0xFFFFFFFF, pvrtcOpaqueA(31, 0, 15), pvrtcOpaqueB(0, 31, 0), false);
constexpr uint64_t kPvr3Rgba8888 = 0x0808080861626772ULL;
constexpr uint64_t kPvr3Rgb565 = 0x0005060500626772ULL;

}  // namespace

// Each case goes through the same entry point, and Image has to recognise the container from the
// bytes alone.
TEST(ImageCompressed, DecodesEveryContainerAndFormatInSoftware) {
    // Empty support flags force every compressed format here through a software decoder.
    DriverSupport none({});
    const Bytes rgba4x4 = patternPixels(4, 4, 4);
    struct Case {
        const char* name;
        Bytes file;
        PixelFormat format;
        int width, height, levels;
        // What this counts depends on the reader: the DDS case with four levels expects 256 + 64 +
        // 16 + 4, while the PVR3 PVRTC case with two levels expects only the 256 bytes of its
        // first.
        ssize_t dataLen;
        Bytes firstPixel;
    };
    // Block counts follow from the level sizes. An 8 x 8 DXT1 chain takes 4 + 1 + 1 + 1 = 7
    // blocks, since a level smaller than 4 x 4 still uses a whole one. In the first case the
    // levels take 64, 16 and 4 bytes, together 84. The RGB565 case has 0xEE metadata, so a first
    // pixel of 1, 2 shows that it was skipped.
    const Case cases[] = {
        {"PVR2 RGBA8888 with levels down to 1x1, the last cut to the bytes left",
         pvr2File(4, 4, 0x12, concat(rgba4x4, patternPixels(1, 5, 4))), PixelFormat::RGBA8888, 4, 4, 3, 84,
         Bytes(rgba4x4.begin(), rgba4x4.begin() + 4)},
        {"PVR2 PVRTC 4-bit",
         pvr2File(8, 8, 0x19, repeat(kMagentaPvrtc, 4)),
         PixelFormat::RGBA8888,
         8,
         8,
         1,
         256,
         {255, 0, 255, 255}},
        {"PVR2 PVRTC 2-bit",
         pvr2File(16, 8, 0x18, repeat(kMagentaPvrtc, 4)),
         PixelFormat::RGBA8888,
         16,
         8,
         1,
         512,
         {255, 0, 255, 255}},
        {"PVR3 PVRTC 4-bit RGB, two levels",
         pvr3File(8, 8, 2, 2, concat(repeat(kMagentaPvrtc, 4), repeat(kGreenPvrtc, 4))),
         PixelFormat::RGBA8888,
         8,
         8,
         2,
         256,
         {255, 0, 255, 255}},
        {"PVR3 PVRTC 2-bit RGBA",
         pvr3File(16, 8, 1, 1, repeat(kMagentaPvrtc, 4)),
         PixelFormat::RGBA8888,
         16,
         8,
         1,
         512,
         {255, 0, 255, 255}},
        {"PVR3 ETC1", pvr3File(4, 4, 6, 1, kEtcBlock), PixelFormat::RGB888, 4, 4, 1, 48, {172, 87, 2}},
        {"PVR3 RGB565 after metadata",
         pvr3File(2, 2, kPvr3Rgb565, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 0, Bytes(8, 0xEE)),
         PixelFormat::RGB565,
         2,
         2,
         1,
         8,
         {1, 2}},
        {"PKM: one level, in the pixel data", pkmFile(4, 4, kEtcBlock), PixelFormat::RGB888, 4, 4, 0, 48, {172, 87, 2}},
        {"DDS DXT1, four levels",
         ddsFile(8, 8, "DXT1", 4, repeat(kRedDxt, 7)),
         PixelFormat::RGBA8888,
         8,
         8,
         4,
         256 + 64 + 16 + 4,
         {0xF8, 0, 0, 0xFF}},
        {"DDS DXT3",
         ddsFile(4, 4, "DXT3", 1, concat(kOpaqueAlpha, kRedDxt)),
         PixelFormat::RGBA8888,
         4,
         4,
         1,
         64,
         {0xF8, 0, 0, 0xFF}},
        {"DDS DXT5",
         ddsFile(4, 4, "DXT5", 0, concat(kHalfAlpha, kRedDxt)),
         PixelFormat::RGBA8888,
         4,
         4,
         1,
         64,
         {0xF8, 0, 0, 0x80}},
        {"KTX ATC RGB, two levels after key-value data",
         ktxFile(4, 4, 0x8C92, {kWhiteAtc, kWhiteAtc}, Bytes(12, 7)),
         PixelFormat::RGBA8888,
         4,
         4,
         2,
         64 + 16,
         {0xF8, 0xFF, 0xF8, 0xFF}},
        {"KTX ATC explicit alpha",
         ktxFile(4, 4, 0x8C93, {concat(kOpaqueAlpha, kWhiteAtc)}),
         PixelFormat::RGBA8888,
         4,
         4,
         1,
         64,
         {0xF8, 0xFF, 0xF8, 0xFF}},
        {"KTX ATC interpolated alpha",
         ktxFile(4, 4, 0x87EE, {concat(kHalfAlpha, kWhiteAtc)}, {}, 0),
         PixelFormat::RGBA8888,
         4,
         4,
         1,
         64,
         {0xF8, 0xFF, 0xF8, 0x80}},
    };
    for (const Case& c : cases) {
        Image image;
        logged([&] { ASSERT_TRUE(decode(image, c.file)) << c.name; });
        EXPECT_EQ(image.getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
        // The PKM case expects 0, as its single image is not listed as a mipmap.
        EXPECT_EQ(image.getNumberOfMipmaps(), c.levels) << c.name;
        EXPECT_EQ(image.getDataLen(), c.dataLen) << c.name;
        // The expected pixel also sets how many bytes are compared: 2 for RGB565, 3 for RGB888 and
        // 4 for RGBA8888.
        EXPECT_EQ(Bytes(image.getData(), image.getData() + c.firstPixel.size()), c.firstPixel) << c.name;
    }
}

TEST(ImageCompressed, LevelsOfSoftwareDecodedFiles) {
    DriverSupport none({});
    Image pvr;
    logged([&] {
        ASSERT_TRUE(decode(pvr, pvr3File(8, 8, 2, 2, concat(repeat(kMagentaPvrtc, 4), repeat(kGreenPvrtc, 4)))));
    });
    EXPECT_EQ(pvr.getMipmaps()[0].address, pvr.getData());
    // Level 1 is 4 x 4 pixels of decoded RGBA, not the size of its compressed blocks.
    EXPECT_EQ(pvr.getMipmaps()[1].len, 4 * 4 * 4);
    // Green can come only from the second group of blocks; reading level 0 again would give
    // magenta.
    EXPECT_EQ(levelBytes(pvr, 1, 4), (Bytes{0, 255, 0, 255}));

    // Whole blocks only: the 2 x 2 and 1 x 1 levels stay zero although each has its block.
    Image dds;
    const std::string out = logged([&] { ASSERT_TRUE(decode(dds, ddsFile(8, 8, "DXT1", 4, repeat(kRedDxt, 7)))); });
    EXPECT_EQ(levelBytes(dds, 1, 4), (Bytes{0xF8, 0, 0, 0xFF}));
    EXPECT_EQ(levelBytes(dds, 2, 16), Bytes(16, 0));
    EXPECT_EQ(levelBytes(dds, 3, 4), Bytes(4, 0));
    // The undecoded levels still take up their space, so the last one starts after 256 + 64 + 16 =
    // 336 bytes.
    EXPECT_EQ(dds.getMipmaps()[3].address, dds.getData() + 256 + 64 + 16);
    EXPECT_NE(out.find("tern: Hardware S3TC decoder not present. Using software decoder"), std::string::npos);

    // A count beyond the 1 x 1 level reports only the levels there are.
    Image counted;
    // Seven blocks are enough for the real chain of 8, 4, 2 and 1 pixels, so the five surplus
    // levels are dropped without the file being refused.
    logged([&] { ASSERT_TRUE(decode(counted, ddsFile(8, 8, "DXT1", 9, repeat(kRedDxt, 7)))); });
    EXPECT_EQ(counted.getNumberOfMipmaps(), 4);
}

TEST(ImageCompressed, KeepsWhatTheDriverSamplesCompressed) {
    DriverSupport all(everything());
    Image dds;
    // DXT5 blocks are 16 bytes, so the 8 x 8 level takes 64 and the 4 x 4 level 16, the 80 bytes
    // expected below.
    logged([&] { ASSERT_TRUE(decode(dds, ddsFile(8, 8, "DXT5", 2, repeat(concat(kHalfAlpha, kRedDxt), 5)))); });
    EXPECT_EQ(dds.getRenderFormat(), PixelFormat::S3TC_DXT5);
    EXPECT_EQ(dds.getDataLen(), 80);
    EXPECT_EQ(dds.getMipmaps()[1].address, dds.getData() + 64);
    EXPECT_EQ(dds.getMipmaps()[1].len, 16);
    // A DDS file clears the flag, unlike PKM, which leaves it as it was in a new image.
    EXPECT_FALSE(dds.hasPremultipliedAlpha());

    Image ktx;
    const std::string out = logged([&] {
        ASSERT_TRUE(decode(ktx, ktxFile(4, 4, 0x8C92, {kWhiteAtc, kWhiteAtc}, Bytes(4, 1))));
    });
    EXPECT_EQ(ktx.getRenderFormat(), PixelFormat::ATC_RGB);
    EXPECT_EQ(ktx.getNumberOfMipmaps(), 2);
    // The data starts at the first level's blocks, and the 4-byte size field in front of the
    // second level is kept between them. Level 1 therefore begins at 8 + 4 = 12.
    EXPECT_EQ(ktx.getDataLen(), 8 + 4 + 8);
    EXPECT_EQ(ktx.getMipmaps()[1].address, ktx.getData() + 12) << "the level's size field is skipped";
    // One line for each of the two levels, and nothing else may be printed.
    EXPECT_EQ(out, "this is atitc H decode\nthis is atitc H decode\n");

    Image bgra;
    // The same pixel format is refused in a later test where the BGRA flag is off.
    ASSERT_TRUE(decode(bgra, pvr2File(2, 2, 0x1A, patternPixels(2, 2, 4))));
    EXPECT_EQ(bgra.getRenderFormat(), PixelFormat::BGRA8888);
    EXPECT_EQ(bgra.getMipmaps()[0].len, 16);
}

TEST(ImageCompressed, RefusesFilesThatPromiseMoreThanTheirBytes) {
    DriverSupport none({});
    // Four blocks fill the 8 x 8 level only. Its case promises a second level, which needs 8 bytes
    // more, 40 in all.
    const Bytes dxt8x8 = repeat(kRedDxt, 4);
    struct Case {
        const char* name;
        Bytes file;
        // Part of the expected log line. Requiring it shows that the file was refused for the
        // intended reason and not by an earlier check.
        const char* message;
    };
    // Most sizes are wrong by a small, known amount. The KTX key-value case needs 64 + 240 + 4 + 8
    // = 316 bytes: header, promised metadata, size field and one block. The 24 x 8 PVRTC case is
    // the other way round: its 96 bytes are the right size at 4 bits a pixel, but a row of six
    // blocks is not a power of two.
    const Case cases[] = {
        {"PVR2 data length beyond the file", pvr2File(2, 2, 0x12, Bytes(16), 17), "promises 17 bytes of levels but 16"},
        {"PVR2 no levels at all", pvr2File(2, 2, 0x12, {}), "promises 0 bytes of levels"},
        {"PVR2 PVRTC level cut short", pvr2File(16, 16, 0x19, repeat(kMagentaPvrtc, 4)),
         "needs 128 bytes but only 32 remain"},
        {"PVR3 PVRTC level without a power-of-two grid", pvr3File(24, 8, 3, 1, Bytes(96)),
         "has no power-of-two block grid"},
        {"PVR3 metadata beyond the file", with32(pvr3File(2, 2, kPvr3Rgba8888, 1, Bytes(16)), 48, 17),
         "promises 17 bytes of metadata but 16"},
        {"PVR3 more levels than data", pvr3File(2, 2, kPvr3Rgba8888, 3, Bytes(16)),
         "level 1 of 1x1 pixels needs 4 bytes but only 0 remain"},
        {"PVR3 first level cut short", pvr3File(50, 1, kPvr3Rgba8888, 1, Bytes(120)),
         "level 0 of 50x1 pixels needs 200 bytes but only 120 remain"},
        {"PVR3 ETC1 level cut short", pvr3File(8, 8, 6, 1, kEtcBlock), "needs 32 bytes but only 8 remain"},
        {"PVR3 wider than the limit", pvr3File(1 << 15, 4, kPvr3Rgba8888, 1, Bytes(64)), "larger than 16384"},
        {"PKM blocks cut short", pkmFile(8, 4, kEtcBlock), "needs 16 bytes of blocks but 8 follow"},
        {"DDS header cut short", cut(ddsFile(4, 4, "DXT1", 1, kRedDxt), 100), "has no whole header"},
        {"DDS levels beyond the file", ddsFile(8, 8, "DXT1", 2, dxt8x8), "need 40 bytes but 32 follow"},
        {"DDS without a width", ddsFile(0, 4, "DXT1", 1, kRedDxt), "is empty"},
        {"KTX key-value data beyond the file", with32(ktxFile(4, 4, 0x8C92, {kWhiteAtc}, Bytes(4)), 60, 240),
         "need 316 bytes but the file has 80"},
        {"KTX levels beyond the file", ktxFile(4, 4, 0x8C92, {kWhiteAtc}, {}, 2), "need 88 bytes but the file has 76"},
        {"KTX taller than the limit", ktxFile(4, 20000, 0x8C92, {kWhiteAtc}), "larger than 16384"},
    };
    for (const Case& c : cases) {
        Image image;
        const std::string out = logged([&] { EXPECT_FALSE(decode(image, c.file)) << c.name; });
        // A search and not an equality test, because a refused PVR version 2 file adds a second
        // line from the version 3 reader.
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    }
}

TEST(ImageCompressed, RefusesFormatCodesOutsideTheTables) {
    // With every flag on, a refusal comes from the format tables and not from a missing driver
    // feature.
    DriverSupport all(everything());
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // PVR2 code 0x19 decodes in software in an earlier test, yet is refused here, because the
    // PVRTC flag selects the path that keeps the data compressed.
    const Case cases[] = {
        {"PVR2 code 0x14", pvr2File(2, 2, 0x14, Bytes(16)),
         "tern: WARNING: Unsupported PVR Pixel Format: 0x14. Re-encode it with a OpenGL pixel format variant"},
        {"PVR2 PVRTC kept compressed has no upload row", pvr2File(8, 8, 0x19, Bytes(32)),
         "Unsupported PVR Pixel Format: 0x19"},
        {"PVR3 DXT1 even with S3TC", pvr3File(4, 4, 7, 1, kRedDxt), "Unsupported PVR Pixel Format: 0x0000000000000007"},
        {"PVR3 unknown code", pvr3File(4, 4, 0x0808080861616161ULL, 1, Bytes(64)), "0x0808080861616161"},
        {"DDS DXT2", ddsFile(4, 4, "DXT2", 1, kRedDxt), "is not DXT1, DXT3 or DXT5"},
        {"KTX not ATC", ktxFile(4, 4, 0x83F0, {kRedDxt}), "internal format 0x83F0 is not one of the ATC formats"},
    };
    for (const Case& c : cases) {
        Image image;
        const std::string out = logged([&] { EXPECT_FALSE(decode(image, c.file)) << c.name; });
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    }
    // Replaces the flags set by the first guard for the rest of the test. It is destroyed first
    // and hands them back before that guard restores the original ones.
    DriverSupport none({});
    // A refused version 2 file is then tried as version 3, which logs its own line.
    Image bgra;
    // The whole output is compared, so both the wording and the order of the two lines matter.
    EXPECT_EQ(logged([&] { EXPECT_FALSE(decode(bgra, pvr2File(2, 2, 0x1A, Bytes(16)))); }),
              "tern: Image. BGRA8888 not supported on this device\ntern: WARNING: pvr file version mismatch\n");
    Image npot;
    // 24 bytes is the exact size of 3 x 2 RGBA pixels, so only the missing NPOT flag can refuse
    // the file.
    EXPECT_EQ(logged([&] { EXPECT_FALSE(decode(npot, pvr2File(3, 2, 0x12, Bytes(24)))); }),
              "tern: ERROR: Loading an NPOT texture (3x2) but is not supported on this device\n"
              "tern: WARNING: pvr file version mismatch\n");
}

TEST(ImageCompressed, MoreThanSixteenLevelsAreCutToSixteen) {
    DriverSupport none({});
    // 1 x 1 RGBA8888 levels are counted as 2 x 2 pixels: 16 bytes each.
    Image v3;
    // The data is large enough for all 20 levels, so the cut comes from the limit and not from
    // running out of bytes.
    std::string out = logged([&] { ASSERT_TRUE(decode(v3, pvr3File(1, 1, kPvr3Rgba8888, 20, Bytes(20 * 16)))); });
    EXPECT_EQ(v3.getNumberOfMipmaps(), 16);
    EXPECT_NE(out.find("has 20 levels; only the first 16 are read"), std::string::npos) << out;
    Image v2;
    // No level count is given here; the reader takes levels while bytes remain, and these would
    // last for 20.
    out = logged([&] { ASSERT_TRUE(decode(v2, pvr2File(1, 1, 0x12, Bytes(20 * 16)))); });
    EXPECT_EQ(v2.getNumberOfMipmaps(), 16);
    EXPECT_NE(out.find("more than 16 levels"), std::string::npos) << out;
    Image ktx;
    // The header claims 40 levels, but 4, 2 and 1 pixels make only three, and the file holds just
    // those.
    out = logged([&] { ASSERT_TRUE(decode(ktx, ktxFile(4, 4, 0x8C92, {kWhiteAtc, kWhiteAtc, kWhiteAtc}, {}, 40))); });
    EXPECT_EQ(ktx.getNumberOfMipmaps(), 3) << "the chain ends at 1 x 1";
    EXPECT_NE(out.find("has 40 levels"), std::string::npos) << out;
}

TEST(ImageCompressed, PremultipliedFlagByContainer) {
    DriverSupport none({});
    Image v2;
    // A static setting that version 2 files take their flag from, so it has to be set before the
    // decode.
    Image::setPVRImagesHavePremultipliedAlpha(true);
    ASSERT_TRUE(decode(v2, pvr2File(2, 2, 0x12, Bytes(16))));
    EXPECT_TRUE(v2.hasPremultipliedAlpha());
    // Turned off again for the second version 2 image, and so that later tests do not inherit it.
    Image::setPVRImagesHavePremultipliedAlpha(false);
    Image v2Plain;
    ASSERT_TRUE(decode(v2Plain, pvr2File(2, 2, 0x12, Bytes(16))));
    EXPECT_FALSE(v2Plain.hasPremultipliedAlpha());
    Image v3;
    // The version 3 file carries the flag in its own header. The static setting is off by now, so
    // the true result comes from the file.
    ASSERT_TRUE(decode(v3, pvr3File(2, 2, kPvr3Rgba8888, 1, Bytes(16), 0x02)));
    EXPECT_TRUE(v3.hasPremultipliedAlpha());
    Image v3Plain;
    ASSERT_TRUE(decode(v3Plain, pvr3File(2, 2, kPvr3Rgba8888, 1, Bytes(16))));
    EXPECT_FALSE(v3Plain.hasPremultipliedAlpha());
    Image pkm;  // unchanged from a new image's true
    logged([&] { ASSERT_TRUE(decode(pkm, pkmFile(4, 4, kEtcBlock))); });
    EXPECT_TRUE(pkm.hasPremultipliedAlpha());
}

TEST(ImageCompressed, DevicePixelFormat) {
    struct Case {
        PixelFormat format;
        PixelFormat withoutSupport, withSupport;
    };
    // Without support PVRTC falls back to RGBA8888. The S3TC format is returned unchanged either
    // way, and RGB565 needs no support.
    const Case cases[] = {
        {PixelFormat::PVRTC4, PixelFormat::RGBA8888, PixelFormat::PVRTC4},
        {PixelFormat::PVRTC2A, PixelFormat::RGBA8888, PixelFormat::PVRTC2A},
        {PixelFormat::ETC, PixelFormat::RGB888, PixelFormat::RGB888},  // never sampled here
        {PixelFormat::S3TC_DXT1, PixelFormat::S3TC_DXT1, PixelFormat::S3TC_DXT1},
        {PixelFormat::RGB565, PixelFormat::RGB565, PixelFormat::RGB565},
    };
    for (const Case& c : cases) {
        {
            // The inner scope ends this guard before the next one is made, so the second saves the
            // original flags and not the empty ones.
            DriverSupport none({});
            EXPECT_EQ(getDevicePixelFormat(c.format), c.withoutSupport) << int(c.format);
        }
        DriverSupport all(everything());
        EXPECT_EQ(getDevicePixelFormat(c.format), c.withSupport) << int(c.format);
    }
}
