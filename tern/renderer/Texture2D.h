#pragma once
// Texture2D: an OpenGL texture and the pixel formats every image, texture and render target names.
//
// This first share holds what needs no GL context: the pixel-format enumeration, the process-wide
// format table, the default alpha pixel format and the CPU conversion between pixel formats. Main
// thread only, except the format table, which is fixed after start-up and may be read anywhere.
#include <sys/types.h>

#include <cstdint>
#include <map>

#include "tern/base/Ref.h"

namespace tern {

class Texture2D : public Ref {
public:
    // The layout of a pixel buffer. 16-bit formats are one 16-bit word per pixel in the machine's
    // byte order, as GL's packed types expect.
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

    // How a format is uploaded: one row of the format table. Compressed rows carry 0xFFFFFFFF as
    // pixel format and type, which are never used (compressed levels have their own GL call).
    struct PixelFormatInfo {
        constexpr PixelFormatInfo(uint32_t anInternalFormat, uint32_t aFormat, uint32_t aType, int aBpp,
                                  bool aCompressed, bool anAlpha)
            : internalFormat(anInternalFormat), format(aFormat), type(aType), bpp(aBpp),
              compressed(aCompressed), alpha(anAlpha) {}

        uint32_t internalFormat;  // GL enums
        uint32_t format;
        uint32_t type;
        int bpp;                  // bits per pixel
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;

    Texture2D() = default;
    ~Texture2D() override = default;

    // The twelve formats that can be uploaded. PVRTC, ETC and ATC have no row: such data is
    // uploaded only after it has been expanded in software. Filled once, never changed.
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    // The format loaders convert images with alpha to; AUTO (keep the source's) until the director
    // sets it from its configuration at start-up.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    // Converts pixels from originFormat to format on the CPU. Returns the format the output is in:
    // the target, or originFormat when nothing was converted (the same format, AUTO, or a pair that
    // is not supported, which logs a line). The output is a new malloc'ed buffer the caller frees,
    // or the input buffer itself when nothing was converted (then it must not be freed).
    // Sources: I8, AI88, RGB888, RGBA8888; lengths are byte counts.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                           PixelFormat format, unsigned char** outData, ssize_t* outDataLen);

    // The dispatchers by source format, with the same contract as convertDataToFormat.
    static PixelFormat convertI8ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                         unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertAI88ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                           unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertRGB888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                             unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertRGBA8888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                               unsigned char** outData, ssize_t* outDataLen);

    // The converters: every whole source pixel of the input, in order, into outData, which must hold
    // the output (see convertDataToFormat's lengths). Channels are truncated, never rounded.
    static void convertI8ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
};

} // namespace tern
