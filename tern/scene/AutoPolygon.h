#pragma once
// Turns an image into a tight triangle mesh for a sprite, so that its fully transparent parts are not
// drawn: trace the outline of the pixels whose alpha is above a threshold (marching squares), simplify
// it (Ramer-Douglas-Peucker), grow it by the tolerance and clip it to the traced rectangle (Clipper),
// triangulate it and give every vertex the texture coordinate of its place in the image.
//
// Images are untrusted: one that does not load, is not RGBA8888, has no solid pixel or is traced in a
// rectangle partly or wholly outside it gives a smaller or an empty mesh and a log line, never a crash.
// A generator lives for one generation and belongs to one thread.
#include <cstdint>
#include <string>
#include <vector>

#include "tern/math/Vec2.h"
#include "tern/math/ternGeometry.h"
#include "tern/renderer/TrianglesCommand.h"
#include "tern/scene/PolygonInfo.h"

namespace tern {

class Image;

class AutoPolygon {
public:
    // The mesh of the image's solid pixels in rect (points; Rect::ZERO for the whole image). tolerance
    // is how far (points) the outline may stray from the pixels; a pixel is solid when its alpha
    // (0-255) is above threshold. Owns its arrays; its rect is the traced rectangle in pixels.
    static PolygonInfo generatePolygon(const std::string& filename, const Rect& rect = Rect::ZERO,
                                       float tolerance = 2.0f, float threshold = 0.05f);

    // Loads the image (logged when it cannot be used; every step then yields nothing).
    explicit AutoPolygon(const std::string& filename);
    ~AutoPolygon();
    AutoPolygon(const AutoPolygon&) = delete;
    AutoPolygon& operator=(const AutoPolygon&) = delete;

    // The pipeline behind generatePolygon.
    PolygonInfo generateTriangles(const Rect& rect = Rect::ZERO, float tolerance = 2.0f, float threshold = 0.05f);

    // The steps, each usable on its own. Rectangles here are working rectangles in pixels; outline
    // points are in points relative to the working rectangle, y up.

    // Rect::ZERO: the whole image; otherwise rect (points) scaled to pixels.
    Rect getRealRect(const Rect& rect);
    // The counter-clockwise outline of the solid region holding the first solid pixel in reading order.
    std::vector<Vec2> trace(const Rect& rect, float threshold);
    // The bottom-left corner of the first solid pixel in reading order; (rect.x, rect.y) and a log line
    // when there is none. The last column and row of the rectangle never count as solid.
    Vec2 findFirstNoneTransparentPixel(const Rect& rect, float threshold);
    std::vector<Vec2> marchSquare(const Rect& rect, const Vec2& start, float threshold);
    // 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right: the solid pixels around a corner.
    unsigned int getSquareValue(unsigned int x, unsigned int y, const Rect& rect, float threshold);
    // The alpha of a pixel; 0 outside the image.
    uint8_t getAlphaByPos(const Vec2& pos);
    uint8_t getAlphaByIndex(unsigned int index);
    unsigned int getIndexFromPos(unsigned int x, unsigned int y) const { return y * _width + x; }

    static float perpendicularDistance(const Vec2& point, const Vec2& lineStart, const Vec2& lineEnd);
    std::vector<Vec2> rdp(const std::vector<Vec2>& points, float tolerance);
    // Simplifies with the tolerance kept between 0 and half the rectangle's shorter side.
    std::vector<Vec2> reduce(const std::vector<Vec2>& points, const Rect& rect, float tolerance);
    // Grows the outline by the tolerance with mitred corners and clips it to the rectangle.
    std::vector<Vec2> expand(const std::vector<Vec2>& points, const Rect& rect, float tolerance);
    // Triangles of the outline (a simple polygon) with shared vertices, white, texture coordinates 0;
    // the caller takes over the arrays (made with new[]).
    TrianglesCommand::Triangles triangulate(const std::vector<Vec2>& points);
    void calculateUV(const Rect& rect, V3F_C4B_T2F* verts, int64_t count);

private:
    // Solid: inside the image and the rectangle's inner part, alpha above the threshold.
    bool isSolid(double x, double y, const Rect& inner, float threshold);
    // A corner of the working rectangle as an outline point.
    Vec2 toPoint(int64_t x, int64_t y, const Rect& rect) const;

    Image* _image = nullptr;              // owned
    unsigned char* _pixelData = nullptr;  // the image's RGBA8888 pixels, borrowed from _image
    std::string _imageFile;
    unsigned int _width = 0;
    unsigned int _height = 0;
    float _contentScale = 1.0f;
};

}  // namespace tern
