/*
 * Turns the answer into plain copies of its strings, so nothing returned points into the JSON
 * document. A wrong outer shape ends the whole parse with null, while a bad item is skipped or
 * loses only its link.
 */
#include "game/menus/NewsItems.h"

#include <rapidjson/document.h>

#include "game/base/GameLog.h"

namespace {

// The text cut to `limit` bytes without splitting a UTF-8 character.
std::string cut(const char* text, size_t length, size_t limit) {
    if (length <= limit) return std::string(text, length);
    // text[end] is the first byte left out; while it continues a character, the cut moves back.
    // With a limit of 200 and a three-byte character starting at 199, 199 bytes stay.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return std::string(text, end);
}

}  // namespace

std::optional<std::vector<NewsItem>> NewsItems::parse(const std::string& body) {
    rapidjson::Document doc;
    // The iterative parser keeps deep nesting in the body from using up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(body.c_str(), body.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        gameLog("MoreGamesLayer: the news answer is no JSON object");
        return std::nullopt;
    }
    auto elements = doc.FindMember("elements");
    if (elements == doc.MemberEnd() || !elements->value.IsArray()) {
        gameLog("MoreGamesLayer: the news answer has no \"elements\" array");
        return std::nullopt;
    }
    std::vector<NewsItem> items;
    for (const rapidjson::Value& item : elements->value.GetArray()) {
        // Only kept items count towards the limit; items skipped below do not use it up.
        if (items.size() == kMaxItems) {
            gameLog("MoreGamesLayer: the news answer has more than %zu items; the rest are left out", kMaxItems);
            break;
        }
        // Members are looked up only in an object: RapidJSON asserts on (or misreads) anything else.
        const auto title = item.IsObject() ? item.FindMember("title") : rapidjson::Value::ConstMemberIterator();
        if (!item.IsObject() || title == item.MemberEnd() || !title->value.IsString()) {
            gameLog("MoreGamesLayer: a news item without a title is left out");
            continue;
        }
        // An overlong link is dropped rather than cut, since a shortened address would lead
        // elsewhere.
        auto url = item.FindMember("url");
        const bool hasLink =
            url != item.MemberEnd() && url->value.IsString() && url->value.GetStringLength() <= kMaxLinkBytes;
        items.push_back({cut(title->value.GetString(), title->value.GetStringLength(), kMaxTitleBytes),
                         hasLink ? std::string(url->value.GetString(), url->value.GetStringLength()) : ""});
    }
    return items;
}
