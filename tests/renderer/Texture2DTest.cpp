// Texture2D without a GL context: geometry, upload decisions and parameters, recorded by a fake backend.
#include "tern/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "renderer/TextureTestSupport.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLProgram.h"

namespace tern {
namespace {

using PixelFormat = Texture2D::PixelFormat;
using test::LogCapture;

// Adds an upload helper to the headless fixture. The tests drive a texture through its public
// methods and then read what arrived in backend, while env supplies the content scale factor.
class Texture2DTest : public test::HeadlessTextureTest {
protected:
    // A texture of w x h pixels of the format, uploaded through initWithData; released by the test.
    Texture2D* upload(PixelFormat format, int width, int height) {
        // at() throws for a format without a table row, so the helper works for the uploadable
        // formats only.
        const int bpp = int(Texture2D::getPixelFormatInfoMap().at(format).bpp);
        // Multiplying before dividing by 8 keeps formats below 8 bits per pixel from rounding to
        // zero, and the extra byte covers a remainder. RGB888 at 3 x 2 gives 3 * 2 * 24 / 8 + 1 =
        // 19 bytes.
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * size_t(bpp) / 8 + 1, 0x5A);
        auto* texture = new Texture2D();
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and do not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), format, width, height,
                                          Size(float(width), float(height))));
        return texture;
    }
};

TEST_F(Texture2DTest, ConstructionCallsNoBackendAndLeavesEverythingEmpty) {
    Texture2D texture;
    EXPECT_EQ(backend.calls, 0);
    EXPECT_EQ(texture.getPixelFormat(), PixelFormat::AUTO);
    EXPECT_EQ(texture.getPixelsWide(), 0);
    EXPECT_EQ(texture.getPixelsHigh(), 0);
    EXPECT_EQ(texture.getName(), 0u);
    EXPECT_EQ(texture.getMaxS(), 0.0f);
    EXPECT_EQ(texture.getMaxT(), 0.0f);
    EXPECT_EQ(texture.getContentSize().width, 0.0f);
    EXPECT_EQ(texture.getContentSizeInPixels().height, 0.0f);
    EXPECT_FALSE(texture.hasPremultipliedAlpha());
    EXPECT_FALSE(texture.hasMipmaps());
    EXPECT_TRUE(texture.isAntialiased());
    EXPECT_FALSE(texture.isContain9PatchInfo());
    EXPECT_EQ(texture.getGLProgram(), nullptr);
    // Counted a second time after the getters: reading the name, the sizes or the program of an
    // empty texture must not create anything in the backend.
    EXPECT_EQ(backend.calls, 0);
}

TEST_F(Texture2DTest, UploadStoresGeometryAndContentSizeFollowsTheScaleFactor) {
    GLProgram program;
    backend.defaultProgram = &program;
    // Two pixels per point: the 100 x 50 pixel texture reports a content size of 50 x 25 points,
    // while its size in pixels stays as uploaded.
    env.contentScaleFactor = 2.0f;
    Texture2D* texture = upload(PixelFormat::RGBA8888, 100, 50);

    EXPECT_EQ(texture->getName(), 1u);
    EXPECT_EQ(texture->getPixelsWide(), 100);
    EXPECT_EQ(texture->getPixelsHigh(), 50);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 100.0f);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 50.0f);
    EXPECT_EQ(texture->getContentSize().width, 50.0f);
    EXPECT_EQ(texture->getContentSize().height, 25.0f);
    EXPECT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_EQ(texture->getMaxT(), 1.0f);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_FALSE(texture->hasMipmaps());
    EXPECT_EQ(texture->getGLProgram(), &program);
    // One reference belongs to the program's creator and one was taken by the texture during the
    // upload.
    EXPECT_EQ(program.getReferenceCount(), 2u);

    EXPECT_EQ(backend.bound, 1u);
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    ASSERT_EQ(backend.levels.size(), 1u);
    EXPECT_EQ(backend.levels[0].internalFormat, GLenum(GL_RGBA));
    EXPECT_EQ(backend.levels[0].type, GLenum(GL_UNSIGNED_BYTE));
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = 1 | Dimensions = 100 x 50 | Coordinates = (1.00, 1.00)>");

    // This drops the last reference, so the destructor gives the program back and deletes GL name
    // 1. It has to happen before the program, a local object, goes out of scope.
    texture->release();
    EXPECT_EQ(program.getReferenceCount(), 1u);
    EXPECT_EQ(backend.deleted, std::vector<uint32_t>{1});
}

TEST_F(Texture2DTest, UnpackAlignmentIsTheLargestThatDividesARow) {
    struct Case {
        int width;
        int alignment;
    };
    // RGB888 takes 3 bytes per pixel, so the rows are 9, 6, 12 and 24 bytes long. The largest of
    // 8, 4, 2 and 1 that divides them is 1, 2, 4 and 8. An alignment that does not divide the row
    // would make GL expect padding that the buffer does not have.
    for (const Case& c : {Case{3, 1}, Case{2, 2}, Case{4, 4}, Case{8, 8}}) {
        // The backend appends each alignment it receives, so the list is emptied to hold this
        // upload alone.
        backend.alignments.clear();
        Texture2D* texture = upload(PixelFormat::RGB888, c.width, 2);
        EXPECT_EQ(backend.alignments, std::vector<int>{c.alignment}) << "width " << c.width;
        texture->release();
    }
}

TEST_F(Texture2DTest, MipmapLevelsHalveAndNonSquareLevelsWarn) {
    std::vector<unsigned char> bytes(64 * 32 * 4, 1);
    // All three levels share one buffer and state its full 8192 bytes. That is more than the
    // smaller levels need, for example 32 * 16 * 4 = 2048 for level 1, so the length check lets
    // them through.
    _MipmapInfo levels[3];
    for (auto& level : levels) {
        level.address = bytes.data();
        level.len = int(bytes.size());
    }
    LogCapture logs;
    Texture2D texture;
    ASSERT_TRUE(texture.initWithMipmaps(levels, 3, PixelFormat::RGBA8888, 64, 32));

    ASSERT_EQ(backend.levels.size(), 3u);
    const int sizes[3][2] = {{64, 32}, {32, 16}, {16, 8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(backend.levels[i].level, i);
        EXPECT_EQ(backend.levels[i].width, sizes[i][0]);
        EXPECT_EQ(backend.levels[i].height, sizes[i][1]);
    }
    // Alignment is set once for the whole chain, and with several levels it is 1, although a first
    // row of 64 * 4 = 256 bytes would allow 8.
    EXPECT_EQ(backend.alignments, std::vector<int>{1});
    // The warning concerns levels above 0 only: the base level is 64 x 32 and stays silent, so
    // three levels log two warnings.
    EXPECT_EQ(logs.count("is not squared"), 2);
    EXPECT_TRUE(logs.contains("Mipmap level 1 is not squared. Texture won't render correctly. width=32 != height=16"));
    EXPECT_TRUE(logs.contains("Mipmap level 2 is not squared"));
    EXPECT_TRUE(texture.hasMipmaps());
    // With more than one level the smoothing minification filter becomes the mipmap variant
    // instead of plain GL_LINEAR.
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
}

TEST_F(Texture2DTest, RefusedUploadsLogAndKeepThePreviousTexture) {
    // A good texture comes first so that every refusal has a name, a format and a size to
    // preserve.
    Texture2D* texture = upload(PixelFormat::RGB888, 4, 4);
    std::vector<unsigned char> bytes(64 * 64 * 4, 0);
    struct Case {
        const char* what;
        PixelFormat format;
        int levels;
        int width;
        int height;
        int length;
        const char* logged;
    };
    // Lowered to 32 so that a width of 33 is the first one refused, while the 8 x 8 cases stay
    // within the limit.
    backend.maxTextureSize = 32;
    // The logged text tells which check refused the upload. The too wide case passes its full 33 *
    // 8 * 4 = 1056 bytes, so its length cannot be the reason, and the short buffer has 255 bytes
    // where 8 * 8 * 4 = 256 are needed.
    const Case cases[] = {
        {"no level", PixelFormat::RGBA8888, 0, 8, 8, 256, "tern: WARNING: mipmap number is less than 1"},
        {"no table row", PixelFormat::PVRTC4, 1, 8, 8, 256, "tern: WARNING: unsupported pixelformat: a"},
        {"compressed without support", PixelFormat::S3TC_DXT1, 1, 8, 8, 256,
         "tern: WARNING: PVRTC/ETC images are not supported"},
        {"too wide", PixelFormat::RGBA8888, 1, 33, 8, 33 * 8 * 4, "is bigger than the supported 32 x 32"},
        {"short buffer", PixelFormat::RGBA8888, 1, 8, 8, 8 * 8 * 4 - 1, "level 0 holds 255 bytes"},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        const size_t generated = backend.generated.size();
        _MipmapInfo level;
        level.address = bytes.data();
        level.len = c.length;
        EXPECT_FALSE(texture->initWithMipmaps(&level, c.levels, c.format, c.width, c.height)) << c.what;
        EXPECT_TRUE(logs.contains(c.logged)) << c.what << ": " << logs.text();
        // An unchanged count of generated names shows that the checks run before any GL object is
        // made, which is why the old texture survives.
        EXPECT_EQ(backend.generated.size(), generated) << c.what;
        EXPECT_EQ(texture->getName(), 1u) << c.what;
        EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGB888) << c.what;
        EXPECT_EQ(texture->getPixelsWide(), 4) << c.what;
    }
    texture->release();
}

TEST_F(Texture2DTest, AFailedLevelUploadReportsFalseAndKeepsTheOldSize) {
    Texture2D* texture = upload(PixelFormat::RGBA8888, 4, 4);
    LogCapture logs;
    // Set after the first upload, which has to succeed to provide the old size and name.
    backend.failUploadWith = GL_OUT_OF_MEMORY;
    std::vector<unsigned char> bytes(8 * 8 * 4, 0);
    EXPECT_FALSE(texture->initWithData(bytes.data(), ssize_t(bytes.size()), PixelFormat::RGBA8888, 8, 8, Size(8, 8)));
    // 0x0505 is GL_OUT_OF_MEMORY. The wording says compressed for this RGBA8888 upload as well, so
    // the text does not tell the two kinds apart.
    EXPECT_TRUE(logs.contains("tern: Texture2D: Error uploading compressed texture level: 0 . glError: 0x0505"));
    // Unlike a refused upload, this one fails after the old name was replaced. The stored size is
    // written only on success, so it still says 4 while the name is already 2.
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getName(), 2u);  // the new name stays
    EXPECT_EQ(backend.deleted, std::vector<uint32_t>{1});
    texture->release();
}

TEST_F(Texture2DTest, InitWithImageConvertsToTheTargetFormat) {
    std::vector<unsigned char> rgba = test::clearPixels(2, 2);
    test::setPixel(rgba, 2, 1, 1, 10, 20, 30, 255);
    Image* image = test::makeImage(rgba, 2, 2);
    struct Case {
        PixelFormat requested;
        PixelFormat expected;
    };
    // AUTO with a default that is AUTO too ends as RGBA8888, the image's own format; an explicit
    // request is taken as it is, even when it drops colour or alpha.
    for (const Case& c :
         {Case{PixelFormat::AUTO, PixelFormat::RGBA8888}, Case{PixelFormat::RGBA4444, PixelFormat::RGBA4444},
          Case{PixelFormat::RGB888, PixelFormat::RGB888}, Case{PixelFormat::A8, PixelFormat::A8}}) {
        Texture2D texture;
        ASSERT_TRUE(texture.initWithImage(image, c.requested));
        EXPECT_EQ(texture.getPixelFormat(), c.expected);
        // The flag describes the image's pixels, so it follows the image whatever format they are
        // converted to.
        EXPECT_EQ(texture.hasPremultipliedAlpha(), image->hasPremultipliedAlpha());
    }
    // When the caller names no format, the static default decides. RGB565 is accepted although it
    // cannot store alpha.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB565);
    Texture2D texture;
    ASSERT_TRUE(texture.initWithImage(image));
    EXPECT_EQ(texture.getPixelFormat(), PixelFormat::RGB565);
    image->release();
}

TEST_F(Texture2DTest, InitWithImageReportsAFailedUpload) {
    Image* image = test::makeImage(test::clearPixels(4, 4), 4, 4);
    Texture2D texture;
    backend.failUploadWith = GL_OUT_OF_MEMORY;
    EXPECT_FALSE(texture.initWithImage(image));
    // The flag keeps its initial false when the pixels never arrived.
    EXPECT_FALSE(texture.hasPremultipliedAlpha());
    image->release();
}

TEST_F(Texture2DTest, InitWithImageRefusesImagesBeyondTheMaximumSize) {
    backend.maxTextureSize = 16;
    // One side beyond the limit is enough: the width of 17 exceeds 16 while the height of 4 fits.
    Image* image = test::makeImage(test::clearPixels(17, 4), 17, 4);
    LogCapture logs;
    Texture2D texture;
    EXPECT_FALSE(texture.initWithImage(image));
    EXPECT_TRUE(logs.contains("tern: WARNING: Image (17 x 4) is bigger than the supported 16 x 16"));
    EXPECT_TRUE(backend.generated.empty());
    // A null image is reported and refused with false; it does not stop the program as the failed
    // assertions further down do.
    EXPECT_FALSE(texture.initWithImage(nullptr));
    EXPECT_TRUE(logs.contains("tern: Texture2D. Can't create Texture. UIImage is nil"));
    image->release();
}

TEST_F(Texture2DTest, UpdateWithDataNeedsAName) {
    Texture2D empty;
    unsigned char pixel[4] = {};
    // The texture has no GL name yet, so there is no storage to write into and the call returns
    // before it reaches the backend.
    EXPECT_FALSE(empty.updateWithData(pixel, 0, 0, 1, 1));
    EXPECT_TRUE(backend.subImages.empty());

    Texture2D* texture = upload(PixelFormat::RGBA4444, 8, 8);
    EXPECT_TRUE(texture->updateWithData(pixel, 2, 3, 1, 1));
    ASSERT_EQ(backend.subImages.size(), 1u);
    EXPECT_EQ(backend.subImages[0].x, 2);
    EXPECT_EQ(backend.subImages[0].y, 3);
    // The caller passes no format: the type comes from the texture's own format, so the data must
    // already be packed as RGBA4444, two bytes per pixel.
    EXPECT_EQ(backend.subImages[0].type, GLenum(GL_UNSIGNED_SHORT_4_4_4_4));
    texture->release();
}

TEST_F(Texture2DTest, FilteringSwitchesReachTheBackendOnlyOnAChange) {
    Texture2D empty;
    // Without a GL name the call just stores the flag, which a later upload will use.
    empty.setAliasTexParameters();
    EXPECT_FALSE(empty.isAntialiased());
    EXPECT_EQ(backend.calls, 0);

    // The flag belongs to each texture, so this one starts smoothed although the empty one was
    // switched.
    Texture2D* texture = upload(PixelFormat::RGBA8888, 4, 4);
    const int afterUpload = backend.calls;
    texture->setAliasTexParameters();
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    const int afterAlias = backend.calls;
    EXPECT_GT(afterAlias, afterUpload);
    // The flag already has this value, so the call returns early and the count stays the same.
    texture->setAliasTexParameters();
    EXPECT_EQ(backend.calls, afterAlias);

    // The flag also chooses the filters of the next upload.
    std::vector<unsigned char> bytes(4 * 4 * 4, 0);
    ASSERT_TRUE(texture->initWithData(bytes.data(), ssize_t(bytes.size()), PixelFormat::RGBA8888, 4, 4, Size(4, 4)));
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);

    // Allowed because 4 x 4 has power-of-two sides; the death test below shows what 6 x 4 does.
    texture->generateMipmap();
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_EQ(backend.mipmapGenerations, 1);
    texture->setAntiAliasTexParameters();
    // The texture has mipmaps by now, so minification picks the mipmap filter. Magnification has
    // no such variant and stays GL_LINEAR.
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(backend.lastParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    texture->release();
}

TEST_F(Texture2DTest, TexParametersAreSetInOrder) {
    Texture2D* texture = upload(PixelFormat::RGBA8888, 8, 4);
    // The upload sets four parameters of its own, which would otherwise stand in front of the
    // expected ones.
    backend.parameters.clear();
    // Repeating wrap modes need power-of-two sides, which is why the texture is 8 x 4.
    texture->setTexParameters({GL_NEAREST, GL_LINEAR, GL_REPEAT, GL_MIRRORED_REPEAT});
    const std::vector<std::pair<uint32_t, int>> expected = {{GL_TEXTURE_MIN_FILTER, GL_NEAREST},
                                                            {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                            {GL_TEXTURE_WRAP_S, GL_REPEAT},
                                                            {GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT}};
    EXPECT_EQ(backend.parameters, expected);
    // Setting GL_NEAREST directly leaves the flag alone, so the flag need not match the filters in
    // force.
    EXPECT_TRUE(texture->isAntialiased());
    texture->release();
}

TEST_F(Texture2DTest, FormatNamesAndBitsPerPixel) {
    Texture2D texture;
    // NONE and AUTO have no table row and give 0 bits instead of an error.
    EXPECT_EQ(texture.getBitsPerPixelForFormat(PixelFormat::NONE), 0u);
    EXPECT_EQ(texture.getBitsPerPixelForFormat(PixelFormat::AUTO), 0u);
    EXPECT_EQ(texture.getBitsPerPixelForFormat(PixelFormat::RGB888), 24u);
    EXPECT_EQ(texture.getBitsPerPixelForFormat(PixelFormat::S3TC_DXT1), 4u);
    // Without an argument the texture's own format is used, which is AUTO before any upload.
    EXPECT_EQ(texture.getBitsPerPixelForFormat(), 0u);

    Texture2D* rgb5a1 = upload(PixelFormat::RGB5A1, 2, 2);
    EXPECT_STREQ(rgb5a1->getStringForFormat(), "RGB5A1");
    EXPECT_EQ(rgb5a1->getBitsPerPixelForFormat(), 16u);
    rgb5a1->release();
}

TEST_F(Texture2DTest, NinePatchInsetsPerFrameFallBackToTheWholeTexture) {
    Texture2D texture;
    // Made-up addresses are enough because frames serve as lookup keys; reading through them would
    // crash.
    auto* frameA = reinterpret_cast<SpriteFrame*>(0x10);
    auto* frameB = reinterpret_cast<SpriteFrame*>(0x20);
    // A null frame stores the inset of the whole texture, the value that frames without an entry
    // fall back to.
    texture.addSpriteFrameCapInset(nullptr, Rect(1, 2, 3, 4));
    EXPECT_TRUE(texture.isContain9PatchInfo());
    texture.addSpriteFrameCapInset(frameA, Rect(5, 6, 7, 8));
    // A second inset for the same frame replaces the first.
    texture.addSpriteFrameCapInset(frameA, Rect(9, 9, 9, 9));

    EXPECT_TRUE(texture.getSpriteFrameCapInset(frameA).equals(Rect(9, 9, 9, 9)));
    EXPECT_TRUE(texture.getSpriteFrameCapInset(frameB).equals(Rect(1, 2, 3, 4)));
    EXPECT_TRUE(texture.getSpriteFrameCapInset(nullptr).equals(Rect(1, 2, 3, 4)));
    texture.removeSpriteFrameCapInset(frameA);
    // frameB never had an entry, so removing it must do nothing.
    texture.removeSpriteFrameCapInset(frameB);
    EXPECT_TRUE(texture.getSpriteFrameCapInset(frameA).equals(Rect(1, 2, 3, 4)));

    Texture2D plain;
    // Removing from a texture without 9-patch info must neither fail nor create the info.
    plain.removeSpriteFrameCapInset(frameA);
    EXPECT_FALSE(plain.isContain9PatchInfo());
}

// Describes text in one fixed font. With the default box the text itself decides the size of the
// texture, and the comparisons of widths below depend on that.
FontDefinition dejaVu(int size, Size box = Size()) {
    FontDefinition definition;
    definition._fontName = "DejaVu Sans";
    definition._fontSize = size;
    definition._dimensions = box;
    return definition;
}

TEST_F(Texture2DTest, TextTexturesAreMadeInPixelsAndMeasuredInPoints) {
    Texture2D empty;
    // Empty and null text are both refused before the backend is touched.
    EXPECT_FALSE(empty.initWithString("", dejaVu(20)));
    EXPECT_FALSE(empty.initWithString(nullptr, dejaVu(20)));
    EXPECT_EQ(backend.calls, 0);

    env.contentScaleFactor = 2.0f;
    Texture2D boxed;
    // The box is given in points: 100 x 30 at scale 2 makes a bitmap of 200 x 60 pixels, and the
    // content size divides it back to 100 x 30.
    ASSERT_TRUE(boxed.initWithString("Hi", dejaVu(20, Size(100, 30))));
    EXPECT_EQ(boxed.getPixelsWide(), 200);
    EXPECT_EQ(boxed.getPixelsHigh(), 60);
    EXPECT_EQ(boxed.getContentSize().width, 100.0f);
    EXPECT_EQ(boxed.getContentSize().height, 30.0f);
    EXPECT_TRUE(boxed.hasPremultipliedAlpha());
    EXPECT_EQ(boxed.getPixelFormat(), PixelFormat::RGBA8888);

    // A 20-point font at scale 2 is the same bitmap as a 40-point font at scale 1.
    Texture2D scaled;
    ASSERT_TRUE(scaled.initWithString("Hg", dejaVu(20)));
    // Changed only after the first texture was made, so each one is rendered under its own scale:
    // 20 * 2 and 40 * 1 both give 40 pixels.
    env.contentScaleFactor = 1.0f;
    Texture2D large;
    ASSERT_TRUE(large.initWithString("Hg", dejaVu(40)));
    EXPECT_EQ(scaled.getPixelsWide(), large.getPixelsWide());
    EXPECT_EQ(scaled.getPixelsHigh(), large.getPixelsHigh());
}

TEST_F(Texture2DTest, TextFontSizeIsTruncatedAndTheDefaultFormatApplies) {
    Texture2D truncated, twelve, thirteen;
    // This overload takes a float size and cuts it to a whole number: 12.9 becomes 12, where
    // rounding would give 13.
    ASSERT_TRUE(truncated.initWithString("Wide text", "DejaVu Sans", 12.9f));
    ASSERT_TRUE(twelve.initWithString("Wide text", dejaVu(12)));
    ASSERT_TRUE(thirteen.initWithString("Wide text", dejaVu(13)));
    EXPECT_EQ(truncated.getPixelsWide(), twelve.getPixelsWide());
    // Shows that one step in size changes the width of this text; without it the equality above
    // could hold for any size.
    EXPECT_NE(truncated.getPixelsWide(), thirteen.getPixelsWide());

    struct Case {
        PixelFormat defaultFormat;
        PixelFormat expected;
    };
    for (const Case& c : {Case{PixelFormat::RGBA4444, PixelFormat::RGBA4444},
                          Case{PixelFormat::AUTO, PixelFormat::RGBA8888}, Case{PixelFormat::A8, PixelFormat::A8}}) {
        // Text carries no format of its own, so the static default chooses it, and AUTO stands for
        // RGBA8888.
        Texture2D::setDefaultAlphaPixelFormat(c.defaultFormat);
        Texture2D texture;
        ASSERT_TRUE(texture.initWithString("A", dejaVu(16)));
        EXPECT_EQ(texture.getPixelFormat(), c.expected);
    }
}

using Texture2DDeathTest = Texture2DTest;

TEST_F(Texture2DDeathTest, ProgrammingErrorsStopTheProgram) {
    // In this style the child process runs the test binary again up to the death statement instead
    // of going on from a plain fork, which matters when other threads may exist.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(Texture2D().getSpriteFrameCapInset(nullptr),
                 "Can't get the sprite frame capInset when the texture contains no 9-patch info.");
    // AUTO must be resolved to a real format before this call, as initWithImage and initWithString
    // do.
    EXPECT_DEATH(
        {
            Texture2D texture;
            unsigned char bytes[4] = {};
            (void)texture.initWithData(bytes, 4, PixelFormat::AUTO, 1, 1, Size(1, 1));
        },
        "must be a certain value");
    EXPECT_DEATH(
        {
            Texture2D texture;
            unsigned char bytes[4] = {};
            (void)texture.initWithData(bytes, 4, PixelFormat::RGBA8888, 0, 1, Size(1, 1));
        },
        "Invalid size");
    // BGRA8888 can be uploaded but has no name to return. The texture is not released because the
    // statement ends its process.
    EXPECT_DEATH(
        {
            Texture2D* texture = upload(PixelFormat::BGRA8888, 1, 1);
            texture->getStringForFormat();
        },
        "unrecognized pixel format");
    // 6 is not a power of two, so repeating in one direction is already an error, even with the
    // other one clamped.
    EXPECT_DEATH(
        {
            Texture2D* texture = upload(PixelFormat::RGBA8888, 6, 4);
            texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE});
        },
        "GL_CLAMP_TO_EDGE should be used in NPOT dimensions");
    EXPECT_DEATH(
        {
            Texture2D* texture = upload(PixelFormat::RGBA8888, 6, 4);
            texture->generateMipmap();
        },
        "Mipmap texture only works in POT textures");
    EXPECT_DEATH(
        {
            FontDefinition stroked = dejaVu(12);
            stroked._stroke._strokeEnabled = true;
            (void)Texture2D().initWithString("A", stroked);
        },
        "Currently stroke only supported on iOS and Android!");
    // The cast makes a value that matches no alignment the text code handles, which leads to its
    // final error branch.
    EXPECT_DEATH(
        {
            FontDefinition sideways = dejaVu(12);
            sideways._vertAlignment = static_cast<TextVAlignment>(7);
            (void)Texture2D().initWithString("A", sideways);
        },
        "Not supported alignment format!");
}

}  // namespace
}  // namespace tern
