#pragma once
// Image: a decoded picture in main memory, on its way from a file to a texture.
//
// The texture builders create an Image, call one init operation, hand it to Texture2D and release
// it. Decoders: PNG, JPEG, TIFF, WebP, TGA and the compressed-texture containers PVR, PKM, DDS and
// KTX, each optionally wrapped in CCZ or gzip; saving writes PNG and JPEG. Every size read from a file is checked
// before it sizes an allocation: pictures are at most kMaxSide pixels per side. One thread at a time;
// initWithImageFileThreadSafe may run on the texture cache's loader thread.
#include <sys/types.h>

#include <string>

#include "tern/base/Ref.h"
#include "tern/platform/PixelFormat.h"

namespace tern {

struct sImageTGA;
struct ImageLevels;

// One mipmap level: its first byte and its length in bytes.
struct _MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

class Image : public Ref {
public:
    // The container a buffer was recognised as.
    enum class Format {
        JPG = 0,
        PNG = 1,
        TIFF = 2,
        WEBP = 3,
        PVR = 4,
        ETC = 5,
        S3TC = 6,
        ATITC = 7,
        TGA = 8,
        UNKNOWN = 10,
    };

    static constexpr int kMaxMipmaps = 16;
    // The largest width or height a decoder accepts.
    static constexpr int kMaxSide = 16384;

    // Whether PNG data with alpha is premultiplied after decoding. Never changed.
    static bool PNG_PREMULTIPLIED_ALPHA_ENABLED;
    // Whether PVR version 2 images hold premultiplied alpha (false until set at start-up).
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    Image();
    ~Image() override;

    // Every init returns false on failure; the image is then to be discarded.

    // Resolves the name through the search paths, remembers the full path and decodes the file.
    [[nodiscard]] bool initWithImageFile(const std::string& path);
    // The same for a full path, without the search-path lookup (safe on the loader thread).
    [[nodiscard]] bool initWithImageFileThreadSafe(const std::string& fullpath);
    // Decodes a buffer of any supported container; the buffer stays the caller's.
    [[nodiscard]] bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // Copies width x height RGBA8888 pixels (the caller supplies width x height x 4 bytes; dataLen
    // and bitsPerComponent are not consulted).
    [[nodiscard]] bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                                       int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    const _MipmapInfo* getMipmaps() const { return _mipmaps; }
    _MipmapInfo* getMipmaps() { return _mipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    std::string getFilePath() const { return _filePath; }

    // From the render format's row of the pixel-format table; 0 / false for a format without one.
    int getBitPerPixel() const;
    bool hasAlpha() const;
    bool isCompressed() const;

    // Writes RGB888 or RGBA8888 pixels, row 0 first, as PNG (".png") or JPEG (".jpg"), extension
    // compared without case. toRGB drops the alpha channel of a PNG. On failure returns false and
    // leaves no partly written file.
    [[nodiscard]] bool saveToFile(const std::string& filename, bool isToRGB = true);

    // Multiplies the colour of RGBA8888 data by its alpha in place: c = c * (a + 1) >> 8.
    void premultipliedAlpha();

    // Format detection on a buffer's first bytes; a buffer too short for a test is not of that format.
    static Format detectFormat(const unsigned char* data, ssize_t dataLen);
    static bool isPng(const unsigned char* data, ssize_t dataLen);
    static bool isJpg(const unsigned char* data, ssize_t dataLen);
    static bool isTiff(const unsigned char* data, ssize_t dataLen);
    static bool isWebp(const unsigned char* data, ssize_t dataLen);
    static bool isPvr(const unsigned char* data, ssize_t dataLen);
    static bool isEtc(const unsigned char* data, ssize_t dataLen);
    static bool isS3TC(const unsigned char* data, ssize_t dataLen);
    static bool isATITC(const unsigned char* data, ssize_t dataLen);

    // The decoders, one per container.
    [[nodiscard]] bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithWebpData(const unsigned char* data, ssize_t dataLen);
    // The compressed-texture containers. Data the GL driver samples (Configuration's support
    // queries) stays compressed, the level entries pointing into one copy of the payload; other data
    // is decoded into RGBA8888 (RGB888 for ETC1) levels. A file whose header promises more than its
    // bytes hold, or names a format outside the tables, is refused with a log line. At most
    // kMaxMipmaps levels are read; more are cut.
    // PVR version 2, else version 3.
    [[nodiscard]] bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    [[nodiscard]] bool initWithATITCData(const unsigned char* data, ssize_t dataLen);
    // Takes over the record's pixel buffer on success; the record itself stays the caller's.
    [[nodiscard]] bool initWithTGAData(sImageTGA* tgaData);

    [[nodiscard]] bool saveImageToPNG(const std::string& filePath, bool isToRGB = true);
    [[nodiscard]] bool saveImageToJPG(const std::string& filePath);

protected:
    // Replaces the pixel data with a new buffer of len bytes (malloc'ed); false when it cannot be had.
    bool allocateData(ssize_t len);
    void releaseData();
    // Levels read from a compressed-texture container, taken over as the image's data and mipmaps.
    void adoptLevels(ImageLevels& levels);

    unsigned char* _data = nullptr;  // owned (malloc); the first level or the whole payload
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    bool _unpack = false;  // the levels own their buffers (then _data is the first of them)
    Format _fileType = Format::UNKNOWN;
    PixelFormat _renderFormat = PixelFormat::NONE;
    _MipmapInfo _mipmaps[kMaxMipmaps];
    int _numberOfMipmaps = 0;
    bool _hasPremultipliedAlpha = true;
    std::string _filePath;
};

// The format an image of `format` is uploaded in: PVRTC formats stay when the driver samples them,
// else RGBA8888; ETC stays when the driver samples it, else RGB888; others stay.
PixelFormat getDevicePixelFormat(PixelFormat format);

}  // namespace tern
