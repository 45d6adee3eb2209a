// Writes the seed corpus of fuzz/image_data: tiny valid images of every decoded container and
// compressed-texture format, wrapped ones, truncated and oversized ones, and the real-file oddities
// the decoders handle (16-bit and right-hand TGA, turned TIFF, CMYK JPEG, a JPEG bomb). Run it from the build folder
// and commit what it writes:
//   build/tools/tern-make-image-corpus fuzz/corpus/image_data
#include "ImageFixtures.h"
#include "TextureFixtures.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace tern::test;

namespace {

// Binary mode keeps the bytes as they are, and an existing file is replaced. The folder must
// already exist, since a stream creates none. The check after writing catches both a failed open
// and a failed write.
void write(const std::string& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
}

// The first `keep` bytes; `keep` must not exceed the size, or the end iterator would lie outside
// the buffer.
Bytes cut(const Bytes& bytes, size_t keep) { return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(keep)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int w = 4, h = 4;

    // Kept in a variable because the wrapped and truncated seeds below reuse the same bytes.
    const Bytes pngRgba = encodePng(w, h, 6, 8, patternPixels(w, h, 4));
    write(dir, "png_rgba", pngRgba);
    write(dir, "png_rgb_interlaced", encodePng(w, h, 2, 8, patternPixels(w, h, 3), {}, {}, true));
    // PNG starts each row on a new byte, so four 1-bit pixels still take one byte and the four
    // rows take four.
    write(dir, "png_gray_1bit", encodePng(w, h, 0, 1, {0xA0, 0x50, 0xA0, 0x50}));
    // Two channels of two bytes for four pixels need 16 bytes, which is what a 2 x 2 pattern of
    // four channels supplies.
    write(dir, "png_gray_alpha_16bit", encodePng(2, 2, 4, 16, patternPixels(2, 2, 4)));
    // Two bits per pixel pack a row into one byte. The palette has four entries but only three
    // alpha values; PNG treats the entry without one as opaque.
    write(dir, "png_palette_trns",
          encodePng(w, h, 3, 2, {0x1B, 0xE4, 0x1B, 0xE4}, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 128, 0}));
    write(dir, "png_ccz", cczWrap(pngRgba));
    write(dir, "png_gzip", gzipWrap(pngRgba));
    write(dir, "png_truncated", cut(pngRgba, pngRgba.size() / 2));

    const Bytes jpeg = encodeJpeg(8, 8, 3, patternPixels(8, 8, 3), 50);
    write(dir, "jpeg_rgb", jpeg);
    write(dir, "jpeg_gray", encodeJpeg(8, 8, 1, patternPixels(8, 8, 1), 50));
    write(dir, "jpeg_truncated", cut(jpeg, jpeg.size() / 2));

    const Bytes tiff = encodeTiff(w, h, 3, patternPixels(w, h, 3));
    write(dir, "tiff_rgb", tiff);
    write(dir, "tiff_rgba_deflate", encodeTiff(w, h, 4, patternPixels(w, h, 4), 2, true));
    write(dir, "tiff_gray", encodeTiff(w, h, 1, patternPixels(w, h, 1)));
    write(dir, "tiff_truncated", cut(tiff, tiff.size() - 20));

    const Bytes webp = encodeWebp(w, h, 4, patternPixels(w, h, 4));
    write(dir, "webp_rgba", webp);
    write(dir, "webp_rgb", encodeWebp(w, h, 3, patternPixels(w, h, 3)));
    // The RIFF header still states the full length, so the file claims more than it holds.
    write(dir, "webp_truncated", cut(webp, webp.size() - 6));

    write(dir, "tga_rgb24", concat(tgaHeader(2, 2, 2, 24), patternPixels(2, 2, 3)));
    write(dir, "tga_gray8_top_first", concat(tgaHeader(3, 2, 2, 8, true), {1, 2, 3, 4}));
    write(dir, "tga_rgb16", concat(tgaHeader(2, 2, 1, 16), {0x12, 0x34, 0x56, 0x78}));
    // 4 x 2 pixels in two packets: 0x83 repeats one 4-byte pixel four times, and 0x03 is followed
    // by four literal pixels, 16 bytes.
    const Bytes rle = concat(tgaHeader(10, 4, 2, 32),
                             {0x83, 1, 2, 3, 4, 0x03, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    write(dir, "tga_rle32", rle);
    // Leaves one byte of the last literal pixel's four.
    write(dir, "tga_rle_truncated", cut(rle, rle.size() - 3));
    Bytes tgaAlpha16 = concat(tgaHeader(2, 2, 1, 16), {0x00, 0xFC, 0xE0, 0x03});
    // Byte 17 is the last of the 18-byte TGA header, so this changes the image descriptor and no
    // pixel.
    tgaAlpha16[17] = 0x11;  // one alpha bit, rows from the right
    write(dir, "tga_rgb16_alpha_right_origin", tgaAlpha16);

    write(dir, "tiff_gray_alpha", encodeTiff(w, h, 2, patternPixels(w, h, 2)));
    // Orientation 6 is a quarter turn, so the stored 3 x 2 picture is shown as 2 x 3; unequal
    // sides make a missed swap visible.
    write(dir, "tiff_orientation_6", encodeTiff(3, 2, 3, patternPixels(3, 2, 3), 0, false, 6));
    write(dir, "jpeg_cmyk_adobe", encodeJpeg(8, 8, 4, patternPixels(8, 8, 4), 50, CmykForm::Adobe));
    write(dir, "jpeg_ycck_adobe", encodeJpeg(8, 8, 4, patternPixels(8, 8, 4), 50, CmykForm::AdobeYcck));
    write(dir, "jpeg_cmyk_plain", encodeJpeg(8, 8, 4, patternPixels(8, 8, 4), 50, CmykForm::Plain));
    // Promises about 139 million pixels from a very small file.
    write(dir, "jpeg_bomb", jpegWithoutScanData(11779, 11779));

    // Compressed textures: every container and format, levels, and files that promise too much.
    BlockIndices mixed = uniformIndices(0);
    // Each row of the block gets the indices 0, 3, 2, 1, so every one of the four choices is used.
    for (int i = 0; i < 16; ++i) mixed[size_t(i / 4)][size_t(i % 4)] = (i * 7) % 4;
    // One block of each ETC1 mode; at 4 x 4 pixels a block, the two fill the 8 x 4 images below
    // exactly.
    const Bytes etc = concat(etc1IndividualBlock({10, 5, 0}, {3, 12, 9}, 2, 5, false, mixed),
                             etc1DifferentialBlock({16, 8, 31}, {-1, 3, -4}, 1, 6, true, mixed));
    const Bytes pvrtc =
        concat(pvrtcBlock(0xE4E4E4E4, pvrtcOpaqueA(31, 0, 15), pvrtcOpaqueB(0, 31, 0), false),
               pvrtcBlock(0x1B1B1B1B, pvrtcTranslucentA(4, 15, 8, 7), pvrtcTranslucentB(2, 0, 15, 8), true));
    // The first colour is the larger number, which selects DXT1's mode of four opaque colours.
    const Bytes dxt = colourBlock565(0xF800, 0x07E0, mixed);
    // Serves both alpha layouts: DXT3 reads sixteen 4-bit values, while DXT5 takes 200 and 40 as
    // end points and the other six bytes as indices.
    const Bytes alpha = {200, 40, 0x88, 0xC6, 0xFA, 0x05, 0x53, 0x77};
    // Levels of 4 x 4, 2 x 2 and 1 x 1 hold 16 + 4 + 1 = 21 pixels.
    write(dir, "pvr2_rgba8888_levels", pvr2File(4, 4, 0x12, patternPixels(1, 21, 4)));
    write(dir, "pvr2_pvrtc4", pvr2File(8, 8, 0x19, repeat(pvrtc, 2)));
    write(dir, "pvr2_pvrtc2_flipped", pvr2File(16, 8, 0x10018, repeat(pvrtc, 2)));
    write(dir, "pvr2_bgra", pvr2File(2, 2, 0x1A, patternPixels(2, 2, 4)));
    // The 16 bytes are right for 2 x 2 pixels; the stated length of 1000 is not.
    write(dir, "pvr2_data_length_too_long", pvr2File(2, 2, 0x12, Bytes(16), 1000));
    // The 4 x 4 second level would fit one block, but PVRTC stores at least 2 x 2 blocks, so the
    // levels need 4 + 4 blocks.
    write(dir, "pvr3_pvrtc4_two_levels", pvr3File(8, 8, 3, 2, repeat(pvrtc, 4)));
    write(dir, "pvr3_pvrtc2", pvr3File(16, 8, 0, 1, repeat(pvrtc, 2)));
    write(dir, "pvr3_etc1", pvr3File(8, 4, 6, 1, etc));
    write(dir, "pvr3_rgb565_metadata", pvr3File(2, 2, 0x0005060500626772ULL, 1, Bytes(8, 0x5A), 2, Bytes(12, 1)));
    // The first level alone needs 50 x 4 = 200 bytes and only 120 follow; 257 levels are also far
    // more than this size can have.
    write(dir, "pvr3_level_cut_short", pvr3File(50, 1, 0x0808080861626772ULL, 257, Bytes(120, 9)));
    // There is data enough for twenty 1 x 1 levels, so the level count itself is the oddity.
    write(dir, "pvr3_twenty_levels", pvr3File(1, 1, 0x0808080861626772ULL, 20, Bytes(20 * 16, 9)));
    write(dir, "pkm_etc1", pkmFile(8, 4, etc));
    // The PKM header takes 16 bytes, which leaves half of the first block.
    write(dir, "pkm_truncated", cut(pkmFile(8, 4, etc), 20));
    // Levels from 8 x 8 down to 1 x 1 take 4 + 1 + 1 + 1 = 7 blocks, as a level below 4 x 4 still
    // fills one.
    write(dir, "dds_dxt1_levels", ddsFile(8, 8, "DXT1", 4, repeat(dxt, 7)));
    write(dir, "dds_dxt3", ddsFile(4, 4, "DXT3", 1, concat(alpha, dxt)));
    write(dir, "dds_dxt5", ddsFile(4, 4, "DXT5", 1, concat(alpha, dxt)));
    // Headers of 128 bytes leave 22 of the 40 data bytes, so the cut falls inside the third block.
    write(dir, "dds_truncated", cut(ddsFile(8, 8, "DXT1", 2, repeat(dxt, 5)), 150));
    write(dir, "ktx_atc_rgb_levels", ktxFile(4, 4, 0x8C92, {dxt, dxt, dxt}, Bytes(8, 3)));
    write(dir, "ktx_atc_explicit", ktxFile(4, 4, 0x8C93, {concat(alpha, dxt)}));
    write(dir, "ktx_atc_interpolated", ktxFile(4, 4, 0x87EE, {concat(alpha, dxt)}));
    // This height needs 10000 blocks; one is given.
    write(dir, "ktx_oversized", ktxFile(4, 40000, 0x8C92, {dxt}));
    return 0;
}
