// The Linux device layer: density from GLFW's monitor, text through fontconfig and FreeType at 72 dpi
// (one point is one pixel).
#include "tern/platform/linux/DeviceLinux.h"
#include "tern/platform/Device.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tern/base/AsciiCase.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/TextTypes.h"
#include "tern/platform/desktop/GLFWStart.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace tern {

namespace device {

int dpiFromMonitorSize(int widthInScreenCoordinates, int widthInMillimetres) {
    if (widthInScreenCoordinates <= 0 || widthInMillimetres <= 0) return 96;
    // 25.4 as a float, widened: the value the density has always been computed with.
    const double dpi = widthInScreenCoordinates / static_cast<double>(widthInMillimetres) * double(25.4f);
    // A density below one dot per inch is a bogus report: distances divided by it would explode.
    if (dpi < 1.0) return 96;
    return dpi >= double(INT_MAX) ? INT_MAX : static_cast<int>(dpi);
}

std::string familyFromFontName(const std::string& fontName) {
    const size_t slash = fontName.find_last_of('/');
    std::string base = slash == std::string::npos ? fontName : fontName.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base;
}

}  // namespace device

namespace {

// Beyond these a text bitmap is refused: no texture could hold it and the allocation alone could
// take the machine's memory.
constexpr size_t kMaxBitmapSide = 16384;
constexpr size_t kMaxBitmapBytes = size_t(256) << 20;
constexpr const char* kFallbackFamily = "sans-serif";

// The primary monitor's density, with GLFW initialised by the caller.
int primaryMonitorDpi() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return 96;
    int widthMm = 0;
    glfwGetMonitorPhysicalSize(monitor, &widthMm, nullptr);
    return device::dpiFromMonitorSize(mode->width, widthMm);
}

// Text layout and raster.

struct FontFile {
    std::string path;
    int index = 0;
};

// Letters, spaces and digits only, lower case: fontconfig ignores case and blanks in family names.
std::string normalisedFamily(const char* family) {
    std::string out;
    for (const char* c = family; *c; ++c) {
        if (*c == ' ' || *c == '-' || *c == '_') continue;
        out += asciiToLower(*c);
    }
    return out;
}

bool isGenericFamily(const std::string& family) {
    static const char* const kGeneric[] = {"sans-serif", "sans",    "serif",   "monospace",
                                           "mono",       "cursive", "fantasy", "system-ui"};
    for (const char* generic : kGeneric) {
        if (normalisedFamily(generic) == normalisedFamily(family.c_str())) return true;
    }
    return false;
}

// fontconfig always answers with some font; a named family only counts when the answer is that
// family. Generic names (sans-serif ...) take whatever fontconfig maps them to.
bool queryFamily(const std::string& family, FontFile& found) {
    if (family.empty()) return false;
    // fontconfig keeps its configuration where leak checkers cannot see it; hand it back at exit.
    static const bool s_finiAtExit = std::atexit(FcFini) == 0;
    (void)s_finiAtExit;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    bool familyFits = isGenericFamily(family);
    FcChar8* matchedFamily = nullptr;
    for (int i = 0; !familyFits && FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i) {
        familyFits = normalisedFamily(reinterpret_cast<const char*>(matchedFamily)) == normalisedFamily(family.c_str());
    }
    FcChar8* file = nullptr;
    int index = 0;
    const bool hasFile = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (familyFits && hasFile) found = FontFile{reinterpret_cast<const char*>(file), index};
    FcPatternDestroy(match);
    return familyFits && hasFile;
}

// fontconfig's answers are remembered: they do not change while we run.
bool matchFamily(const std::string& family, FontFile& found) {
    static std::unordered_map<std::string, std::optional<FontFile>> s_answers;
    auto answer = s_answers.find(family);
    if (answer == s_answers.end()) {
        FontFile file;
        answer = s_answers.emplace(family, queryFamily(family, file) ? std::optional(file) : std::nullopt).first;
    }
    if (answer->second) found = *answer->second;
    return answer->second.has_value();
}

bool hasFontExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string extension = asciiLower(std::string_view(name).substr(dot + 1));
    return extension == "ttf" || extension == "otf" || extension == "ttc";
}

// The family named by the font name, else the font file it names (through the search paths).
bool findNamedFont(const std::string& fontName, FontFile& found) {
    if (matchFamily(device::familyFromFontName(fontName), found)) return true;
    if (!hasFontExtension(fontName)) return false;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files ? files->fullPathForFilename(fontName) : std::string();
    if (path.empty()) return false;
    found = FontFile{path, 0};
    return true;
}

// The named font, else the fallback family. A font file is looked for each time: the search paths
// that find it may change.
bool findFont(const std::string& fontName, FontFile& found) {
    return findNamedFont(fontName, found) || matchFamily(kFallbackFamily, found);
}

// One FreeType library and face for one call; freed on every path out.
class Face {
public:
    ~Face() {
        if (_face) FT_Done_Face(_face);
        if (_library) FT_Done_FreeType(_library);
    }
    bool open(const FontFile& file, int pixelSize) {
        return FT_Init_FreeType(&_library) == 0 && FT_New_Face(_library, file.path.c_str(), file.index, &_face) == 0 &&
               FT_Set_Pixel_Sizes(_face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
    }
    FT_Face get() const { return _face; }

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

// UTF-8 to code points; a malformed sequence becomes U+FFFD, one byte at a time.
std::vector<char32_t> decodeUtf8(const char* text) {
    std::vector<char32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        const unsigned char lead = *s;
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool ok = extra >= 0;
        for (int i = 1; ok && i <= extra; ++i) {
            if ((s[i] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i] & 0x3F);
        }
        static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        out.push_back(ok ? cp : U'\uFFFD');
        s += ok ? extra + 1 : 1;
    }
    return out;
}

// The text broken into lines: explicit line feeds, and word wrapping within a width.
class TextLayout {
public:
    struct Line {
        size_t begin = 0;
        size_t end = 0;
        int64_t width = 0;  // 26.6 pixels
    };

    TextLayout(FT_Face face, const char* text) : _face(face), _text(decodeUtf8(text)) {
        _glyphs.reserve(_text.size());
        for (char32_t& c : _text) {
            if (c == U'\t') c = U' ';
            _glyphs.push_back(FT_Get_Char_Index(face, c));
        }
    }

    // wrapWidth in whole pixels; 0 for no wrapping.
    void layOut(int64_t wrapWidth) {
        const int64_t limit = wrapWidth * 64;
        size_t start = 0;
        for (size_t i = 0; i <= _text.size(); ++i) {
            if (i < _text.size() && _text[i] != U'\n') continue;
            size_t end = i;
            if (end > start && _text[end - 1] == U'\r') --end;
            if (limit > 0)
                wrapParagraph(start, end, limit);
            else
                addLine(start, end);
            start = i + 1;
        }
    }

    const std::vector<Line>& lines() const { return _lines; }
    // The widest line, whole pixels up.
    int64_t widestLine() const {
        int64_t widest = 0;
        for (const Line& line : _lines) widest = std::max(widest, line.width);
        return (widest + 63) / 64;
    }
    FT_UInt glyph(size_t i) const { return _glyphs[i]; }
    // Pen advance of glyph i (26.6).
    int64_t advance(size_t i) { return advanceOf(_glyphs[i]); }
    // Kerning between glyph i - 1 and glyph i of the same line (26.6).
    int64_t kerning(size_t i) const {
        FT_Vector delta{};
        if (i == 0 || !FT_HAS_KERNING(_face)) return 0;
        return FT_Get_Kerning(_face, _glyphs[i - 1], _glyphs[i], FT_KERNING_DEFAULT, &delta) == 0 ? delta.x : 0;
    }

private:
    int64_t advanceOf(FT_UInt glyph) {
        auto known = _advances.find(glyph);
        if (known != _advances.end()) return known->second;
        int64_t adv = 0;
        if (FT_Load_Glyph(_face, glyph, FT_LOAD_DEFAULT) == 0) adv = _face->glyph->advance.x;
        _advances.emplace(glyph, adv);
        return adv;
    }

    int64_t measure(size_t begin, size_t end) {
        int64_t width = 0;
        for (size_t i = begin; i < end; ++i) width += (i == begin ? 0 : kerning(i)) + advance(i);
        return width;
    }

    void addLine(size_t begin, size_t end) { _lines.push_back(Line{begin, end, measure(begin, end)}); }

    // Greedy: a line takes words while they fit; the spaces at a break hang and are dropped; a word
    // wider than the limit is broken between letters (each line keeps at least one).
    void wrapParagraph(size_t begin, size_t end, int64_t limit) {
        if (begin == end) {
            addLine(begin, end);
            return;
        }
        size_t start = begin;
        while (start < end) {
            int64_t pen = 0;
            size_t wordStart = start;  // the last place a word begins after spaces
            size_t i = start;
            for (; i < end; ++i) {
                const bool space = _text[i] == U' ';
                if (!space && i > start && _text[i - 1] == U' ') wordStart = i;
                const int64_t adv = (i == start ? 0 : kerning(i)) + advance(i);
                if (!space && i > start && pen + adv > limit) break;
                pen += adv;
            }
            if (i == end) {
                addLine(start, end);
                return;
            }
            size_t lineEnd = wordStart > start ? wordStart : i;
            size_t next = lineEnd;
            while (lineEnd > start && _text[lineEnd - 1] == U' ') --lineEnd;
            addLine(start, lineEnd);
            while (next < end && _text[next] == U' ') ++next;
            start = next;
        }
    }

    FT_Face _face;
    std::vector<char32_t> _text;
    std::vector<FT_UInt> _glyphs;
    std::unordered_map<FT_UInt, int64_t> _advances;
    std::vector<Line> _lines;
};

int64_t ceilPixels(FT_Pos value) { return (static_cast<int64_t>(value) + 63) >> 6; }

uint8_t mul255(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Premultiplied "source over" of one glyph coverage value into an RGBA pixel.
void blend(uint8_t* pixel, uint8_t coverage, const uint8_t colour[3], uint8_t alpha) {
    const uint8_t a = mul255(coverage, alpha);
    if (a == 0) return;
    const unsigned keep = 255 - a;
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(mul255(colour[c], a) + mul255(pixel[c], keep));
    pixel[3] = static_cast<uint8_t>(a + mul255(pixel[3], keep));
}

struct Canvas {
    uint8_t* pixels;
    size_t width;
    size_t height;
    uint8_t colour[3];
    uint8_t alpha;

    // Draws the current glyph slot's bitmap with its origin at pen (x, baseline y), clipped.
    void drawGlyph(const FT_Bitmap& bitmap, int64_t left, int64_t top) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int64_t y = top + row;
            if (y < 0 || y >= static_cast<int64_t>(height)) continue;
            const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int64_t x = left + column;
                if (x < 0 || x >= static_cast<int64_t>(width) || source[column] == 0) continue;
                blend(pixels + (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4, source[column], colour,
                      alpha);
            }
        }
    }
};

// A box side as a whole number of pixels: 0 for "fit the text", -1 when absurd.
int64_t boxSide(float side) {
    if (std::isnan(side) || side <= 0.0f) return 0;
    if (side >= static_cast<float>(kMaxBitmapSide) + 1.0f) return -1;
    return static_cast<int64_t>(side);
}

bool sizeIsSane(size_t width, size_t height) {
    return width <= kMaxBitmapSide && height <= kMaxBitmapSide && width * height * 4 <= kMaxBitmapBytes;
}

struct Placement {
    int64_t left;
    int64_t top;
};

// The text block of w x h inside the box of W x H, by the alignment code.
Placement placeBlock(uint8_t code, int64_t boxWidth, int64_t boxHeight, int64_t w, int64_t h) {
    Placement p{0, 0};
    switch (code & 0x0F) {
    case 2:
        p.left = boxWidth - w;
        break;
    case 3:
        p.left = (boxWidth - w) / 2;
        break;
    default:
        break;
    }
    switch (code >> 4) {
    case 1:
        p.top = 0;
        break;
    case 3:
        p.top = (boxHeight - h) / 2;
        break;
    default:
        p.top = boxHeight - h;
        break;
    }
    return p;
}

// Offset of a line inside the block by the horizontal alignment.
int64_t lineOffset(uint8_t code, int64_t blockWidth, int64_t lineWidth) {
    switch (code & 0x0F) {
    case 2:
        return blockWidth - lineWidth;
    case 3:
        return (blockWidth - lineWidth) / 2;
    default:
        return 0;
    }
}

}  // namespace

int Device::getDPI() {
    // GLFW may already be up (the window owns it); otherwise it is brought up just for the question,
    // and only when there is a display to ask.
    glfwGetError(nullptr);
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor || glfwGetError(nullptr) != GLFW_NOT_INITIALIZED) return primaryMonitorDpi();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !initGLFW()) return 96;
    const int dpi = primaryMonitorDpi();
    glfwTerminate();
    return dpi;
}

Data Device::getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align, int& width,
                                   int& height, bool& hasPremultipliedAlpha) {
    TN_ASSERT(text, "Invalid text");
    const uint8_t code = static_cast<uint8_t>(align);

    int64_t boxWidth = boxSide(textDefinition._dimensions.width);
    int64_t boxHeight = boxSide(textDefinition._dimensions.height);
    const int fontSize = textDefinition._fontSize;
    if (boxWidth < 0 || boxHeight < 0 || fontSize > static_cast<int>(kMaxBitmapSide)) {
        log("tern: Device: text box %g x %g at font size %d is too large; text not drawn",
            double(textDefinition._dimensions.width), double(textDefinition._dimensions.height), fontSize);
        return Data();
    }
    if (fontSize <= 0 || !*text) return Data();

    FontFile fontFile;
    Face face;
    if (!findFont(textDefinition._fontName, fontFile) || !face.open(fontFile, fontSize)) return Data();

    // Measure.
    TextLayout layout(face.get(), text);
    layout.layOut(boxWidth);
    const FT_Size_Metrics& metrics = face.get()->size->metrics;
    const int64_t lineHeight = ceilPixels(metrics.height);
    const int64_t ascender = ceilPixels(metrics.ascender);
    int64_t blockWidth = layout.widestLine();
    if (boxWidth > 0) blockWidth = std::min(blockWidth, boxWidth);
    const int64_t lineCount = static_cast<int64_t>(layout.lines().size());
    if (blockWidth <= 0 || lineHeight <= 0) return Data();
    const int64_t blockHeight = lineCount * lineHeight;
    if (boxWidth == 0) boxWidth = blockWidth;
    if (boxHeight == 0) boxHeight = blockHeight;
    const size_t bitmapWidth = static_cast<size_t>(boxWidth);
    const size_t bitmapHeight = static_cast<size_t>(boxHeight);
    if (!sizeIsSane(bitmapWidth, bitmapHeight)) {
        log("tern: Device: text bitmap of %zu x %zu pixels is too large; text not drawn", bitmapWidth, bitmapHeight);
        return Data();
    }

    // Draw.
    const size_t bytes = bitmapWidth * bitmapHeight * 4;
    auto* pixels = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!pixels) return Data();
    const Color3B& fill = textDefinition._fontFillColor;
    Canvas canvas{pixels, bitmapWidth, bitmapHeight, {fill.r, fill.g, fill.b}, textDefinition._fontAlpha};
    const Placement block = placeBlock(code, boxWidth, boxHeight, blockWidth, blockHeight);
    for (int64_t n = 0; n < lineCount; ++n) {
        const TextLayout::Line& line = layout.lines()[static_cast<size_t>(n)];
        const int64_t top = block.top + n * lineHeight;
        if (top + lineHeight <= 0 || top >= boxHeight) continue;  // wholly outside the box
        const int64_t baseline = top + ascender;
        int64_t pen = (block.left + lineOffset(code, blockWidth, (line.width + 63) / 64)) * 64;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i != line.begin) pen += layout.kerning(i);
            // Glyphs wholly beside the box are not rasterised; a glyph's ink stays within a font size of its pen.
            const int64_t penX = pen >> 6;
            if (penX - fontSize > boxWidth) break;
            FT_Face f = face.get();
            if (penX + 2 * fontSize >= 0 && FT_Load_Glyph(f, layout.glyph(i), FT_LOAD_RENDER) == 0) {
                const int64_t x = (pen + 32) >> 6;
                canvas.drawGlyph(f->glyph->bitmap, x + f->glyph->bitmap_left, baseline - f->glyph->bitmap_top);
            }
            pen += layout.advance(i);
        }
    }

    width = static_cast<int>(bitmapWidth);
    height = static_cast<int>(bitmapHeight);
    hasPremultipliedAlpha = true;
    Data data;
    data.fastSet(pixels, static_cast<int64_t>(bytes));
    return data;
}

void Device::setAccelerometerEnabled(bool /*isEnabled*/) {}

void Device::setAccelerometerInterval(float /*interval*/) {}

void Device::setKeepScreenOn(bool /*keepScreenOn*/) {}

void Device::vibrate(float /*duration*/) {}

bool device::isFontAvailable(const std::string& fontName) {
    FontFile found;
    return fontName.empty() || findNamedFont(fontName, found);
}

}  // namespace tern
