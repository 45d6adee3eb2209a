// Texture2D on a real context (Xvfb, llvmpipe): what is uploaded is what GL holds, parameters and
// mipmaps reach GL, and direct drawing covers the expected pixels.
#include "renderer/GLTestSupport.h"

#include <algorithm>
#include <cstring>

#include "tern/math/Mat4.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLProgramCache.h"
#include "tern/renderer/Texture2D.h"

namespace tern {
namespace {

using PixelFormat = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;

// The static helpers bind the texture they are given and leave it bound, so a raw GL query placed
// after one of them acts on that texture.
class Texture2DGLTest : public test::GLTest {
protected:
    void TearDown() override {
        // Without a context no GL call may be made, so the reset is skipped along with the base
        // class's teardown.
        if (!test::ensureGLContext()) return;
        // Pixel store alignment belongs to the context and outlives a test. readBack() sets
        // packing to 1, so both values go back to GL's default of 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        test::GLTest::TearDown();
    }

    // Level `level` of the texture as GL holds it, in the given client format, rows packed.
    static Bytes readBack(const Texture2D& texture, GLenum format, int bytesPerPixel, int level = 0) {
        // The level's size is asked of GL rather than of the texture object, so the buffer fits
        // what is really stored. bytesPerPixel must match `format` (4 for GL_RGBA, 3 for GL_RGB, 1
        // for GL_ALPHA), or glGetTexImage could write past the end.
        GL::bindTexture2D(texture.getName());
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        Bytes pixels(size_t(width) * size_t(height) * size_t(bytesPerPixel));
        // With the default alignment of 4, a 9-byte row would be padded to 12, which overruns the
        // buffer and shifts the following rows.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static GLint parameter(const Texture2D& texture, GLenum name) {
        GL::bindTexture2D(texture.getName());
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    // ASSERT_TRUE returns from this helper only: a failed upload marks the test as failed, but the
    // caller carries on with the texture.
    static void upload(Texture2D& texture, const Bytes& pixels, PixelFormat format, int width, int height) {
        ASSERT_TRUE(texture.initWithData(pixels.data(), ssize_t(pixels.size()), format, width, height,
                                         Size(float(width), float(height))));
    }
};

TEST_F(Texture2DGLTest, UploadedPixelsReadBackUnchanged) {
    struct Case {
        const char* what;
        PixelFormat format;
        int width, height;
        Bytes pixels;
        GLenum readFormat;
        int readBytes;
        Bytes expected;
    };
    // RGBA4444 words in machine order: 0xF08F and 0x1234; each nibble n reads back as n * 17.
    const uint16_t words[2] = {0xF08F, 0x1234};
    Bytes packed(4);
    std::memcpy(packed.data(), words, 4);
    // Widths of 3 give rows of 9 and 3 bytes, which are not multiples of 4. If the upload left
    // GL's unpack alignment too large for them, the second row would be read from the wrong
    // offset, so these cases cover the alignment as well as the format.
    const Case cases[] = {
        {"RGBA8888",
         PixelFormat::RGBA8888,
         3,
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         GL_RGBA,
         4,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"RGB888, 9-byte rows",
         PixelFormat::RGB888,
         3,
         2,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 11, 21, 31, 41, 51, 61, 71, 81, 91},
         GL_RGB,
         3,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 11, 21, 31, 41, 51, 61, 71, 81, 91}},
        {"A8, 3-byte rows", PixelFormat::A8, 3, 2, {0, 128, 255, 7, 8, 9}, GL_ALPHA, 1, {0, 128, 255, 7, 8, 9}},
        {"RGBA4444", PixelFormat::RGBA4444, 2, 1, packed, GL_RGBA, 4, {255, 0, 136, 255, 17, 34, 51, 68}},
    };
    for (const Case& c : cases) {
        Texture2D texture;
        upload(texture, c.pixels, c.format, c.width, c.height);
        EXPECT_NE(texture.getName(), 0u) << c.what;
        EXPECT_EQ(readBack(texture, c.readFormat, c.readBytes), c.expected) << c.what;
    }
}

TEST_F(Texture2DGLTest, DecodedImageIsConvertedToTheDefaultFormat) {
    // The default is static and outlives this test, hence the reset to AUTO at the end. It differs
    // on purpose from the RGB888 passed to initWithImage below: the passed format decides what is
    // stored, and the alpha bytes are dropped.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), ssize_t(rgba.size()), 2, 2, 8));
    Texture2D texture;
    ASSERT_TRUE(texture.initWithImage(&image, PixelFormat::RGB888));
    EXPECT_EQ(texture.getPixelFormat(), PixelFormat::RGB888);
    EXPECT_EQ(readBack(texture, GL_RGB, 3), (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}));
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::AUTO);
}

TEST_F(Texture2DGLTest, MipmapLevelsAndGeneratedMipmaps) {
    // A full chain of 4x4, 2x2 and 1x1 RGBA pixels. Each level has its own fill value, so reading
    // or uploading the wrong one shows up in the comparison.
    Bytes level0(4 * 4 * 4, 200), level1(2 * 2 * 4, 100), level2(4, 50);
    _MipmapInfo levels[3] = {
        {level0.data(), int(level0.size())}, {level1.data(), int(level1.size())}, {level2.data(), int(level2.size())}};
    Texture2D given;
    ASSERT_TRUE(given.initWithMipmaps(levels, 3, PixelFormat::RGBA8888, 4, 4));
    EXPECT_EQ(readBack(given, GL_RGBA, 4, 1), level1);
    EXPECT_EQ(readBack(given, GL_RGBA, 4, 2), level2);
    EXPECT_EQ(parameter(given, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);

    Texture2D generated;
    upload(generated, level0, PixelFormat::RGBA8888, 4, 4);
    EXPECT_EQ(parameter(generated, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    generated.generateMipmap();
    EXPECT_TRUE(generated.hasMipmaps());
    GLint width = 0;
    // Queries the texture bound at the moment, which is `generated`. Level 2 of a 4-pixel width is
    // 4 >> 2 = 1; a level that was never made would report 0.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    // The source is 200 throughout, so averaging gives exactly 200 whatever filter the driver
    // uses.
    EXPECT_EQ(readBack(generated, GL_RGBA, 4, 2), Bytes(4, 200));
}

TEST_F(Texture2DGLTest, ParametersAndFilteringReachGL) {
    Texture2D texture;
    upload(texture, Bytes(8 * 4 * 4, 0), PixelFormat::RGBA8888, 8, 4);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // The third field sets wrapping along S and the fourth along T; different values are used so
    // that a swap would be caught.
    texture.setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_MIRRORED_REPEAT});
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    texture.setAntiAliasTexParameters();  // already on: nothing changes
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    // Switching antialiasing off first makes the next call a real change, so it writes GL_LINEAR
    // over the GL_NEAREST set by hand.
    texture.setAliasTexParameters();
    texture.setAntiAliasTexParameters();
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

TEST_F(Texture2DGLTest, UpdateReplacesARectangleAndReleaseDeletesTheName) {
    Texture2D texture;
    upload(texture, Bytes(2 * 2 * 4, 0), PixelFormat::RGBA8888, 2, 2);
    const Bytes red = {255, 0, 0, 255};
    ASSERT_TRUE(texture.updateWithData(red.data(), 1, 1, 1, 1));
    // Pixel (1, 1) of a 2-pixel-wide texture starts at byte (1 * 2 + 1) * 4 = 12, so only the last
    // four bytes change.
    EXPECT_EQ(readBack(texture, GL_RGBA, 4), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255}));

    // Saved before the release, which resets getName() to 0; the old name is needed to ask GL
    // whether the texture is gone.
    const GLuint name = texture.getName();
    EXPECT_TRUE(glIsTexture(name));
    texture.releaseGLTexture();
    EXPECT_EQ(texture.getName(), 0u);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_FALSE(texture.updateWithData(red.data(), 0, 0, 1, 1));
}

// The box starts inside out, so the first inked pixel sets all four sides through min and max.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; right < 0 when no ink
};

// A pixel counts as ink when its alpha is not 0, whatever its colour. `rgba` must hold width *
// height * 4 bytes in packed rows, and row 0 counts as the top.
Ink inkOf(const Bytes& rgba, int width, int height) {
    Ink ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (rgba[(size_t(y) * width + x) * 4 + 3] == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

TEST_F(Texture2DGLTest, TextTextureRendersInkWhereItsAlignmentPutsIt) {
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    struct Case {
        TextHAlignment horizontal;
        TextVAlignment vertical;
        bool nearLeft;
        bool nearTop;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, true, true},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, false, false},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, false, true},
        {TextHAlignment::LEFT, TextVAlignment::BOTTOM, true, false},
    };
    for (const Case& c : cases) {
        Texture2D texture;
        ASSERT_TRUE(texture.initWithString("ab", "DejaVu Sans", 16, Size(120, 60), c.horizontal, c.vertical));
        // inkOf() below indexes by 120 x 60, so a texture of another size has to stop the test
        // here.
        ASSERT_EQ(texture.getPixelsWide(), 120);
        ASSERT_EQ(texture.getPixelsHigh(), 60);
        const Ink ink = inkOf(readBack(texture, GL_RGBA, 4), 120, 60);
        ASSERT_GE(ink.right, 0) << "no ink";
        // The limits are a quarter and three quarters of the box: 30 and 90 of 120 across, 15 and
        // 45 of 60 down. Text on the left must start before 30 and must not reach past 90; text on
        // the right must do the opposite.
        EXPECT_EQ(ink.left < 30, c.nearLeft) << ink.left;
        EXPECT_EQ(ink.right > 90, !c.nearLeft) << ink.right;
        EXPECT_EQ(ink.top < 15, c.nearTop) << ink.top;
        EXPECT_EQ(ink.bottom > 45, !c.nearTop) << ink.bottom;
    }
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::AUTO);
}

// A size x size RGBA render target with an orthographic projection over its pixels.
class DrawTarget {
public:
    // Leaves its framebuffer bound, so later draws and pixel reads go to it. Blending is off so
    // colours arrive unmixed, and clearing to alpha 0 lets inked() tell drawn pixels from
    // untouched ones.
    explicit DrawTarget(int size) : _size(size) {
        glGenTextures(1, &_color);
        glBindTexture(GL_TEXTURE_2D, _color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
        glViewport(0, 0, size, size);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~DrawTarget() {
        // Rebinds the default framebuffer before deleting. As a local of the test body, the target
        // is destroyed before TearDown() runs.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &_fbo);
        glDeleteTextures(1, &_color);
    }
    // Reads the framebuffer that is bound now, with y counted up from the bottom as GL does.
    std::array<unsigned char, 4> pixel(int x, int y) const {
        std::array<unsigned char, 4> value{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, value.data());
        return value;
    }
    bool inked(int x, int y) const { return pixel(x, y)[3] != 0; }

private:
    int _size;
    GLuint _fbo = 0;
    GLuint _color = 0;
};

TEST_F(Texture2DGLTest, DrawAtPointCoversThePixelSizeUpright) {
    ASSERT_NE(GLProgramCache::getInstance(), nullptr);
    DrawTarget target(128);
    // 128 units over a 128-pixel viewport make one unit one pixel, so draw positions can be
    // checked as pixel coordinates.
    Mat4::createOrthographicOffCenter(0, 128, 0, 128, -1, 1, &env.projection);

    // Top half red, bottom half blue: row 0 of the pixels is the picture's top.
    Bytes pixels(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = &pixels[(size_t(y) * 64 + x) * 4];
            p[0] = y < 16 ? 255 : 0;
            p[2] = y < 16 ? 0 : 255;
            p[3] = 255;
        }
    Texture2D texture;
    upload(texture, pixels, PixelFormat::RGBA8888, 64, 32);
    // Nearest filtering keeps the red and blue halves and the edges free of blended values, which
    // the exact colour checks need.
    texture.setAliasTexParameters();
    ASSERT_NE(texture.getGLProgram(), nullptr);
    texture.drawAtPoint(Vec2(10, 20));

    // 64 x 32 pixels at (10, 20) cover x 10 to 73 and y 20 to 51. Both corners are tested just
    // inside and just outside.
    EXPECT_TRUE(target.inked(10, 20));
    EXPECT_TRUE(target.inked(73, 51));
    EXPECT_FALSE(target.inked(9, 20));
    EXPECT_FALSE(target.inked(10, 19));
    EXPECT_FALSE(target.inked(74, 51));
    EXPECT_FALSE(target.inked(73, 52));
    // y grows upwards here while picture rows run down: y 50 shows row 51 - 50 = 1, which is red,
    // and y 21 shows row 30, which is blue.
    EXPECT_EQ(target.pixel(40, 50), (std::array<unsigned char, 4>{255, 0, 0, 255}));
    EXPECT_EQ(target.pixel(40, 21), (std::array<unsigned char, 4>{0, 0, 255, 255}));

    // The whole picture is scaled into 4 x 8 pixels, x 100 to 103 and y 100 to 107. This lies
    // clear of the first drawing, so no clear is needed in between.
    texture.drawInRect(Rect(100, 100, 4, 8));
    EXPECT_TRUE(target.inked(100, 100));
    EXPECT_TRUE(target.inked(103, 107));
    EXPECT_FALSE(target.inked(104, 107));
    EXPECT_FALSE(target.inked(103, 108));
}

}  // namespace
}  // namespace tern
