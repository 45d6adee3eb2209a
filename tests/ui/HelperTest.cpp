// Headless: the toolkit's helpers: UTF-8 substrings, cap insets kept inside their image, widget search.
#include "tern/ui/UIHelper.h"

#include <gtest/gtest.h>

#include "tern/base/AutoreleasePool.h"
#include "tern/ui/UIWidget.h"

using namespace tern;
using namespace tern::ui;

// The sample is five characters in six bytes, so a byte-based cut would split the accented one. A
// start equal to the character count gives an empty string, and a length past the end is cut off
// there.
TEST(UIHelper, SubstringsCountCharactersNotBytes) {
    const std::string hello = "h\xC3\xA9llo";  // the second character takes two bytes
    struct Case {
        std::string text;
        size_t start, length;
        std::string expected;
    };
    // The malformed text gives an empty result although its first two characters are valid. Its
    // literal is split because "c" and "d" would otherwise be read as part of the hex escape.
    const std::vector<Case> cases = {
        {hello, 1, 2, "\xC3\xA9l"},
        {hello, 3, 10, "lo"},
        {hello, 5, 1, ""},
        {hello, 0, 0, ""},
        {hello, 2, std::string::npos, "llo"},
        {"ab\xFF"
         "cd",
         0, 2, ""},
        {"\xF0\x9F\x98\x80x", 0, 1, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Helper::getSubStringOfUTF8String(c.text, c.start, c.length), c.expected)
            << c.start << "+" << c.length;
}

TEST(UIHelper, CapInsetsWiderThanTheImageShrinkToItsCentre) {
    struct Case {
        Rect insets;
        Size texture;
        Rect expected;
    };
    // Each axis is judged by size alone. A width of 10 exceeds 4, so x becomes 4 / 2 = 2 with
    // width 1, while the height still fits and stays. The last case fits by size and is unchanged,
    // even though its origin lies outside the image.
    for (Case c : {Case{Rect(5, 5, 10, 10), Size(4, 40), Rect(2, 5, 1, 10)},
                   Case{Rect(5, 5, 10, 10), Size(0, 0), Rect(0, 0, 0, 0)},
                   Case{Rect(30, 30, 10, 10), Size(20, 20), Rect(30, 30, 10, 10)}}) {
        EXPECT_TRUE(Helper::restrictCapInsetRect(c.insets, c.texture).equals(c.expected));
    }
}

TEST(UIHelper, SearchesFollowWidgetChildrenOnly) {
    Widget* root = Widget::create();
    Widget* child = Widget::create();
    Widget* grandChild = Widget::create();
    grandChild->setName("deep");
    grandChild->setTag(7);
    grandChild->setActionTag(9);
    root->addChild(child);
    child->addChild(grandChild);
    Node* plain = Node::create();
    Widget* hidden = Widget::create();
    hidden->setName("hidden");
    plain->addChild(hidden);
    root->addChild(plain);

    EXPECT_EQ(Helper::seekWidgetByName(root, "deep"), grandChild);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 7), grandChild);
    EXPECT_EQ(Helper::seekActionWidgetByActionTag(root, 9), grandChild);
    EXPECT_EQ(Helper::seekWidgetByName(root, "hidden"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, "deep"), nullptr);
    // The tree was never put in a scene, so clearing the pool is what frees it. No widget pointer
    // may be used afterwards.
    PoolManager::getInstance()->getCurrentPool()->clear();
}
