// The news list's answer as any web server could send it: the JSON body read into the items the
// list shows. Checks beyond the sanitizers: at most kMaxItems items, every title within its cap and
// cut only at a character's start (a body of whole UTF-8 gives whole titles), every link within its cap.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MutedLog.h"
#include "game/menus/NewsItems.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "game_news_items: %s\n", what);
        std::abort();
    }
}

// Whether every character is whole (its lead byte followed by as many continuation bytes as it says).
bool isWholeUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = uint8_t(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xe  ? 3
                              : (lead >> 3) == 0x1e ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((uint8_t(text[i + k]) & 0xc0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto items = NewsItems::parse(body);
    if (!items) return 0;
    check(items->size() <= NewsItems::kMaxItems, "more items than the cap");
    const bool wholeBody = isWholeUtf8(body);
    for (const NewsItem& item : *items) {
        check(item.title.size() <= NewsItems::kMaxTitleBytes, "a title over the cap");
        check(item.link.size() <= NewsItems::kMaxLinkBytes, "a link over the cap");
        // A cut never splits a character: a body of whole UTF-8 gives titles of whole UTF-8.
        if (wholeBody) check(isWholeUtf8(item.title), "a title cut inside a character");
    }
    return 0;
}
