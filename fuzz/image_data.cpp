// Feeds arbitrary bytes to Image::initWithImageData, which recognises and decodes every supported
// container (PNG, JPEG, TIFF, WebP, TGA, PVR, PKM, DDS, KTX, each optionally inside CCZ or gzip), and
// to the block decoders of compressed textures. Compressed-texture containers are read twice: for a
// driver without any compressed format or NPOT sides (decoded here) and for one with all of them (kept). A decoded
// image must hold every byte its size promises, in each of its levels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/MutedLog.h"
#include "tern/platform/BlockTextureDecoders.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"

namespace {

void checkImage(tern::Image* image) {
    using PixelFormat = tern::Texture2D::PixelFormat;
    const int64_t pixels = int64_t(image->getWidth()) * image->getHeight();
    if (!image->getData() || pixels <= 0) __builtin_trap();
    if (pixels * image->getBitPerPixel() / 8 > image->getDataLen()) __builtin_trap();
    // Read every byte (the sanitizers see uninitialised or freed memory) and convert like an upload.
    volatile unsigned sum = 0;
    for (ssize_t i = 0; i < image->getDataLen(); ++i) sum = sum + image->getData()[i];
    unsigned char* converted = nullptr;
    ssize_t convertedLen = 0;
    const PixelFormat format =
        tern::Texture2D::convertDataToFormat(image->getData(), image->getDataLen(), image->getRenderFormat(),
                                             PixelFormat::RGBA4444, &converted, &convertedLen);
    if (converted != image->getData()) std::free(converted);
    (void)format;
    // Levels: each inside the data (or a buffer of its own), as long as its size needs.
    const int levels = image->getNumberOfMipmaps();
    if (levels < 0 || levels > tern::Image::kMaxMipmaps) __builtin_trap();
    for (int i = 0; i < levels; ++i) {
        const tern::_MipmapInfo& level = image->getMipmaps()[i];
        if (!level.address || level.len <= 0) __builtin_trap();
        for (int j = 0; j < level.len; ++j) sum = sum + level.address[j];
    }
}

bool isCompressedContainer(tern::Image::Format format) {
    using Format = tern::Image::Format;
    return format == Format::PVR || format == Format::ETC || format == Format::S3TC || format == Format::ATITC;
}

void decode(const uint8_t* data, size_t size, bool allFormats) {
    tern::Configuration::TextureSupport support;
    support.npot = allFormats;
    support.pvrtc = support.s3tc = support.atitc = support.bgra8888 = allFormats;
    tern::Configuration::getInstance()->setTextureSupport(support);
    auto* image = new tern::Image();
    if (image->initWithImageData(data, ssize_t(size))) checkImage(image);
    const bool again = !allFormats && isCompressedContainer(image->getFileType());
    image->release();
    if (again) decode(data, size, true);
}

// The first bytes choose a small level and a flag; the rest is block data.
void decodeBlocks(const uint8_t* data, size_t size) {
    if (size < 3) return;
    const int width = 4 + (data[0] % 32), height = 4 + (data[1] % 32), flag = 1 + (data[2] % 5);
    const size_t needed = tern::blockTextureEncodedSize(width, height, flag);
    if (needed == 0 || needed > size - 3) return;
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4, 0);
    tern::s3tc_decode(data + 3, out.data(), width, height, tern::S3TCDecodeFlag(flag));
    tern::atitc_decode(data + 3, out.data(), width, height, tern::ATITCDecodeFlag(flag));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode(data, size, false);
    decodeBlocks(data, size);
    return 0;
}
