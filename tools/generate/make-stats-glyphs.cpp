// Writes the glyph image of the director's statistics as a header holding the PNG bytes: the
// characters "." to "~" in one row of 12 x 32 pixel cells, light glyphs with a dark edge on a
// transparent ground, drawn from DejaVu Sans Mono Bold (fonts-dejavu-core).
//
//   tern-make-stats-glyphs OUTPUT_HEADER [FONT]   (the committed copy is tern/text/StatsGlyphsInternal.h)
//
// The output is deterministic: tools/checks/check-stats-glyphs.sh regenerates it and compares.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCellWidth = 12;
constexpr int kCellHeight = 32;
constexpr int kFirst = '.';
constexpr int kLast = '~';
constexpr int kPixelSize = 19;
constexpr int kBaseline = 24;

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

bool encode(int width, int height, const std::vector<unsigned char>& rgba, std::vector<unsigned char>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) return false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba.data() + size_t(y) * size_t(width) * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_HEADER [FONT]\n", argv[0]);
        return 2;
    }
    const char* fontPath = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath, 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, kPixelSize)) {
        std::fprintf(stderr, "can't load the font %s\n", fontPath);
        return 1;
    }

    const int count = kLast - kFirst + 1;
    const int width = count * kCellWidth;
    const int height = kCellHeight;
    // Coverage of the glyphs, each kept inside its own cell.
    std::vector<int> coverage(size_t(width) * height, 0);
    for (int c = kFirst; c <= kLast; ++c) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int cell = (c - kFirst) * kCellWidth;
        const int left = cell + (kCellWidth - int(bitmap.width)) / 2;
        const int top = kBaseline - glyph->bitmap_top;
        for (int row = 0; row < int(bitmap.rows); ++row) {
            for (int col = 0; col < int(bitmap.width); ++col) {
                const int x = left + col, y = top + row;
                if (x < cell + 1 || x >= cell + kCellWidth - 1 || y < 1 || y >= height - 1) continue;
                coverage[size_t(y) * width + size_t(x)] = bitmap.buffer[row * bitmap.pitch + col];
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // White glyphs; a one-pixel dark edge keeps them readable on any scene.
    std::vector<unsigned char> rgba(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int edge = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < width && ny >= 0 && ny < height)
                        edge = std::max(edge, coverage[size_t(ny) * width + size_t(nx)]);
                }
            const int cover = coverage[size_t(y) * width + size_t(x)];
            unsigned char* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
            p[0] = p[1] = p[2] = static_cast<unsigned char>(cover);
            p[3] = static_cast<unsigned char>(std::max(cover, edge));
        }
    }

    std::vector<unsigned char> png;
    if (!encode(width, height, rgba, &png)) {
        std::fprintf(stderr, "can't encode the image\n");
        return 1;
    }

    std::string text =
        "// Written by tools/generate/make-stats-glyphs.cpp (tern-make-stats-glyphs): do not edit.\n"
        "// The glyphs of the director's statistics, \".\" to \"~\" in cells of 12 x 32 pixels, as a PNG.\n"
        "#pragma once\n\nnamespace tern {\n\ninline constexpr unsigned char tn_fps_images_png[] = {";
    for (size_t i = 0; i < png.size(); ++i) {
        char byte[16];
        std::snprintf(byte, sizeof(byte), "%s0x%02x,", i % 16 == 0 ? "\n    " : " ", png[i]);
        text += byte;
    }
    text += "\n};\n\n} // namespace tern\n";
    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "can't write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
