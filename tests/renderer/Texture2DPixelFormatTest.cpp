/*
 * Checks the static pixel format data of Texture2D: the default alpha format, the integer values
 * of the enumeration and the table that describes each uploadable format. No texture object is
 * created, so neither a GL context nor a fake backend is needed. The table is compared field by
 * field with a second copy of its rows written out in the test.
 */
#include "tern/renderer/Texture2D.h"

#include <gtest/gtest.h>

using namespace tern;
using PixelFormat = Texture2D::PixelFormat;

TEST(Texture2DPixelFormat, DefaultAlphaFormatStartsAutoAndFollowsItsSetter) {
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::AUTO);
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PixelFormat::RGBA4444);
    // The default is static state of the whole process, so it goes back to AUTO; otherwise later
    // tests in the same run would start with RGBA4444.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::AUTO);
}

TEST(Texture2DPixelFormat, EnumerationValues) {
    EXPECT_EQ(int(PixelFormat::NONE), -1);
    EXPECT_EQ(int(PixelFormat::RGBA8888), 2);
    EXPECT_EQ(int(PixelFormat::RGB5A1), 9);
    EXPECT_EQ(int(PixelFormat::S3TC_DXT1), 15);
    EXPECT_EQ(int(PixelFormat::ATC_INTERPOLATED_ALPHA), 20);
}

TEST(Texture2DPixelFormat, TableHoldsTheTwelveUploadableFormats) {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    EXPECT_EQ(table.size(), 12u);
    // These are valid enumerators without a row, so code that looks a format up has to expect a
    // miss.
    for (PixelFormat absent :
         {PixelFormat::PVRTC4, PixelFormat::ETC, PixelFormat::ATC_RGB, PixelFormat::AUTO, PixelFormat::NONE}) {
        EXPECT_EQ(table.count(absent), 0u) << int(absent);
    }
    struct Row {
        PixelFormat format;
        // format2 is the value expected in info.format; the plain name is already taken by the
        // enumerator that serves as the key.
        uint32_t internalFormat, format2, type;
        int bpp;
        bool compressed, alpha;
    };
    // Compressed formats have no separate format or type, so both hold 0xFFFFFFFF. The bpp column
    // counts bits, which lets S3TC_DXT1 take 4, half a byte per pixel.
    const Row rows[] = {
        {PixelFormat::BGRA8888, 0x80E1, 0x80E1, 0x1401, 32, false, true},
        {PixelFormat::RGBA8888, 0x1908, 0x1908, 0x1401, 32, false, true},
        {PixelFormat::RGB888, 0x1907, 0x1907, 0x1401, 24, false, false},
        {PixelFormat::RGB565, 0x1907, 0x1907, 0x8363, 16, false, false},
        {PixelFormat::A8, 0x1906, 0x1906, 0x1401, 8, false, false},
        {PixelFormat::I8, 0x1909, 0x1909, 0x1401, 8, false, false},
        {PixelFormat::AI88, 0x190A, 0x190A, 0x1401, 16, false, true},
        {PixelFormat::RGBA4444, 0x1908, 0x1908, 0x8033, 16, false, true},
        {PixelFormat::RGB5A1, 0x1908, 0x1908, 0x8034, 16, false, true},
        {PixelFormat::S3TC_DXT1, 0x83F1, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false},
        {PixelFormat::S3TC_DXT3, 0x83F2, 0xFFFFFFFF, 0xFFFFFFFF, 8, true, false},
        {PixelFormat::S3TC_DXT5, 0x83F3, 0xFFFFFFFF, 0xFFFFFFFF, 8, true, false},
    };
    for (const Row& row : rows) {
        const auto found = table.find(row.format);
        // A missing row must end the test here, because the next line dereferences the iterator.
        ASSERT_NE(found, table.end()) << int(row.format);
        const auto& info = found->second;
        EXPECT_EQ(info.internalFormat, row.internalFormat) << int(row.format);
        EXPECT_EQ(info.format, row.format2) << int(row.format);
        EXPECT_EQ(info.type, row.type) << int(row.format);
        EXPECT_EQ(info.bpp, row.bpp) << int(row.format);
        EXPECT_EQ(info.compressed, row.compressed) << int(row.format);
        EXPECT_EQ(info.alpha, row.alpha) << int(row.format);
    }
}
