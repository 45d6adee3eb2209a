/*
 * Turns six image files into one GL cube map in two passes. The first loads, measures and, where
 * needed, converts each face in main memory; the second creates the GL texture, uploads the faces
 * and then swaps it in for the one held before. Every false return lies in the first pass, so a
 * failure leaves no half-made GL texture. createImage hands over ownership of a decoded picture,
 * and getImageData describes its pixels for the upload, either by pointing into that picture or
 * through a converted buffer.
 */
#include "tern/renderer/TextureCube.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLStateCache.h"
#include "tern/renderer/TNGL.h"

#include <cstdlib>
#include <memory>

namespace tern {

namespace {

// Image is reference counted, so the smart pointer gives up its reference with release() instead
// of deleting the object.
struct ImageRelease {
    void operator()(Image* image) const { image->release(); }
};
using ImagePtr = std::unique_ptr<Image, ImageRelease>;

// The decoded face, or null when the file is not found or does not decode (logged).
ImagePtr createImage(const std::string& path, int face) {
    const std::string fullpath = FileUtils::getInstance()->fullPathForFilename(path);
    ImagePtr image(new Image());
    // The empty path is tested first, so the decoder is not asked to open a file that was not
    // found. On either failure the smart pointer releases the new Image on return.
    if (fullpath.empty() || !image->initWithImageFile(fullpath)) {
        log("tern: TextureCube: face %d (%s) could not be loaded", face, path.c_str());
        return nullptr;
    }
    return image;
}

// A face as RGB or RGBA bytes for glTexImage2D: the image's own pixels, or grey ones converted.
struct FacePixels {
    // Borrowed from the image or from converted, so it is valid only as long as its source.
    const unsigned char* data = nullptr;
    unsigned char* converted = nullptr;  // malloc, when the pixels had to be converted
    GLenum format = GL_RGBA;
    // free does nothing on null, so faces used as they are need no special case. A copy of this
    // struct would free the same buffer twice; pass it by pointer.
    ~FacePixels() { std::free(converted); }
};

bool getImageData(Image* image, int face, FacePixels* out) {
    using PixelFormat = Texture2D::PixelFormat;
    PixelFormat format = image->getRenderFormat();
    out->data = image->getData();
    if (format == PixelFormat::I8 || format == PixelFormat::AI88) {
        // Plain grey has no alpha and becomes RGB; grey with alpha becomes RGBA so that the alpha
        // is kept.
        const PixelFormat target = format == PixelFormat::I8 ? PixelFormat::RGB888 : PixelFormat::RGBA8888;
        ssize_t length = 0;
        format = Texture2D::convertDataToFormat(image->getData(), image->getDataLen(), format, target, &out->converted,
                                                &length);
        out->data = out->converted;
    }
    // Tests the format the conversion returned, not the one asked for, so any other outcome is
    // rejected as well.
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888) {
        log("tern: TextureCube: face %d (%s) is neither RGB nor RGBA pixels", face, image->getFilePath().c_str());
        return false;
    }
    out->format = format == PixelFormat::RGBA8888 ? GL_RGBA : GL_RGB;
    return true;
}

}  // namespace

TextureCube* TextureCube::create(const std::string& positive_x, const std::string& negative_x,
                                 const std::string& positive_y, const std::string& negative_y,
                                 const std::string& positive_z, const std::string& negative_z) {
    auto* cube = new TextureCube();
    if (!cube->init(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z)) {
        delete cube;
        return nullptr;
    }
    cube->autorelease();
    return cube;
}

bool TextureCube::init(const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
                       const std::string& negative_y, const std::string& positive_z, const std::string& negative_z) {
    _imgPath = {positive_x, negative_x, positive_y, negative_y, positive_z, negative_z};

    // Every face is checked before GL is touched: a cube map with a missing face samples black.
    std::array<ImagePtr, 6> images;
    // Declared after images and therefore destroyed before them, since data may point into an
    // image's pixels.
    std::array<FacePixels, 6> pixels;
    for (int i = 0; i < 6; ++i) {
        images[size_t(i)] = createImage(_imgPath[size_t(i)], i);
        if (!images[size_t(i)]) return false;
        const Image* image = images[size_t(i)].get();
        // Face 0 is compared with itself and so sets the size. After a 256x256 first face, a
        // 128x128 one is square but still refused.
        if (image->getWidth() != image->getHeight() || image->getWidth() != images[0]->getWidth()) {
            log("tern: TextureCube: face %d (%s) is %dx%d; faces must be square and of one size", i,
                _imgPath[size_t(i)].c_str(), image->getWidth(), image->getHeight());
            return false;
        }
        if (!getImageData(images[size_t(i)].get(), i, &pixels[size_t(i)])) return false;
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    GL::bindTextureN(0, name, GL_TEXTURE_CUBE_MAP);
    // The rows are packed without padding. An RGB row 5 pixels wide takes 15 bytes, but under GL's
    // default alignment of 4 it would be read as 16 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 6; ++i) {
        const Image* image = images[size_t(i)].get();
        const GLenum format = pixels[size_t(i)].format;
        // The six face targets are consecutive GL values in the same order as _imgPath, so i = 3
        // addresses negative Y.
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0, GLint(format), image->getWidth(),
                     image->getHeight(), 0, format, GL_UNSIGNED_BYTE, pixels[size_t(i)].data);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded. GL's default minifying filter reads mipmaps, and without them the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
    // The texture held before goes now that its successor is complete.
    releaseGLTexture();
    setName(name);
    return true;
}

bool TextureCube::reloadTexture() {
    // init assigns _imgPath while its reference arguments are in use, so it is given a copy.
    const auto paths = _imgPath;
    return init(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5]);
}

// The settings belong to the present GL texture. reloadTexture makes a new one with init's linear
// filtering and clamping, so they have to be applied again after it.
void TextureCube::setTexParameters(const TexParams& texParams) {
    TN_ASSERT(getName() != 0, "setTexParameters");
    GL::bindTextureN(0, getName(), GL_TEXTURE_CUBE_MAP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GLint(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GLint(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GLint(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GLint(texParams.wrapT));
    GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
}

}  // namespace tern
