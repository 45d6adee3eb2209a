// Writes the widget toolkit's built-in images as a header of Base64 PNG text: the scroll bar's rounded
// cap and body, and the page indicator's dot.
//
//   tern-make-ui-images OUTPUT_HEADER      (the committed copy is tern/ui/UIBuiltinImagesInternal.h)
//
// The output is deterministic: tools/checks/check-ui-images.sh regenerates it and compares.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tern/base/base64.h"

namespace {

struct Png {
    std::vector<unsigned char> bytes;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Png*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + length);
}

void noFlush(png_structp) {}

// Rows of one byte (palette index, or grey and alpha pairs when `greyAlpha`).
bool encode(int width, int height, const std::vector<std::vector<unsigned char>>& rows, bool greyAlpha,
            const std::vector<unsigned char>& paletteAlpha, Png* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) return false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 greyAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(paletteAlpha.size(), png_color{255, 255, 255});
    if (!greyAlpha) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A white palette image of the given alpha values, rows from the top.
bool whitePaletteImage(const std::vector<std::vector<unsigned char>>& alphaRows, Png* out) {
    std::vector<unsigned char> palette;
    std::vector<std::vector<unsigned char>> rows;
    for (const auto& alphaRow : alphaRows) {
        std::vector<unsigned char> row;
        for (unsigned char alpha : alphaRow) {
            size_t index = 0;
            while (index < palette.size() && palette[index] != alpha) ++index;
            if (index == palette.size()) palette.push_back(alpha);
            row.push_back(static_cast<unsigned char>(index));
        }
        rows.push_back(row);
    }
    return encode(int(alphaRows.front().size()), int(alphaRows.size()), rows, false, palette, out);
}

std::vector<unsigned char> row(unsigned char edgeLeft, unsigned char edgeRight) {
    std::vector<unsigned char> r(12, 255);
    r.front() = edgeLeft;
    r.back() = edgeRight;
    return r;
}

// A white disc of radius 15 in a 32 x 32 grey and alpha image, its edge one pixel soft.
bool circleImage(Png* out) {
    std::vector<std::vector<unsigned char>> rows;
    for (int y = 0; y < 32; ++y) {
        std::vector<unsigned char> r;
        for (int x = 0; x < 32; ++x) {
            const double distance = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0);
            double coverage = 15.5 - distance;
            coverage = coverage < 0 ? 0 : (coverage > 1 ? 1 : coverage);
            r.push_back(255);
            r.push_back(static_cast<unsigned char>(std::lround(coverage * 255)));
        }
        rows.push_back(r);
    }
    return encode(32, 32, rows, true, {}, out);
}

std::string base64(const Png& png) {
    char* text = nullptr;
    const int length = tern::base64Encode(png.bytes.data(), unsigned(png.bytes.size()), &text);
    std::string result(text ? text : "", size_t(length > 0 ? length : 0));
    std::free(text);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_HEADER\n", argv[0]);
        return 2;
    }
    Png halfCircle, body, circle;
    const std::vector<std::vector<unsigned char>> halfCircleAlpha = {
        {0, 0, 6, 110, 199, 243, 243, 199, 110, 6, 0, 0},
        {0, 27, 207, 255, 255, 255, 255, 255, 255, 207, 27, 0},
        {6, 207, 255, 255, 255, 255, 255, 255, 255, 255, 208, 7},
        row(109, 109),
        row(199, 199),
        row(249, 248),
    };
    if (!whitePaletteImage(halfCircleAlpha, &halfCircle) || !whitePaletteImage({row(255, 255)}, &body) ||
        !circleImage(&circle)) {
        std::fprintf(stderr, "could not encode the images\n");
        return 1;
    }

    FILE* file = std::fopen(argv[1], "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(file,
                 "#pragma once\n"
                 "// The widget toolkit's built-in images, Base64 text of PNG files. Generated by\n"
                 "// tools/generate/make-ui-images.cpp: do not edit; tools/checks/check-ui-images.sh checks that\n"
                 "// it is current.\n"
                 "namespace tern::ui {\n\n"
                 "// The upper half of an anti-aliased disc, 12 x 6, white: the scroll bar's rounded cap.\n"
                 "inline constexpr const char HALF_CIRCLE_IMAGE[] = \"%s\";\n\n"
                 "// 12 x 1, opaque white: the scroll bar's body.\n"
                 "inline constexpr const char BODY_IMAGE_1_PIXEL_HEIGHT[] = \"%s\";\n\n"
                 "// A white filled circle with a soft edge, 32 x 32: the page indicator's dot.\n"
                 "inline constexpr const char CIRCLE_IMAGE[] = \"%s\";\n\n"
                 "} // namespace tern::ui\n",
                 base64(halfCircle).c_str(), base64(body).c_str(), base64(circle).c_str());
    return std::fclose(file) == 0 ? 0 : 1;
}
