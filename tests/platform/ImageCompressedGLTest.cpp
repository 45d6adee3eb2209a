// Under Xvfb: the software decoders checked against Mesa's own. DXT data kept compressed is uploaded
// and read back through the driver; ETC1 blocks, which are valid ETC2 data, are uploaded as ETC2.
#include "renderer/GLTestSupport.h"  // epoxy and GLFW first

#include "tern/platform/Configuration.h"
#include "tern/platform/ETC1Codec.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"

#include "ImageFixtures.h"
#include "TextureFixtures.h"

#include <cstdlib>
#include <random>

using namespace tern;
using namespace tern::test;

namespace {

// Each test needs a current OpenGL context, which the base fixture provides. The static helpers
// bring a texture back to plain bytes so it can be compared with what Image decoded on the CPU.
class ImageCompressedGLTest : public GLTest {
protected:
    // Drops the shared Configuration first, so support flags gathered or overridden by one test do
    // not reach the next.
    void TearDown() override {
        Configuration::destroyInstance();
        GLTest::TearDown();
    }

    // The driver unpacks the level while copying it out. The channel count must match the format,
    // because it alone sizes the buffer that GL writes into.
    static Bytes readLevel(GLuint texture, int level, int width, int height, GLenum format, int channels) {
        Bytes out(size_t(width) * height * channels);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows are packed with no padding. With GL's default alignment of 4, a 3-texel RGB row of
        // 9 bytes would take 12 and run past the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, out.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // The raw bind calls above went around the renderer's own record of GL state, so that
        // record is discarded.
        GL::invalidateStateCache();
        return out;
    }

    // The texture drawn texel for texel into an off-screen RGB target with the fixed pipeline: what
    // the driver samples, for formats it cannot read back.
    static Bytes sampleLevel(GLuint texture, int width, int height) {
        GLuint target = 0, fbo = 0;
        glGenTextures(1, &target);
        glBindTexture(GL_TEXTURE_2D, target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        // One pixel for each texel: with the viewport the size of the texture, sample points fall
        // on texel centres.
        glViewport(0, 0, width, height);
        glUseProgram(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        // Takes the place of the render target on the texture unit. Left bound, the target would
        // be sampled while being drawn to.
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL's default minification filter expects mipmaps, and a texture holding level 0 alone
        // would count as incomplete and not be sampled. The setting stays on the caller's texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The fixed pipeline multiplies the texel by the current colour, so white leaves it
        // unchanged.
        glColor4f(1, 1, 1, 1);
        // With identity matrices these corners are clip coordinates covering the whole target.
        // Texture row 0 lands at the bottom, which is the row glReadPixels returns first, so
        // nothing has to be flipped.
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0), glVertex2f(-1, -1);
        glTexCoord2f(1, 0), glVertex2f(1, -1);
        glTexCoord2f(1, 1), glVertex2f(1, 1);
        glTexCoord2f(0, 1), glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        Bytes out(size_t(width) * height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &target);
        GL::invalidateStateCache();
        return out;
    }
};

// Every byte within `tolerance`; the first difference is reported.
::testing::AssertionResult closeBytes(const Bytes& actual, const Bytes& expected, int tolerance) {
    // Checked before the loop, which indexes both buffers by the size of the first.
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < actual.size(); ++i) {
        // The limit is inclusive: with a tolerance of 9, a difference of 9 passes and 10 fails.
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance)
            return ::testing::AssertionFailure()
                   << "byte " << i << ": " << int(actual[i]) << " vs " << int(expected[i]);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Reads each file twice, once with the driver's real flags so the blocks stay compressed, and once
// with S3TC switched off so Image decodes them itself.
TEST_F(ImageCompressedGLTest, KeptDxtLevelsSampleLikeTheSoftwareDecode) {
    Configuration::getInstance()->gatherGPUInfo();
    if (!Configuration::getInstance()->supportsS3TC()) GTEST_SKIP() << "the driver has no S3TC";
    BlockIndices every = uniformIndices(0);
    // Each row holds the indices 0, 1, 2, 3, so one block shows every entry of its palette.
    for (int i = 0; i < 16; ++i) every[size_t(i / 4)][size_t(i % 4)] = i % 4;
    // In DXT1 the order of the endpoints picks the mode: 0xF800 above 0x07E0 gives four colours,
    // while 0x001F below 0xFFE0 gives three and a transparent one.
    const Bytes fourColours = colourBlock565(0xF800, 0x07E0, every);
    const Bytes threeAndTransparent = colourBlock565(0x001F, 0xFFE0, every);
    // Low nibble first, the sixteen texels take the alpha values 0 to 15 in order.
    const Bytes alpha3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    // 200 above 40 selects the mode with six interpolated alphas, and the first eight texels use
    // the 3-bit codes 0 to 7 in turn.
    const Bytes alpha5 = {200, 40, 0x88, 0xC6, 0xFA, 0x05, 0x53, 0x77};
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"DXT1, two levels", ddsFile(8, 4, "DXT1", 2, concat(concat(fourColours, threeAndTransparent), fourColours))},
        {"DXT3", ddsFile(4, 4, "DXT3", 1, concat(alpha3, fourColours))},
        {"DXT5", ddsFile(4, 4, "DXT5", 1, concat(alpha5, threeAndTransparent))},
    };
    for (const Case& c : cases) {
        Image kept;
        ASSERT_TRUE(kept.initWithImageData(c.file.data(), ssize_t(c.file.size()))) << c.name;
        ASSERT_TRUE(kept.isCompressed()) << c.name;
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(&kept)) << c.name;

        // Only the NPOT flag is set, so the second read of the same bytes takes the software path.
        Configuration::TextureSupport none;
        none.npot = true;
        Configuration::getInstance()->setTextureSupport(none);
        Image decoded;
        // Swallows the decoder's log line about missing hardware support.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(decoded.initWithImageData(c.file.data(), ssize_t(c.file.size()))) << c.name;
        testing::internal::GetCapturedStdout();
        // Puts the real flags back, since the next case must again be kept compressed.
        Configuration::getInstance()->gatherGPUInfo();

        // Mesa widens 5- and 6-bit channels by repeating their top bits and divides the thirds
        // exactly; the decoder keeps zeros there and divides by 64/21.
        const Bytes driver = readLevel(texture->getName(), 0, kept.getWidth(), kept.getHeight(), GL_RGBA, 4);
        // Covers level 0 only, which starts the decoded data: 8 * 4 * 4 = 128 bytes for the DXT1
        // case.
        const Bytes software(decoded.getData(), decoded.getData() + size_t(kept.getWidth()) * kept.getHeight() * 4);
        // A full 5-bit channel alone gives 248 against 255, a difference of 7; the rest leaves
        // room for interpolated colours.
        EXPECT_TRUE(closeBytes(driver, software, 9)) << c.name;
        texture->release();
    }
}

TEST_F(ImageCompressedGLTest, Etc1DecodesLikeTheDriversEtc2) {
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "the driver has no ETC2";
    // 8 x 8 blocks of every mode, table and index; differential deltas kept inside 0..31, where ETC1
    // and ETC2 agree.
    std::mt19937 random(7);
    // Returns 0 to n - 1. The constant seed makes a failure repeat on the next run.
    auto next = [&random](int n) { return int(random() % uint32_t(n)); };
    Bytes blocks;
    // 64 blocks of 8 bytes fill the 32 x 32 image. Even blocks carry two separate 4-bit colours,
    // odd ones a 5-bit base and a signed delta.
    for (int i = 0; i < 64; ++i) {
        BlockIndices indices;
        for (auto& row : indices)
            for (int& index : row) index = next(4);
        if (i % 2 == 0) {
            blocks = concat(blocks, etc1IndividualBlock({next(16), next(16), next(16)}, {next(16), next(16), next(16)},
                                                        next(8), next(8), next(2) == 1, indices));
        } else {
            std::array<int, 3> base{}, delta{};
            for (int c = 0; c < 3; ++c) {
                base[size_t(c)] = next(32);
                // The raw delta runs from -4 to 3 and is clamped so that the sum stays in range: a
                // base of 30 allows at most 1, a base of 2 at least -2. ETC2 reads a sum outside
                // 0..31 as the sign of one of its added modes.
                delta[size_t(c)] = std::clamp(next(8) - 4, -base[size_t(c)], 31 - base[size_t(c)]);
            }
            blocks = concat(blocks, etc1DifferentialBlock(base, delta, next(8), next(8), next(2) == 1, indices));
        }
    }
    Bytes software(32 * 32 * 3);
    ASSERT_EQ(etc1_decode_image(blocks.data(), software.data(), 32, 32, 3, 32 * 3), 0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB8_ETC2, 32, 32, 0, GLsizei(blocks.size()), blocks.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // No tolerance here, as the format fixes the decoded values exactly.
    EXPECT_TRUE(closeBytes(sampleLevel(texture, 32, 32), software, 0));
    glDeleteTextures(1, &texture);
}
