#include "tern/scene/AutoPolygon.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <polyclipping/clipper.hpp>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/math/ternTypes.h"
#include "tern/platform/Image.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

namespace {

// Clipper works on integers: one unit is a tenth of a point.
constexpr double kFixedPoint = 10.0;
// Far beyond any image, well inside Clipper's coordinate range.
constexpr double kMaxFixed = 1.0e15;

ClipperLib::cInt toFixed(double value) {
    value = std::clamp(value, -kMaxFixed, kMaxFixed);
    return static_cast<ClipperLib::cInt>(value);
}

// Twice the signed area of the triangle; positive when counter-clockwise (y up).
double cross(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a simple polygon, the shape the outline has after Clipper's strictly-simple clip
// (the engine has no constrained Delaunay triangulator; ears give the same area with other triangles).
// Emits counter-clockwise triangles as indices into points. Should the polygon not be simple after all,
// it still ends: a pass without an ear drops a flat vertex, or else clips the first convex one.
std::vector<size_t> earClip(const std::vector<Vec2>& points) {
    std::vector<size_t> result;
    const size_t n = points.size();
    if (n < 3) return result;
    std::vector<size_t> ring(n);
    double area = 0;
    for (size_t i = 0; i < n; ++i) area += cross(Vec2::ZERO, points[i], points[(i + 1) % n]);
    for (size_t i = 0; i < n; ++i) ring[i] = area >= 0 ? i : n - 1 - i;

    auto isEar = [&](size_t k) {
        const size_t m = ring.size();
        const Vec2& a = points[ring[(k + m - 1) % m]];
        const Vec2& b = points[ring[k]];
        const Vec2& c = points[ring[(k + 1) % m]];
        if (cross(a, b, c) <= 0) return false;
        for (size_t j = 0; j < m; ++j) {
            if (j == k || j == (k + 1) % m || j == (k + m - 1) % m) continue;
            const Vec2& p = points[ring[j]];
            if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y)) continue;
            if (insideTriangle(p, a, b, c)) return false;
        }
        return true;
    };
    auto clip = [&](size_t k, bool emit) {
        const size_t m = ring.size();
        if (emit) {
            result.push_back(ring[(k + m - 1) % m]);
            result.push_back(ring[k]);
            result.push_back(ring[(k + 1) % m]);
        }
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
    };

    while (ring.size() > 3) {
        bool clipped = false;
        for (size_t k = 0; k < ring.size() && !clipped; ++k) {
            if (isEar(k)) {
                clip(k, true);
                clipped = true;
            }
        }
        for (size_t k = 0; k < ring.size() && !clipped; ++k) {
            const size_t m = ring.size();
            if (cross(points[ring[(k + m - 1) % m]], points[ring[k]], points[ring[(k + 1) % m]]) == 0) {
                clip(k, false);
                clipped = true;
            }
        }
        for (size_t k = 0; k < ring.size() && !clipped; ++k) {
            const size_t m = ring.size();
            if (cross(points[ring[(k + m - 1) % m]], points[ring[k]], points[ring[(k + 1) % m]]) > 0) {
                clip(k, true);
                clipped = true;
            }
        }
        if (!clipped) clip(0, false);
    }
    if (cross(points[ring[0]], points[ring[1]], points[ring[2]]) > 0) {
        result.insert(result.end(), ring.begin(), ring.end());
    }
    return result;
}

ClipperLib::PolyNode* firstOuter(const ClipperLib::PolyTree& tree) {
    ClipperLib::PolyNode* node = tree.GetFirst();
    while (node && node->IsHole()) node = node->GetNext();
    return node;
}

}  // namespace

PolygonInfo AutoPolygon::generatePolygon(const std::string& filename, const Rect& rect, float tolerance,
                                         float threshold) {
    AutoPolygon generator(filename);
    return generator.generateTriangles(rect, tolerance, threshold);
}

AutoPolygon::AutoPolygon(const std::string& filename) : _imageFile(filename) {
    const float scale = spriteContentScaleFactor();
    _contentScale = std::isfinite(scale) && scale > 0 ? scale : 1.0f;
    _image = new Image();
    if (!_image) return;
    if (!_image->initWithImageFile(filename)) {
        log("AUTOPOLYGON: %s cannot be loaded; no mesh", filename.c_str());
        return;
    }
    const int64_t width = _image->getWidth();
    const int64_t height = _image->getHeight();
    if (_image->getRenderFormat() != Texture2D::PixelFormat::RGBA8888 || width <= 0 || height <= 0 ||
        !_image->getData() || _image->getDataLen() < width * height * 4) {
        log("AUTOPOLYGON: %s: unsupported format, currently only supports rgba8888", filename.c_str());
        return;
    }
    _pixelData = _image->getData();
    _width = static_cast<unsigned int>(width);
    _height = static_cast<unsigned int>(height);
}

AutoPolygon::~AutoPolygon() { TN_SAFE_RELEASE_NULL(_image); }

PolygonInfo AutoPolygon::generateTriangles(const Rect& rect, float tolerance, float threshold) {
    if (!std::isfinite(tolerance)) {
        log("AUTOPOLYGON: %s: the tolerance is not a number; 0 used", _imageFile.c_str());
        tolerance = 0.0f;
    }
    const Rect realRect = getRealRect(rect);
    std::vector<Vec2> points = trace(realRect, threshold);
    points = reduce(points, realRect, tolerance);
    points = expand(points, realRect, tolerance);

    PolygonInfo info;
    TrianglesCommand::Triangles triangles = triangulate(points);
    calculateUV(realRect, triangles.verts, triangles.vertCount);
    info.triangles = triangles;  // handed over: the fresh info owns what it is given
    info.filename = _imageFile;
    info.rect = realRect;
    return info;
}

Rect AutoPolygon::getRealRect(const Rect& rect) {
    if (rect.equals(Rect::ZERO)) {
        if (_width == 0 || _height == 0) {
            log("AUTOPOLYGON: %s: Please specify a width and height for this instance before using its functions",
                _imageFile.c_str());
            return Rect::ZERO;
        }
        return Rect(0, 0, static_cast<float>(_width), static_cast<float>(_height));
    }
    const Rect real(rect.origin.x * _contentScale, rect.origin.y * _contentScale, rect.size.width * _contentScale,
                    rect.size.height * _contentScale);
    if (!std::isfinite(real.origin.x) || !std::isfinite(real.origin.y) || !std::isfinite(real.size.width) ||
        !std::isfinite(real.size.height)) {
        log("AUTOPOLYGON: %s: the rectangle is not finite; nothing traced", _imageFile.c_str());
        return Rect::ZERO;
    }
    return real;
}

std::vector<Vec2> AutoPolygon::trace(const Rect& rect, float threshold) {
    const Vec2 first = findFirstNoneTransparentPixel(rect, threshold);
    // The start corner has the first solid pixel as its top-right pixel.
    if (!isSolid(first.x, first.y - 1.0, Rect(rect.origin.x, rect.origin.y, rect.size.width - 2, rect.size.height - 2),
                 threshold)) {
        return {};
    }
    return marchSquare(rect, first, threshold);
}

bool AutoPolygon::isSolid(double x, double y, const Rect& inner, float threshold) {
    if (!_pixelData) return false;
    if (!(x >= 0 && y >= 0 && x < _width && y < _height)) return false;
    if (!inner.containsPoint(Vec2(static_cast<float>(x), static_cast<float>(y)))) return false;
    return static_cast<float>(getAlphaByPos(Vec2(static_cast<float>(x), static_cast<float>(y)))) > threshold;
}

Vec2 AutoPolygon::findFirstNoneTransparentPixel(const Rect& rect, float threshold) {
    const Rect inner(rect.origin.x, rect.origin.y, rect.size.width - 2, rect.size.height - 2);
    // Only the part of the rectangle over the image is searched: the rest is transparent.
    const double x0 = rect.origin.x;
    const double y0 = rect.origin.y;
    const double firstColumn = std::max(0.0, std::ceil(-x0));
    const double firstRow = std::max(0.0, std::ceil(-y0));
    const double columns = std::min<double>(rect.size.width, double(_width) - x0);
    const double rows = std::min<double>(rect.size.height, double(_height) - y0);
    for (double j = firstRow; j < rows; ++j) {
        for (double i = firstColumn; i < columns; ++i) {
            if (isSolid(x0 + i, y0 + j, inner, threshold)) {
                return Vec2(static_cast<float>(x0 + i), static_cast<float>(y0 + j + 1));
            }
        }
    }
    log("AUTOPOLYGON: %s: image is all transparent!", _imageFile.c_str());
    return rect.origin;
}

unsigned int AutoPolygon::getSquareValue(unsigned int x, unsigned int y, const Rect& rect, float threshold) {
    const Rect inner(rect.origin.x, rect.origin.y, rect.size.width - 2, rect.size.height - 2);
    // x - 1 and y - 1 wrap around at 0, which lies outside every image.
    const unsigned int left = x - 1;
    const unsigned int top = y - 1;
    unsigned int value = 0;
    if (isSolid(left, top, inner, threshold)) value += 1;
    if (isSolid(x, top, inner, threshold)) value += 2;
    if (isSolid(left, y, inner, threshold)) value += 4;
    if (isSolid(x, y, inner, threshold)) value += 8;
    return value;
}

uint8_t AutoPolygon::getAlphaByPos(const Vec2& pos) {
    if (!_pixelData ||
        !(pos.x >= 0 && pos.y >= 0 && pos.x < static_cast<float>(_width) && pos.y < static_cast<float>(_height)))
        return 0;
    return getAlphaByIndex(getIndexFromPos(static_cast<unsigned int>(pos.x), static_cast<unsigned int>(pos.y)));
}

uint8_t AutoPolygon::getAlphaByIndex(unsigned int index) {
    if (!_pixelData || uint64_t(index) >= uint64_t(_width) * _height) return 0;
    return _pixelData[size_t(index) * 4 + 3];
}

Vec2 AutoPolygon::toPoint(int64_t x, int64_t y, const Rect& rect) const {
    return Vec2((static_cast<float>(x) - rect.origin.x) / _contentScale,
                (rect.size.height - static_cast<float>(y) + rect.origin.y) / _contentScale);
}

std::vector<Vec2> AutoPolygon::marchSquare(const Rect& rect, const Vec2& start, float threshold) {
    std::vector<Vec2> points;
    if (!(start.x >= 0 && start.y >= 0 && start.x <= static_cast<float>(_width) &&
          start.y <= static_cast<float>(_height)))
        return points;
    const int64_t startX = static_cast<int64_t>(start.x);
    const int64_t startY = static_cast<int64_t>(start.y);
    int64_t cx = startX;
    int64_t cy = startY;
    int stepX = 0;
    int stepY = 0;
    int prevX = 0;
    int prevY = 0;
    uint64_t count = 0;
    const uint64_t limit = uint64_t(_width) * _height;
    // Corners where the walk passed a saddle once, by pixel index.
    std::vector<uint64_t> saddles6;
    std::vector<uint64_t> saddles9;
    auto passSaddle = [](std::vector<uint64_t>& seen, uint64_t index) {
        auto it = std::find(seen.begin(), seen.end(), index);
        if (it == seen.end()) {
            seen.push_back(index);
            return true;
        }
        seen.erase(it);
        return false;
    };

    do {
        const unsigned int value =
            getSquareValue(static_cast<unsigned int>(cx), static_cast<unsigned int>(cy), rect, threshold);
        const uint64_t index = uint64_t(cy) * _width + uint64_t(cx);
        switch (value) {
        case 1:
        case 5:
        case 13:
            stepX = 0;
            stepY = -1;
            break;
        case 8:
        case 10:
        case 11:
            stepX = 0;
            stepY = 1;
            break;
        case 4:
        case 12:
        case 14:
            stepX = -1;
            stepY = 0;
            break;
        case 2:
        case 3:
        case 7:
            stepX = 1;
            stepY = 0;
            break;
        case 6:
            stepX = passSaddle(saddles6, index) ? 1 : -1;
            stepY = 0;
            break;
        case 9:
            stepX = 0;
            stepY = passSaddle(saddles9, index) ? -1 : 1;
            break;
        default:
            log("AUTOPOLYGON: %s: square value should not be 0, or 15; outline dropped", _imageFile.c_str());
            return {};
        }
        cx += stepX;
        cy += stepY;
        const Vec2 point = toPoint(cx, cy, rect);
        // A straight run keeps only its end.
        if (stepX == prevX && stepY == prevY && !points.empty()) {
            points.back() = point;
        } else {
            points.push_back(point);
        }
        prevX = stepX;
        prevY = stepY;
        if (++count > limit) {
            log("AUTOPOLYGON: %s: oh no, marching square cannot find starting position; outline dropped",
                _imageFile.c_str());
            return {};
        }
    } while (cx != startX || cy != startY);
    return points;
}

float AutoPolygon::perpendicularDistance(const Vec2& point, const Vec2& lineStart, const Vec2& lineEnd) {
    if (lineStart.x == lineEnd.x) return std::fabs(point.x - lineEnd.x);
    if (lineStart.y == lineEnd.y) return std::fabs(point.y - lineEnd.y);
    const float slope = (lineEnd.y - lineStart.y) / (lineEnd.x - lineStart.x);
    const float intercept = lineStart.y - slope * lineStart.x;
    return std::fabs(slope * point.x - point.y + intercept) / std::sqrt(std::pow(slope, 2.0f) + 1.0f);
}

std::vector<Vec2> AutoPolygon::rdp(const std::vector<Vec2>& points, float tolerance) {
    const size_t n = points.size();
    if (n < 3) return points;
    // Iterative, so that a long outline cannot exhaust the stack; keeps what the recursion keeps.
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    std::vector<std::pair<size_t, size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        float best = 0.0f;
        size_t bestIndex = 0;
        for (size_t i = first + 1; i < last; ++i) {
            const float d = perpendicularDistance(points[i], points[first], points[last]);
            if (d > best) {
                best = d;
                bestIndex = i;
            }
        }
        if (bestIndex != 0 && best > tolerance) {
            keep[bestIndex] = true;
            spans.push_back({first, bestIndex});
            spans.push_back({bestIndex, last});
        }
    }
    std::vector<Vec2> result;
    for (size_t i = 0; i < n; ++i) {
        if (keep[i]) result.push_back(points[i]);
    }
    return result;
}

std::vector<Vec2> AutoPolygon::reduce(const std::vector<Vec2>& points, const Rect& rect, float tolerance) {
    const size_t n = points.size();
    if (n < 3) {
        log("AUTOPOLYGON: cannot reduce points for %s that has less than 3 points in input, e: %f", _imageFile.c_str(),
            tolerance);
        return {};
    }
    if (n < 9) {
        log("AUTOPOLYGON: cannot reduce points for %s e: %f", _imageFile.c_str(), tolerance);
        return points;
    }
    const float maxTolerance = std::min(rect.size.width, rect.size.height) / _contentScale / 2.0f;
    const float used = clampf(tolerance, 0.0f, std::max(maxTolerance, 0.0f));
    std::vector<Vec2> result = rdp(points, used);
    const Vec2 first = result.front();
    const Vec2 last = result.back();
    if (last.y > first.y && static_cast<double>(last.distance(first)) < static_cast<double>(used) * 0.5) {
        result.front().y = last.y;
        result.pop_back();
    }
    return result;
}

std::vector<Vec2> AutoPolygon::expand(const std::vector<Vec2>& points, const Rect& rect, float tolerance) {
    if (points.size() < 3) {
        log("AUTOPOLYGON: cannot expand points for %s with less than 3 points, e: %f", _imageFile.c_str(), tolerance);
        return {};
    }
    const double width = double(rect.size.width) / _contentScale;
    const double height = double(rect.size.height) / _contentScale;
    // Growing further than the rectangle is wide gives the same clipped result.
    const double grow = std::clamp(double(tolerance), -(width + height), width + height);

    ClipperLib::Path subject;
    subject.reserve(points.size());
    for (const Vec2& p : points) {
        subject.push_back(ClipperLib::IntPoint(toFixed(p.x * float(kFixedPoint)), toFixed(p.y * float(kFixedPoint))));
    }
    ClipperLib::Path outline;
    try {
        ClipperLib::ClipperOffset offset(2.0, 0.25);
        offset.AddPath(subject, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::PolyTree grown;
        offset.Execute(grown, static_cast<double>(static_cast<float>(grow) * float(kFixedPoint)));
        const ClipperLib::PolyNode* outer = firstOuter(grown);
        if (!outer) {
            log("AUTOPOLYGON: Clipper failed to expand the points");
            return points;
        }

        ClipperLib::Clipper clipper;
        clipper.StrictlySimple(true);
        // The rectangle, and within it the image: a rectangle reaching past the image must not give
        // texture coordinates outside it.
        const double imageLeft = -double(rect.origin.x) / _contentScale;
        const double imageRight = (double(_width) - rect.origin.x) / _contentScale;
        const double imageBottom = (double(rect.size.height) + rect.origin.y - _height) / _contentScale;
        const double imageTop = (double(rect.size.height) + rect.origin.y) / _contentScale;
        const ClipperLib::cInt left = toFixed(std::max(0.0, imageLeft) * kFixedPoint);
        const ClipperLib::cInt right = toFixed(std::min(width, imageRight) * kFixedPoint);
        const ClipperLib::cInt bottom = toFixed(std::max(0.0, imageBottom) * kFixedPoint);
        const ClipperLib::cInt top = toFixed(std::min(height, imageTop) * kFixedPoint);
        const ClipperLib::Path bounds = {ClipperLib::IntPoint(left, bottom), ClipperLib::IntPoint(right, bottom),
                                         ClipperLib::IntPoint(right, top), ClipperLib::IntPoint(left, top)};
        clipper.AddPath(outer->Contour, ClipperLib::ptSubject, true);
        clipper.AddPath(bounds, ClipperLib::ptClip, true);
        ClipperLib::PolyTree clipped;
        clipper.Execute(ClipperLib::ctIntersection, clipped, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        const ClipperLib::PolyNode* inside = firstOuter(clipped);
        if (!inside) {
            log("AUTOPOLYGON: %s: nothing of the grown outline lies in the rectangle; outline kept as traced",
                _imageFile.c_str());
            return points;
        }
        outline = inside->Contour;
    } catch (const std::exception& error) {
        log("AUTOPOLYGON: %s: Clipper refused the outline (%s); outline kept as traced", _imageFile.c_str(),
            error.what());
        return points;
    }

    std::vector<Vec2> result;
    result.reserve(outline.size());
    for (const ClipperLib::IntPoint& p : outline) {
        result.emplace_back(static_cast<float>(static_cast<double>(p.X) / kFixedPoint),
                            static_cast<float>(static_cast<double>(p.Y) / kFixedPoint));
    }
    return result;
}

TrianglesCommand::Triangles AutoPolygon::triangulate(const std::vector<Vec2>& points) {
    TrianglesCommand::Triangles triangles;
    if (points.size() < 3) {
        log("AUTOPOLYGON: cannot triangulate %s with less than 3 points", _imageFile.c_str());
        return triangles;
    }
    const std::vector<size_t> corners = earClip(points);

    std::vector<V3F_C4B_T2F> verts;
    std::vector<unsigned short> indices;
    indices.reserve(corners.size());
    for (size_t corner : corners) {
        const Vec3 position(points[corner].x, points[corner].y, 0.0f);
        size_t found = 0;
        while (found < verts.size() && !(verts[found].position == position)) ++found;
        if (found == verts.size()) {
            if (verts.size() == 65536) {
                log("AUTOPOLYGON: %s: the mesh needs more than 65536 vertices; no mesh", _imageFile.c_str());
                return TrianglesCommand::Triangles();
            }
            V3F_C4B_T2F vertex;
            vertex.position = position;
            vertex.color = Color4B::WHITE;
            vertex.texCoord = Tex2F(0, 0);
            verts.push_back(vertex);
        }
        indices.push_back(static_cast<unsigned short>(found));
    }

    triangles.verts = new (std::nothrow) V3F_C4B_T2F[verts.size()];
    triangles.indices = new (std::nothrow) unsigned short[indices.size()];
    if (!triangles.verts || !triangles.indices) {
        delete[] triangles.verts;
        delete[] triangles.indices;
        log("AUTOPOLYGON: %s: not enough memory for the mesh", _imageFile.c_str());
        return TrianglesCommand::Triangles();
    }
    std::copy(verts.begin(), verts.end(), triangles.verts);
    std::copy(indices.begin(), indices.end(), triangles.indices);
    triangles.vertCount = static_cast<int>(verts.size());
    triangles.indexCount = static_cast<int>(indices.size());
    return triangles;
}

void AutoPolygon::calculateUV(const Rect& rect, V3F_C4B_T2F* verts, int64_t count) {
    if (!verts || count <= 0) return;
    if (_width == 0 || _height == 0) {
        log("AUTOPOLYGON: %s: please specify width and height for this AutoPolygon instance", _imageFile.c_str());
        return;
    }
    const float width = static_cast<float>(_width);
    const float height = static_cast<float>(_height);
    for (int64_t i = 0; i < count; ++i) {
        V3F_C4B_T2F& v = verts[i];
        v.texCoord.u = (v.position.x * _contentScale + rect.origin.x) / width;
        v.texCoord.v = (rect.origin.y + rect.size.height - v.position.y * _contentScale) / height;
    }
}

}  // namespace tern
