#pragma once
// The news list's answer read from its JSON body: the items with a title, each with its link (empty
// without one). The body comes from a web server: at most kMaxItems items are taken, and a title is
// cut to kMaxTitleBytes (at a character's start), so that an answer cannot make the list build
// thousands of rows or one label of a megabyte.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct NewsItem {
    std::string title;
    std::string link;
};

namespace NewsItems {

constexpr size_t kMaxItems = 50;
constexpr size_t kMaxTitleBytes = 200;
constexpr size_t kMaxLinkBytes = 2048;

// Null for a body that is not a JSON object with an "elements" array; items without a string title
// are left out (each logged).
std::optional<std::vector<NewsItem>> parse(const std::string& body);

}  // namespace NewsItems
