/*
 * Saves small pictures with Image::saveToFile, loads them back and compares the pixels, then
 * checks what a refused or failed save logs and leaves on disk. The way back runs through the PNG
 * or JPEG decoder, so a comparison has to allow for what decoding changes. Files live in the
 * fixture's temporary folder, and log text is read by capturing standard output around a call.
 */
#include "tern/platform/Image.h"

#include "FileTestSupport.h"
#include "ImageFixtures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using namespace tern;
using namespace tern::test;

namespace {

class ImageSaving : public SharedFileUtilsTest {
protected:
    // The caller owns the returned image and ends with release(). The pixels go in flagged as not
    // premultiplied.
    static Image* rawImage(const Bytes& rgba, int width, int height) {
        auto* image = new Image();
        EXPECT_TRUE(image->initWithRawData(rgba.data(), ssize_t(rgba.size()), width, height, 8, false));
        return image;
    }
    Bytes pixels(const Image& image) { return Bytes(image.getData(), image.getData() + image.getDataLen()); }
    std::string out(const std::string& name) { return tmp / name; }
    bool exists(const std::string& name) { return std::filesystem::exists(tmp / name); }

    std::string logged(const std::function<void()>& call) {
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }
};

// Caps the size of files this process writes, so that a write fails part way.
class FileSizeLimit {
public:
    // Only the soft limit is lowered: the hard limit stays, which lets the destructor raise the
    // cap again without privileges. The signal is ignored before the cap takes effect.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a failed write instead of a killed process
        rlimit limit = _saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The cap goes first, so no write can meet it once the signal has its old action back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _saved{};
    void (*_oldHandler)(int) = nullptr;
};

}  // namespace

TEST_F(ImageSaving, PngKeepsOrDropsAlphaAsAsked) {
    const Bytes rgba = patternPixels(5, 3, 4);
    Image* image = rawImage(rgba, 5, 3);

    // With false the alpha is kept. The file holds the source bytes as stored and loading
    // multiplies them, which is why the expected image goes through premultipliedAlpha() before
    // the comparison.
    ASSERT_TRUE(image->saveToFile(out("rgba.png"), false));
    Image rgbaBack;
    ASSERT_TRUE(rgbaBack.initWithImageFile(out("rgba.png")));
    EXPECT_EQ(rgbaBack.getRenderFormat(), PixelFormat::RGBA8888);
    Image expected;  // the decoder premultiplies what it reads
    ASSERT_TRUE(expected.initWithRawData(rgba.data(), ssize_t(rgba.size()), 5, 3, 8));
    expected.premultipliedAlpha();
    EXPECT_EQ(pixels(rgbaBack), pixels(expected));

    ASSERT_TRUE(image->saveToFile(out("rgb.PNG"), true));  // upper-case extension accepted
    Image rgbBack;
    ASSERT_TRUE(rgbBack.initWithImageFile(out("rgb.PNG")));
    EXPECT_EQ(rgbBack.getRenderFormat(), PixelFormat::RGB888);
    ASSERT_EQ(rgbBack.getDataLen(), 5 * 3 * 3);
    // Pixel i starts at byte 3i in the loaded picture and at 4i in the source: pixel 2 compares
    // bytes 6 to 8 with bytes 8 to 10. The colours match unmultiplied because no alpha reached the
    // file.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(Bytes(rgbBack.getData() + i * 3, rgbBack.getData() + i * 3 + 3),
                  Bytes(rgba.begin() + i * 4, rgba.begin() + i * 4 + 3))
            << i;
    image->release();
}

TEST_F(ImageSaving, RgbImageIsSavedAsRgbWhateverTheFlag) {
    const Bytes rgb = patternPixels(4, 4, 3);
    const Bytes png = encodePng(4, 4, 2, 8, rgb);
    Image source;
    ASSERT_TRUE(source.initWithImageData(png.data(), ssize_t(png.size())));
    // The flag asks to keep alpha, but three-channel pixels have none, so the file must not gain a
    // fourth channel.
    ASSERT_TRUE(source.saveToFile(out("a.png"), false));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(out("a.png")));
    EXPECT_EQ(back.getRenderFormat(), PixelFormat::RGB888);
    EXPECT_EQ(pixels(back), rgb);
}

TEST_F(ImageSaving, JpegDropsAlphaAndKeepsStoredColour) {
    // One flat colour keeps the JPEG loss within the tolerance of 3. Dividing the alpha of 128 out
    // again would turn 100 into about 199, far outside it.
    Bytes rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 100;  // premultiplied colour stays as stored
        rgba[i + 1] = 50;
        rgba[i + 2] = 25;
        rgba[i + 3] = 128;
    }
    Image* image = rawImage(rgba, 16, 16);
    ASSERT_TRUE(image->saveToFile(out("shot.jpg")));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(out("shot.jpg")));
    EXPECT_EQ(back.getRenderFormat(), PixelFormat::RGB888);
    ASSERT_EQ(back.getDataLen(), 16 * 16 * 3);
    EXPECT_NEAR(back.getData()[0], 100, 3);
    EXPECT_NEAR(back.getData()[1], 50, 3);
    EXPECT_NEAR(back.getData()[2], 25, 3);
    image->release();
}

TEST_F(ImageSaving, RefusesOtherExtensionsAndFormats) {
    Image* image = rawImage(patternPixels(2, 2, 4), 2, 2);
    // These pixels are in a format that can be saved, so the name alone causes the refusal, even
    // for .jpeg.
    for (const char* name : {"a.jpeg", "noextension", "a.bmp"}) {
        const std::string path = out(name);
        EXPECT_EQ(logged([&] { EXPECT_FALSE(image->saveToFile(path)); }),
                  "tern: Image: saveToFile no support file extension(only .png or .jpg) for file: " + path + "\n");
        EXPECT_FALSE(exists(name));
    }
    image->release();

    // Here the extension is fine; the picture loads as I8, and that format is what gets refused.
    Image gray;
    const Bytes png = encodePng(2, 2, 0, 8, {1, 2, 3, 4});
    ASSERT_TRUE(gray.initWithImageData(png.data(), ssize_t(png.size())));
    EXPECT_EQ(logged([&] { EXPECT_FALSE(gray.saveToFile(out("gray.png"))); }),
              "tern: Image: saveToFile is only support for Texture2D::PixelFormat::RGB888 or "
              "Texture2D::PixelFormat::RGBA8888 uncompressed data for now\n");
    EXPECT_FALSE(exists("gray.png"));
}

TEST_F(ImageSaving, FailedWritesReturnFalseAndLeaveNoFile) {
    // Noise compresses badly, so both files outgrow the cap.
    Bytes noise(128 * 128 * 4);
    // A fixed seed gives the same noise on each run. The top byte is taken because the low bits of
    // such a generator repeat in short cycles.
    uint32_t state = 12345;
    for (auto& b : noise) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(state >> 24);
    }
    Image* image = rawImage(noise, 128, 128);
    std::string log;
    {
        // GoogleTest captures output into a file, so the log text has to fit under the cap as
        // well.
        FileSizeLimit limit(2000);
        log = logged([&] {
            EXPECT_FALSE(image->saveToFile(out("big.jpg")));
            EXPECT_FALSE(image->saveToFile(out("big.png"), false));
        });
    }
    EXPECT_NE(log.find("jpeg error: "), std::string::npos) << log;
    EXPECT_FALSE(exists("big.jpg"));
    EXPECT_FALSE(exists("big.png"));
    // A picture already there keeps its bytes, and no temporary is left beside it.
    std::ofstream(out("big.png")) << "the old picture";
    {
        FileSizeLimit limit(2000);
        logged([&] { EXPECT_FALSE(image->saveToFile(out("big.png"), false)); });
    }
    EXPECT_EQ(readFile(out("big.png")), "the old picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 3);  // home, res, big.png
    std::filesystem::remove(out("big.png"));
    EXPECT_FALSE(image->saveToFile(out("missing-folder/a.png")));
    // Without the cap the same saves succeed.
    EXPECT_TRUE(image->saveToFile(out("big.jpg")));
    EXPECT_TRUE(image->saveToFile(out("big.png"), false));
    image->release();
}

// A FIFO or a device where the picture goes is never opened: a FIFO nobody reads would block the
// writer for good. (A reader is held open on the FIFO so that a writer that did open it would not
// hang this test, but succeed.)
TEST_F(ImageSaving, AFifoOrADeviceInThePicturesPlaceIsNeitherOpenedNorReplaced) {
    Image* image = rawImage(patternPixels(4, 4, 4), 4, 4);
    ASSERT_EQ(::mkfifo(out("pipe.png").c_str(), 0600), 0);
    // O_NONBLOCK lets the read end open at once instead of waiting for a writer.
    const int reader = ::open(out("pipe.png").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_symlink("/dev/null", out("device.png"));
    for (const char* name : {"pipe.png", "device.png"}) {
        const std::string log = logged([&] { EXPECT_FALSE(image->saveToFile(out(name))) << name; });
        EXPECT_EQ(log, "tern: Image: " + out(name) + " not saved: it is not a regular file\n");
    }
    char byte;
    // With no writer attached and nothing buffered, read returns 0. A written byte would give 1,
    // and a writer still holding the FIFO open would give -1.
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing was written into the FIFO";
    ::close(reader);
    struct stat st;
    ASSERT_EQ(::stat(out("pipe.png").c_str(), &st), 0);
    // Renaming a finished file over either name would leave a regular file there, so the kind of
    // each entry is checked too.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(out("device.png")));
    image->release();
}
