// Image's writers: PNG through libpng and JPEG (baseline, quality 90) through libjpeg, rows in their
// stored order. The picture is written beside the file and renamed over it (FileReplacement): a
// failed write leaves the file as it was, and a FIFO or device in its place is never opened.
#include "tern/platform/Image.h"

#include "tern/base/Log.h"
#include "tern/platform/FileReplacement.h"
#include "tern/platform/FileUtils.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tern {

namespace {

std::string suitablePath(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    return files ? files->getSuitableFOpen(path) : path;
}

// The stream to save an image of width x height pixels through, or null (logged): without the
// pixels the size asks for, or when the file may not be replaced. The picture goes to a temporary
// beside the file, so a FIFO or a device standing there is never opened.
FILE* openToSave(const std::string& filePath, const unsigned char* data, ssize_t dataLen, int width, int height,
                 bool withAlpha, FileReplacement* file) {
    const int64_t needed = int64_t(width) * height * (withAlpha ? 4 : 3);
    if (!data || width <= 0 || height <= 0 || dataLen < needed) {
        log("tern: Image: %s: no %dx%d pixels to save", filePath.c_str(), width, height);
        return nullptr;
    }
    std::string why;
    FILE* stream = file->open(suitablePath(filePath), &why) ? file->stream(&why) : nullptr;
    if (!stream) log("tern: Image: %s not saved: %s", filePath.c_str(), why.c_str());
    return stream;
}

// Puts the written picture in the file's place; a failed write leaves the file as it was.
bool finishSave(const std::string& filePath, FileReplacement* file, bool written) {
    if (!written) return false;
    std::string why;
    if (file->commit(&why)) return true;
    log("tern: Image: %s not saved: %s", filePath.c_str(), why.c_str());
    return false;
}

// The R, G, B bytes of every RGBA pixel, colour as stored (no un-premultiplying); null without memory.
unsigned char* dropAlpha(const unsigned char* rgba, size_t pixels) {
    auto* rgb = static_cast<unsigned char*>(std::malloc(pixels > 0 ? pixels * 3 : 1));
    if (!rgb) return nullptr;
    for (size_t i = 0; i < pixels; ++i) std::memcpy(rgb + i * 3, rgba + i * 4, 3);
    return rgb;
}

struct PngWrite {
    png_bytep* rows = nullptr;
};

bool writePng(png_structp png, png_infop info, FILE* file, const unsigned char* pixels, int width, int height,
              bool withAlpha, bool dropAlphaChannel, PngWrite* state) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    const bool rgba = withAlpha && !dropAlphaChannel;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);

    // libpng strips the alpha byte row by row: no alpha-less copy of the whole picture.
    if (withAlpha && dropAlphaChannel) png_set_filler(png, 0, PNG_FILLER_AFTER);
    state->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(height)));
    if (!state->rows) return false;
    const size_t stride = size_t(width) * (withAlpha ? 4 : 3);
    for (int i = 0; i < height; ++i) state->rows[i] = const_cast<png_bytep>(pixels + size_t(i) * stride);
    png_write_image(png, state->rows);
    png_write_end(png, info);
    return true;
}

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg's own error exit ends the process: log and abandon the write instead.
void jpegWriteErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    log("jpeg error: %s", message);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

struct JpegWrite {
    jpeg_compress_struct cinfo;
    JpegErrorManager error;
    unsigned char* rgb = nullptr;
};

bool writeJpeg(FILE* file, const unsigned char* pixels, int width, int height, bool withAlpha, JpegWrite* state) {
    std::memset(&state->cinfo, 0, sizeof(state->cinfo));
    state->cinfo.err = jpeg_std_error(&state->error.pub);
    state->error.pub.error_exit = jpegWriteErrorExit;
    if (setjmp(state->error.jump)) {
        jpeg_destroy_compress(&state->cinfo);
        return false;
    }
    jpeg_create_compress(&state->cinfo);
    jpeg_stdio_dest(&state->cinfo, file);
    state->cinfo.image_width = JDIMENSION(width);
    state->cinfo.image_height = JDIMENSION(height);
    state->cinfo.input_components = 3;
    state->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&state->cinfo);
    jpeg_set_quality(&state->cinfo, 90, TRUE);
    jpeg_start_compress(&state->cinfo, TRUE);

    const unsigned char* source = pixels;
    if (withAlpha) {
        state->rgb = dropAlpha(pixels, size_t(width) * size_t(height));
        if (!state->rgb) {
            jpeg_destroy_compress(&state->cinfo);
            return false;
        }
        source = state->rgb;
    }
    const size_t stride = size_t(width) * 3;
    while (state->cinfo.next_scanline < state->cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(source + size_t(state->cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&state->cinfo, &row, 1);
    }
    jpeg_finish_compress(&state->cinfo);
    jpeg_destroy_compress(&state->cinfo);
    return true;
}

}  // namespace

bool Image::saveToFile(const std::string& filename, bool isToRGB) {
    if (isCompressed() || (_renderFormat != PixelFormat::RGB888 && _renderFormat != PixelFormat::RGBA8888)) {
        log("tern: Image: saveToFile is only support for Texture2D::PixelFormat::RGB888 or "
            "Texture2D::PixelFormat::RGBA8888 uncompressed data for now");
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string extension = files ? files->getFileExtension(filename) : std::string();
    if (extension == ".png") return saveImageToPNG(filename, isToRGB);
    if (extension == ".jpg") return saveImageToJPG(filename);
    log("tern: Image: saveToFile no support file extension(only .png or .jpg) for file: %s", filename.c_str());
    return false;
}

bool Image::saveImageToPNG(const std::string& filePath, bool isToRGB) {
    const bool withAlpha = hasAlpha();
    FileReplacement replacement;
    FILE* file = openToSave(filePath, _data, _dataLen, _width, _height, withAlpha, &replacement);
    if (!file) return false;

    bool ok = false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngWrite state;
    if (png && info) ok = writePng(png, info, file, _data, _width, _height, withAlpha, isToRGB, &state);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    std::free(state.rows);
    return finishSave(filePath, &replacement, ok);
}

bool Image::saveImageToJPG(const std::string& filePath) {
    const bool withAlpha = hasAlpha();
    FileReplacement replacement;
    FILE* file = openToSave(filePath, _data, _dataLen, _width, _height, withAlpha, &replacement);
    if (!file) return false;

    JpegWrite state;
    const bool ok = writeJpeg(file, _data, _width, _height, withAlpha, &state);
    std::free(state.rgb);
    return finishSave(filePath, &replacement, ok);
}

}  // namespace tern
