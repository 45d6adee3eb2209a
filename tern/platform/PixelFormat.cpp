/*
 * Holds the GL upload parameters of the formats in a constant array and hands them out as a map
 * keyed by PixelFormat. The accessor copies the array into the map on its first call and returns a
 * reference to that same map afterwards. A format without a row, such as PVRTC4, is absent from
 * the map, so a lookup has to allow for a miss.
 */
#include "tern/platform/PixelFormat.h"

#include <epoxy/gl.h>

#include <iterator>

namespace tern {

namespace {

using Info = PixelFormatInfo;

// The rows using this give bpp as an average over a 4 x 4 block: 64 bits / 16 pixels = 4 for DXT1,
// 128 / 16 = 8 for DXT3 and DXT5.
constexpr uint32_t kUnusedForCompressed = 0xFFFFFFFF;

// A8, RGB565 and the S3TC rows are marked without alpha, as GL upload code has always read them.
const std::pair<PixelFormat, Info> TexturePixelFormatInfoTablesValue[] = {
    {PixelFormat::BGRA8888, Info(GL_BGRA, GL_BGRA, GL_UNSIGNED_BYTE, 32, false, true)},
    {PixelFormat::RGBA8888, Info(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true)},
    {PixelFormat::RGB888, Info(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false)},
    {PixelFormat::RGB565, Info(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false)},
    {PixelFormat::A8, Info(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false)},
    {PixelFormat::I8, Info(GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false)},
    {PixelFormat::AI88, Info(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true)},
    {PixelFormat::RGBA4444, Info(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true)},
    {PixelFormat::RGB5A1, Info(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true)},
    {PixelFormat::S3TC_DXT1,
     Info(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, kUnusedForCompressed, kUnusedForCompressed, 4, true, false)},
    {PixelFormat::S3TC_DXT3,
     Info(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, kUnusedForCompressed, kUnusedForCompressed, 8, true, false)},
    {PixelFormat::S3TC_DXT5,
     Info(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kUnusedForCompressed, kUnusedForCompressed, 8, true, false)},
};

}  // namespace

// Keep one row per format: of two rows with the same key the map would hold just one, without any
// error.
const PixelFormatInfoMap& pixelFormatInfoMap() {
    // Built on first use so that static initialisers elsewhere may already read it.
    static const PixelFormatInfoMap table(std::begin(TexturePixelFormatInfoTablesValue),
                                          std::end(TexturePixelFormatInfoTablesValue));
    return table;
}

}  // namespace tern
