// The shrink-to-fit search of TrueType labels: the size it takes, and the letters it leaves laid out,
// are those of a walk down one point per step, over a table of texts, boxes and wrapping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tern/text/FontAtlas.h"
#include "tern/text/Label.h"
#include "text/FontTestSupport.h"

namespace tern {
namespace {

// Checks a label's shrink search against a plain linear walk used as the reference. The label
// subclass opens up protected layout state, and the test runs both methods on one label for each
// combination of text, font size, box, wrapping and clamp direction. Each run starts from a
// full-size layout and leaves its letters placed at the size it ended on, so the positions have to
// be read before the next layout. Step counts and letter placements must both agree.
class ShrinkLabel : public Label {
public:
    // Lays the text out at its own size, as the label does before it looks for a smaller one.
    void layOutAtFullSize() {
        getContentSize();
        // Repeats the line layout even when the content size is already up to date, as after a
        // walk, which restores the definitions but leaves the letters placed at the smaller size.
        layoutLines();
    }
    bool clamped(bool vertical) const { return vertical ? isVerticalClamp() : isHorizontalClamp(); }
    int search(bool vertical) {
        return findShrinkStep([this, vertical] { return clamped(vertical); });
    }
    // One point smaller per step until the text fits, on scaled copies of the letters.
    int walk(bool vertical) {
        const float fontSize = getRenderingFontSize();
        // A reference into the atlas, so scaling changes the atlas itself; the copy below is what
        // makes restoring possible.
        FontAtlas::LetterDefinitions& definitions = _fontAtlas->getLetterDefinitions();
        const FontAtlas::LetterDefinitions saved = definitions;
        const float lineHeight = _lineHeight;
        int step = 0;
        while (clamped(vertical)) {
            ++step;
            const float size = fontSize - static_cast<float>(step);
            if (size <= 0) break;
            const float scale = size / fontSize;
            // Each step scales the unscaled copy; scaling the previous step's result would
            // compound the factors and any rounding.
            definitions = saved;
            _fontAtlas->scaleFontLetterDefinition(scale);
            _lineHeight = lineHeight * scale;
            layoutLines();
        }
        // Puts back the atlas and line height, but does not lay out again, so placed() still
        // reports the walk's last layout.
        definitions = saved;
        _lineHeight = lineHeight;
        return step;
    }
    struct Placed {
        float x;
        float y;
        int line;
        // Compares the floats exactly, with no tolerance.
        bool operator==(const Placed&) const = default;
    };
    std::vector<Placed> placed() const {
        std::vector<Placed> letters;
        for (int i = 0; i < _lengthOfString; ++i) {
            const LetterInfo& info = _lettersInfo[size_t(i)];
            letters.push_back({info.positionX, info.positionY, info.lineIndex});
        }
        return letters;
    }
};

class LabelShrinkTest : public test::HeadlessFontTest {
protected:
    void TearDown() override {
        // Releases the pooled labels, and their hold on the font atlases, before the base fixture
        // tears down.
        PoolManager::getInstance()->getCurrentPool()->clear();
        test::HeadlessFontTest::TearDown();
    }
};

TEST_F(LabelShrinkTest, SearchTakesTheSizeAndLayoutOfAWalkDownOnePointPerStep) {
    const std::vector<std::string> texts = {
        "Go",
        "Kick off in three",
        "The quick brown fox jumps over the lazy dog",
        "Supercalifragilistic expialidocious",
        "Two\nlines and a long third line",
        "W W W W W W W W",
        "e\xCC\x81t\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 mix",  // a combining accent, CJK
    };
    const float fontSizes[] = {40, 23.5f};
    const float heights[] = {12, 30, 90};
    int searched = 0;
    for (const std::string& text : texts) {
        for (float fontSize : fontSizes) {
            for (float width = 8; width <= 320; width += 13) {
                for (float height : heights) {
                    for (bool wrap : {false, true}) {
                        for (bool vertical : {false, true}) {
                            auto* label = new ShrinkLabel();
                            label->autorelease();
                            ASSERT_TRUE(label->setTTFConfig(TTFConfig(fontPath, fontSize)));
                            label->setString(text);
                            label->enableWrap(wrap);
                            label->setDimensions(width, height);
                            label->layOutAtFullSize();
                            // Text that already fits needs no search and is not counted.
                            if (!label->clamped(vertical)) continue;
                            const int walked = label->walk(vertical);
                            const std::vector<ShrinkLabel::Placed> walkedLetters = label->placed();
                            // Without this the search would start from the walk's shrunken
                            // letters, which may already fit.
                            label->layOutAtFullSize();
                            const int found = label->search(vertical);
                            ++searched;
                            const std::string what = "\"" + text + "\" at " + std::to_string(fontSize) + " in " +
                                                     std::to_string(width) + " x " + std::to_string(height) +
                                                     (wrap ? " wrapped" : "") + (vertical ? " vertical" : "");
                            ASSERT_EQ(found, walked) << what;
                            ASSERT_TRUE(label->placed() == walkedLetters) << what;
                        }
                    }
                }
            }
        }
    }
    // Guards against the skip above leaving the comparisons almost unused.
    EXPECT_GT(searched, 500);  // the table reaches the search, mostly
}

}  // namespace
}  // namespace tern
