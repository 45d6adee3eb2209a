#include "tern/math/GeometryLiterals.h"

#include <vector>

#include "tern/base/ternUtils.h"

namespace tern {

namespace {
using Pieces = std::vector<std::string>;

// Appends the pieces of text between occurrences of delimiter (the list is not emptied first).
// "1,2" gives "1" and "2"; "1," gives "1" and ""; "" gives one empty piece.
void split(const std::string& text, const std::string& delimiter, Pieces& pieces) {
    if (delimiter.empty()) {
        pieces.push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        const size_t found = text.find(delimiter, start);
        if (found == std::string::npos) {
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
}

// Checks that text holds one brace pair around two non-empty comma-separated parts and appends
// those parts. Characters before the first "{" and after the first "}" are ignored.
bool splitWithForm(const std::string& text, Pieces& pieces) {
    if (text.empty()) return false;
    const size_t left = text.find('{');
    const size_t right = text.find('}');
    if (left == std::string::npos || right == std::string::npos || left > right) return false;
    const std::string inner = text.substr(left + 1, right - left - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos) return false;
    split(inner, ",", pieces);
    if (pieces.size() != 2 || pieces[0].empty() || pieces[1].empty()) {
        pieces.clear();
        return false;
    }
    return true;
}

float readNumber(const std::string& piece) { return float(utils::atof(piece.c_str())); }
}  // namespace

Vec2 PointFromString(const std::string& str) {
    Pieces pieces;
    if (!splitWithForm(str, pieces)) return Vec2::ZERO;
    return Vec2(readNumber(pieces[0]), readNumber(pieces[1]));
}

Size SizeFromString(const std::string& str) {
    Pieces pieces;
    if (!splitWithForm(str, pieces)) return Size::ZERO;
    return Size(readNumber(pieces[0]), readNumber(pieces[1]));
}

Rect RectFromString(const std::string& str) {
    if (str.empty()) return Rect::ZERO;

    // The outer pair runs from the first "{" to the third "}".
    const size_t left = str.find('{');
    size_t right = str.find('}');
    for (int i = 0; i < 2 && right != std::string::npos; ++i) right = str.find('}', right + 1);
    if (left == std::string::npos || right == std::string::npos) return Rect::ZERO;
    const std::string content = right > left ? str.substr(left + 1, right - left - 1) : str.substr(left + 1);

    // The point ends at the first comma after its closing brace.
    size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos) return Rect::ZERO;
    pointEnd = content.find(',', pointEnd);
    if (pointEnd == std::string::npos) return Rect::ZERO;

    Pieces point;
    Pieces size;
    if (!splitWithForm(content.substr(0, pointEnd), point)) return Rect::ZERO;
    if (!splitWithForm(content.substr(pointEnd + 1), size)) return Rect::ZERO;
    return Rect(readNumber(point[0]), readNumber(point[1]), readNumber(size[0]), readNumber(size[1]));
}

}  // namespace tern
