#pragma once
// Headless support for font tests: the sprite fixture (recording texture backend, texture cache,
// temporary folder) plus a backend that keeps the pixels of every upload, the test font, and a check
// that no atlas is left in the cache after a test.
//
// The tests name their font exactly: DejaVu Sans from fonts-dejavu-core (tools/install-deps.sh), never
// whatever "sans" resolves to, which changes when another font package is installed.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "scene/SpriteTestSupport.h"
#include "tern/text/FontAtlasCache.h"
#include "tern/text/FontFreeType.h"

namespace tern::test {

// The family of the test font, as system-font labels and texts name it.
inline constexpr const char* kTestFontFamily = "DejaVu Sans";

// The file of the test font (DejaVu Sans, regular); empty when fontconfig has no font of exactly that
// family and style.
inline std::string testFontPath() {
    static const std::string path = [] {
        std::string found;
        // A configuration of our own, destroyed here, so the sanitizer sees no fontconfig blocks left.
        FcConfig* config = FcInitLoadConfigAndFonts();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
        if (config && pattern) {
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(config, pattern, &result);
            FcChar8* file = nullptr;
            FcChar8* family = nullptr;
            // A match is the nearest font, not necessarily the one asked for: only the family itself counts.
            if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                std::strcmp(reinterpret_cast<char*>(family), kTestFontFamily) == 0 &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                found = reinterpret_cast<char*>(file);
            if (match) FcPatternDestroy(match);
        }
        if (pattern) FcPatternDestroy(pattern);
        if (config) FcConfigDestroy(config);
        return found;
    }();
    return path;
}

// Keeps, per texture name, a CPU image of what was uploaded to it (one or two bytes per pixel).
class PixelTextureBackend : public RecordingTextureBackend {
public:
    struct Page {
        int width = 0;
        int height = 0;
        int bytesPerPixel = 1;
        std::vector<unsigned char> pixels;
        unsigned char at(int x, int y, int channel = 0) const {
            return pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel) + size_t(channel)];
        }
    };

    void texImage(int level, uint32_t internalFormat, int width, int height, uint32_t format, uint32_t type,
                  const void* data) override {
        RecordingTextureBackend::texImage(level, internalFormat, width, height, format, type, data);
        if (level != 0) return;
        Page& page = pages[bound];
        page.width = width;
        page.height = height;
        page.bytesPerPixel = bytesPerPixelOf(format);
        page.pixels.assign(size_t(width) * size_t(height) * size_t(page.bytesPerPixel), 0);
        if (data) std::memcpy(page.pixels.data(), data, page.pixels.size());
    }
    void texSubImage(int x, int y, int width, int height, uint32_t format, uint32_t type, const void* data) override {
        RecordingTextureBackend::texSubImage(x, y, width, height, format, type, data);
        Page& page = pages[bound];
        const int bpp = bytesPerPixelOf(format);
        // Out-of-page uploads are a fault the tests look for: they must never happen.
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + width, page.width);
        EXPECT_LE(y + height, page.height);
        if (x < 0 || y < 0 || x + width > page.width || y + height > page.height) return;
        const auto* source = static_cast<const unsigned char*>(data);
        for (int row = 0; row < height; ++row)
            std::memcpy(&page.pixels[(size_t(y + row) * size_t(page.width) + size_t(x)) * size_t(bpp)],
                        source + size_t(row) * size_t(width) * size_t(bpp), size_t(width) * size_t(bpp));
    }

    static int bytesPerPixelOf(uint32_t format) {
        switch (format) {
        case 0x1906:
            return 1;  // GL_ALPHA
        case 0x1909:
            return 1;  // GL_LUMINANCE
        case 0x190A:
            return 2;  // GL_LUMINANCE_ALPHA
        case 0x1907:
            return 3;  // GL_RGB
        default:
            return 4;
        }
    }

    std::map<uint32_t, Page> pages;
};

class HeadlessFontTest : public HeadlessSpriteTest {
protected:
    void SetUp() override {
        HeadlessSpriteTest::SetUp();
        TextureBackend::set(&pixels);
        fontPath = testFontPath();
        ASSERT_FALSE(fontPath.empty()) << "DejaVu Sans is not installed (fonts-dejavu-core)";
        atlasesBefore = FontAtlasCache::getAtlasCount();
    }
    void TearDown() override {
        if (!fontPath.empty()) {
            EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore) << "a test left an atlas in the cache";
        }
        HeadlessSpriteTest::TearDown();
    }

    PixelTextureBackend pixels;
    std::string fontPath;
    size_t atlasesBefore = 0;
};

}  // namespace tern::test
