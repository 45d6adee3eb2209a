/*
 * Turns the marks in a frame's border pixels into a cap-inset rectangle by scanning the image's
 * alpha bytes. parseCapInset first checks the frame against the image, because the scans read raw
 * memory without bounds checks of their own. It then runs one scan across and one down; both use
 * the same routine with a different start offset and stride. For a rotated frame the two results
 * swap roles before they are scaled to points.
 */
#include "tern/renderer/NinePatchImageParser.h"

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/Image.h"
#include "tern/renderer/GLEnvironment.h"

#include <cmath>

namespace tern {

namespace {
constexpr const char* kSuffix = ".9.png";
constexpr size_t kSuffixLength = 6;
constexpr size_t kBytesPerPixel = 4;

// A frame coordinate that converts to int without overflow.
bool isUsableCoordinate(float value) { return std::isfinite(value) && value >= 0.0f && value < 1e9f; }
}  // namespace

bool NinePatchImageParser::isNinePatchImage(const std::string& filepath) {
    // The length test comes first because the unsigned subtraction would wrap for a path shorter
    // than the suffix.
    return filepath.size() > kSuffixLength &&
           filepath.compare(filepath.size() - kSuffixLength, kSuffixLength, kSuffix) == 0;
}

bool NinePatchImageParser::canParse(const Image* image) {
    // A 10 x 10 image needs at least 400 bytes. The product is formed in ssize_t rather than int.
    return image && image->getRenderFormat() == PixelFormat::RGBA8888 && image->getData() &&
           image->getDataLen() >= ssize_t(image->getWidth()) * image->getHeight() * ssize_t(kBytesPerPixel);
}

NinePatchImageParser::NinePatchImageParser(Image* image)
    : NinePatchImageParser(image, Rect(0, 0, float(image->getWidth()), float(image->getHeight())), false) {}

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frameRect, bool rotated) {
    setSpriteFrameInfo(image, frameRect, rotated);
}

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frameRect, bool rotated) {
    TN_ASSERT(canParse(image), "unsupported format, currently only supports rgba8888");
    _image = image;
    _imageFrame = frameRect;
    _isRotated = rotated;
}

int NinePatchImageParser::getFrameWidth() const {
    return int(_isRotated ? _imageFrame.size.height : _imageFrame.size.width);
}

int NinePatchImageParser::getFrameHeight() const {
    return int(_isRotated ? _imageFrame.size.width : _imageFrame.size.height);
}

bool NinePatchImageParser::isFrameInsideImage() const {
    if (!_image) return false;
    const Vec2& origin = _imageFrame.origin;
    const Size& size = _imageFrame.size;
    // NaN, infinite, negative and huge values must be refused before the conversions below, since
    // converting a float that the integer type cannot hold is undefined.
    if (!isUsableCoordinate(origin.x) || !isUsableCoordinate(origin.y) || !isUsableCoordinate(size.width) ||
        !isUsableCoordinate(size.height)) {
        return false;
    }
    const int64_t x = int64_t(origin.x);
    const int64_t y = int64_t(origin.y);
    const int64_t width = getFrameWidth();
    const int64_t height = getFrameHeight();
    // A frame at x = 90 with width 10 just fits an image 100 wide. Sizes below one pixel are
    // refused, so scan can read the first pixel of its line.
    return width >= 1 && height >= 1 && x + width <= _image->getWidth() && y + height <= _image->getHeight();
}

Rect NinePatchImageParser::parseCapInset() const {
    if (!isFrameInsideImage()) {
        log("tern: NinePatchImageParser: frame (%g, %g, %g, %g) does not lie inside the %d x %d image; "
            "no cap insets",
            double(_imageFrame.origin.x), double(_imageFrame.origin.y), double(_imageFrame.size.width),
            double(_imageFrame.size.height), _image ? _image->getWidth() : 0, _image ? _image->getHeight() : 0);
        return Rect::ZERO;
    }
    const Margin horizontal = parseHorizontalMargin();
    const Margin vertical = parseVerticalMargin();
    Rect inset;
    // Worked case for the rotated branch: a 20 x 10 frame lies 10 across and 20 down in the image.
    // Marks from 2 to 6 across and 5 to 15 down give x = 5, y = 10 - 6 = 4, width 10 and height 4.
    if (_isRotated) {
        // Turned clockwise: the image row across the frame is the frame's left column read bottom up,
        // the image column down its right edge is the frame's top row read left to right.
        inset = Rect(float(vertical.start), _imageFrame.size.height - float(horizontal.end),
                     float(vertical.end - vertical.start), float(horizontal.end - horizontal.start));
    } else {
        inset = Rect(float(horizontal.start), float(vertical.start), float(horizontal.end - horizontal.start),
                     float(vertical.end - vertical.start));
    }
    // Pixels become points here: at a scale of 2, an inset of (5, 4, 10, 4) becomes (2.5, 2, 5,
    // 2).
    const float scale = GLEnvironment::get()->getContentScaleFactor();
    return Rect(inset.origin.x / scale, inset.origin.y / scale, inset.size.width / scale, inset.size.height / scale);
}

size_t NinePatchImageParser::getPixelOriginOffset(Direction direction) const {
    const size_t x = size_t(_imageFrame.origin.x);
    const size_t y = size_t(_imageFrame.origin.y);
    // In an image 100 pixels wide, a frame at (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
    size_t offset = (y * size_t(_image->getWidth()) + x) * kBytesPerPixel;
    // The vertical scan of a rotated frame runs down its rightmost image column; with 10 pixels
    // across, the start moves 9 pixels, or 36 bytes.
    if (direction == Direction::VERTICAL && _isRotated) offset += size_t(getFrameWidth() - 1) * kBytesPerPixel;
    return offset;
}

NinePatchImageParser::Margin NinePatchImageParser::parseHorizontalMargin() const {
    return scan(getPixelOriginOffset(Direction::HORIZONTAL), kBytesPerPixel, getFrameWidth());
}

NinePatchImageParser::Margin NinePatchImageParser::parseVerticalMargin() const {
    // The stride is a full row of the image, not of the frame, because the frame may be a small
    // part of a wider sheet.
    return scan(getPixelOriginOffset(Direction::VERTICAL), size_t(_image->getWidth()) * kBytesPerPixel,
                getFrameHeight());
}

// The first run of marks along the line: where it starts and where it ends. The position just past the
// line counts as transparent, so a run open at the last pixel ends at the extent. A change between two
// non-zero alphas restarts the run.
NinePatchImageParser::Margin NinePatchImageParser::scan(size_t offset, size_t step, int extent) const {
    const unsigned char* alpha = _image->getData() + offset + 3;
    Margin margin;
    // Starting from the first pixel's own alpha means that a run beginning at position 0 causes no
    // change there, and start is already right with its default of 0.
    unsigned char previous = alpha[0];
    for (int k = 0; k <= extent; ++k) {
        // Alphas 0, 255, 255, 0 give start 1 and end 3, so end is exclusive. A line without marks
        // leaves both at 0.
        const unsigned char current = k < extent ? alpha[size_t(k) * step] : 0;
        if (current != previous) {
            if (current != 0) {
                margin.start = k;
            } else {
                margin.end = k;
                break;
            }
        }
        previous = current;
    }
    return margin;
}

}  // namespace tern
