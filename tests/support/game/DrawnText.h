#pragma once
// Where and how tall the game's texts are drawn, for tests that keep them readable and apart in the
// smallest window the game is played in (1024 x 576, where a design point is a window pixel).
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tern/scene/ProtectedNode.h"
#include "tern/text/Font.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/Label.h"

namespace game::test {

// The node's content box in world space (the window's points), as its ancestors place and scale it.
inline tern::Rect worldBox(tern::Node* node) {
    const tern::Size size = node->getContentSize();
    const tern::Vec2 lo = node->convertToWorldSpace(tern::Vec2::ZERO);
    const tern::Vec2 hi = node->convertToWorldSpace(tern::Vec2(size.width, size.height));
    return tern::Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
}

// The median height of the label's letters and digits as drawn, in world points: each glyph's
// height in its font's atlas (the cap height of a capital), times the label's scale on screen; 0
// when it draws none. The label must have been drawn once (its letters are laid out then).
inline float drawnGlyphHeight(tern::Label* label) {
    tern::FontAtlas* atlas = label->getFontAtlas();
    if (!atlas) return 0;
    std::vector<float> heights;
    for (const tern::Label::LetterInfo& letter : label->getLettersInfo()) {
        const char16_t c = letter.utf16Char;
        const bool alphanumeric = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        tern::FontLetterDefinition definition;
        if (!letter.valid || !alphanumeric || !atlas->getLetterDefinitionForChar(c, definition)) continue;
        // The atlas keeps one pixel free around each glyph in its slot.
        heights.push_back(definition.height - 2);
    }
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    const tern::Vec2 lo = label->convertToWorldSpace(tern::Vec2::ZERO);
    const tern::Vec2 hi = label->convertToWorldSpace(tern::Vec2(0, 1));
    return heights[heights.size() / 2] * std::abs(hi.y - lo.y);
}

// Whether the node and all its ancestors are visible.
inline bool shown(tern::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Every shown node of the type below the root (the root too), widgets' own parts (a button's title)
// among them.
template <class T>
std::vector<T*> shownUnder(tern::Node* root) {
    std::vector<T*> found;
    std::function<void(tern::Node*)> walk = [&](tern::Node* node) {
        if (!node->isVisible()) return;
        if (auto* wanted = dynamic_cast<T*>(node)) found.push_back(wanted);
        for (tern::Node* child : node->getChildren()) walk(child);
        if (auto* widget = dynamic_cast<tern::ProtectedNode*>(node))
            for (tern::Node* part : widget->getProtectedChildren()) walk(part);
    };
    if (shown(root)) walk(root);
    return found;
}

}  // namespace game::test
