/*
 * Draws shapes and pixel text into an array of RGBA pixels and saves it through the engine's
 * Image. The shapes visit a bounding box, test each pixel's centre against the geometry and pass
 * the hits to blend(), which clips to the canvas, so shapes may hang over the edges. Coverage is
 * all or nothing, without smoothing. Later calls paint over earlier ones, which is why the
 * outlined shapes draw their outline first. Text is built from fill() squares, one for each inked
 * glyph cell.
 */
#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tern/platform/Image.h"

namespace resources {
namespace {

// 5 x 7 glyphs, one string of 35 cells per character, rows from the top.
struct Glyph {
    char c;
    const char* rows;
};

constexpr Glyph kGlyphs[] = {
    {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#..##..#...#....#####"}, {'3', "#####...#...#...###.....##...#.###."},
    {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
    {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
    {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."}, {'D', "###..#..#.#...##...##...##..#.###.."},
    {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##.#.##...##...##...#"}, {'N', "#...##...###..##.#.##..###...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
    {'W', "#...##...##...##.#.##.#.###.###...#"}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
    {'-', "...............#####..............."}, {'+', ".......#....#..#####..#....#......."},
    {'?', ".###.#...#....#...#....#.........#."}, {'!', "..#....#....#....#....#.........#.."},
    {'.', "................................#.."}, {':', ".......#....#.........#....#......."},
    {'/', "....#....#...#...#...#...#....#...."}, {'%', "##...##..#...#...#...#...#..##...##"},
    {'<', "...#...#...#...#.....#.....#.....#."}, {'>', ".#.....#.....#.....#...#...#...#..."},
};

// Lower case is folded to upper case; a character without a glyph gives null, which text() treats
// as a blank cell.
const char* glyphRows(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return g.rows;
    return nullptr;
}

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float lengthSq = dx * dx + dy * dy;
    // A segment of zero length would divide by zero; t = 0 measures to its single point instead,
    // so a line with equal ends becomes a round dot.
    float t = lengthSq > 0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSq : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Twice the signed area of the triangle a, b, p: the sign tells on which side of a-b the point
// lies, and zero means on the line.
float edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

Rgba shade(Rgba c, float factor) {
    auto channel = [factor](unsigned char v) {
        // Rounded, then clamped before the narrowing cast, which would otherwise wrap: 200 at
        // factor 1.5 gives 300 and is stored as 255.
        return static_cast<unsigned char>(std::clamp(int(std::lround(v * factor)), 0, 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

Rgba withAlpha(Rgba c, unsigned char a) { return {c.r, c.g, c.b, a}; }

Picture::Picture(int width, int height, Rgba background)
    : _width(width), _height(height), _pixels(size_t(width) * height, background) {}

void Picture::set(int x, int y, Rgba c) {
    if (x >= 0 && y >= 0 && x < _width && y < _height) _pixels[size_t(y) * _width + x] = c;
}

void Picture::blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height || c.a == 0) return;
    Rgba& d = _pixels[size_t(y) * _width + x];
    // An opaque colour, or an empty pixel below, needs no mixing. Copying onto an empty pixel also
    // keeps a translucent colour exact, so place() on a clear sheet preserves the source's soft
    // pixels.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    // Integer "over": the result stays the same on every machine.
    const int sa = c.a, da = d.a * (255 - sa) / 255, oa = sa + da;
    auto mix = [&](int s, int t) { return static_cast<unsigned char>((s * sa + t * da) / oa); };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<unsigned char>(oa)};
}

void Picture::fill(int x, int y, int w, int h, Rgba c) {
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) blend(col, row, c);
}

// The side bars start below the top bar and end above the bottom one, so no corner is blended
// twice, which would show with a translucent colour. This needs h to be at least 2 * t.
void Picture::frame(int x, int y, int w, int h, int t, Rgba c) {
    fill(x, y, w, t, c);
    fill(x, y + h - t, w, t, c);
    fill(x, y + t, t, h - 2 * t, c);
    fill(x + w - t, y + t, t, h - 2 * t, c);
}

// The radius must not exceed half the shorter side, because std::clamp needs its lower bound at or
// below its upper one. It must also be at least `thickness`, or the border test takes in the whole
// box and fillColour never shows.
void Picture::roundedBox(int x, int y, int w, int h, int radius, Rgba fillColour, Rgba outline, int thickness) {
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            // Distance outside the inner rectangle whose corners are the rounding centres.
            const float cx = std::clamp(col + 0.5f, float(x + radius), float(x + w - radius));
            const float cy = std::clamp(row + 0.5f, float(y + radius), float(y + h - radius));
            // Zero inside the inner rectangle, growing toward the rim. With x = y = 0 and radius
            // 6, the corner pixel's centre (0.5, 0.5) is measured from (6, 6): d is about 7.8, so
            // it is left out.
            const float d = std::hypot(col + 0.5f - cx, row + 0.5f - cy);
            if (d > radius) continue;
            const bool border = d > radius - thickness || col < x + thickness || row < y + thickness ||
                                col >= x + w - thickness || row >= y + h - thickness;
            blend(col, row, border ? outline : fillColour);
        }
    }
}

// The floor and ceil bounds only limit the search; the distance test decides. A negative radius
// draws nothing.
void Picture::disc(float cx, float cy, float radius, Rgba c) {
    const int x0 = int(std::floor(cx - radius)), x1 = int(std::ceil(cx + radius));
    const int y0 = int(std::floor(cy - radius)), y1 = int(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= radius) blend(x, y, c);
}

void Picture::ring(float cx, float cy, float radius, float thickness, Rgba c) {
    const int x0 = int(std::floor(cx - radius)), x1 = int(std::ceil(cx + radius));
    const int y0 = int(std::floor(cy - radius)), y1 = int(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The outer rim is included and the inner one is not, so a disc of radius - thickness
            // at the same centre fills the hole with neither gap nor overlap.
            if (d <= radius && d > radius - thickness) blend(x, y, c);
        }
    }
}

void Picture::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    // int() cuts toward zero, so a negative start may skip a column or row, but only one that lies
    // off the canvas.
    for (int y = int(cy - ry); y <= int(cy + ry) + 1; ++y) {
        for (int x = int(cx - rx); x <= int(cx + rx) + 1; ++x) {
            const float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            if (u * u + v * v <= 1) blend(x, y, c);
        }
    }
}

// Distance is taken to the segment, not to the endless line, so the ends are round and reach half
// the thickness past the end points. A horizontal line at y = 10 with thickness 2 covers rows 9
// and 10.
void Picture::line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    const float half = thickness / 2;
    const int left = int(std::floor(std::min(x0, x1) - half)), right = int(std::ceil(std::max(x0, x1) + half));
    const int top = int(std::floor(std::min(y0, y1) - half)), bottom = int(std::ceil(std::max(y0, y1) + half));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (segmentDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1) <= half) blend(x, y, c);
}

void Picture::triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c) {
    const int left = int(std::floor(std::min({x0, x1, x2}))), right = int(std::ceil(std::max({x0, x1, x2})));
    const int top = int(std::floor(std::min({y0, y1, y2}))), bottom = int(std::ceil(std::max({y0, y1, y2})));
    const float area = edge(x0, y0, x1, y1, x2, y2);
    // Corners on one line enclose nothing, and the divisions below would be by zero.
    if (area == 0) return;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // Dividing by the signed area makes the test work for corners given in either turning
            // direction. The three values are weights that add up to 1, and a point is inside when
            // none is negative. For (0,0), (4,0), (0,4) the area term is 16, and the centre (1.5,
            // 1.5) gets 0.25, 0.375 and 0.375.
            const float a = edge(x1, y1, x2, y2, px, py) / area, b = edge(x2, y2, x0, y0, px, py) / area;
            const float g = edge(x0, y0, x1, y1, px, py) / area;
            if (a >= 0 && b >= 0 && g >= 0) blend(x, y, c);
        }
    }
}

void Picture::arrow(float cx, float cy, float angle, float length, float width, Rgba c, Rgba outline) {
    const float rad = angle * 3.14159265f / 180.0f;
    const float dx = std::cos(rad), dy = -std::sin(rad);  // y runs down in the picture
    // The direction turned by a right angle, used to spread the head's base to both sides of the
    // shaft.
    const float nx = -dy, ny = dx;
    const float headLength = length * 0.45f;
    const float tipX = cx + dx * length, tipY = cy + dy * length;
    const float baseX = tipX - dx * headLength, baseY = tipY - dy * headLength;
    const float half = width / 2;
    // Both outline parts come before both coloured ones; outlining the head after colouring the
    // shaft would leave a dark seam where they meet. The outline stands one pixel out on each side
    // of the shaft and goes 1.5 pixels past the tip, so the arrow reaches a little beyond
    // `length`.
    line(cx, cy, baseX, baseY, width * 0.45f + 2, outline);
    triangle(tipX + dx * 1.5f, tipY + dy * 1.5f, baseX + nx * (half + 1.5f) - dx * 1.5f,
             baseY + ny * (half + 1.5f) - dy * 1.5f, baseX - nx * (half + 1.5f) - dx * 1.5f,
             baseY - ny * (half + 1.5f) - dy * 1.5f, outline);
    line(cx, cy, baseX, baseY, width * 0.45f, c);
    triangle(tipX, tipY, baseX + nx * half, baseY + ny * half, baseX - nx * half, baseY - ny * half, c);
}

// The inner disc is laid over a full disc of the outline colour, so a translucent `c` lets the
// outline show through.
void Picture::outlinedDisc(float cx, float cy, float radius, Rgba c, Rgba outline, float thickness) {
    disc(cx, cy, radius, outline);
    disc(cx, cy, radius - thickness, c);
}

void Picture::stripes(int x, int y, int w, int h, int period, Rgba c) {
    // Bands follow col + row on the canvas, not in the box, so neighbouring boxes with the same
    // period line up. With period 4, sums 0 to 3 are painted and 4 to 7 left alone; the period
    // must not be zero.
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (((col + row) / period) % 2 == 0) blend(col, row, c);
}

void Picture::text(int x, int y, const std::string& s, int scale, Rgba c) {
    for (char ch : s) {
        if (const char* rows = glyphRows(ch)) {
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx)
                    if (rows[gy * 5 + gx] == '#') fill(x + gx * scale, y + gy * scale, scale, scale, c);
        }
        // Five columns and a gap of one, advanced for unknown characters too. The loop goes byte
        // by byte, so a multi-byte UTF-8 character leaves one blank cell per byte, just as
        // textWidth counts it.
        x += 6 * scale;
    }
}

void Picture::textCentred(float cx, float cy, const std::string& s, int scale, Rgba c, Rgba outline) {
    const int x = int(std::lround(cx - textWidth(s, scale) / 2.0f));
    const int y = int(std::lround(cy - textHeight(scale) / 2.0f));
    if (outline.a != 0 && scale == 1) {
        text(x + 1, y + 1, s, scale, outline);  // a one-pixel outline would close the gaps between letters
    } else if (outline.a != 0) {
        // The text is stamped one pixel off in the eight directions around its place, whatever the
        // scale, and the final call covers the middle.
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                if (ox != 0 || oy != 0) text(x + ox, y + oy, s, scale, outline);
    }
    text(x, y, s, scale, c);
}

// The last letter's gap is taken off so that centring is even: two letters at scale 2 are 2 * 12 -
// 2 = 22 wide.
int Picture::textWidth(const std::string& s, int scale) { return s.empty() ? 0 : int(s.size()) * 6 * scale - scale; }

// Blends rather than replaces, so the source's clear pixels leave this picture as it was, and
// parts beyond the edge are dropped.
void Picture::place(const Picture& source, int x, int y) {
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) blend(x + sx, y + sy, source.at(sx, sy));
}

bool Picture::savePng(const std::string& path) const { return save(path, false); }
bool Picture::saveJpg(const std::string& path) const { return save(path, true); }

bool Picture::save(const std::string& path, bool toRgb) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(_pixels.size() * 4);
    // Written channel by channel, which fixes the byte order as R, G, B, A with the top row first.
    for (const Rgba& p : _pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    auto* image = new tern::Image();
    // Saving is tried only when the pixels were accepted; the image is released after either
    // outcome, and not before saveToFile has used it.
    const bool ok = image->initWithRawData(bytes.data(), ssize_t(bytes.size()), _width, _height, 8) &&
                    image->saveToFile(path, toRgb);
    image->release();
    if (!ok) std::fprintf(stderr, "tern-make-resources: could not write %s\n", path.c_str());
    return ok;
}

}  // namespace resources
