// Image's decoders for PNG, JPEG, TIFF and WebP. Each checks the picture's size before it sizes an
// allocation and writes straight into the image's buffer; only TIFF goes through a second buffer.
// What the libraries have to say about a file goes to the engine's log, not to their own stderr
// writes, so that a program that turns logging off hears nothing of a bad file.
#include "tern/platform/Image.h"

#include "tern/base/Log.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tern {

namespace {

bool sizeAcceptable(const char* kind, uint64_t width, uint64_t height) {
    if (width > 0 && height > 0 && width <= uint64_t(Image::kMaxSide) && height <= uint64_t(Image::kMaxSide))
        return true;
    log("tern: Image: %s of %llux%llu pixels is empty or larger than %d per side; image skipped", kind,
        static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), Image::kMaxSide);
    return false;
}

// One log line from a library's printf-style message.
void logLibraryMessage(const char* library, const char* format, va_list args) {
    if (!isLogEnabled()) return;
    char message[512];
    std::vsnprintf(message, sizeof(message), format, args);
    log("tern: Image: %s: %s", library, message);
}

void logLibraryMessage(const char* library, const char* message) { log("tern: Image: %s: %s", library, message); }

// PNG

// libpng's own handlers write to stderr; an error still has to leave the reader by its jump.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
    logLibraryMessage("PNG", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp message) { logLibraryMessage("PNG", message); }

struct PngSource {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
};

void pngReaderCallback(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "pngReaderCallback failed");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// What the PNG reader leaves behind; everything allocated is here, so that the caller can free it
// whether the reader returned or libpng jumped out of it.
struct PngDecode {
    PngSource source;
    png_bytep* rows = nullptr;
    unsigned char* pixels = nullptr;
    size_t length = 0;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colorType = -1;
};

bool readPng(png_structp png, png_infop info, PngDecode* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &out->source, pngReaderCallback);
    png_read_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    if (!sizeAcceptable("PNG", out->width, out->height)) return false;

    png_byte bitDepth = png_get_bit_depth(png, info);
    const png_byte colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
        bitDepth = 8;
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (bitDepth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->colorType = png_get_color_type(png, info);

    const size_t rowBytes = png_get_rowbytes(png, info);
    out->length = rowBytes * out->height;
    out->pixels = static_cast<unsigned char*>(std::malloc(out->length > 0 ? out->length : 1));
    out->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * out->height));
    if (!out->pixels || !out->rows) return false;
    for (png_uint_32 i = 0; i < out->height; ++i) out->rows[i] = out->pixels + i * rowBytes;
    png_read_image(png, out->rows);
    png_read_end(png, nullptr);
    return true;
}

// JPEG

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg's own error exit ends the process: log the message and jump back to the decoder instead.
void jpegErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    log("jpeg error: %s", message);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// The warnings libjpeg shows (a truncated file, say), which it would write to stderr.
void jpegOutputMessage(j_common_ptr cinfo) {
    if (!isLogEnabled()) return;
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    logLibraryMessage("JPEG", message);
}

struct JpegDecode {
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    unsigned char* pixels = nullptr;
    size_t length = 0;
    PixelFormat format = PixelFormat::NONE;
    unsigned char* cmykRow = nullptr;  // one scanline of CMYK, converted into pixels
};

// The most pixels one byte of a JPEG can stand for. Huffman coding spends at least a bit on each 8 x 8
// block (512 pixels a byte); truncated files reach somewhat further. A header that declares far more
// than its file could carry is a decompression bomb: its frame is refused before it is allocated.
constexpr uint64_t kMaxJpegPixelsPerByte = 4096;

// CMYK to RGB. Adobe's files store the inks inverted (255 is no ink), others as they are.
void cmykToRgb(const unsigned char* cmyk, unsigned char* rgb, size_t pixels, bool inverted) {
    for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = static_cast<unsigned char>((ink * k + 127) / 255);
        }
    }
}

bool readJpeg(const unsigned char* data, size_t dataLen, JpegDecode* out) {
    std::memset(&out->cinfo, 0, sizeof(out->cinfo));
    out->cinfo.err = jpeg_std_error(&out->error.pub);
    out->error.pub.error_exit = jpegErrorExit;
    out->error.pub.output_message = jpegOutputMessage;
    if (setjmp(out->error.jump)) {
        jpeg_destroy_decompress(&out->cinfo);
        return false;
    }
    jpeg_create_decompress(&out->cinfo);
    jpeg_mem_src(&out->cinfo, data, static_cast<unsigned long>(dataLen));
    if (jpeg_read_header(&out->cinfo, TRUE) != JPEG_HEADER_OK ||
        !sizeAcceptable("JPEG", out->cinfo.image_width, out->cinfo.image_height)) {
        jpeg_destroy_decompress(&out->cinfo);
        return false;
    }
    const uint64_t declared = uint64_t(out->cinfo.image_width) * out->cinfo.image_height;
    if (declared > uint64_t(dataLen) * kMaxJpegPixelsPerByte) {
        log("tern: Image: JPEG of %ux%u pixels cannot come from %zu bytes; image skipped", out->cinfo.image_width,
            out->cinfo.image_height, dataLen);
        jpeg_destroy_decompress(&out->cinfo);
        return false;
    }
    const J_COLOR_SPACE space = out->cinfo.jpeg_color_space;
    const bool cmyk = space == JCS_CMYK || space == JCS_YCCK;
    if (space == JCS_GRAYSCALE) {
        out->format = PixelFormat::I8;
    } else {
        // libjpeg turns YCCK into CMYK; CMYK becomes RGB below.
        out->cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        out->format = PixelFormat::RGB888;
    }
    jpeg_start_decompress(&out->cinfo);

    const size_t width = out->cinfo.output_width;
    const size_t stride = width * (cmyk ? 3 : size_t(out->cinfo.output_components));
    out->length = stride * out->cinfo.output_height;
    out->pixels = static_cast<unsigned char*>(std::malloc(out->length > 0 ? out->length : 1));
    if (cmyk) out->cmykRow = static_cast<unsigned char*>(std::malloc(width * 4));
    if (!out->pixels || (cmyk && !out->cmykRow)) {
        jpeg_destroy_decompress(&out->cinfo);
        return false;
    }
    while (out->cinfo.output_scanline < out->cinfo.output_height) {
        unsigned char* target = out->pixels + size_t(out->cinfo.output_scanline) * stride;
        JSAMPROW row = cmyk ? out->cmykRow : target;
        if (jpeg_read_scanlines(&out->cinfo, &row, 1) != 1) {
            // Cannot happen with a memory source (it never suspends); refuse rather than spin.
            jpeg_destroy_decompress(&out->cinfo);
            return false;
        }
        if (cmyk) cmykToRgb(out->cmykRow, target, width, out->cinfo.saw_Adobe_marker);
    }
    jpeg_destroy_decompress(&out->cinfo);
    return true;
}

// TIFF: libtiff reads through these callbacks over the caller's buffer.

struct TiffSource {
    const unsigned char* data = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t count) {
    auto* source = static_cast<TiffSource*>(handle);
    if (count <= 0 || source->offset >= source->size) return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(count), source->size - source->offset);
    std::memcpy(buffer, source->data + source->offset, n);
    source->offset += n;
    return tmsize_t(n);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    const int64_t delta = int64_t(offset);
    int64_t target;
    switch (whence) {
    case SEEK_CUR:
        target = int64_t(source->offset) + delta;
        break;
    case SEEK_END:
        target = int64_t(source->size) + delta;
        break;
    default:
        target = delta;
        break;
    }
    if (target < 0 || uint64_t(target) > source->size) return toff_t(-1);
    source->offset = uint64_t(target);
    return toff_t(target);
}

int tiffClose(thandle_t) { return 0; }

// Handled here: libtiff calls no process-wide handler (which would write to stderr) after it.
int tiffMessage(TIFF*, void*, const char*, const char* format, va_list args) {
    logLibraryMessage("TIFF", format, args);
    return 1;
}

toff_t tiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->size; }

int tiffMap(thandle_t, void**, toff_t*) { return 0; }

void tiffUnmap(thandle_t, void*, toff_t) {}

// Copies a raster of stored rows (row 0 first, as the file stores it) into `out` in top-left order.
// Orientations 5 to 8 store the picture transposed: its width is the stored height.
void orientTiffRaster(const uint32_t* raster, uint32_t storedWidth, uint32_t storedHeight, int orientation,
                      uint32_t* out) {
    const bool transposed = orientation >= 5;
    const uint32_t width = transposed ? storedHeight : storedWidth;
    for (uint32_t r = 0; r < storedHeight; ++r) {
        for (uint32_t c = 0; c < storedWidth; ++c) {
            const uint32_t flippedC = storedWidth - 1 - c, flippedR = storedHeight - 1 - r;
            uint32_t x = c, y = r;
            switch (orientation) {
            case ORIENTATION_TOPRIGHT:
                x = flippedC;
                break;
            case ORIENTATION_BOTRIGHT:
                x = flippedC, y = flippedR;
                break;
            case ORIENTATION_BOTLEFT:
                y = flippedR;
                break;
            case ORIENTATION_LEFTTOP:
                x = r, y = c;
                break;
            case ORIENTATION_RIGHTTOP:
                x = flippedR, y = c;
                break;
            case ORIENTATION_RIGHTBOT:
                x = flippedR, y = flippedC;
                break;
            case ORIENTATION_LEFTBOT:
                x = r, y = flippedC;
                break;
            default:
                break;
            }
            out[size_t(y) * width + x] = raster[size_t(r) * storedWidth + c];
        }
    }
}

// libtiff multiplies unassociated alpha into RGB, but hands grey with unassociated alpha on as it is.
bool tiffRasterIsPremultiplied(TIFF* tif) {
    uint16_t photometric = PHOTOMETRIC_RGB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    return !(grey && extraCount > 0 && extraTypes && extraTypes[0] == EXTRASAMPLE_UNASSALPHA);
}

}  // namespace

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngDecode decode;
    decode.source.data = data;
    decode.source.size = size_t(dataLen);
    const bool ok = readPng(png, info, &decode);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(decode.rows);
    if (!ok) {
        std::free(decode.pixels);
        return false;
    }

    releaseData();
    _width = int(decode.width);
    _height = int(decode.height);
    _data = decode.pixels;
    _dataLen = ssize_t(decode.length);
    switch (decode.colorType) {
    case PNG_COLOR_TYPE_GRAY:
        _renderFormat = PixelFormat::I8;
        break;
    case PNG_COLOR_TYPE_RGB:
        _renderFormat = PixelFormat::RGB888;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        _renderFormat = PixelFormat::AI88;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        _renderFormat = PixelFormat::RGBA8888;
        break;
    default:
        break;
    }
    if (PNG_PREMULTIPLIED_ALPHA_ENABLED && decode.colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        premultipliedAlpha();
    } else {
        _hasPremultipliedAlpha = false;
    }
    return true;
}

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;
    JpegDecode decode;
    const bool read = readJpeg(data, size_t(dataLen), &decode);
    std::free(decode.cmykRow);
    if (!read) {
        std::free(decode.pixels);
        return false;
    }
    releaseData();
    _renderFormat = decode.format;
    _width = int(decode.cinfo.output_width);
    _height = int(decode.cinfo.output_height);
    _hasPremultipliedAlpha = false;
    _data = decode.pixels;
    _dataLen = ssize_t(decode.length);
    return true;
}

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;
    TiffSource source;
    source.data = data;
    source.size = uint64_t(dataLen);
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffMessage, nullptr);
    TIFF* tif = TIFFClientOpenExt("file.tif", "r", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                                  tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tif) return false;

    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    bool ok = sizeAcceptable("TIFF", width, height);
    if (ok) {
        const size_t length = size_t(width) * height * 4;
        uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
        if (orientation < ORIENTATION_TOPLEFT || orientation > ORIENTATION_LEFTBOT) orientation = ORIENTATION_TOPLEFT;
        auto* raster = static_cast<uint32_t*>(_TIFFmalloc(tmsize_t(length)));
        // Asked for the file's own orientation, libtiff leaves the rows as stored; turning them
        // (transposing for orientations 5 to 8, which it would only flip) is done here.
        // An incomplete read fails: half a picture over stale memory is worse than none.
        ok = raster && TIFFReadRGBAImageOriented(tif, width, height, raster, orientation, 1) != 0;
        if (ok) ok = allocateData(ssize_t(length));
        if (ok) {
            // The raster's words are A, B, G, R from the high byte down: R, G, B, A in memory.
            orientTiffRaster(raster, width, height, orientation, reinterpret_cast<uint32_t*>(_data));
            const bool transposed = orientation >= ORIENTATION_LEFTTOP;
            _renderFormat = PixelFormat::RGBA8888;
            _width = int(transposed ? height : width);
            _height = int(transposed ? width : height);
            _hasPremultipliedAlpha = tiffRasterIsPremultiplied(tif);
        } else {
            log("tern: Image: TIFF pixels of %ux%u could not be read; image skipped", width, height);
        }
        if (raster) _TIFFfree(raster);
    }
    TIFFClose(tif);
    return ok;
}

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen <= 0) return false;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    if (WebPGetFeatures(data, size_t(dataLen), &config.input) != VP8_STATUS_OK) return false;
    if (!sizeAcceptable("WebP", uint64_t(config.input.width), uint64_t(config.input.height))) return false;

    const bool alpha = config.input.has_alpha != 0;
    const size_t bytesPerPixel = alpha ? 4 : 3;
    config.output.colorspace = alpha ? MODE_rgbA : MODE_RGB;
    const int width = config.input.width, height = config.input.height;
    const size_t stride = size_t(width) * bytesPerPixel;
    if (!allocateData(ssize_t(stride * size_t(height)))) return false;
    config.output.u.RGBA.rgba = _data;
    config.output.u.RGBA.stride = int(stride);
    config.output.u.RGBA.size = size_t(_dataLen);
    config.output.is_external_memory = 1;
    if (WebPDecode(data, size_t(dataLen), &config) != VP8_STATUS_OK) {
        WebPFreeDecBuffer(&config.output);
        releaseData();
        return false;
    }
    WebPFreeDecBuffer(&config.output);
    _renderFormat = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    _hasPremultipliedAlpha = alpha;
    _width = width;
    _height = height;
    return true;
}

}  // namespace tern
