// Feeds arbitrary text to the point, size and rectangle parsers and checks that whatever they
// accept is usable: the zero value on failure, nothing read outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tern/math/GeometryLiterals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const tern::Vec2 point = tern::PointFromString(text);
    const tern::Size size2 = tern::SizeFromString(text);
    tern::Rect rect = tern::RectFromString(text);

    // A point and a size come from the same form, so they must agree bit for bit (or both be NaN).
    if (!(point == tern::Vec2(size2)) && point.x == point.x && point.y == point.y) __builtin_trap();

    // Exercise what the sprite-frame cache does with the results.
    volatile bool sink = rect.containsPoint(point) || rect.intersectsRect(tern::Rect(point, size2));
    rect.merge(tern::Rect(point, size2));
    sink = sink || rect.unionWithRect(rect).equals(rect);
    (void)sink;
    return 0;
}
