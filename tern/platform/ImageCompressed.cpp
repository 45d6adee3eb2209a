// Image's readers of the compressed-texture containers: PVR (versions 2 and 3), PKM (ETC1), DDS (DXT)
// and KTX (ATC). Every length and count a header gives is checked against the bytes present before it
// sizes a copy, an allocation or a decode.
#include "tern/platform/Image.h"

#include "tern/base/Log.h"
#include "tern/base/ternUtils.h"
#include "tern/platform/BlockTextureDecoders.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/ETC1Codec.h"
#include "tern/platform/PVRTCDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tern {

// Either entries into one buffer (the payload copy or the decoded pixels), or buffers of their own,
// one per level. Whatever has not been adopted by the image is freed with it.
struct ImageLevels {
    // Freed by the destructor until adoptLevels takes it. It holds either a copy of the file's
    // payload or one block with the decoded pixels of every level.
    unsigned char* buffer = nullptr;  // malloc
    ssize_t bufferLen = 0;
    // One entry per level, largest first. Whether the addresses point into buffer or at separate
    // allocations depends on ownBuffers.
    std::vector<_MipmapInfo> entries;
    // Turned on by decodePvrLevel together with its first entry, so when it is true there is at
    // least one entry and each entry's address is a malloc block of its own.
    bool ownBuffers = false;

    ImageLevels() = default;
    // A copy would free the same blocks a second time in its destructor, so copying is ruled out.
    ImageLevels(const ImageLevels&) = delete;
    ImageLevels& operator=(const ImageLevels&) = delete;
    ~ImageLevels() {
        std::free(buffer);
        // With ownBuffers false the entries point inside buffer, which has just been freed, so
        // freeing them one by one would be wrong.
        if (ownBuffers)
            for (auto& entry : entries) std::free(entry.address);
    }
    // A copy of len bytes as the buffer; false when memory cannot be had.
    bool copy(const unsigned char* bytes, size_t len) {
        // malloc(0) may return null on success; asking for at least one byte makes null mean only
        // that memory ran out.
        buffer = static_cast<unsigned char*>(std::malloc(len > 0 ? len : 1));
        if (!buffer) return false;
        if (len > 0) std::memcpy(buffer, bytes, len);
        bufferLen = ssize_t(len);
        return true;
    }
    // The zeroed counterpart of copy, used for decoded pixels: what a decoder leaves unwritten
    // reads as zero, not as stale memory.
    bool allocate(size_t len) {
        buffer = static_cast<unsigned char*>(std::calloc(len > 0 ? len : 1, 1));
        bufferLen = ssize_t(len);
        return buffer != nullptr;
    }
};

// Hands a finished set of levels to the image. Readers call it last, once every check and decode
// has passed, so a refused file never gets this far. Afterwards levels holds nothing, and its
// destructor frees nothing the image now uses. The entries must not outnumber _mipmaps; the
// readers see to that by capping their level counts at kMaxMipmaps.
void Image::adoptLevels(ImageLevels& levels) {
    releaseData();
    if (levels.ownBuffers) {
        // The first level's buffer becomes the pixel data; the payload copy goes.
        std::free(levels.buffer);
        // _data and _mipmaps[0].address are now the same block, so it must be freed through one of
        // them only.
        _data = levels.entries[0].address;
        _dataLen = levels.entries[0].len;
    } else {
        _data = levels.buffer;
        _dataLen = levels.bufferLen;
    }
    // Ownership has moved or the block is already freed; without this the destructor would free it
    // again.
    levels.buffer = nullptr;
    // Records that the levels are separate allocations, not addresses inside _data.
    _unpack = levels.ownBuffers;
    _numberOfMipmaps = int(levels.entries.size());
    for (int i = 0; i < _numberOfMipmaps; ++i) _mipmaps[i] = levels.entries[size_t(i)];
    // ownBuffers is still set here, so entries left in place would be freed by the destructor
    // while the image points at them.
    levels.entries.clear();
}

namespace {

// Assembles a little-endian value byte by byte, so neither the host's byte order nor the alignment
// of p matters: bytes 34 12 00 00 (hex) give 0x1234. The caller must have checked that four bytes
// are there.
inline uint32_t read32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t read64(const unsigned char* p) { return uint64_t(read32(p)) | (uint64_t(read32(p + 4)) << 32); }

// The sizes stay unsigned so that a huge header value fails the upper bound instead of turning
// negative. Callers convert to int only for sizes that pass.
bool sizeAcceptable(const char* kind, uint32_t width, uint32_t height) {
    if (width > 0 && height > 0 && width <= uint32_t(Image::kMaxSide) && height <= uint32_t(Image::kMaxSide))
        return true;
    log("tern: Image: %s of %ux%u pixels is empty or larger than %d per side; image skipped", kind, width, height,
        Image::kMaxSide);
    return false;
}

// More levels than an image holds: the rest are not read.
int cutLevels(const char* kind, uint64_t count) {
    // Compared in 64 bits before narrowing, so a count beyond the range of int is cut and does not
    // wrap.
    if (count <= uint64_t(Image::kMaxMipmaps)) return int(count);
    log("tern: Image: %s file has %llu levels; only the first %d are read", kind,
        static_cast<unsigned long long>(count), Image::kMaxMipmaps);
    return Image::kMaxMipmaps;
}

Configuration::TextureSupport deviceSupport() { return Configuration::getInstance()->getTextureSupport(); }

// Looks up a format's bits per pixel. On a miss it returns null and leaves *bpp alone, so callers
// test the result before using bpp. The pointer refers to the key inside the table.
const PixelFormat* tableFormat(const PixelFormatInfoMap& table, PixelFormat format, int* bpp) {
    const auto row = table.find(format);
    if (row == table.end()) return nullptr;
    *bpp = row->second.bpp;
    return &row->first;
}

// PVR

struct PVR2Format {
    uint32_t code;
    PixelFormat format;
};
// Keyed by the low byte of the version 2 header's flags. A code without a row leaves the reader's
// format at NONE, and the file is refused.
constexpr PVR2Format PVR2TexturePixelFormat[] = {
    {0x10, PixelFormat::RGBA4444}, {0x11, PixelFormat::RGB5A1},  {0x12, PixelFormat::RGBA8888},
    {0x13, PixelFormat::RGB565},   {0x15, PixelFormat::RGB888},  {0x16, PixelFormat::I8},
    {0x17, PixelFormat::AI88},     {0x18, PixelFormat::PVRTC2A}, {0x19, PixelFormat::PVRTC4A},
    {0x1A, PixelFormat::BGRA8888}, {0x1B, PixelFormat::A8},
};

struct PVR3Format {
    uint64_t code;
    PixelFormat format;
};
constexpr uint64_t kPVR3BGRA8888 = 0x0808080861726762ULL;
// In the uncompressed codes the low four bytes are the channel letters in order and the high four
// their bit counts: RGB565 is 'r', 'g', 'b', 0 followed by 5, 6, 5, 0. The compressed formats have
// small plain numbers, with the high half zero.
constexpr PVR3Format PVR3TexturePixelFormat[] = {
    {kPVR3BGRA8888, PixelFormat::BGRA8888},
    {0x0808080861626772ULL, PixelFormat::RGBA8888},
    {0x0404040461626772ULL, PixelFormat::RGBA4444},
    {0x0105050561626772ULL, PixelFormat::RGB5A1},
    {0x0005060500626772ULL, PixelFormat::RGB565},
    {0x0008080800626772ULL, PixelFormat::RGB888},
    {0x0000000800000061ULL, PixelFormat::A8},
    {0x000000080000006CULL, PixelFormat::I8},
    {0x000008080000616CULL, PixelFormat::AI88},
    {0, PixelFormat::PVRTC2},
    {1, PixelFormat::PVRTC2A},
    {2, PixelFormat::PVRTC4},
    {3, PixelFormat::PVRTC4A},
    {6, PixelFormat::ETC},
};

bool isPVRTC(PixelFormat format) {
    return format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A || format == PixelFormat::PVRTC4 ||
           format == PixelFormat::PVRTC4A;
}
bool isTwoBitPVRTC(PixelFormat format) { return format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A; }

// The version 3 formats the device can take, before the table is consulted.
bool pvr3Supported(uint64_t code, const Configuration::TextureSupport& support) {
    // These compressed codes pass whatever the device offers, because readPvrLevel decodes them in
    // software when getDevicePixelFormat names another format.
    if (code <= 3 || code == 6) return true;
    if (code == 7 || code == 9 || code == 11) return support.s3tc;  // DXT1, 3, 5: no table row follows
    // BGRA8888 has no conversion here, so it depends on the device alone.
    if (code == kPVR3BGRA8888) return support.bgra8888;
    for (const auto& row : PVR3TexturePixelFormat)
        if (row.code == code) return true;
    return false;
}

// Bytes of one PVR level: blocks of the source format (32 pixels for PVRTC 2-bit, 16 for PVRTC 4-bit
// and ETC1, else 1), at least 2 across and down, at `bpp` bits per pixel.
uint64_t pvrLevelSize(PixelFormat source, int bpp, int width, int height) {
    int blockSize = 1, across = width, down = height;
    if (isTwoBitPVRTC(source)) {
        // A 2-bit PVRTC block covers 8 x 4 pixels and a 4-bit or ETC1 block 4 x 4; both take 8
        // bytes. A 16 x 8 level at 2 bits is 2 x 2 blocks of 32 * 2 / 8 bytes, 32 in all.
        blockSize = 32, across = width / 8, down = height / 4;
    } else if (isPVRTC(source) || source == PixelFormat::ETC) {
        blockSize = 16, across = width / 4, down = height / 4;
    }
    // Small levels are counted as 2 x 2 units: a 4 x 4 PVRTC 4-bit level is one block by division
    // but counts as four, 32 bytes. Uncompressed levels get the same minimum, so 1 x 1 in RGBA8888
    // counts as 16 bytes.
    across = std::max(across, 2);
    down = std::max(down, 2);
    return uint64_t(across) * uint64_t(down) * uint64_t(blockSize * bpp / 8);
}

// The bits per pixel a level is counted with: the compressed rate for data decoded here.
int pvrLevelBpp(PixelFormat source, PixelFormat device, int deviceBpp) {
    // For data decoded here deviceBpp describes the output. An 8 x 8 PVRTC 4-bit level counted at
    // RGBA8888's 32 bits would advance 256 bytes instead of 32 and lose the next level.
    if (source == device) return deviceBpp;
    return isTwoBitPVRTC(source) ? 2 : 4;
}

// Decodes one PVRTC or ETC1 level into a buffer of its own, entry appended; false (logged) when the
// level's bytes are not all there or its size cannot be decoded.
bool decodePvrLevel(ImageLevels& levels, PixelFormat source, const unsigned char* bytes, uint64_t available, int width,
                    int height) {
    // ETC1 decodes to 3 bytes a pixel and PVRTC to 4. This must agree with getDevicePixelFormat,
    // which names RGB888 and RGBA8888 for them, since the image is labelled with that format.
    const bool etc = source == PixelFormat::ETC;
    const uint64_t needed = etc ? etc1_get_encoded_data_size(uint32_t(width), uint32_t(height))
                                : pvrtcLevelSize(width, height, isTwoBitPVRTC(source));
    int across = 0, down = 0;
    // Only the verdict matters here; the grid's dimensions are not used further.
    if (!etc && !pvrtcBlockGrid(width, height, isTwoBitPVRTC(source), &across, &down)) {
        log("tern: Image: PVRTC level of %dx%d pixels has no power-of-two block grid; image skipped", width, height);
        return false;
    }
    // The check uses the bytes the decoder will read, not the advance from pvrLevelSize, and comes
    // before any allocation.
    if (needed > available) {
        log("tern: Image: PVR level of %dx%d pixels needs %llu bytes but only %llu remain; image skipped", width,
            height, static_cast<unsigned long long>(needed), static_cast<unsigned long long>(available));
        return false;
    }
    const size_t length = size_t(width) * size_t(height) * (etc ? 3 : 4);
    auto* pixels = static_cast<unsigned char*>(std::malloc(length));
    if (!pixels) return false;
    // Set before the decoder runs, and with the entry already appended, so that a failed decode
    // leaves the pixels to the destructor of levels.
    levels.ownBuffers = true;
    levels.entries.push_back({pixels, int(length)});
    if (etc) {
        log("tern: Hardware ETC1 decoder not present. Using software decoder");
        // The two decoders report differently: this one returns 0 for success, PVRTDecompressPVRTC
        // returns nonzero.
        return etc1_decode_image(bytes, pixels, uint32_t(width), uint32_t(height), 3, uint32_t(width) * 3) == 0;
    }
    log("tern: Hardware PVR decoder not present. Using software decoder");
    return PVRTDecompressPVRTC(bytes, width, height, pixels, isTwoBitPVRTC(source)) != 0;
}

// One level of a PVR payload at `offset`: decoded, or an entry into the payload copy. Advances the
// offset and halves the size. False when the image is to be refused.
bool readPvrLevel(ImageLevels& levels, PixelFormat source, PixelFormat device, int bpp, uint64_t dataLength,
                  uint64_t& offset, int& width, int& height) {
    // Cannot wrap: offset starts at 0 and grows by at most the bytes remaining, so it never passes
    // dataLength.
    const uint64_t remaining = dataLength - offset;
    const uint64_t levelSize = pvrLevelSize(source, pvrLevelBpp(source, device, bpp), width, height);
    // The last level may be shorter than its nominal advance. A 1 x 1 RGBA8888 level counts as 16
    // bytes, but with 4 left the packet is 4, which is exactly what its pixel needs, and it is
    // accepted.
    const uint64_t packet = std::min(levelSize, remaining);
    if (source != device) {
        // The blocks are read from the payload copy in levels.buffer, so that copy has to outlive
        // the last decode; adoptLevels frees it.
        if (!decodePvrLevel(levels, source, levels.buffer + offset, remaining, width, height)) return false;
    } else {
        // The level's advance counts at least 2 x 2 pixels, but a small last level may hold just its own.
        const uint64_t needed = uint64_t(width) * uint64_t(height) * uint64_t(bpp) / 8;
        if (packet < needed) {
            log("tern: Image: PVR level %d of %dx%d pixels needs %llu bytes but only %llu remain; image skipped",
                int(levels.entries.size()), width, height, static_cast<unsigned long long>(needed),
                static_cast<unsigned long long>(remaining));
            return false;
        }
        levels.entries.push_back({levels.buffer + offset, int(packet)});
    }
    offset += packet;
    // Each side stops at 1, so a long thin picture keeps valid sizes down its chain: 8 x 2, 4 x 1,
    // 2 x 1, 1 x 1.
    width = std::max(width >> 1, 1);
    height = std::max(height >> 1, 1);
    return true;
}

// Block-compressed levels (DDS, KTX): the walk shared by both readers.

struct BlockLevel {
    int width, height;
    uint64_t offset;   // of the level's blocks in the buffer
    uint64_t encoded;  // bytes of blocks
};

// The levels of a chain: a count of at most kMaxMipmaps, stopping after the 1 x 1 level. Each level's
// blocks sit `gap` bytes after the previous level's (KTX's size field); the first at firstOffset.
std::vector<BlockLevel> walkBlockLevels(int width, int height, int count, int blockBytes, uint64_t firstOffset,
                                        uint64_t gap) {
    std::vector<BlockLevel> levels;
    uint64_t offset = firstOffset;
    // With count at least 1 and a nonzero size the chain is never empty, which the callers rely on
    // when they take chain.back(). An 8 x 4 picture with 16-byte blocks, no gap and a count of 10
    // gives 8 x 4, 4 x 2, 2 x 1 and 1 x 1 at offsets 0, 32, 48 and 64, and then stops because both
    // sides have reached 0.
    for (int i = 0, w = width, h = height; i < count && (w > 0 || h > 0); ++i) {
        // One side can reach 0 before the other; it is held at 1 until both have.
        w = std::max(w, 1);
        h = std::max(h, 1);
        // Partial blocks are stored whole, so the division rounds up: 5 pixels across take 2
        // blocks.
        const uint64_t encoded = uint64_t((w + 3) / 4) * uint64_t((h + 3) / 4) * uint64_t(blockBytes);
        levels.push_back({w, h, offset, encoded});
        offset += encoded + gap;
        w >>= 1;
        h >>= 1;
    }
    return levels;
}

// Decodes every level into one RGBA8888 buffer with `decode`; false when memory cannot be had.
template <typename Decode>
bool decodeBlockLevels(ImageLevels& levels, const std::vector<BlockLevel>& chain, const unsigned char* data,
                       const char* message, Decode decode) {
    uint64_t total = 0;
    // The 8 x 4 chain of four levels has 32 + 8 + 2 + 1 = 43 pixels, so 172 bytes.
    for (const auto& level : chain) total += uint64_t(level.width) * uint64_t(level.height) * 4;
    if (!levels.allocate(size_t(total))) return false;
    uint64_t decoded = 0;
    for (const auto& level : chain) {
        log("%s", message);
        const uint64_t length = uint64_t(level.width) * uint64_t(level.height) * 4;
        unsigned char* out = levels.buffer + decoded;  // zero-filled: partial blocks stay zero
        // The decoder's result is not looked at. The caller must already have checked that the
        // whole chain lies within data, because nothing here knows its length.
        decode(data + level.offset, out, level.width, level.height);
        levels.entries.push_back({out, int(length)});
        decoded += length;
    }
    return true;
}

}  // namespace

// The format a picture ends up in on this device. A result that differs from the argument is the
// readers' signal to decode in software, so a new substitution here also needs a decoder in
// decodePvrLevel and a rate in pvrLevelBpp.
PixelFormat getDevicePixelFormat(PixelFormat format) {
    const Configuration::TextureSupport support = deviceSupport();
    if (isPVRTC(format)) return support.pvrtc ? format : PixelFormat::RGBA8888;
    if (format == PixelFormat::ETC) return Configuration::getInstance()->supportsETC() ? format : PixelFormat::RGB888;
    return format;
}

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen) {
    // The version 3 reader runs whenever version 2 fails, including for a version 2 file refused
    // for its contents; its version mismatch message can then follow the real reason in the log.
    return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen) {
    constexpr ssize_t kHeaderSize = 52;
    // The length is tested first, so the magic at offset 44 and the header fields below are within
    // the data.
    if (!data || dataLen < kHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    const Configuration::TextureSupport support = deviceSupport();

    const uint32_t flags = read32(data + 16);
    const uint32_t code = flags & 0xFF;
    if (flags & 0x10000) log("tern: WARNING: Image is flipped. Regenerate it using PVRTexTool");
    // Clearing the top bit keeps the conversion to int from going negative.
    int width = int(read32(data + 8) & 0x7FFFFFFF), height = int(read32(data + 4) & 0x7FFFFFFF);
    if (!sizeAcceptable("PVR", uint32_t(width), uint32_t(height))) return false;
    // A side that is its own next power of two passes; a device without support for other sizes
    // gets no image rather than a scaled one.
    if (!support.npot && (width != tnNextPOT(width) || height != tnNextPOT(height))) {
        log("tern: ERROR: Loading an NPOT texture (%dx%d) but is not supported on this device", width, height);
        return false;
    }

    PixelFormat source = PixelFormat::NONE;
    for (const auto& row : PVR2TexturePixelFormat)
        if (row.code == code) source = row.format;
    const PixelFormat device = source == PixelFormat::NONE ? source : getDevicePixelFormat(source);
    int bpp = 0;
    // The device's format is looked up, not the file's, so bpp is the output rate when the levels
    // are decoded here.
    if (source == PixelFormat::NONE || !tableFormat(pixelFormatInfoMap(), device, &bpp)) {
        log("tern: WARNING: Unsupported PVR Pixel Format: 0x%02X. Re-encode it with a OpenGL pixel format variant",
            code);
        return false;
    }
    if (source == PixelFormat::BGRA8888 && !support.bgra8888) {
        log("tern: Image. BGRA8888 not supported on this device");
        return false;
    }
    const uint64_t dataLength = read32(data + 20);
    // A zero length is refused because the loop below would then run no turn and leave adoptLevels
    // without a level.
    if (dataLength == 0 || dataLength > uint64_t(dataLen - kHeaderSize)) {
        log("tern: Image: PVR header promises %llu bytes of levels but %zd follow; image skipped",
            static_cast<unsigned long long>(dataLength), dataLen - kHeaderSize);
        return false;
    }

    ImageLevels levels;
    if (!levels.copy(data + kHeaderSize, size_t(dataLen - kHeaderSize))) return false;
    uint64_t offset = 0;
    // The header's level count is not consulted: levels are read until the promised bytes are used
    // up.
    for (int w = width, h = height; offset < dataLength;) {
        // Tested before reading, so entries never outgrow the image's _mipmaps.
        if (int(levels.entries.size()) == kMaxMipmaps) {
            log("tern: Image: PVR file has more than %d levels; only the first %d are read", kMaxMipmaps, kMaxMipmaps);
            break;
        }
        // One bad level refuses the whole image; the destructor of levels frees whatever was read
        // up to then.
        if (!readPvrLevel(levels, source, device, bpp, dataLength, offset, w, h)) return false;
    }

    // Taken from a setting, not from the file, unlike the version 3 reader, which reads a header
    // flag.
    _hasPremultipliedAlpha = getPVRImagesHavePremultipliedAlpha();
    _renderFormat = device;
    _width = width;
    _height = height;
    adoptLevels(levels);
    return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen) {
    constexpr ssize_t kHeaderSize = 52;
    if (!data || dataLen < kHeaderSize) return false;
    if (std::memcmp(data, "PVR\x03", 4) != 0) {
        log("tern: WARNING: pvr file version mismatch");
        return false;
    }
    const Configuration::TextureSupport support = deviceSupport();

    const uint64_t code = read64(data + 8);
    PixelFormat source = PixelFormat::NONE;
    // A code the device cannot take leaves source at NONE, and so ends in the same refusal as an
    // unknown one.
    if (pvr3Supported(code, support)) {
        for (const auto& row : PVR3TexturePixelFormat)
            if (row.code == code) source = row.format;
    }
    const PixelFormat device = source == PixelFormat::NONE ? source : getDevicePixelFormat(source);
    int bpp = 0;
    if (source == PixelFormat::NONE || !tableFormat(pixelFormatInfoMap(), device, &bpp)) {
        log("tern: WARNING: Unsupported PVR Pixel Format: 0x%016llX. Re-encode it with a OpenGL pixel format variant",
            static_cast<unsigned long long>(code));
        return false;
    }
    if (source == PixelFormat::BGRA8888 && !support.bgra8888) {
        log("tern: Image. BGRA8888 not supported on this device");
        return false;
    }
    const int width = int(read32(data + 28) & 0x7FFFFFFF), height = int(read32(data + 24) & 0x7FFFFFFF);
    if (!sizeAcceptable("PVR", uint32_t(width), uint32_t(height))) return false;
    const uint64_t metadataLength = read32(data + 48);
    // Must come before the subtraction below, which would wrap if the metadata were longer than
    // what follows the header.
    if (metadataLength > uint64_t(dataLen - kHeaderSize)) {
        log("tern: Image: PVR header promises %llu bytes of metadata but %zd follow; image skipped",
            static_cast<unsigned long long>(metadataLength), dataLen - kHeaderSize);
        return false;
    }
    const uint64_t dataLength = uint64_t(dataLen - kHeaderSize) - metadataLength;
    // A count of 0 still means the one level the file holds.
    const int count = cutLevels("PVR", std::max<uint32_t>(read32(data + 44), 1));

    ImageLevels levels;
    if (!levels.copy(data + kHeaderSize + metadataLength, size_t(dataLength))) return false;
    uint64_t offset = 0;
    // Goes by the header's count, where version 2 goes by bytes; readPvrLevel refuses the image
    // when the data runs out before a level has the bytes it needs.
    for (int i = 0, w = width, h = height; i < count; ++i) {
        if (!readPvrLevel(levels, source, device, bpp, dataLength, offset, w, h)) return false;
    }

    _hasPremultipliedAlpha = (read32(data + 4) & 0x02) != 0;
    _renderFormat = device;
    _width = width;
    _height = height;
    adoptLevels(levels);
    return true;
}

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < ssize_t(ETC1_PKM_HEADER_SIZE) || !etc1_pkm_is_valid(data)) return false;
    const uint32_t width = etc1_pkm_get_width(data), height = etc1_pkm_get_height(data);
    if (width == 0 || height == 0) return false;
    if (Configuration::getInstance()->supportsETC()) return false;

    log("tern: Hardware ETC1 decoder not present. Using software decoder");
    const uint64_t needed = etc1_get_encoded_data_size(width, height);
    // The subtraction cannot wrap, since dataLen was found to be at least the header's size above.
    if (needed > uint64_t(dataLen) - ETC1_PKM_HEADER_SIZE) {
        log("tern: Image: PKM of %ux%u pixels needs %llu bytes of blocks but %zd follow; image skipped", width, height,
            static_cast<unsigned long long>(needed), dataLen - ssize_t(ETC1_PKM_HEADER_SIZE));
        return false;
    }
    // Three bytes a pixel with no padding between rows, matching the pixel size and the stride of
    // width * 3 given to the decoder.
    if (!allocateData(ssize_t(width) * ssize_t(height) * 3)) return false;
    if (etc1_decode_image(data + ETC1_PKM_HEADER_SIZE, _data, width, height, 3, width * 3) != 0) {
        // The decoder writes straight into the image's buffer, so a failure has to drop the
        // half-filled pixels.
        releaseData();
        return false;
    }
    _renderFormat = PixelFormat::RGB888;
    _width = int(width);
    _height = int(height);
    return true;
}

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen) {
    constexpr ssize_t kHeaderSize = 128;
    if (!data || dataLen < kHeaderSize) {
        log("tern: Image: DDS of %zd bytes has no whole header; image skipped", dataLen);
        return false;
    }
    const uint32_t width = read32(data + 16), height = read32(data + 12);
    if (!sizeAcceptable("DDS", width, height)) return false;
    int flag = 0;
    PixelFormat compressed = PixelFormat::NONE;
    const uint32_t fourCC = read32(data + 84);
    // The tag goes through the same read32 as the file's bytes, so the comparison holds on hosts
    // of either byte order.
    if (fourCC == read32(reinterpret_cast<const unsigned char*>("DXT1"))) {
        flag = 1, compressed = PixelFormat::S3TC_DXT1;
    } else if (fourCC == read32(reinterpret_cast<const unsigned char*>("DXT3"))) {
        flag = 3, compressed = PixelFormat::S3TC_DXT3;
    } else if (fourCC == read32(reinterpret_cast<const unsigned char*>("DXT5"))) {
        flag = 5, compressed = PixelFormat::S3TC_DXT5;
    } else {
        log("tern: Image: DDS pixel format 0x%08X is not DXT1, DXT3 or DXT5; image skipped", fourCC);
        return false;
    }
    const uint32_t mipmaps = read32(data + 28);
    // Counts of 0 and 1 both mean the main picture alone.
    const int count = cutLevels("DDS", mipmaps > 1 ? mipmaps : 1);
    // DXT1 blocks take 8 bytes, DXT3 and DXT5 blocks 16. Offsets count from the first byte after
    // the header.
    const auto chain = walkBlockLevels(int(width), int(height), count, flag == 1 ? 8 : 16, 0, 0);
    const uint64_t payload = uint64_t(dataLen - kHeaderSize);
    // Offsets only grow along the chain, so the end of the last level bounds all the others.
    if (chain.back().offset + chain.back().encoded > payload) {
        log("tern: Image: DDS levels need %llu bytes but %llu follow the header; image skipped",
            static_cast<unsigned long long>(chain.back().offset + chain.back().encoded),
            static_cast<unsigned long long>(payload));
        return false;
    }

    ImageLevels levels;
    const unsigned char* blocks = data + kHeaderSize;
    if (deviceSupport().s3tc) {
        if (!levels.copy(blocks, size_t(payload))) return false;
        // The chain's offsets carry over unchanged because the copy starts where they start, right
        // after the header.
        for (const auto& level : chain) levels.entries.push_back({levels.buffer + level.offset, int(level.encoded)});
        _renderFormat = compressed;
    } else {
        const bool decoded =
            decodeBlockLevels(levels, chain, blocks, "tern: Hardware S3TC decoder not present. Using software decoder",
                              [flag](const unsigned char* in, unsigned char* out, int w, int h) {
                                  s3tc_decode(in, out, w, h, S3TCDecodeFlag(flag));
                              });
        if (!decoded) return false;
        _renderFormat = PixelFormat::RGBA8888;
    }
    _hasPremultipliedAlpha = false;
    _width = int(width);
    _height = int(height);
    adoptLevels(levels);
    return true;
}

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen) {
    constexpr ssize_t kHeaderSize = 64;
    if (!data || dataLen < kHeaderSize) {
        log("tern: Image: KTX of %zd bytes has no whole header; image skipped", dataLen);
        return false;
    }
    const uint32_t width = read32(data + 36), height = read32(data + 40);
    if (!sizeAcceptable("KTX", width, height)) return false;
    const uint32_t internalFormat = read32(data + 28);
    int flag = 0, blockBytes = 16;
    PixelFormat compressed = PixelFormat::NONE;
    switch (internalFormat) {
    case 0x8C92:
        // Only this format has 8-byte blocks; the other two keep the 16 set above.
        flag = 1, blockBytes = 8, compressed = PixelFormat::ATC_RGB;
        break;
    case 0x8C93:
        flag = 3, compressed = PixelFormat::ATC_EXPLICIT_ALPHA;
        break;
    case 0x87EE:
        flag = 5, compressed = PixelFormat::ATC_INTERPOLATED_ALPHA;
        break;
    default:
        log("tern: Image: KTX internal format 0x%04X is not one of the ATC formats; image skipped", internalFormat);
        return false;
    }
    const uint64_t keyValueLength = read32(data + 60);
    // The count is at least 1, so the chain has a level for the bounds check to look at.
    const int count = cutLevels("KTX", std::max<uint32_t>(read32(data + 56), 1));
    // Each level follows its 4-byte size field, which is skipped, not read.
    const uint64_t first = uint64_t(kHeaderSize) + keyValueLength + 4;
    // Offsets here count from the start of the file. With no key-value data the first blocks start
    // at 68; if they take 16 bytes, the next level's start at 68 + 16 + 4 = 88.
    const auto chain = walkBlockLevels(int(width), int(height), count, blockBytes, first, 4);
    if (chain.back().offset + chain.back().encoded > uint64_t(dataLen)) {
        log("tern: Image: KTX levels need %llu bytes but the file has %zd; image skipped",
            static_cast<unsigned long long>(chain.back().offset + chain.back().encoded), dataLen);
        return false;
    }

    ImageLevels levels;
    if (deviceSupport().atitc) {
        // The check above puts first within the file, so this length cannot wrap. The copy keeps
        // the size fields that lie between levels; the entries step over them.
        if (!levels.copy(data + first, size_t(uint64_t(dataLen) - first))) return false;
        for (const auto& level : chain) {
            log("this is atitc H decode");
            // The copy begins at first, so the file offsets are shifted back by that much.
            levels.entries.push_back({levels.buffer + (level.offset - first), int(level.encoded)});
        }
        _renderFormat = compressed;
    } else {
        // Passes data itself, not the address of the first blocks, because the chain's offsets
        // already include the header.
        const bool decoded =
            decodeBlockLevels(levels, chain, data, "tern: Hardware ATITC decoder not present. Using software decoder",
                              [flag](const unsigned char* in, unsigned char* out, int w, int h) {
                                  atitc_decode(in, out, w, h, ATITCDecodeFlag(flag));
                              });
        if (!decoded) return false;
        _renderFormat = PixelFormat::RGBA8888;
    }
    _width = int(width);
    _height = int(height);
    adoptLevels(levels);
    return true;
}

}  // namespace tern
