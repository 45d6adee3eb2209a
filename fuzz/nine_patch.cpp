// Nine-patch parser: any image bytes with any frame over them (first nine bytes: x, y, width and
// height as little-endian 16-bit values, then a rotated flag) must give an inset or a refusal with a
// log line, never a read outside the image.
#include <cstdint>

#include "fuzz/MutedLog.h"
#include "tern/platform/Image.h"
#include "tern/renderer/NinePatchImageParser.h"

namespace {

float read16(const uint8_t* p) { return float(int16_t(uint16_t(p[0] | (p[1] << 8)))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    const tern::Rect frame(read16(data), read16(data + 2), read16(data + 4), read16(data + 6));
    const bool rotated = data[8] & 1;

    auto* image = new tern::Image();
    if (image->initWithImageData(data + 9, ssize_t(size - 9)) && tern::NinePatchImageParser::canParse(image)) {
        tern::NinePatchImageParser whole(image);
        (void)whole.parseCapInset();
        tern::NinePatchImageParser framed(image, frame, rotated);
        (void)framed.parseCapInset();
    }
    image->release();
    return 0;
}
