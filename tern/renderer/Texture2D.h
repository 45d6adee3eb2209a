#pragma once
// Texture2D: the engine's OpenGL 2D texture, and the pixel formats every image, texture and render
// target names.
//
// A texture is made empty (no GL name; no GL call), becomes usable after an upload (raw data, mipmap
// levels, a decoded Image, or text), may be uploaded again (each upload replaces the GL texture) and
// deletes its GL texture when destroyed. Its sizes and coordinates are plain fields, readable without a
// GL context. The GL work goes through TextureBackend, which headless code replaces. Main thread only,
// except the format table, which is fixed after start-up and may be read anywhere.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tern/base/Ref.h"
#include "tern/math/ternGeometry.h"
#include "tern/platform/PixelFormat.h"
#include "tern/platform/TextTypes.h"

namespace tern {

class GLProgram;
class Image;
class SpriteFrame;
struct _MipmapInfo;

class Texture2D : public Ref {
public:
    // The pixel formats and the format table, declared with the images (tern/platform/PixelFormat.h).
    using PixelFormat = tern::PixelFormat;
    using PixelFormatInfo = tern::PixelFormatInfo;
    using PixelFormatInfoMap = tern::PixelFormatInfoMap;

    // The four GL texture parameters, GL enums.
    struct _TexParams {
        uint32_t minFilter;
        uint32_t magFilter;
        uint32_t wrapS;
        uint32_t wrapT;
    };
    using TexParams = _TexParams;

    // Empty: no GL name, size 0, format AUTO, antialiased. Makes no GL call.
    Texture2D();
    // Releases the program and deletes the GL texture.
    ~Texture2D() override;

    // "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>".
    virtual std::string getDescription() const;

    // Uploads. Each returns false (with a log line) when the data cannot be uploaded; the texture then
    // keeps its previous size and format. NONE or AUTO as format, or a size below 1, is a programming
    // error. Data must hold pixelsWide x pixelsHigh pixels of the format, rows tightly packed; a
    // shorter buffer is refused.

    // One level; contentSize is not used (the content size becomes the pixel size).
    [[nodiscard]] bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                                    int pixelsHigh, const Size& contentSize);
    // mipmapsNum levels, level 0 at the given size, each next level half as large (at least 1).
    [[nodiscard]] bool initWithMipmaps(_MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                       int pixelsHigh);
    // A decoded image converted to the default alpha pixel format (when it can be converted).
    [[nodiscard]] bool initWithImage(Image* image);
    // A decoded image converted to format; NONE or AUTO keep the image's own format. Images with several
    // levels and compressed images are uploaded unconverted. Also refuses images larger than the
    // maximum texture size.
    [[nodiscard]] bool initWithImage(Image* image, PixelFormat format);

    // Text drawn by the platform's system-font renderer (Device::getTextureDataForText) at the content
    // scale factor, converted to the default alpha pixel format. False for null or empty text or when
    // no bitmap comes back. Stroked text is not available here (asserted).
    [[nodiscard]] bool initWithString(const char* text, const std::string& fontName, float fontSize,
                                      const Size& dimensions = Size(0, 0),
                                      TextHAlignment hAlignment = TextHAlignment::CENTER,
                                      TextVAlignment vAlignment = TextVAlignment::TOP);
    [[nodiscard]] bool initWithString(const char* text, const FontDefinition& textDefinition);

    // Replaces a rectangle of level 0 with pixels in the texture's own format; false without a GL name.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    // Deletes the GL texture (when there is one); the fields stay.
    void releaseGLTexture();

    // Draws the texture now, outside the render queues, with its own program and the current
    // projection: its pixel size (times the maxima) with the bottom-left corner at point, or stretched
    // into rect. Nothing is drawn before an upload. Needs the GL context.
    void drawAtPoint(const Vec2& point);
    void drawInRect(const Rect& rect);

    // Filtering and wrapping. A side that is not a power of two needs GL_CLAMP_TO_EDGE (asserted).
    void setTexParameters(const TexParams& texParams);
    // Nearest filtering; also the filtering of the next upload. GL is only touched on a change.
    void setAliasTexParameters();
    // Linear filtering (the default); also the filtering of the next upload.
    void setAntiAliasTexParameters();
    // Builds the mipmap chain; both sides must be powers of two (asserted). Filters are not changed.
    void generateMipmap();

    // The format's name, RGBA8888 to ATC_INTERPOLATED_ALPHA; any other format is a programming error.
    const char* getStringForFormat() const;
    // Bits per pixel of the texture's format, or of the given one: 0 for NONE and AUTO; a format
    // without a table row is a programming error.
    unsigned int getBitsPerPixelForFormat() const;
    unsigned int getBitsPerPixelForFormat(PixelFormat format) const;

    // In points: the content size in pixels divided by the content scale factor (read each call).
    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    // The GL texture name; 0 before an upload.
    uint32_t getName() const { return _name; }
    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    bool isAntialiased() const { return _antialiasEnabled; }
    // The path of the image last uploaded through initWithImage; empty otherwise.
    const std::string& getPath() const { return _filePath; }

    // The program drawAtPoint and drawInRect use; retained. Uploads set the position-texture program.
    GLProgram* getGLProgram() const { return _shaderProgram; }
    void setGLProgram(GLProgram* program);

    // Forwards to Image::setPVRImagesHavePremultipliedAlpha.
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

    // Nine-patch cap insets, in points: one for the whole texture and one per sprite frame (by
    // identity; frames are not retained, so the sprite-frame cache removes a frame's entry when it drops
    // the frame). The record exists from the first add on.
    void addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets);
    // The frame's inset, else the whole texture's (also for null). Without a record: programming error.
    Rect getSpriteFrameCapInset(SpriteFrame* spriteFrame) const;
    void removeSpriteFrameCapInset(SpriteFrame* spriteFrame);
    bool isContain9PatchInfo() const { return _ninePatchInfo != nullptr; }

    // The twelve formats that can be uploaded. PVRTC, ETC and ATC have no row: such data is
    // uploaded only after it has been expanded in software. Filled once, never changed.
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

    // The format loaders convert images with alpha to; AUTO (keep the source's) until the director
    // sets it from its configuration at start-up.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    // Converts pixels from originFormat to format on the CPU. Returns the format the output is in:
    // the target, or originFormat when nothing was converted (the same format, AUTO, or a pair that
    // is not supported, which logs a line). The output is a new malloc'ed buffer the caller frees,
    // or the input buffer itself when nothing was converted (then it must not be freed).
    // Sources: I8, AI88, RGB888, RGBA8888; lengths are byte counts.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                           PixelFormat format, unsigned char** outData, ssize_t* outDataLen);

    // The dispatchers by source format, with the same contract as convertDataToFormat.
    static PixelFormat convertI8ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                         unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertAI88ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                           unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertRGB888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                             unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertRGBA8888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                               unsigned char** outData, ssize_t* outDataLen);

    // The converters: every whole source pixel of the input, in order, into outData, which must hold
    // the output (see convertDataToFormat's lengths). Channels are truncated, never rounded.
    static void convertI8ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertI8ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertAI88ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGBA8888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGB888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB888(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB565(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToA8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToI8(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToAI88(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGBA4444(const unsigned char* data, ssize_t dataLen, unsigned char* outData);
    static void convertRGBA8888ToRGB5A1(const unsigned char* data, ssize_t dataLen, unsigned char* outData);

protected:
    // For a subclass that makes its own GL texture (cube maps): the name releaseGLTexture and the
    // destructor delete.
    void setName(uint32_t name) { _name = name; }

private:
    struct NinePatchInfo;

    // Applies the filters the antialias flag and the mipmaps choose to the bound texture.
    void applyFilters(bool mipmapped);

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    uint32_t _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;  // in pixels
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr;  // retained
    bool _antialiasEnabled = true;
    std::unique_ptr<NinePatchInfo> _ninePatchInfo;
    std::string _filePath;
};

}  // namespace tern
