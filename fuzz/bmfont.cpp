// Reads arbitrary bytes as a BMFont description (text or binary form) and checks what a reader that
// accepts them hands on: every glyph's code is in the character set, every cell is a finite,
// non-negative rectangle, and a refused description leaves no character set behind.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/MutedLog.h"
#include "tern/text/BMFontConfiguration.h"

namespace {
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_bmfont: %s\n", what);
        std::abort();
    }
}

bool isCell(float value) { return std::isfinite(value) && value >= 0.0f && value <= 65535.0f; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* configuration = new tern::BMFontConfiguration();
    std::set<unsigned int>* characters = configuration->parseConfigData(data, size, "/fuzz/font.fnt");
    check(characters == configuration->getCharacterSet(), "returned set is not the kept one");
    if (characters) {
        for (const tern::BMFontDef& definition : configuration->getFontDefinitions()) {
            check(characters->count(definition.charID) == 1, "glyph code missing from the character set");
            check(isCell(definition.rect.origin.x) && isCell(definition.rect.origin.y) &&
                      isCell(definition.rect.size.width) && isCell(definition.rect.size.height),
                  "cell out of range");
        }
        check(characters->size() <= configuration->getFontDefinitions().size(), "more codes than glyphs");
        check(configuration->_commonHeight >= 0, "negative line height");
        (void)configuration->description();
    }
    configuration->release();
    return 0;
}
