// Texture2D's CPU conversion between pixel formats: one entry point, a dispatcher per source format
// and one direct converter per supported (source, target) pair, so each conversion is one pass.
#include "tern/renderer/Texture2D.h"

#include "tern/base/Log.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace tern {

namespace {

using PixelFormat = Texture2D::PixelFormat;
using Converter = void (*)(const unsigned char*, ssize_t, unsigned char*);

// Integer luminance, rounded to nearest: 0 to 255.
inline unsigned luminance(unsigned r, unsigned g, unsigned b) { return (r * 299 + g * 587 + b * 114 + 500) / 1000; }

// index counts 16-bit words, not bytes, so pixel i lands at byte i * 2. The memcpy lets out have
// any alignment, which a cast to uint16_t* would not.
inline void putWord(unsigned char* out, ssize_t index, unsigned value) {
    const uint16_t word = uint16_t(value);
    std::memcpy(out + index * 2, &word, 2);  // machine byte order, as GL's packed types expect
}

// Keeps the top 5, 6 and 5 bits, red highest. For example (255, 128, 64) gives 0xF800 | 0x0400 |
// 0x0008 = 0xFC08.
inline unsigned rgb565(unsigned r, unsigned g, unsigned b) {
    return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3);
}
// Keeps the high nibble of each channel, red highest and alpha lowest: (0x12, 0x34, 0x56, 0x78)
// packs to 0x1357.
inline unsigned rgba4444(unsigned r, unsigned g, unsigned b, unsigned a) {
    return ((r & 0xF0) << 8) | ((g & 0xF0) << 4) | (b & 0xF0) | ((a & 0xF0) >> 4);
}
// Alpha shrinks to its top bit, so 128 and above is opaque and 127 and below is transparent: white
// with alpha 128 gives 0xFFFF, with alpha 127 it gives 0xFFFE.
inline unsigned rgb5a1(unsigned r, unsigned g, unsigned b, unsigned a) {
    return ((r & 0xF8) << 8) | ((g & 0xF8) << 3) | ((b & 0xF8) >> 2) | ((a & 0x80) >> 7);
}

// One row of a dispatcher's table: the target, its converter and the output length for n input bytes.
struct Route {
    // The lookup key: dispatch takes the first row whose target equals the requested format, so a
    // second row for the same target would never be reached.
    PixelFormat target;
    Converter convert;
    // Must return at least as many bytes as convert writes for the same n, because dispatch
    // allocates exactly this much and the converter does no bounds check of its own.
    ssize_t (*outLength)(ssize_t n);
};

// Finds the row for format, allocates its output and runs its converter. When no row matches or
// the allocation fails, it hands back the input buffer and returns source, so the returned format
// tells the caller whether there is a new buffer to free.
PixelFormat dispatch(const char* sourceName, PixelFormat source, const Route* routes, size_t routeCount,
                     const unsigned char* data, ssize_t dataLen, PixelFormat format, unsigned char** outData,
                     ssize_t* outDataLen) {
    for (size_t i = 0; i < routeCount; ++i) {
        if (routes[i].target != format) continue;
        // A zero or negative dataLen gives an empty output. The converters' loops then run zero
        // times, so nothing is read or written.
        const ssize_t length = dataLen > 0 ? routes[i].outLength(dataLen) : 0;
        // malloc(0) may return null, which would look like a failed allocation. Asking for at
        // least one byte keeps null meaning out of memory, and an empty conversion still yields a
        // buffer the caller can free.
        auto* out = static_cast<unsigned char*>(std::malloc(length > 0 ? size_t(length) : 1));
        if (!out) {
            log("tern: Texture2D: no memory to convert %zd bytes to format %d; the source format is kept", dataLen,
                int(format));
            // Leaves the loop for the shared fallback below, so running out of memory ends like an
            // unsupported pair: input buffer, source format.
            break;
        }
        // The converter gets the input length, not the output length, and works out the pixel
        // count itself.
        routes[i].convert(data, dataLen, out);
        *outData = out;
        *outDataLen = length;
        return format;
    }
    // AUTO and the source's own format need no conversion, so they reach the fallback without a
    // log line. This matters when a dispatcher is called directly; convertDataToFormat returns
    // earlier for both.
    if (format != PixelFormat::AUTO && format != source) {
        log("Can not convert image format PixelFormat::%s to format ID:%d, we will use it's origin format "
            "PixelFormat::%s",
            sourceName, int(format), sourceName);
    }
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    // Here *outData is the caller's own data with const cast away, so it stays owned by the caller
    // and must not be written through if the original is read-only.
    return source;
}

ssize_t times4(ssize_t n) { return n * 4; }
ssize_t times3(ssize_t n) { return n * 3; }
ssize_t times2(ssize_t n) { return n * 2; }
// For AI88 to the 16-bit formats: both sides use two bytes per pixel.
ssize_t same(ssize_t n) { return n; }
// Divides before multiplying so that a trailing partial pixel is dropped: 5 bytes of AI88 are 2
// whole pixels, giving 6 bytes, where 5 * 3 / 2 would give 7.
ssize_t halfTimes3(ssize_t n) { return n / 2 * 3; }
ssize_t half(ssize_t n) { return n / 2; }
// The same order of operations for three-byte pixels: 10 bytes are 3 whole pixels, giving 12 bytes
// of RGBA8888.
ssize_t thirdTimes4(ssize_t n) { return n / 3 * 4; }
ssize_t thirdTimes2(ssize_t n) { return n / 3 * 2; }
ssize_t third(ssize_t n) { return n / 3; }
// 10 bytes of RGBA8888 are 2 whole pixels, giving 6 bytes of RGB888.
ssize_t quarterTimes3(ssize_t n) { return n / 4 * 3; }
ssize_t quarter(ssize_t n) { return n / 4; }

}  // namespace

PixelFormat Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                           PixelFormat format, unsigned char** outData, ssize_t* outDataLen) {
    // No copy is made here: the output aliases the input. This test comes before the switch, so
    // even a source format without a dispatcher passes through without a log line.
    if (format == originFormat || format == PixelFormat::AUTO) {
        *outData = const_cast<unsigned char*>(data);
        *outDataLen = dataLen;
        return originFormat;
    }
    // Only the source format is checked here. Whether the target is supported is decided by the
    // dispatcher's table.
    switch (originFormat) {
    case PixelFormat::I8:
        return convertI8ToFormat(data, dataLen, format, outData, outDataLen);
    case PixelFormat::AI88:
        return convertAI88ToFormat(data, dataLen, format, outData, outDataLen);
    case PixelFormat::RGB888:
        return convertRGB888ToFormat(data, dataLen, format, outData, outDataLen);
    case PixelFormat::RGBA8888:
        return convertRGBA8888ToFormat(data, dataLen, format, outData, outDataLen);
    default:
        log("unsupported conversion from format %d to format %d", int(originFormat), int(format));
        *outData = const_cast<unsigned char*>(data);
        *outDataLen = dataLen;
        return originFormat;
    }
}

PixelFormat Texture2D::convertI8ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                         unsigned char** outData, ssize_t* outDataLen) {
    // One source byte per pixel, so each length is a plain multiple. There is no A8 row: a request
    // for A8 falls back to the unchanged I8 data. A new target needs a converter and a matching
    // length function in the same row.
    static const Route routes[] = {
        {PixelFormat::RGBA8888, convertI8ToRGBA8888, times4}, {PixelFormat::RGB888, convertI8ToRGB888, times3},
        {PixelFormat::RGB565, convertI8ToRGB565, times2},     {PixelFormat::AI88, convertI8ToAI88, times2},
        {PixelFormat::RGBA4444, convertI8ToRGBA4444, times2}, {PixelFormat::RGB5A1, convertI8ToRGB5A1, times2},
    };
    return dispatch("I8", PixelFormat::I8, routes, std::size(routes), data, dataLen, format, outData, outDataLen);
}

PixelFormat Texture2D::convertAI88ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                           unsigned char** outData, ssize_t* outDataLen) {
    // Lengths are per two source bytes: RGBA8888 doubles the data, the 16-bit targets keep its
    // size and the one-byte targets halve it.
    static const Route routes[] = {
        {PixelFormat::RGBA8888, convertAI88ToRGBA8888, times2},
        {PixelFormat::RGB888, convertAI88ToRGB888, halfTimes3},
        {PixelFormat::RGB565, convertAI88ToRGB565, same},
        {PixelFormat::A8, convertAI88ToA8, half},
        {PixelFormat::I8, convertAI88ToI8, half},
        {PixelFormat::RGBA4444, convertAI88ToRGBA4444, same},
        {PixelFormat::RGB5A1, convertAI88ToRGB5A1, same},
    };
    return dispatch("AI88", PixelFormat::AI88, routes, std::size(routes), data, dataLen, format, outData, outDataLen);
}

PixelFormat Texture2D::convertRGB888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                             unsigned char** outData, ssize_t* outDataLen) {
    // Source pixels are three bytes, so the length functions divide by 3 first and ignore one or
    // two leftover bytes.
    static const Route routes[] = {
        {PixelFormat::RGBA8888, convertRGB888ToRGBA8888, thirdTimes4},
        {PixelFormat::RGB565, convertRGB888ToRGB565, thirdTimes2},
        {PixelFormat::A8, convertRGB888ToA8, third},
        {PixelFormat::I8, convertRGB888ToI8, third},
        {PixelFormat::AI88, convertRGB888ToAI88, thirdTimes2},
        {PixelFormat::RGBA4444, convertRGB888ToRGBA4444, thirdTimes2},
        {PixelFormat::RGB5A1, convertRGB888ToRGB5A1, thirdTimes2},
    };
    return dispatch("RGB888", PixelFormat::RGB888, routes, std::size(routes), data, dataLen, format, outData,
                    outDataLen);
}

PixelFormat Texture2D::convertRGBA8888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                               unsigned char** outData, ssize_t* outDataLen) {
    // Every target here is smaller than the four-byte source pixel, so the output never exceeds
    // the input in size.
    static const Route routes[] = {
        {PixelFormat::RGB888, convertRGBA8888ToRGB888, quarterTimes3},
        {PixelFormat::RGB565, convertRGBA8888ToRGB565, half},
        {PixelFormat::A8, convertRGBA8888ToA8, quarter},
        {PixelFormat::I8, convertRGBA8888ToI8, quarter},
        {PixelFormat::AI88, convertRGBA8888ToAI88, half},
        {PixelFormat::RGBA4444, convertRGBA8888ToRGBA4444, half},
        {PixelFormat::RGB5A1, convertRGBA8888ToRGB5A1, half},
    };
    return dispatch("RGBA8888", PixelFormat::RGBA8888, routes, std::size(routes), data, dataLen, format, outData,
                    outDataLen);
}

// Grey becomes colour by repeating the one intensity byte in red, green and blue.
void Texture2D::convertI8ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0; i < dataLen; ++i) {
        outData[i * 3] = outData[i * 3 + 1] = outData[i * 3 + 2] = data[i];
    }
}

void Texture2D::convertI8ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0; i < dataLen; ++i) {
        outData[i * 4] = outData[i * 4 + 1] = outData[i * 4 + 2] = data[i];
        // I8 carries no alpha, so each pixel is made opaque.
        outData[i * 4 + 3] = 0xFF;
    }
}

void Texture2D::convertI8ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    // Equal inputs do not give equal fields, as green keeps one more bit: intensity 0x80 packs to
    // 0x8410.
    for (ssize_t i = 0; i < dataLen; ++i) putWord(outData, i, rgb565(data[i], data[i], data[i]));
}

void Texture2D::convertI8ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    // Alpha 0xFF fills the low nibble, so intensity 0x80 packs to 0x888F.
    for (ssize_t i = 0; i < dataLen; ++i) putWord(outData, i, rgba4444(data[i], data[i], data[i], 0xFF));
}

void Texture2D::convertI8ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    // Alpha 0xFF sets the lowest bit, so intensity 0x80 packs to 0x8421.
    for (ssize_t i = 0; i < dataLen; ++i) putWord(outData, i, rgb5a1(data[i], data[i], data[i], 0xFF));
}

void Texture2D::convertI8ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0; i < dataLen; ++i) {
        // Intensity comes first and alpha second in memory; the AI88 converters below read the
        // pair in this order.
        outData[i * 2] = data[i];
        outData[i * 2 + 1] = 0xFF;
    }
}

// Alpha is dropped, not blended in: a fully transparent pixel keeps its grey value and becomes
// visible.
void Texture2D::convertAI88ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 2; i < n; ++i) {
        outData[i * 3] = outData[i * 3 + 1] = outData[i * 3 + 2] = data[i * 2];
    }
}

void Texture2D::convertAI88ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 2; i < n; ++i) {
        outData[i * 4] = outData[i * 4 + 1] = outData[i * 4 + 2] = data[i * 2];
        // The source's own alpha is carried over unchanged, unlike the I8 version, which has to
        // supply 0xFF.
        outData[i * 4 + 3] = data[i * 2 + 1];
    }
}

void Texture2D::convertAI88ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 2; i < n; ++i) {
        const unsigned v = data[i * 2];
        putWord(outData, i, rgb565(v, v, v));
    }
}

void Texture2D::convertAI88ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 2; i < n; ++i) {
        const unsigned v = data[i * 2];
        // Intensity 0x80 with alpha 0x40 packs to 0x8884: three colour nibbles of 8, then the
        // alpha nibble 4.
        putWord(outData, i, rgba4444(v, v, v, data[i * 2 + 1]));
    }
}

void Texture2D::convertAI88ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 2; i < n; ++i) {
        const unsigned v = data[i * 2];
        // Partial transparency is lost here, since only the alpha byte's top bit survives.
        putWord(outData, i, rgb5a1(v, v, v, data[i * 2 + 1]));
    }
}

// Keeps the second byte of each pair and discards the intensity; convertAI88ToI8 does the reverse.
void Texture2D::convertAI88ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 2; i < n; ++i) outData[i] = data[i * 2 + 1];
}

void Texture2D::convertAI88ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 2; i < n; ++i) outData[i] = data[i * 2];
}

void Texture2D::convertRGB888ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 3; i < n; ++i) {
        // memcpy requires that the buffers do not overlap, so this cannot expand pixels in place.
        std::memcpy(outData + i * 4, data + i * 3, 3);
        outData[i * 4 + 3] = 0xFF;
    }
}

void Texture2D::convertRGB888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 3; i < n; ++i) {
        const unsigned char* p = data + i * 3;
        putWord(outData, i, rgb565(p[0], p[1], p[2]));
    }
}

// Dark pixels therefore come out with low alpha: black gives 0 and white gives 255.
void Texture2D::convertRGB888ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    // No alpha in the source: the luminance stands in for it.
    convertRGB888ToI8(data, dataLen, outData);
}

void Texture2D::convertRGB888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 3; i < n; ++i) {
        const unsigned char* p = data + i * 3;
        // The weights add up to 1000, so the result never exceeds 255 and the cast loses nothing.
        // Pure red gives (255 * 299 + 500) / 1000 = 76.
        outData[i] = static_cast<unsigned char>(luminance(p[0], p[1], p[2]));
    }
}

void Texture2D::convertRGB888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 3; i < n; ++i) {
        const unsigned char* p = data + i * 3;
        outData[i * 2] = static_cast<unsigned char>(luminance(p[0], p[1], p[2]));
        // The source has no alpha, so the pixel is opaque; only convertRGB888ToA8 derives alpha
        // from the colour.
        outData[i * 2 + 1] = 0xFF;
    }
}

void Texture2D::convertRGB888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 3; i < n; ++i) {
        const unsigned char* p = data + i * 3;
        // (0x12, 0x34, 0x56) packs to 0x135F, the last nibble being the opaque alpha.
        putWord(outData, i, rgba4444(p[0], p[1], p[2], 0xFF));
    }
}

void Texture2D::convertRGB888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 3; i < n; ++i) {
        const unsigned char* p = data + i * 3;
        putWord(outData, i, rgb5a1(p[0], p[1], p[2], 0xFF));
    }
}

void Texture2D::convertRGBA8888ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    // Colour bytes are copied as they stand: dropping alpha neither applies it to the colour nor
    // undoes an earlier premultiplication.
    for (ssize_t i = 0, n = dataLen / 4; i < n; ++i) std::memcpy(outData + i * 3, data + i * 4, 3);
}

void Texture2D::convertRGBA8888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 4; i < n; ++i) {
        const unsigned char* p = data + i * 4;
        putWord(outData, i, rgb565(p[0], p[1], p[2]));
    }
}

// Takes the real alpha byte and ignores colour, whereas convertRGB888ToA8 has to use luminance.
void Texture2D::convertRGBA8888ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 4; i < n; ++i) outData[i] = data[i * 4 + 3];
}

void Texture2D::convertRGBA8888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 4; i < n; ++i) {
        const unsigned char* p = data + i * 4;
        // Alpha p[3] plays no part: pure green gives (255 * 587 + 500) / 1000 = 150 whether it is
        // opaque or transparent.
        outData[i] = static_cast<unsigned char>(luminance(p[0], p[1], p[2]));
    }
}

void Texture2D::convertRGBA8888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 4; i < n; ++i) {
        const unsigned char* p = data + i * 4;
        outData[i * 2] = static_cast<unsigned char>(luminance(p[0], p[1], p[2]));
        // Keeps the source's alpha, so only the colour is reduced to grey.
        outData[i * 2 + 1] = p[3];
    }
}

void Texture2D::convertRGBA8888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 4; i < n; ++i) {
        const unsigned char* p = data + i * 4;
        // All four channels drop to 16 levels, so alpha values 0x70 to 0x7F all become 7.
        putWord(outData, i, rgba4444(p[0], p[1], p[2], p[3]));
    }
}

void Texture2D::convertRGBA8888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData) {
    for (ssize_t i = 0, n = dataLen / 4; i < n; ++i) {
        const unsigned char* p = data + i * 4;
        // Soft edges turn hard: alpha 127 becomes 0 and alpha 128 becomes 1, while the colour bits
        // are kept either way.
        putWord(outData, i, rgb5a1(p[0], p[1], p[2], p[3]));
    }
}

}  // namespace tern
