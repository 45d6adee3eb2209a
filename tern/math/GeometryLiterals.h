#pragma once
// Parsers of the geometry texts that property lists use: {x,y} for a point, {w,h} for a size and
// {{x,y},{w,h}} for a rectangle. Malformed text gives the zero value, silently: sprite sheets are
// read with them and a bad entry must not stop the load. Stateless, safe on any thread.
#include <string>

#include "tern/math/ternGeometry.h"

namespace tern {

// (0, 0) when the text is not a valid point.
Vec2 PointFromString(const std::string& str);
// Size::ZERO when the text is not a valid size.
Size SizeFromString(const std::string& str);
// Rect::ZERO when the text is not a valid rectangle.
Rect RectFromString(const std::string& str);

}  // namespace tern
