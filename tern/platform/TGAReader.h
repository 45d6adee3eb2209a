#pragma once
// A small reader of Truevision TGA pictures: uncompressed or run-length-encoded true colour (type 2,
// 10) and uncompressed gray (type 3), 8 to 32 bits per pixel. Colour comes out as R, G, B (A), and
// 16-bit colour (alpha in bit 15, then 5 bits each of red, green and blue) as RGB5A1 words in the
// machine's byte order, opaque when the descriptor announces no alpha bit; rows come out bottom row
// first, the order of a TGA stored bottom-up, each row left to right.
//
// Everything read from the header is checked before it sizes an allocation: sizes of 1 to
// Image::kMaxSide per side, 1 to 4 bytes per pixel, and pixel bytes that can be present.
#include <cstdint>

namespace tern {

enum {
    TGA_OK,
    TGA_ERROR_FILE_OPEN,        // reserved: the loaders return no record instead
    TGA_ERROR_READING_FILE,     // the pixel data is short or malformed
    TGA_ERROR_INDEXED_COLOR,    // colour-mapped (type 1)
    TGA_ERROR_MEMORY,           // header too short or out of range, or no memory
    TGA_ERROR_COMPRESSED_FILE,  // an image type other than 2, 3 or 10
};

struct sImageTGA {
    int status = TGA_OK;
    unsigned char type = 0;
    unsigned char pixelDepth = 0;  // bits per pixel
    int16_t width = 0;
    int16_t height = 0;
    unsigned char* imageData = nullptr;  // owned (malloc): width x height x pixelDepth / 8 bytes
    int flipped = 0;                     // 1 while the rows are stored top row first
    int mirrored = 0;                    // 1 while each row is stored from its right end
    unsigned char alphaBits = 0;         // alpha bits per pixel the descriptor announces
};

// Reads the 18-byte header into info; false when the buffer is shorter (the fields read so far stay).
bool tgaLoadHeader(const unsigned char* buffer, unsigned long bufSize, sImageTGA* info);
// Reads uncompressed pixels into info->imageData; false when the buffer holds too few.
bool tgaLoadImageData(const unsigned char* buffer, unsigned long bufSize, sImageTGA* info);
// Reads run-length-encoded pixels; false unless every pixel was read.
bool tgaLoadRLEImageData(const unsigned char* buffer, unsigned long bufSize, sImageTGA* info);
// Reverses the row order in place and clears flipped; flipped stays 1 when no row buffer could be had.
void tgaFlipImage(sImageTGA* info);

// The whole load from memory. Null for a null buffer; otherwise a record (the caller's, released
// with tgaDestroy) whose status tells the outcome.
sImageTGA* tgaLoadBuffer(const unsigned char* buffer, long size);
// Loads a file found through the search paths; null when the file yields no data.
sImageTGA* tgaLoad(const char* filename);
// Converts true-colour pixels to 8-bit gray (0.3 R + 0.59 G + 0.11 B); 8-bit records stay as they are.
void tgaRGBtogreyscale(sImageTGA* info);
// Releases the pixel buffer and the record; null is ignored.
void tgaDestroy(sImageTGA* info);

}  // namespace tern
