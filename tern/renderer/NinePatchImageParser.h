#pragma once
// Reads the cap insets of a nine-patch image: a ".9.png" picture with a one-pixel border whose marks
// (pixels that are not fully transparent) in the top row say which columns stretch and in the left
// column which rows stretch. The texture cache parses whole images; the sprite-frame cache parses
// each nine-patch frame of a sheet. The image must be RGBA8888 (callers check with canParse first).
// Main thread only.
#include <string>

#include "tern/math/ternGeometry.h"

namespace tern {

class Image;

class NinePatchImageParser {
public:
    // True when the path is longer than ".9.png" and ends with it (case-sensitive).
    static bool isNinePatchImage(const std::string& filepath);
    // True when the image has the one layout the scans read: RGBA8888, alpha last.
    static bool canParse(const Image* image);

    NinePatchImageParser() = default;
    // The whole image as frame. The image is not retained and must outlive the parser; it must be
    // RGBA8888 (asserted).
    explicit NinePatchImageParser(Image* image);
    // frameRect is in image pixels; for a rotated frame (stored turned a quarter turn clockwise) its
    // size is the frame's unrotated size.
    NinePatchImageParser(Image* image, const Rect& frameRect, bool rotated);
    virtual ~NinePatchImageParser() = default;

    void setSpriteFrameInfo(Image* image, const Rect& frameRect, bool rotated);

    // The current frame's cap inset, in points, in the unrotated frame's own coordinates. A frame that
    // does not lie wholly inside the image is refused: one log line and Rect::ZERO.
    Rect parseCapInset() const;
    // Whether the frame lies wholly inside the image, so that it can be scanned.
    bool isFrameInsideImage() const;

    // The frame's extent across and down in the image (width and height swapped when rotated).
    int getFrameWidth() const;
    int getFrameHeight() const;

private:
    struct Margin {
        int start = 0;
        int end = 0;
    };
    enum class Direction { HORIZONTAL = 0, VERTICAL = 1 };

    size_t getPixelOriginOffset(Direction direction) const;
    Margin parseHorizontalMargin() const;
    Margin parseVerticalMargin() const;
    Margin scan(size_t offset, size_t step, int extent) const;

    Image* _image = nullptr;  // not retained
    Rect _imageFrame;
    bool _isRotated = false;
};

}  // namespace tern
