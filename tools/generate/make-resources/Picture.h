// A small RGBA canvas for the placeholder art: flat shapes, outlines, arrows and a 5 x 7 pixel font.
// Every operation is plain integer or float arithmetic on pixel centres, so the output is the same
// on every run.
#pragma once

#include <string>
#include <vector>

namespace resources {

struct Rgba {
    unsigned char r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kShadow{0, 0, 0, 110};

Rgba shade(Rgba c, float factor);  // factor < 1 darkens, > 1 lightens; alpha kept
Rgba withAlpha(Rgba c, unsigned char a);

// Rows run from the top, as image files store them; x to the right, y down, angles in degrees
// counter-clockwise from +x as on screen (so 90 points up).
class Picture {
public:
    Picture(int width, int height, Rgba background = kClear);

    int width() const { return _width; }
    int height() const { return _height; }
    const Rgba& at(int x, int y) const { return _pixels[size_t(y) * _width + x]; }
    void set(int x, int y, Rgba c);    // replaces, clipped
    void blend(int x, int y, Rgba c);  // c over the pixel, clipped

    void fill(int x, int y, int w, int h, Rgba c);
    void frame(int x, int y, int w, int h, int thickness, Rgba c);
    void roundedBox(int x, int y, int w, int h, int radius, Rgba fillColour, Rgba outline, int thickness = 2);
    void disc(float cx, float cy, float radius, Rgba c);
    void ring(float cx, float cy, float radius, float thickness, Rgba c);
    void ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c);
    // A filled arrow from (cx, cy) of the given length toward `angle`, with an outline.
    void arrow(float cx, float cy, float angle, float length, float width, Rgba c, Rgba outline = kBlack);
    void outlinedDisc(float cx, float cy, float radius, Rgba c, Rgba outline = kBlack, float thickness = 2);
    void stripes(int x, int y, int w, int h, int period, Rgba c);  // diagonal stripes

    // Upper-case letters, digits and a few signs; other characters draw as blanks.
    void text(int x, int y, const std::string& s, int scale, Rgba c);
    void textCentred(float cx, float cy, const std::string& s, int scale, Rgba c, Rgba outline = kClear);
    static int textWidth(const std::string& s, int scale);
    static int textHeight(int scale) { return 7 * scale; }

    void place(const Picture& source, int x, int y);  // draws `source` over this picture

    bool savePng(const std::string& path) const;
    bool saveJpg(const std::string& path) const;

private:
    bool save(const std::string& path, bool toRgb) const;

    int _width;
    int _height;
    std::vector<Rgba> _pixels;
};

}  // namespace resources
