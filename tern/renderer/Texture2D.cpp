/*
 * Creates, refills and configures one GL texture through TextureBackend. initWithImage picks or
 * converts the pixel layout and initWithData wraps a single level; both end in initWithMipmaps,
 * which checks the arguments, replaces the GL name, uploads, and only then records size, format
 * and flags. Later calls bind that name and work from those records. The antialias choice can be
 * made before a texture exists and is applied when one is created. A shader program reference and
 * optional nine-patch insets travel with the texture.
 */
#include "tern/renderer/Texture2D.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/ternUtils.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLEnvironment.h"
#include "tern/renderer/GLProgram.h"
#include "tern/renderer/TextureBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace tern {

namespace {

using PixelFormat = Texture2D::PixelFormat;
using Info = Texture2D::PixelFormatInfo;

// Set by the director at start-up and by loaders around their own loads; main thread only.
PixelFormat g_defaultAlphaPixelFormat = PixelFormat::AUTO;

const char* formatName(PixelFormat format) {
    switch (format) {
    case PixelFormat::BGRA8888:
        return "BGRA8888";
    case PixelFormat::RGBA8888:
        return "RGBA8888";
    case PixelFormat::RGB888:
        return "RGB888";
    case PixelFormat::RGB565:
        return "RGB565";
    case PixelFormat::A8:
        return "A8";
    case PixelFormat::I8:
        return "I8";
    case PixelFormat::AI88:
        return "AI88";
    case PixelFormat::RGBA4444:
        return "RGBA4444";
    case PixelFormat::RGB5A1:
        return "RGB5A1";
    case PixelFormat::PVRTC4:
        return "PVRTC4";
    case PixelFormat::PVRTC4A:
        return "PVRTC4A";
    case PixelFormat::PVRTC2:
        return "PVRTC2";
    case PixelFormat::PVRTC2A:
        return "PVRTC2A";
    case PixelFormat::ETC:
        return "ETC";
    case PixelFormat::S3TC_DXT1:
        return "S3TC_DXT1";
    case PixelFormat::S3TC_DXT3:
        return "S3TC_DXT3";
    case PixelFormat::S3TC_DXT5:
        return "S3TC_DXT5";
    case PixelFormat::ATC_RGB:
        return "ATC_RGB";
    case PixelFormat::ATC_EXPLICIT_ALPHA:
        return "ATC_EXPLICIT_ALPHA";
    case PixelFormat::ATC_INTERPOLATED_ALPHA:
        return "ATC_INTERPOLATED_ALPHA";
    case PixelFormat::AUTO:
        return "AUTO";
    case PixelFormat::NONE:
        return "NONE";
    }
    return "?";
}

bool isPowerOfTwo(int side) { return tnNextPOT(side) == side; }

// Configuration's value once the director has probed the GPU, else the context's own limit.
int maxTextureSize() {
    const int configured = Configuration::getInstance()->getMaxTextureSize();
    return configured > 0 ? configured : TextureBackend::get()->getMaxTextureSize();
}

// The bytes one level of w x h pixels takes: rows tightly packed, or 4x4 blocks of 2 x bpp bytes
// (8 for DXT1, 16 for DXT3 and DXT5) for the compressed rows.
uint64_t levelByteCount(const Info& info, int width, int height) {
    if (info.compressed) {
        // Sides round up to whole blocks: 5 x 5 pixels take 2 x 2 blocks, and at 4 bits per pixel
        // that is 4 x 4 x 2 = 32 bytes.
        const uint64_t blocks = uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4);
        return blocks * uint64_t(info.bpp) * 2;
    }
    // The 64-bit products keep large sides from overflowing. At 24 bits per pixel, 3 x 2 pixels
    // give 144 / 8 = 18 bytes.
    return uint64_t(width) * uint64_t(height) * uint64_t(info.bpp) / 8;
}

// Largest of 8, 4, 2, 1 that divides a row, so GL reads the rows as packed as they are.
int unpackAlignmentForRow(int64_t bytesPerRow) {
    // GL starts each row at a multiple of the alignment. A 6-byte row gets 2 here; with 4, GL
    // would step 8 bytes and read the second row 2 bytes late.
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

}  // namespace

// capInsetSize serves the texture as a whole and frames without an entry of their own. Since a
// frame is only an address here, its entry should go before the frame does, or a new frame at that
// address would inherit it.
struct Texture2D::NinePatchInfo {
    Rect capInsetSize;
    std::unordered_map<SpriteFrame*, Rect> capInsetMap;  // frames by identity, not retained
};

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    TN_SAFE_RELEASE(_shaderProgram);
    releaseGLTexture();
}

std::string Texture2D::getDescription() const {
    return StringUtils::format("<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", _name,
                               long(_pixelsWide), long(_pixelsHigh), double(_maxS), double(_maxT));
}

void Texture2D::releaseGLTexture() {
    if (_name) TextureBackend::get()->deleteTexture(_name);
    // Keeps a repeated call from deleting the name again, when GL may already have handed it out
    // for another texture.
    _name = 0;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                             const Size& /*contentSize*/) {
    TN_ASSERT(dataLen > 0 && pixelsWide > 0 && pixelsHigh > 0, "Invalid size");
    // _MipmapInfo::len takes an int, so a larger length would not survive the cast below.
    if (dataLen > INT_MAX) {
        log("tern: Texture2D: %zd bytes of pixels are more than one upload takes; texture not uploaded", dataLen);
        return false;
    }
    _MipmapInfo mipmap;
    mipmap.address = static_cast<unsigned char*>(const_cast<void*>(data));
    mipmap.len = int(dataLen);
    return initWithMipmaps(&mipmap, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(_MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh) {
    TN_ASSERT(pixelFormat != PixelFormat::NONE && pixelFormat != PixelFormat::AUTO,
              "the \"pixelFormat\" param must be a certain value!");
    TN_ASSERT(pixelsWide > 0 && pixelsHigh > 0, "Invalid size");

    // The argument checks from here to the level sizes come before releaseGLTexture, so a refusal
    // leaves the present GL texture in place.
    if (mipmapsNum <= 0) {
        log("tern: WARNING: mipmap number is less than 1");
        return false;
    }
    const auto& table = getPixelFormatInfoMap();
    const auto row = table.find(pixelFormat);
    if (row == table.end()) {
        log("tern: WARNING: unsupported pixelformat: %lx", static_cast<unsigned long>(pixelFormat));
        return false;
    }
    const Info& info = row->second;
    Configuration* configuration = Configuration::getInstance();
    // One supported family is enough to pass. A format from another family is left to GL, whose
    // error makes the upload loop return false.
    if (info.compressed && !configuration->supportsPVRTC() && !configuration->supportsETC() &&
        !configuration->supportsS3TC() && !configuration->supportsATITC()) {
        log("tern: WARNING: PVRTC/ETC images are not supported");
        return false;
    }
    const int maxSize = maxTextureSize();
    if (pixelsWide > maxSize || pixelsHigh > maxSize) {
        log("tern: WARNING: texture (%d x %d) is bigger than the supported %d x %d; not uploaded", pixelsWide,
            pixelsHigh, maxSize, maxSize);
        return false;
    }
    // GL reads every byte of every level it is given: a short buffer would be read past its end.
    for (int i = 0, width = pixelsWide, height = pixelsHigh; i < mipmapsNum; ++i) {
        const uint64_t needed = levelByteCount(info, width, height);
        // A null address skips the check: for uncompressed formats GL then reserves storage for
        // the level without reading pixels.
        if (mipmaps[i].address && (mipmaps[i].len < 0 || uint64_t(mipmaps[i].len) < needed)) {
            log("tern: Texture2D: level %d holds %d bytes but %d x %d %s pixels need %llu; texture not uploaded", i,
                mipmaps[i].len, width, height, formatName(pixelFormat), static_cast<unsigned long long>(needed));
            return false;
        }
        // Sides halve down to 1 and stay there: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }

    TextureBackend* backend = TextureBackend::get();
    // One alignment has to suit all levels. At 3 bytes per pixel a 4-wide row has 12 bytes but the
    // next level's has 6, so several levels use 1.
    if (mipmapsNum == 1 && !info.compressed) {
        backend->setUnpackAlignment(unpackAlignmentForRow(int64_t(pixelsWide) * info.bpp / 8));
    } else {
        backend->setUnpackAlignment(1);
    }

    releaseGLTexture();
    _name = backend->generateTexture();
    backend->bindTexture(_name);
    // _hasMipmaps still describes the previous texture at this point, so the new level count
    // decides.
    applyFilters(mipmapsNum > 1);
    backend->setParameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    backend->setParameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Taking the error here keeps it from being blamed on the first level's upload.
    if (const uint32_t error = backend->getError()) {
        log("OpenGL error 0x%04X in %s %s %d", error, __FILE__, __func__, __LINE__);
    }

    for (int i = 0, width = pixelsWide, height = pixelsHigh; i < mipmapsNum; ++i) {
        if (info.compressed) {
            backend->compressedTexImage(i, info.internalFormat, width, height, mipmaps[i].len, mipmaps[i].address);
        } else {
            backend->texImage(i, info.internalFormat, width, height, info.format, info.type, mipmaps[i].address);
        }
        if (i > 0 && (width != height || !isPowerOfTwo(width))) {
            log("tern: Texture2D. WARNING. Mipmap level %u is not squared. Texture won't render correctly. "
                "width=%d != height=%d",
                unsigned(i), width, height);
        }
        if (const uint32_t error = backend->getError()) {
            log("tern: Texture2D: Error uploading compressed texture level: %u . glError: 0x%04X", unsigned(i), error);
            return false;
        }
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }

    // Reached only when no level reported an error, so a failed upload does not change the fields
    // below.
    _contentSize = Size(float(pixelsWide), float(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Raw pixels carry no such flag; initWithImage sets it from the image after this returns.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = mipmapsNum > 1;
    // Replaces a program set earlier through setGLProgram, so a custom one has to be set after
    // init.
    setGLProgram(backend->getDefaultProgram());
    return true;
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, getDefaultAlphaPixelFormat()); }

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image) {
        log("tern: Texture2D. Can't create Texture. UIImage is nil");
        return false;
    }
    const int imageWidth = image->getWidth();
    const int imageHeight = image->getHeight();
    _filePath = image->getFilePath();

    const int maxSize = maxTextureSize();
    if (imageWidth > maxSize || imageHeight > maxSize) {
        log("tern: WARNING: Image (%u x %u) is bigger than the supported %u x %u", unsigned(imageWidth),
            unsigned(imageHeight), unsigned(maxSize), unsigned(maxSize));
        return false;
    }

    const PixelFormat renderFormat = image->getRenderFormat();
    // NONE and AUTO both stand for the image's own format, so the conversion below is then asked
    // for the format it starts from.
    const PixelFormat target = (format == PixelFormat::NONE || format == PixelFormat::AUTO) ? renderFormat : format;
    const Size size{float(imageWidth), float(imageHeight)};
    bool uploaded = false;
    // Mipmapped and compressed images keep their own format; a different request is logged and
    // otherwise ignored.
    if (image->getNumberOfMipmaps() > 1) {
        if (target != renderFormat)
            log("tern: WARNING: This image has more than 1 mipmaps and we will not convert the data format");
        uploaded =
            initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), renderFormat, imageWidth, imageHeight);
    } else if (image->isCompressed()) {
        if (target != renderFormat) log("tern: WARNING: This image is compressed and we cann't convert it for now");
        uploaded = initWithData(image->getData(), image->getDataLen(), renderFormat, imageWidth, imageHeight, size);
    } else {
        unsigned char* converted = nullptr;
        ssize_t convertedLen = 0;
        const PixelFormat reached =
            convertDataToFormat(image->getData(), image->getDataLen(), renderFormat, target, &converted, &convertedLen);
        // The format reached, not the target, goes along, since it is the one the conversion
        // reports for these bytes.
        uploaded = initWithData(converted, convertedLen, reached, imageWidth, imageHeight, size);
        // The conversion may hand back the image's own buffer, which is not ours to free. A
        // separate buffer is freed only after the upload has read it.
        if (converted != image->getData()) std::free(converted);
    }
    // A failed upload leaves the texture as it was, premultiplied flag included.
    if (uploaded) _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return uploaded;
}

// The data is taken to be in the texture's own format, so the caller has to convert beforehand and
// supply width x height pixels. Neither the region nor the buffer length is checked here.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    if (!_name) return false;
    const auto& table = getPixelFormatInfoMap();
    const auto row = table.find(_pixelFormat);
    if (row == table.end()) return false;
    TextureBackend* backend = TextureBackend::get();
    backend->bindTexture(_name);
    backend->texSubImage(offsetX, offsetY, width, height, row->second.format, row->second.type, data);
    return true;
}

void Texture2D::generateMipmap() {
    TN_ASSERT(isPowerOfTwo(_pixelsWide) && isPowerOfTwo(_pixelsHigh), "Mipmap texture only works in POT textures");
    TextureBackend* backend = TextureBackend::get();
    backend->bindTexture(_name);
    backend->generateMipmap();
    // The current filters stay as they are; this flag makes the next switch of alias mode choose
    // mipmap filters.
    _hasMipmaps = true;
}

void Texture2D::setTexParameters(const TexParams& texParams) {
    // Each axis is judged alone: a 256 x 100 texture may repeat along S but has to clamp along T.
    TN_ASSERT((isPowerOfTwo(_pixelsWide) || texParams.wrapS == GL_CLAMP_TO_EDGE) &&
                  (isPowerOfTwo(_pixelsHigh) || texParams.wrapT == GL_CLAMP_TO_EDGE),
              "GL_CLAMP_TO_EDGE should be used in NPOT dimensions");
    TextureBackend* backend = TextureBackend::get();
    backend->bindTexture(_name);
    // These values are not recorded. A later switch of alias mode overwrites both filters and
    // leaves the wrap modes.
    backend->setParameter(GL_TEXTURE_MIN_FILTER, int(texParams.minFilter));
    backend->setParameter(GL_TEXTURE_MAG_FILTER, int(texParams.magFilter));
    backend->setParameter(GL_TEXTURE_WRAP_S, int(texParams.wrapS));
    backend->setParameter(GL_TEXTURE_WRAP_T, int(texParams.wrapT));
}

void Texture2D::setAliasTexParameters() {
    if (!_antialiasEnabled) return;
    _antialiasEnabled = false;
    // Without a texture only the flag is kept, and initWithMipmaps applies it.
    if (!_name) return;
    TextureBackend::get()->bindTexture(_name);
    applyFilters(_hasMipmaps);
}

void Texture2D::setAntiAliasTexParameters() {
    if (_antialiasEnabled) return;
    _antialiasEnabled = true;
    if (!_name) return;
    TextureBackend::get()->bindTexture(_name);
    applyFilters(_hasMipmaps);
}

// Works on whichever texture is bound, so callers bind first. A mipmap filter on a texture that
// has only its base level can leave it incomplete for sampling, hence the parameter.
void Texture2D::applyFilters(bool mipmapped) {
    TextureBackend* backend = TextureBackend::get();
    if (_antialiasEnabled) {
        backend->setParameter(GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        backend->setParameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        backend->setParameter(GL_TEXTURE_MIN_FILTER, mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
        backend->setParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

const char* Texture2D::getStringForFormat() const {
    // The range check depends on the order in which the enumerators are declared: a format placed
    // outside these two ends fails it even when formatName knows its name.
    TN_ASSERT(_pixelFormat >= PixelFormat::RGBA8888 && _pixelFormat <= PixelFormat::ATC_INTERPOLATED_ALPHA,
              "unrecognized pixel format");
    return formatName(_pixelFormat);
}

unsigned int Texture2D::getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) const {
    if (format == PixelFormat::NONE || format == PixelFormat::AUTO) return 0;
    const auto& table = getPixelFormatInfoMap();
    const auto row = table.find(format);
    TN_ASSERT(row != table.end(), "unrecognized pixel format");
    return unsigned(row->second.bpp);
}

Size Texture2D::getContentSize() const {
    const float scale = GLEnvironment::get()->getContentScaleFactor();
    // Stored pixels are divided by the scale factor: 200 x 100 at a factor of 2 is reported as 100
    // x 50.
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

void Texture2D::setGLProgram(GLProgram* program) {
    // Retained before the release, so setting the same program again cannot drop its last
    // reference in between.
    TN_SAFE_RETAIN(program);
    TN_SAFE_RELEASE(_shaderProgram);
    _shaderProgram = program;
}

void Texture2D::addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!_ninePatchInfo) _ninePatchInfo = std::make_unique<NinePatchInfo>();
    if (spriteFrame) {
        _ninePatchInfo->capInsetMap[spriteFrame] = capInsets;
    } else {
        _ninePatchInfo->capInsetSize = capInsets;
    }
}

Rect Texture2D::getSpriteFrameCapInset(SpriteFrame* spriteFrame) const {
    TN_ASSERT(_ninePatchInfo, "Can't get the sprite frame capInset when the texture contains no 9-patch info.");
    if (spriteFrame) {
        const auto found = _ninePatchInfo->capInsetMap.find(spriteFrame);
        if (found != _ninePatchInfo->capInsetMap.end()) return found->second;
    }
    // Reached by a null frame, and by one that was never added or has been removed.
    return _ninePatchInfo->capInsetSize;
}

void Texture2D::removeSpriteFrameCapInset(SpriteFrame* spriteFrame) {
    // The texture-wide insets stay, and getSpriteFrameCapInset falls back to them for this frame.
    if (_ninePatchInfo) _ninePatchInfo->capInsetMap.erase(spriteFrame);
}

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() { return pixelFormatInfoMap(); }

// Affects later initWithImage calls that name no format; textures already made keep theirs.
void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { g_defaultAlphaPixelFormat = format; }

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

void Texture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    Image::setPVRImagesHavePremultipliedAlpha(haveAlphaPremultiplied);
}

}  // namespace tern
