/*
 * Builds small image files in memory so the tests need no files on disk. PNG, JPEG, TIFF and WebP
 * go through their own libraries, gzip and CCZ through zlib, and the TGA header is written by
 * hand. Pixels are passed in as tightly packed rows, top row first in memory, and every encoder
 * returns a buffer the caller owns. Other fixtures are made by joining these pieces, such as a
 * header with pattern pixels.
 */
#include "ImageFixtures.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tern::test {

namespace {

// libpng hands over the file in pieces; the I/O pointer is the vector registered by encodePng, and
// each piece is appended to it.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Has to exist although it does nothing: given a null flush function, libpng would use its
// default, which treats the I/O pointer as a FILE.
void pngFlush(png_structp) {}

size_t pngRowBytes(int width, int colorType, int bitDepth) {
    const int channels = colorType == 0 || colorType == 3 ? 1 : colorType == 4 ? 2 : colorType == 2 ? 3 : 4;
    // Rounds up to whole bytes: 3 pixels of 4 bits are 12 bits, (12 + 7) / 8 = 2 bytes.
    return (size_t(width) * channels * bitDepth + 7) / 8;
}

}  // namespace

// The rows must hold the full image in normal order even when interlacing is on, because
// png_write_image makes the passes itself.
Bytes encodePng(int width, int height, int colorType, int bitDepth, const Bytes& rows, const Bytes& palette,
                const Bytes& trns, bool interlaced) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where they are turned into an exception
    // once the write structure is freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("encodePng failed");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, width, height, bitDepth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (!palette.empty()) {
        std::vector<png_color> entries(palette.size() / 3);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
    }
    png_color_16 key{};
    if (!trns.empty()) {
        // For palette images trns holds one alpha byte for each entry. Otherwise its first two
        // bytes are a big-endian grey key, so 0x01, 0x2C means 300.
        if (colorType == 3) {
            png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
        } else {
            key.gray = png_uint_16((trns[0] << 8) | trns[1]);
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    const size_t stride = pngRowBytes(width, colorType, bitDepth);
    std::vector<png_bytep> rowPointers(height);
    // The stride has to match the caller's packing. The cast only satisfies libpng's signature, as
    // writing does not change the rows.
    for (int y = 0; y < height; ++y) rowPointers[y] = const_cast<png_bytep>(rows.data() + y * stride);
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels, int quality, CmykForm cmyk) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer makes libjpeg allocate its own and enlarge it as needed, so it is released
    // with free further down.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (components == 4) {
        jpeg_set_colorspace(&cinfo, cmyk == CmykForm::AdobeYcck ? JCS_YCCK : JCS_CMYK);
        // Must follow jpeg_set_colorspace, which turns the Adobe marker on for both four-channel
        // spaces. Plain CMYK switches it off again here.
        cinfo.write_Adobe_marker = cmyk != CmykForm::Plain;
    }
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the next
    // row.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copied only after jpeg_finish_compress, which sets the final buffer and size.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Makes a JPEG whose headers announce the given size but which has no pixel data. It encodes a
// tiny grey image, rewrites the dimensions and cuts the file after the scan header.
Bytes jpegWithoutScanData(int width, int height) {
    Bytes jpeg = encodeJpeg(8, 8, 1, Bytes(64, 128), 50);
    size_t scanStart = 0;
    // Starts after the two-byte start marker, and the bound keeps all the bytes patched below
    // inside the file.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF) continue;
        if (jpeg[i + 1] == 0xC0) {  // frame header: length, precision, height, width
            // JPEG stores sizes high byte first: a height of 300 becomes 0x01, 0x2C. Both
            // dimensions must fit in 16 bits.
            jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
        } else if (jpeg[i + 1] == 0xDA) {  // scan header
            // The segment length counts its own two bytes but not the marker, so adding it to i +
            // 2 gives the first byte of compressed data.
            scanStart = i + 2 + ((size_t(jpeg[i + 2]) << 8) | jpeg[i + 3]);
            break;
        }
    }
    jpeg.resize(scanStart);
    // The end marker follows the header directly, so the file is closed properly but its scan is
    // empty.
    return concat(jpeg, {0xFF, 0xD9});
}

Bytes encodeTiff(int width, int height, int samples, const Bytes& pixels, int rowsPerStrip, bool deflate,
                 int orientation) {
    // libtiff writes only through a file handle; a temporary file stands in for memory.
    std::string path = (std::filesystem::temp_directory_path() / "tern-fixture-XXXXXX").string();
    // mkstemp fills in the X characters and creates the file, so parallel test runs get different
    // names. Only the name is needed, as TIFFOpen opens the path itself.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("encodeTiff: no temporary file");
    ::close(fd);
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    // With 2 or 4 samples the last one is alpha, declared as not premultiplied.
    if (samples == 2 || samples == 4) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // Zero or less puts the whole image into one strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip > 0 ? rowsPerStrip : height));
    for (int y = 0; y < height; ++y) {
        TIFFWriteScanline(tif, const_cast<unsigned char*>(pixels.data() + size_t(y) * width * samples), y, 0);
    }
    // Closing writes the TIFF directory, so the file can be read back only after this.
    TIFFClose(tif);
    std::ifstream in(path, std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return out;
}

// Lossless, so tests can compare exact pixels. The exception is RGB under zero alpha, which
// libwebp's default settings may change.
Bytes encodeWebp(int width, int height, int channels, const Bytes& pixels) {
    uint8_t* output = nullptr;
    const size_t size = channels == 4 ? WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &output)
                                      : WebPEncodeLosslessRGB(pixels.data(), width, height, width * 3, &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

// Only the 18-byte header; the caller appends the pixels. Sizes are little-endian, so a width of
// 300 gives 0x2C, 0x01, and bit 0x20 of the last byte marks the top row as first.
Bytes tgaHeader(int type, int width, int height, int depth, bool topFirst) {
    Bytes h(18, 0);
    h[2] = static_cast<unsigned char>(type);
    h[12] = static_cast<unsigned char>(width & 0xFF);
    h[13] = static_cast<unsigned char>((width >> 8) & 0xFF);
    h[14] = static_cast<unsigned char>(height & 0xFF);
    h[15] = static_cast<unsigned char>((height >> 8) & 0xFF);
    h[16] = static_cast<unsigned char>(depth);
    h[17] = topFirst ? 0x20 : 0;
    return h;
}

Bytes gzipWrap(const Bytes& data) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 asks zlib for a gzip wrapper instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, uLong(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    // A single call is enough because the output was sized from deflateBound.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

Bytes cczWrap(const Bytes& data, int version) {
    // Holds the worst-case size first; compress then replaces it with the real one, to which the
    // buffer is cut.
    uLongf packedSize = compressBound(uLong(data.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, data.data(), uLong(data.size()));
    packed.resize(packedSize);
    // The header records the unpacked length, high byte first: 300 is stored as 0, 0, 1, 44.
    const uint32_t length = uint32_t(data.size());
    Bytes out = {'C',
                 'C',
                 'Z',
                 '!',
                 0,
                 0,
                 0,
                 static_cast<unsigned char>(version),
                 0,
                 0,
                 0,
                 0,
                 static_cast<unsigned char>(length >> 24),
                 static_cast<unsigned char>(length >> 16),
                 static_cast<unsigned char>(length >> 8),
                 static_cast<unsigned char>(length)};
    return concat(out, packed);
}

Bytes patternPixels(int width, int height, int channels) {
    Bytes out(size_t(width) * height * channels);
    // Gives 11, 48, 85, 122 and so on. As 37 is odd, the sequence repeats only after 256 bytes, so
    // shifted or swapped pixels show up in a comparison.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>((i * 37 + 11) & 0xFF);
    return out;
}

// The first argument is a copy, so shared constants can be passed and calls can be nested.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace tern::test
