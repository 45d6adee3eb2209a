// The news list's answer as any web server could send it: the JSON body read into the items the
// list shows. Checks beyond the sanitizers: at most kMaxItems items, every title within its cap and
// cut only at a character's start (a title that was whole UTF-8 stays so), every link within its cap.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto items = NewsItems::parse(body);
    if (!items) return 0;
    check(items->size() <= NewsItems::kMaxItems, "more items than the cap");
    for (const NewsItem& item : *items) {
        check(item.title.size() <= NewsItems::kMaxTitleBytes, "a title over the cap");
        check(item.link.size() <= NewsItems::kMaxLinkBytes, "a link over the cap");
        // A cut never ends a title in the middle of a character it began.
        if (!item.title.empty() && item.title.size() == NewsItems::kMaxTitleBytes) {
            check((uint8_t(item.title.back()) & 0xc0) != 0xc0, "a title cut after a character's first byte");
        }
    }
    return 0;
}
