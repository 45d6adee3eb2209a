#pragma once
// The pixel formats every image, texture and render target names, and the table of the formats that
// can be uploaded. Texture2D::PixelFormat and Texture2D::getPixelFormatInfoMap are the same things
// under the names the rest of the engine uses. The table is fixed after start-up: any thread.
#include <cstdint>
#include <map>

namespace tern {

// The layout of a pixel buffer. 16-bit formats are one 16-bit word per pixel in the machine's byte
// order, as GL's packed types expect.
enum class PixelFormat : int32_t {
    NONE = -1,
    AUTO = 0,  // no preference: the source's own format stays
    BGRA8888,  // bytes B, G, R, A
    RGBA8888,  // bytes R, G, B, A
    RGB888,    // bytes R, G, B
    RGB565,    // R bits 15-11, G 10-5, B 4-0
    A8,
    I8,
    AI88,      // intensity byte, then alpha byte
    RGBA4444,  // R 15-12, G 11-8, B 7-4, A 3-0
    RGB5A1,    // R 15-11, G 10-6, B 5-1, A bit 0
    PVRTC4,
    PVRTC4A,
    PVRTC2,
    PVRTC2A,
    ETC,
    S3TC_DXT1,
    S3TC_DXT3,
    S3TC_DXT5,
    ATC_RGB,
    ATC_EXPLICIT_ALPHA,
    ATC_INTERPOLATED_ALPHA,
};

// How a format is uploaded: one row of the format table. Compressed rows carry 0xFFFFFFFF as pixel
// format and type, which are never used (compressed levels have their own GL call).
struct PixelFormatInfo {
    constexpr PixelFormatInfo(uint32_t anInternalFormat, uint32_t aFormat, uint32_t aType, int aBpp, bool aCompressed,
                              bool anAlpha)
        : internalFormat(anInternalFormat),
          format(aFormat),
          type(aType),
          bpp(aBpp),
          compressed(aCompressed),
          alpha(anAlpha) {}

    uint32_t internalFormat;  // GL enums
    uint32_t format;
    uint32_t type;
    int bpp;  // bits per pixel
    bool compressed;
    bool alpha;
};
using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;

// The twelve formats that can be uploaded. PVRTC, ETC and ATC have no row: such data is uploaded only
// after it has been expanded in software. Filled once, never changed.
const PixelFormatInfoMap& pixelFormatInfoMap();

}  // namespace tern
