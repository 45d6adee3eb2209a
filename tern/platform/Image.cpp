/*
 * Recognises the container of a picture by its signature, has it decoded and keeps the result as
 * pixel data the image owns. Both file loads end in initWithImageData, which unwraps at most one
 * compression layer, asks detectFormat and calls one decoder; data that no test recognises is
 * tried as TGA. initWithRawData skips all this and copies finished pixels. The render format set
 * on the way is what the queries for bit depth, alpha and compression look up. Pixel memory comes
 * from malloc and goes back through std::free, either as one buffer or level by level, depending
 * on _unpack.
 */
#include "tern/platform/Image.h"

#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/WorkCounters.h"
#include "tern/platform/ETC1Codec.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/TGAReader.h"
#include "tern/platform/ZipUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tern {

namespace {

bool s_pvrImagesHavePremultipliedAlpha = false;

// Formats the table has no row for: compressed formats that are only uploaded after expansion.
struct FallbackInfo {
    PixelFormat format;
    int bpp;
    bool alpha;
};
// The number is bits per pixel: at 4 bits, 256 x 256 pixels take 32768 bytes.
constexpr FallbackInfo kCompressedWithoutRow[] = {
    {PixelFormat::PVRTC4, 4, false},
    {PixelFormat::PVRTC4A, 4, true},
    {PixelFormat::PVRTC2, 2, false},
    {PixelFormat::PVRTC2A, 2, true},
    {PixelFormat::ETC, 4, false},
    {PixelFormat::ATC_RGB, 4, false},
    {PixelFormat::ATC_EXPLICIT_ALPHA, 8, true},
    {PixelFormat::ATC_INTERPOLATED_ALPHA, 8, true},
};

// Null means the format has no entry here either; the queries then answer 0 or false.
const FallbackInfo* fallbackInfo(PixelFormat format) {
    for (const auto& info : kCompressedWithoutRow)
        if (info.format == format) return &info;
    return nullptr;
}

std::string extensionOf(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    return files ? files->getFileExtension(path) : std::string();
}

// Compares a fixed count of bytes, since some signatures contain a zero byte that would end a
// string comparison. The caller must already have checked that offset + count lies within the
// buffer.
inline bool bytesAt(const unsigned char* data, size_t offset, const char* expected, size_t count) {
    return std::memcmp(data + offset, expected, count) == 0;
}

}  // namespace

bool Image::PNG_PREMULTIPLIED_ALPHA_ENABLED = true;

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    s_pvrImagesHavePremultipliedAlpha = haveAlphaPremultiplied;
}

bool Image::getPVRImagesHavePremultipliedAlpha() { return s_pvrImagesHavePremultipliedAlpha; }

Image::Image() = default;

Image::~Image() {
    // Only one branch may run: _data and the first level are the same buffer when _unpack is set,
    // and freeing both would free it twice.
    if (_unpack) {
        // The levels own their buffers; _data is the first of them.
        for (int i = 0; i < _numberOfMipmaps && i < kMaxMipmaps; ++i) std::free(_mipmaps[i].address);
    } else {
        std::free(_data);
    }
}

// The old buffer goes first, so after a failure or a length of zero or less the image holds no
// pixels, with _data null and _dataLen 0.
bool Image::allocateData(ssize_t len) {
    releaseData();
    if (len <= 0) return false;
    _data = static_cast<unsigned char*>(std::malloc(size_t(len)));
    if (!_data) return false;
    _dataLen = len;
    return true;
}

// Clearing the pointer makes a second call, or the destructor after it, harmless, since free
// accepts null.
void Image::releaseData() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return false;
    _filePath = files->fullPathForFilename(path);
    if (_filePath.empty()) return false;
    const Data data = files->getDataFromFile(_filePath);
    if (data.isNull()) return false;
    return initWithImageData(data.getBytes(), ssize_t(data.getSize()));
}

bool Image::initWithImageFileThreadSafe(const std::string& fullpath) {
    // A full path skips the search-path cache, so this touches no shared state.
    FileUtils* files = FileUtils::getInstance();
    if (!files) return false;
    // Set before decoding because the TGA step reads the path for its suffix check and log lines.
    _filePath = fullpath;
    const Data data = files->getDataFromFile(_filePath);
    if (data.isNull()) return false;
    return initWithImageData(data.getBytes(), ssize_t(data.getSize()));
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;
    // Counts attempts, not successes: the format is not known yet at this point.
    WorkCounters::add(WorkCounters::IMAGE_DECODES);

    // One container layer is unwrapped, never more.
    unsigned char* unpacked = nullptr;
    ssize_t unpackedLen = 0;
    bool ownsUnpacked = true;
    if (ZipUtils::isCCZBuffer(data, dataLen)) {
        unpackedLen = ZipUtils::inflateCCZBuffer(data, dataLen, &unpacked);
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        unpackedLen = ZipUtils::inflateMemory(data, dataLen, &unpacked);
    } else {
        // The cast only lets all three cases share one pointer. ownsUnpacked goes false so that
        // the caller's buffer is not freed at the end.
        unpacked = const_cast<unsigned char*>(data);
        unpackedLen = dataLen;
        ownsUnpacked = false;
    }
    // A failed inflate is not returned at once: length 0 fails each format test, so control
    // reaches the default case, which logs the failure, and then the common clean-up.
    if (!unpacked || unpackedLen <= 0) unpackedLen = 0;

    bool ok = false;
    // Detection sees the unwrapped bytes, so a PVR inside a CCZ is reported as PVR.
    _fileType = detectFormat(unpacked, unpackedLen);
    switch (_fileType) {
    case Format::PNG:
        ok = initWithPngData(unpacked, unpackedLen);
        break;
    case Format::JPG:
        ok = initWithJpgData(unpacked, unpackedLen);
        break;
    case Format::TIFF:
        ok = initWithTiffData(unpacked, unpackedLen);
        break;
    case Format::WEBP:
        ok = initWithWebpData(unpacked, unpackedLen);
        break;
    case Format::PVR:
        ok = initWithPVRData(unpacked, unpackedLen);
        break;
    case Format::ETC:
        ok = initWithETCData(unpacked, unpackedLen);
        break;
    case Format::S3TC:
        ok = initWithS3TCData(unpacked, unpackedLen);
        break;
    case Format::ATITC:
        ok = initWithATITCData(unpacked, unpackedLen);
        break;
    default: {
        // TGA has no signature: it is the last resort for data nothing else recognised.
        sImageTGA* tga = unpackedLen > 0 ? tgaLoadBuffer(unpacked, long(unpackedLen)) : nullptr;
        if (tga && tga->status == TGA_OK) {
            ok = initWithTGAData(tga);
        } else {
            if (_filePath.empty()) {
                log("tern: unsupported image format!");
            } else {
                log("tern: unsupported image format! (%s)", _filePath.c_str());
            }
        }
        // After a success the record no longer points to the pixels, because initWithTGAData has
        // moved them into the image; only the record is left to dispose of.
        tgaDestroy(tga);
        break;
    }
    }

    if (ownsUnpacked) std::free(unpacked);
    return ok;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int /*bitsPerComponent*/,
                            bool preMulti) {
    if (!data || width <= 0 || height <= 0) return false;
    // Computed in 64 bits because int would overflow: 32768 x 16384 x 4 is already 2147483648, one
    // more than the largest 32-bit int.
    const int64_t length = int64_t(width) * int64_t(height) * 4;
    // The length is checked only when it is positive; with zero or less the caller answers for the
    // size. A 2 x 2 picture needs 16 bytes: 12 are refused, and of 20 the first 16 are copied.
    if (dataLen > 0 && dataLen < length) {
        log("tern: Image: %dx%d raw pixels need %lld bytes but only %zd were given; image skipped", width, height,
            static_cast<long long>(length), dataLen);
        return false;
    }
    _width = width;
    _height = height;
    _hasPremultipliedAlpha = preMulti;
    _renderFormat = PixelFormat::RGBA8888;
    if (!allocateData(length)) return false;
    std::memcpy(_data, data, size_t(length));
    return true;
}

// The first test that matches decides. UNKNOWN is not yet a failure, as it sends initWithImageData
// on to the TGA attempt.
Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen) {
    if (isPng(data, dataLen)) return Format::PNG;
    if (isJpg(data, dataLen)) return Format::JPG;
    if (isTiff(data, dataLen)) return Format::TIFF;
    if (isWebp(data, dataLen)) return Format::WEBP;
    if (isPvr(data, dataLen)) return Format::PVR;
    if (isEtc(data, dataLen)) return Format::ETC;
    if (isS3TC(data, dataLen)) return Format::S3TC;
    if (isATITC(data, dataLen)) return Format::ATITC;
    return Format::UNKNOWN;
}

bool Image::isPng(const unsigned char* data, ssize_t dataLen) {
    static const unsigned char signature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    return data && dataLen > 8 && std::memcmp(data, signature, sizeof(signature)) == 0;
}

bool Image::isJpg(const unsigned char* data, ssize_t dataLen) {
    return data && dataLen > 4 && data[0] == 0xFF && data[1] == 0xD8;
}

bool Image::isTiff(const unsigned char* data, ssize_t dataLen) {
    // The two byte orders of TIFF: the number 42 follows "II" low byte first and "MM" high byte
    // first.
    return data && dataLen > 4 && (bytesAt(data, 0, "II\x2A\x00", 4) || bytesAt(data, 0, "MM\x00\x2A", 4));
}

bool Image::isWebp(const unsigned char* data, ssize_t dataLen) {
    // Bytes 4 to 7 hold the RIFF length, which differs from file to file, so they are left out of
    // the comparison.
    return data && dataLen > 12 && bytesAt(data, 0, "RIFF", 4) && bytesAt(data, 8, "WEBP", 4);
}

bool Image::isPvr(const unsigned char* data, ssize_t dataLen) {
    // Version 2 carries its tag at offset 44, near the end of its 52-byte header, while version 3
    // begins with it.
    return data && dataLen >= 52 && (bytesAt(data, 44, "PVR!", 4) || bytesAt(data, 0, "PVR\x03", 4));
}

bool Image::isEtc(const unsigned char* data, ssize_t dataLen) {
    // The length test must come first, since etc1_pkm_is_valid is given no length.
    return data && dataLen >= ssize_t(ETC1_PKM_HEADER_SIZE) && etc1_pkm_is_valid(data);
}

bool Image::isS3TC(const unsigned char* data, ssize_t dataLen) {
    return data && dataLen >= 3 && bytesAt(data, 0, "DDS", 3);
}

bool Image::isATITC(const unsigned char* data, ssize_t dataLen) {
    // The KTX identifier has one other byte before its letters, hence offset 1 and a minimum of 1
    // + 3 = 4 bytes.
    return data && dataLen >= 4 && bytesAt(data, 1, "KTX", 3);
}

int Image::getBitPerPixel() const {
    const auto& table = pixelFormatInfoMap();
    const auto row = table.find(_renderFormat);
    // The shared table takes precedence; the fallback list is asked only for formats it lacks.
    if (row != table.end()) return row->second.bpp;
    const FallbackInfo* info = fallbackInfo(_renderFormat);
    return info ? info->bpp : 0;
}

bool Image::hasAlpha() const {
    const auto& table = pixelFormatInfoMap();
    const auto row = table.find(_renderFormat);
    if (row != table.end()) return row->second.alpha;
    const FallbackInfo* info = fallbackInfo(_renderFormat);
    return info && info->alpha;
}

bool Image::isCompressed() const {
    const auto& table = pixelFormatInfoMap();
    const auto row = table.find(_renderFormat);
    if (row != table.end()) return row->second.compressed;
    // The fallback list holds compressed formats only, so being found in it is the answer.
    return fallbackInfo(_renderFormat) != nullptr;
}

// Adding 1 to alpha lets a shift stand in for a division by 255. A colour of 200 stays 200 at
// alpha 255 (200 * 256 >> 8), becomes 100 at alpha 127 and 0 at alpha 0. The flag is not consulted
// first, so a second call darkens the picture again.
void Image::premultipliedAlpha() {
    TN_ASSERT(_renderFormat == PixelFormat::RGBA8888, "The pixel format should be RGBA8888!");
    // Bounded by the bytes present as well as by the dimensions, so the loop stays inside the
    // buffer.
    const int64_t pixels = std::min<int64_t>(int64_t(_width) * _height, _dataLen / 4);
    for (int64_t i = 0; i < pixels; ++i) {
        unsigned char* p = _data + i * 4;
        const unsigned weight = p[3] + 1u;
        p[0] = static_cast<unsigned char>((p[0] * weight) >> 8);
        p[1] = static_cast<unsigned char>((p[1] * weight) >> 8);
        p[2] = static_cast<unsigned char>((p[2] * weight) >> 8);
    }
    _hasPremultipliedAlpha = true;
}

bool Image::initWithTGAData(sImageTGA* tgaData) {
    if (!tgaData) return false;
    bool supported = false;
    // In TGA, types 2 and 10 are true colour, stored plain and run-length encoded; type 3 is plain
    // greyscale. Other types leave supported false and are refused below.
    if (tgaData->type == 2 || tgaData->type == 10) {
        switch (tgaData->pixelDepth) {
        case 16:
            _renderFormat = PixelFormat::RGB5A1;
            supported = true;
            break;  // repacked by the reader
        case 24:
            _renderFormat = PixelFormat::RGB888;
            supported = true;
            break;
        case 32:
            _renderFormat = PixelFormat::RGBA8888;
            supported = true;
            break;
        default:
            log("Image WARNING: unsupported true color tga data pixel format. FILE: %s", _filePath.c_str());
        }
    } else if (tgaData->type == 3) {
        if (tgaData->pixelDepth == 8) {
            _renderFormat = PixelFormat::I8;
            supported = true;
        } else {
            log("Image WARNING: unsupported gray tga data pixel format. FILE: %s", _filePath.c_str());
        }
    }
    if (!supported || !tgaData->imageData || tgaData->width <= 0 || tgaData->height <= 0) {
        std::free(tgaData->imageData);
        // Cleared after the free so that the caller's later tgaDestroy does not meet a dangling
        // pointer.
        tgaData->imageData = nullptr;
        return false;
    }

    // Reached only once the record has passed its checks, so a refused TGA leaves the image's
    // earlier pixels in place.
    releaseData();
    _width = tgaData->width;
    _height = tgaData->height;
    _data = tgaData->imageData;
    // Ownership moves here: the image frees the buffer from now on, and the record must not keep a
    // pointer to it.
    tgaData->imageData = nullptr;
    // Multiplies before dividing, and in ssize_t from the first factor on: 64 x 32 at 24 bits is
    // 49152 bits, or 6144 bytes.
    _dataLen = ssize_t(_width) * _height * tgaData->pixelDepth / 8;
    // Replaces the UNKNOWN that detectFormat left behind.
    _fileType = Format::TGA;
    _hasPremultipliedAlpha = false;

    // A different suffix only earns a warning: without a signature, other data may have been taken
    // for TGA, and the log line helps to find such a file.
    if (extensionOf(_filePath) != ".tga") {
        log("Image WARNING: the image file suffix is not tga, but parsed as a tga image file. FILE: %s",
            _filePath.c_str());
    }
    return true;
}

}  // namespace tern
