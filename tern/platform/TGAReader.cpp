/*
 * Decodes TGA pictures, raw or run-length coded, into a malloc'ed pixel buffer. tgaLoadBuffer runs
 * the steps in a fixed order: read the header, refuse types and sizes it does not handle, compare
 * the input's length with the picture, allocate, load, then repack 16-bit colour and turn the rows
 * as the header bits ask. The later steps rely on the earlier checks. The outcome is kept in the
 * status of the returned sImageTGA, which tgaDestroy releases together with its pixels.
 */
#include "tern/platform/TGAReader.h"

#include "tern/base/Data.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace tern {

namespace {

constexpr unsigned long kHeaderSize = 18;

// Pixels follow the header, the image ID field (its length at byte 0) and the colour map that a
// true-colour file may carry (entry count at bytes 5-6, bits per entry at byte 7).
unsigned long pixelOffset(const unsigned char* buffer) {
    unsigned long offset = kHeaderSize + buffer[0];
    if (buffer[1] != 0) {
        const unsigned long entries = buffer[5] | (unsigned(buffer[6]) << 8);
        // Bits are rounded up to whole bytes, so a 15-bit entry takes 2. With a 10-byte ID and 256
        // entries of 24 bits the pixels start at 18 + 10 + 256 * 3 = 796.
        offset += entries * ((buffer[7] + 7u) / 8u);
    }
    return offset;
}

inline unsigned bytesPerPixel(const sImageTGA* info) { return info->pixelDepth / 8u; }

// Meaningful after headerInRange has passed: a negative side would turn into a huge unsigned
// number here.
inline uint64_t pixelCount(const sImageTGA* info) { return uint64_t(info->width) * uint64_t(info->height); }

// The header values the loaders rely on: positive sizes within the texture limit, 1 to 4 bytes per pixel.
bool headerInRange(const sImageTGA* info) {
    const unsigned m = bytesPerPixel(info);
    return info->width > 0 && info->height > 0 && info->width <= Image::kMaxSide && info->height <= Image::kMaxSide &&
           m >= 1 && m <= 4;
}

// Whether the buffer can hold the pixels at all; checked before the pixel buffer is allocated.
bool enoughBytes(const unsigned char* buffer, unsigned long bufSize, const sImageTGA* info) {
    const unsigned long offset = pixelOffset(buffer);
    // Must come before the subtraction, which would wrap around for an offset past the end.
    if (offset > bufSize) return false;
    const uint64_t available = bufSize - offset;
    const unsigned m = bytesPerPixel(info);
    if (info->type == 10) {
        // A packet is at least a header byte and one pixel, and covers at most 128 pixels.
        return pixelCount(info) <= (available + m) / (1 + m) * 128;
    }
    return pixelCount(info) * m <= available;
}

// 16-bit true colour is stored A1 R5 G5 B5 (alpha in bit 15, little-endian); GL's RGB5A1 wants
// R5 G5 B5 A1 with alpha in bit 0. Without an alpha bit in the descriptor the picture is opaque.
void repackSixteenBitColour(sImageTGA* info) {
    const uint64_t count = pixelCount(info);
    for (uint64_t i = 0; i < count; ++i) {
        unsigned char* p = info->imageData + i * 2;
        const unsigned word = p[0] | (unsigned(p[1]) << 8);
        const unsigned alpha = info->alphaBits == 0 ? 1 : (word >> 15) & 1;
        // Pure red, 0x7C00, becomes 0xF800, or 0xF801 when the picture counts as opaque.
        const uint16_t packed =
            uint16_t(((word >> 10) & 31) << 11 | ((word >> 5) & 31) << 6 | (word & 31) << 1 | alpha);
        // Stores the word in the machine's byte order without needing p to be aligned.
        std::memcpy(p, &packed, 2);
    }
}

// Rows stored from their right end are turned to run left to right.
void mirrorRows(sImageTGA* info) {
    const unsigned m = bytesPerPixel(info);
    unsigned char swap[4];
    for (int y = 0; y < info->height; ++y) {
        unsigned char* row = info->imageData + size_t(y) * size_t(info->width) * m;
        // Stops at half the width: going on would swap the pairs back. The middle pixel of an odd
        // row stays where it is.
        for (int x = 0; x < info->width / 2; ++x) {
            unsigned char* left = row + size_t(x) * m;
            unsigned char* right = row + size_t(info->width - 1 - x) * m;
            std::memcpy(swap, left, m);
            std::memcpy(left, right, m);
            std::memcpy(right, swap, m);
        }
    }
    info->mirrored = 0;
}

}  // namespace

// Fields are set as far as the buffer reaches, so type and sizes may be filled in even when the
// result is false.
bool tgaLoadHeader(const unsigned char* buffer, unsigned long bufSize, sImageTGA* info) {
    if (bufSize < 3) return false;
    info->type = buffer[2];
    if (bufSize < 17) return false;
    // Low byte first. A side above 32767 turns negative in int16_t and is then refused by
    // headerInRange.
    info->width = int16_t(buffer[12] | (buffer[13] << 8));
    info->height = int16_t(buffer[14] | (buffer[15] << 8));
    info->pixelDepth = buffer[16];
    if (bufSize < kHeaderSize) return false;
    info->flipped = (buffer[17] & 0x20) ? 1 : 0;
    info->mirrored = (buffer[17] & 0x10) ? 1 : 0;
    info->alphaBits = buffer[17] & 0x0F;
    return true;
}

bool tgaLoadImageData(const unsigned char* buffer, unsigned long bufSize, sImageTGA* info) {
    if (bufSize < kHeaderSize || !info->imageData || !enoughBytes(buffer, bufSize, info)) return false;
    const unsigned m = bytesPerPixel(info);
    const uint64_t total = pixelCount(info) * m;
    std::memcpy(info->imageData, buffer + pixelOffset(buffer), total);
    if (m >= 3) {
        // The file has blue first; swapping bytes 0 and 2 gives R, G, B and leaves a fourth byte,
        // alpha, in place.
        for (uint64_t i = 0; i < total; i += m) std::swap(info->imageData[i], info->imageData[i + 2]);
    }
    return true;
}

bool tgaLoadRLEImageData(const unsigned char* buffer, unsigned long bufSize, sImageTGA* info) {
    if (bufSize < kHeaderSize || !info->imageData) return false;
    const unsigned m = bytesPerPixel(info);
    if (m < 1 || m > 4) return false;
    const uint64_t total = pixelCount(info);
    unsigned long pos = pixelOffset(buffer);
    unsigned char pixel[4] = {};
    // Pixels of the current packet that are still to come after the one being written.
    unsigned pending = 0;
    bool runPacket = false;
    unsigned char* out = info->imageData;
    // Counts pixels over the whole picture, so a packet may run across row ends, and one reaching
    // past the last pixel is cut off.
    for (uint64_t i = 0; i < total; ++i) {
        bool repeat;
        if (pending > 0) {
            --pending;
            repeat = runPacket;
        } else {
            if (pos >= bufSize) return false;
            const unsigned char header = buffer[pos++];
            runPacket = (header & 0x80) != 0;
            // The low seven bits hold the count less one, and this pass delivers the first pixel:
            // 0x82 leaves 2 pending, a run of three, and 0x02 announces three separate pixels.
            pending = runPacket ? header - 128u : header;
            repeat = false;
        }
        if (!repeat) {
            if (pos > bufSize || bufSize - pos < m) return false;
            std::memcpy(pixel, buffer + pos, m);
            pos += m;
            if (m >= 3) std::swap(pixel[0], pixel[2]);
        }
        std::memcpy(out, pixel, m);
        out += m;
    }
    return true;
}

void tgaFlipImage(sImageTGA* info) {
    const size_t rowSize = size_t(bytesPerPixel(info)) * size_t(info->width > 0 ? info->width : 0);
    // At least one byte is requested, so a null result means a failed allocation and not an empty
    // row.
    auto* row = static_cast<unsigned char*>(std::malloc(rowSize > 0 ? rowSize : 1));
    // Leaves flipped set, from which tgaLoadBuffer learns that the flip did not happen.
    if (!row) return;
    for (int y = 0; y < info->height / 2; ++y) {
        unsigned char* top = info->imageData + size_t(y) * rowSize;
        unsigned char* bottom = info->imageData + size_t(info->height - 1 - y) * rowSize;
        std::memcpy(row, top, rowSize);
        std::memcpy(top, bottom, rowSize);
        std::memcpy(bottom, row, rowSize);
    }
    std::free(row);
    info->flipped = 0;
}

// Returns null just for a null buffer. Other failures give a struct with an error status, possibly
// with pixels already allocated, so the caller has to pass it to tgaDestroy as well.
sImageTGA* tgaLoadBuffer(const unsigned char* buffer, long size) {
    if (!buffer) return nullptr;
    auto* info = new sImageTGA();
    const unsigned long bufSize = size > 0 ? static_cast<unsigned long>(size) : 0;
    if (!tgaLoadHeader(buffer, bufSize, info)) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    if (info->type == 1) {
        info->status = TGA_ERROR_INDEXED_COLOR;
        return info;
    }
    // 2 is raw true colour, 3 raw grey and 10 run-length coded true colour.
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = TGA_ERROR_COMPRESSED_FILE;
        return info;
    }
    if (!headerInRange(info)) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    if (!enoughBytes(buffer, bufSize, info)) {
        info->status = TGA_ERROR_READING_FILE;
        return info;
    }
    info->imageData = static_cast<unsigned char*>(std::malloc(pixelCount(info) * bytesPerPixel(info)));
    if (!info->imageData) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    const bool loaded =
        info->type == 10 ? tgaLoadRLEImageData(buffer, bufSize, info) : tgaLoadImageData(buffer, bufSize, info);
    if (!loaded) {
        info->status = TGA_ERROR_READING_FILE;
        return info;
    }
    info->status = TGA_OK;
    if (info->type != 3 && info->pixelDepth == 16) repackSixteenBitColour(info);
    if (info->mirrored) mirrorRows(info);
    if (info->flipped) {
        tgaFlipImage(info);
        if (info->flipped) info->status = TGA_ERROR_MEMORY;
    }
    return info;
}

// A file that yields no bytes gives null, whereas one with bad content gives a struct with an
// error status.
sImageTGA* tgaLoad(const char* filename) {
    FileUtils* files = FileUtils::getInstance();
    if (!filename || !files) return nullptr;
    const Data data = files->getDataFromFile(filename);
    if (data.isNull()) return nullptr;
    return tgaLoadBuffer(data.getBytes(), long(data.getSize()));
}

void tgaRGBtogreyscale(sImageTGA* info) {
    if (!info || info->pixelDepth == 8 || !info->imageData) return;
    const unsigned m = bytesPerPixel(info);
    if (m < 3) return;  // gray needs R, G and B
    const uint64_t count = pixelCount(info);
    auto* grey = static_cast<unsigned char*>(std::malloc(count > 0 ? count : 1));
    // The picture stays as it was; pixelDepth tells the caller whether the conversion took place.
    if (!grey) return;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* p = info->imageData + i * m;
        // The weights add up to 1, so the sum stays within a byte; the fraction is cut off. R 200,
        // G 100, B 50 give 60 + 59 + 5.5, stored as 124.
        grey[i] = static_cast<unsigned char>(0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2]);
    }
    // Pointers taken earlier from imageData are invalid from here on.
    std::free(info->imageData);
    info->pixelDepth = 8;
    info->type = 3;
    info->imageData = grey;
}

// Pixels come from malloc and the struct from new, hence the two ways of releasing them. Null is
// accepted.
void tgaDestroy(sImageTGA* info) {
    if (!info) return;
    std::free(info->imageData);
    delete info;
}

}  // namespace tern
