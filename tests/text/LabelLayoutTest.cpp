// Label layout without GL: character maps and bitmap fonts give letters of known size, so line breaks,
// positions, alignment and the overflow modes can be checked to the point.
#include "tern/text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureAtlas.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteBatchNode.h"
#include "tern/text/FontAtlas.h"
#include "text/FontTestSupport.h"

namespace tern {
namespace {

// A label whose page atlases a test can read.
class PageLabel : public Label {
public:
    TextureAtlas* page(int index) const {
        return index < _batchNodes.size() ? _batchNodes.at(index)->getTextureAtlas() : nullptr;
    }
};

class LabelLayoutTest : public test::HeadlessFontTest {
protected:
    void TearDown() override {
        // Labels give their atlases back before the fixture counts what is left in the cache.
        PoolManager::getInstance()->getCurrentPool()->clear();
        test::HeadlessFontTest::TearDown();
    }

    // A label on a character map of 10 x 20 cells, 10 per row and 10 rows: codes first to first + 99.
    PageLabel* charMap(const std::string& text, int first = ' ') {
        auto* label = new PageLabel();
        label->autorelease();
        EXPECT_TRUE(label->setCharMap(makeTexture(100, 200, true), 10, 20, first));
        label->setString(text);
        return label;
    }

    // A bitmap font made at size 20: every letter of "abcdefgh " is 10 x 20 with an advance of 10.
    std::string writeBitmapFont() {
        std::vector<unsigned char> rgba = test::clearPixels(128, 128);
        EXPECT_TRUE(test::writePng((folder / "page.png").string(), rgba, 128, 128));
        std::string fnt =
            "info face=\"Test\" size=20 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
            "padding=0,0,0,0 spacing=1,1\n"
            "common lineHeight=20 base=16 scaleW=128 scaleH=128 pages=1 packed=0\n"
            "page id=0 file=\"page.png\"\n"
            "chars count=9\n";
        const std::string letters = "abcdefgh ";
        for (size_t i = 0; i < letters.size(); ++i)
            fnt += "char id=" + std::to_string(int(letters[i])) + " x=" + std::to_string(i * 10) +
                   " y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n";
        return writeFile("test.fnt", fnt);
    }

    // A label on that font that shrinks to fit the box, made at the given size.
    PageLabel* shrinking(const std::string& text, float fontSize, bool wrap, const Size& box) {
        auto* label = new PageLabel();
        label->autorelease();
        EXPECT_TRUE(label->setBMFontFilePath(writeBitmapFont()));
        label->setString(text);
        label->setBMFontSize(fontSize);
        label->enableWrap(wrap);
        label->setOverflow(Label::Overflow::SHRINK);
        label->setDimensions(box.width, box.height);
        return label;
    }

    static std::vector<float> xs(Label* label, int count) {
        std::vector<float> positions;
        for (int i = 0; i < count; ++i) positions.push_back(label->getLettersInfo()[size_t(i)].positionX);
        return positions;
    }
    static std::vector<int> lines(Label* label, int count) {
        std::vector<int> indices;
        for (int i = 0; i < count; ++i) indices.push_back(label->getLettersInfo()[size_t(i)].lineIndex);
        return indices;
    }
    // The quads written on the label's first page.
    static int64_t quadsOnPage(PageLabel* label) {
        label->getContentSize();
        return label->page(0) ? label->page(0)->getTotalQuads() : -1;
    }
};

testing::AssertionResult sizeIs(const Size& actual, float width, float height) {
    if (actual.equals(Size(width, height))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.width << " x " << actual.height << ", expected " << width << " x "
                                       << height;
}

}  // namespace

TEST_F(LabelLayoutTest, LettersSitSideBySideAndLinesGoDown) {
    PageLabel* label = charMap("ab\ncd");
    EXPECT_TRUE(sizeIs(label->getContentSize(), 20, 40));  // measured before any frame
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(xs(label, 5), (std::vector<float>{0, 10, 0, 0, 10}));
    EXPECT_EQ(lines(label, 5), (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_FALSE(label->getLettersInfo()[2].valid);  // the line feed is a placeholder
    EXPECT_FLOAT_EQ(label->getLettersInfo()[3].positionY, -20);
    EXPECT_EQ(label->getLinesWidth(), (std::vector<float>{20, 20}));
    EXPECT_FLOAT_EQ(label->getTextDesiredHeight(), 40);
}

TEST_F(LabelLayoutTest, WrappingByWordKeepsWordsWhole) {
    struct Case {
        const char* name;
        std::string text;
        float maxWidth;
        std::vector<float> lineWidths;
    } cases[] = {
        // The second word starts line 2; the space stays on line 1 (and counts, it has a cell).
        {"two words", "aaaaaa bbbbbb", 100, {70, 60}},
        // A word longer than the line stays whole and overhangs it.
        {"long word", "aaaaaaaaaaaaaaa", 100, {150}},
        // A space at the end of a full line overhangs rather than opening a line.
        {"space at the end", "aaaaa bbbbb", 50, {60, 50}},
        {"three lines", "aa bb cc", 25, {30, 30, 20}},
    };
    for (const Case& c : cases) {
        Label* label = charMap(c.text);
        label->setMaxLineWidth(c.maxWidth);
        label->getContentSize();
        EXPECT_EQ(label->getLinesWidth(), c.lineWidths) << c.name;
        EXPECT_EQ(label->getStringNumLines(), int(c.lineWidths.size())) << c.name;
    }
}

TEST_F(LabelLayoutTest, WrappingByLetterBreaksAnywhereButBeforeALinesFirstLetter) {
    PageLabel* label = charMap("abcdefghijkl");
    label->setMaxLineWidth(50);
    label->setLineBreakWithoutSpace(true);
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(label->getLinesWidth(), (std::vector<float>{50, 50, 20}));
    EXPECT_EQ(xs(label, 6), (std::vector<float>{0, 10, 20, 30, 40, 0}));

    // A width smaller than one letter still makes progress: one letter per line.
    label->setMaxLineWidth(1);
    EXPECT_EQ(label->getStringNumLines(), 12);

    // Without wrapping only line feeds break lines.
    label->enableWrap(false);
    EXPECT_EQ(label->getStringNumLines(), 1);
}

TEST_F(LabelLayoutTest, EachCJKUnitIsAWordOfItsOwn) {
    // A map whose cells are the first CJK ideographs.
    Label* label = Label::createWithCharMap(makeTexture(100, 200, true), 10, 20, 0x4E00);
    label->setString("\xE4\xB8\x80\xE4\xB8\x81\xE4\xB8\x82\xE4\xB8\x83\xE4\xB8\x84");  // five ideographs
    label->setMaxLineWidth(25);
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(label->getLinesWidth(), (std::vector<float>{20, 20, 10}));
}

TEST_F(LabelLayoutTest, CarriageReturnLeavesNoGapAndBackspaceKeepsThePen) {
    PageLabel* label = charMap("a\rb");
    label->getContentSize();
    EXPECT_EQ(xs(label, 3), (std::vector<float>{0, 0, 10}));
    EXPECT_FALSE(label->getLettersInfo()[1].valid);

    label->setString("x\bey");
    label->getContentSize();
    // e takes the pen where x left it and does not move it, so y lands on the same place.
    EXPECT_FLOAT_EQ(label->getLettersInfo()[2].positionX, 10);
    EXPECT_FLOAT_EQ(label->getLettersInfo()[3].positionX, 10);
}

TEST_F(LabelLayoutTest, LineSpacingAddsBetweenLinesOnly) {
    PageLabel* label = charMap("a\nb\nc");
    label->setLineSpacing(4);
    EXPECT_TRUE(sizeIs(label->getContentSize(), 10, 68));
    EXPECT_FLOAT_EQ(label->getLettersInfo()[4].positionY, -48);
    label->setLineHeight(30);
    label->getContentSize();
    EXPECT_FLOAT_EQ(label->getTextDesiredHeight(), 3 * 30 + 2 * 4.0f);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 30);
}

TEST_F(LabelLayoutTest, AlignmentGivesLineAndLetterOffsets) {
    PageLabel* label = charMap("aaaaaa\naa");
    label->setDimensions(100, 100);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        std::vector<float> offsetsX;
        float offsetY;
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, {0, 0}, 100},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, {20, 40}, 70},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, {40, 80}, 40},
    };
    for (const Case& c : cases) {
        label->setAlignment(c.h, c.v);
        label->getContentSize();
        EXPECT_EQ(label->getLinesOffsetX(), c.offsetsX) << int(c.h);
        EXPECT_FLOAT_EQ(label->getLetterOffsetY(), c.offsetY) << int(c.v);
    }
    // The letter sprite of the last 'a' sits at its centre, after the line's offset.
    Sprite* letter = label->getLetter(8);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getPosition(), Vec2(80 + 10 + 5, -20 - 10 + 40));
}

TEST_F(LabelLayoutTest, ClampCutsLettersWhoseCentreLeavesTheBox) {
    PageLabel* label = charMap("abcdefgh");
    label->setOverflow(Label::Overflow::CLAMP);
    label->enableWrap(false);
    label->setDimensions(50, 20);
    label->getContentSize();
    // Centres at 5, 15 ... 45 stay; 55 and beyond are cut.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(label->getLettersInfo()[size_t(i)].atlasIndex, i < 5 ? i : -1) << i;
    EXPECT_EQ(quadsOnPage(label), 5);

    // With wrapping, only letters on lines wider than the box are cut: a word too long for the box...
    label->enableWrap(true);
    label->getContentSize();
    EXPECT_EQ(quadsOnPage(label), 5);
    // ...but not words that wrap within it (the space has a cell here), with room for both lines.
    label->setString("abcd efgh");
    label->setDimensions(50, 40);
    label->getContentSize();
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(quadsOnPage(label), 9);
}

TEST_F(LabelLayoutTest, OverflowModesTable) {
    // "abcd efgh" is 90 points on one line (the space has a cell); centres at 5, 15 ... 85.
    struct Case {
        const char* name;
        Label::Overflow overflow;
        float boxWidth;
        Label::Overflow kept;
        int lines;
        Size content;
        int64_t quads;
    } cases[] = {
        {"none", Label::Overflow::NONE, 50, Label::Overflow::NONE, 1, Size(50, 20), 9},
        {"clamp", Label::Overflow::CLAMP, 50, Label::Overflow::CLAMP, 1, Size(50, 20), 5},
        // Without a box width nothing is ever clamped.
        {"clamp without width", Label::Overflow::CLAMP, 0, Label::Overflow::CLAMP, 1, Size(90, 20), 9},
        // Wrapping forced on, the height follows the text.
        {"resize height", Label::Overflow::RESIZE_HEIGHT, 50, Label::Overflow::RESIZE_HEIGHT, 2, Size(50, 40), 9},
        // A character map cannot shrink: the setting is refused.
        {"shrink", Label::Overflow::SHRINK, 50, Label::Overflow::NONE, 1, Size(50, 20), 9},
    };
    for (const Case& c : cases) {
        PageLabel* label = charMap("abcd efgh");
        label->enableWrap(false);
        label->setDimensions(c.boxWidth, 20);
        label->setOverflow(c.overflow);
        EXPECT_EQ(label->getOverflow(), c.kept) << c.name;
        EXPECT_TRUE(sizeIs(label->getContentSize(), c.content.width, c.content.height)) << c.name;
        EXPECT_EQ(label->getStringNumLines(), c.lines) << c.name;
        EXPECT_EQ(quadsOnPage(label), c.quads) << c.name;
    }
}

TEST_F(LabelLayoutTest, BoxHeightCutsLettersAtItsTopAndBottom) {
    // Two 20-point lines centred in a 30-point box stick out 5 points at each end.
    PageLabel* label = charMap("a\nb");
    label->setDimensions(10, 30);
    label->setVerticalAlignment(TextVAlignment::CENTER);
    label->getContentSize();
    EXPECT_FLOAT_EQ(label->getLetterOffsetY(), 35);
    TextureAtlas* atlas = label->page(0);
    ASSERT_EQ(atlas->getTotalQuads(), 2);
    const V3F_C4B_T2F_Quad* quads = atlas->getQuads();
    EXPECT_FLOAT_EQ(quads[0].topLeft.position.y, 30);  // the upper 5 points of a are cut
    EXPECT_FLOAT_EQ(quads[0].bottomLeft.position.y, 15);
    EXPECT_FLOAT_EQ(quads[1].topLeft.position.y, 15);  // the lower 5 points of b are cut
    EXPECT_FLOAT_EQ(quads[1].bottomLeft.position.y, 0);
    // The cut is taken off the texture too: a's cell (row 6, from 120 of 200 points) starts 5 lower.
    EXPECT_NEAR(quads[0].topLeft.texCoord.v, 125.5f / 200, 1e-4);  // half a texel inside
    EXPECT_NEAR(quads[1].topLeft.texCoord.v, 120.5f / 200, 1e-4);
}

TEST_F(LabelLayoutTest, ResizeHeightFollowsTheTextAndForcesWrapping) {
    PageLabel* label = charMap("aa bb cc");
    label->enableWrap(false);
    label->setDimensions(25, 10);
    label->setOverflow(Label::Overflow::RESIZE_HEIGHT);
    EXPECT_TRUE(label->isWrapEnabled());
    EXPECT_FLOAT_EQ(label->getDimensions().height, 0);
    EXPECT_TRUE(sizeIs(label->getContentSize(), 25, 60));
    label->setDimensions(25, 50);  // the height is ignored
    EXPECT_FLOAT_EQ(label->getHeight(), 0);
    label->enableWrap(false);  // ignored too
    EXPECT_TRUE(label->isWrapEnabled());
}

TEST_F(LabelLayoutTest, ShrinkLowersABitmapFontUntilTheTextFits) {
    auto* label = new PageLabel();
    label->autorelease();
    ASSERT_TRUE(label->setBMFontFilePath(writeBitmapFont()));
    label->setString("aaaaaaaa");
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 20);  // the size the font was made at
    label->setBMFontSize(20);                     // remembered as the size to restore
    label->enableWrap(false);
    label->setOverflow(Label::Overflow::SHRINK);
    label->setDimensions(50, 20);
    label->getContentSize();  // asks for the shrink
    label->getContentSize();  // lays out at the size found
    // At 13 points the last centre is 7 x 6.5 + 3.25 = 48.75: the largest whole size that fits.
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 13);
    EXPECT_EQ(quadsOnPage(label), 8);
    // The atlas keeps its unscaled definitions and the line height is back.
    FontLetterDefinition definition;
    ASSERT_TRUE(label->getFontAtlas()->getLetterDefinitionForChar(u'a', definition));
    EXPECT_FLOAT_EQ(definition.width, 10);
    EXPECT_EQ(definition.xAdvance, 10);
    EXPECT_FLOAT_EQ(label->getFontAtlas()->getLineHeight(), 20);

    // A new box restores the size the label was made with.
    label->setDimensions(500, 20);
    label->getContentSize();
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 20);
}

TEST_F(LabelLayoutTest, ShrinkOfWrappedTextMeasuresEachSizesOwnLines) {
    // At 20 points "ab ab" fills the first line of the 40-point box and the second "ab" is the short
    // second line; smaller sizes pull it up, and the long word, still too wide, becomes the second line.
    PageLabel* label = shrinking("ab ab abcdefgh", 20, true, Size(40, 200));
    for (int i = 0; i < 3; ++i) label->getContentSize();
    // At 10 points the last centre is 7 x 5 + 2.5 = 37.5; at 11 it would be 41.25.
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 10);
    EXPECT_EQ(lines(label, 14), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(label->getLinesWidth().size(), 2u);
}

TEST_F(LabelLayoutTest, ShrinkThatFindsNoSizeLeavesTheLinesOfOneLayout) {
    // No size above zero gets a line into a box a quarter of a point high: the label keeps its size,
    // and its line widths and offsets are those of that layout, not of every size measured.
    PageLabel* label = shrinking("ab\nab", 19.5f, false, Size(100, 0.25f));
    label->setHorizontalAlignment(TextHAlignment::CENTER);
    for (int i = 0; i < 3; ++i) label->getContentSize();
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 19.5f);
    EXPECT_EQ(label->getLinesWidth().size(), 2u);
    EXPECT_EQ(label->getLinesOffsetX().size(), 2u);
}

TEST_F(LabelLayoutTest, ShrinkIsRefusedForCharacterMapsAndNeverLoops) {
    PageLabel* label = charMap("abcdefgh");
    label->setOverflow(Label::Overflow::SHRINK);
    EXPECT_EQ(label->getOverflow(), Label::Overflow::NONE);
    // Shrink chosen before the font became a character map: nothing to search, no endless relayout.
    Label* switched = Label::createWithBMFont(writeBitmapFont(), "abcdefgh");
    ASSERT_NE(switched, nullptr);
    switched->setOverflow(Label::Overflow::SHRINK);
    ASSERT_TRUE(switched->setCharMap(makeTexture(100, 200, true), 10, 20, ' '));
    switched->setDimensions(30, 10);
    switched->getContentSize();
    EXPECT_EQ(switched->getLabelType(), Label::LabelType::CHARMAP);
}

TEST_F(LabelLayoutTest, BitmapFontShowsItsOwnSizeInPoints) {
    env.contentScaleFactor = 2.0f;
    Label* label = Label::createWithBMFont(writeBitmapFont(), "ab");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 10);  // made at 20 pixels
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_EQ(label->getShaderProgramName(), "ShaderPositionTextureColor_noMVP");
}

TEST_F(LabelLayoutTest, BitmapFontSizeScalesLetters) {
    Label* label = Label::createWithBMFont(writeBitmapFont(), "ab");
    ASSERT_NE(label, nullptr);
    label->setBMFontSize(40);
    EXPECT_TRUE(sizeIs(label->getContentSize(), 40, 40));
    EXPECT_FLOAT_EQ(label->getLineHeight(), 40);
    Sprite* letter = label->getLetter(1);
    EXPECT_FLOAT_EQ(letter->getScaleX(), 2);
    EXPECT_EQ(letter->getPosition(), Vec2(30, 20));  // centre of the scaled slot
}

TEST_F(LabelLayoutTest, MissingLettersAreLoggedPlaceholdersAndUtf8IsDecoded) {
    test::LogCapture logs;
    // U+00E9 (two bytes) lies outside the map: logged, skipped, the pen does not move.
    PageLabel* label = charMap(
        "a\xC3\xA9"
        "b");
    label->getContentSize();
    EXPECT_EQ(label->getStringLength(), 3);
    EXPECT_TRUE(logs.contains("Label layout error:can't find letter definition in font file for letter:"));
    EXPECT_FALSE(label->getLettersInfo()[1].valid);
    EXPECT_FLOAT_EQ(label->getLettersInfo()[2].positionX, 10);
    EXPECT_EQ(label->getLetter(1), nullptr);

    // Invalid UTF-8 is logged and the previous text stays on show.
    logs.clear();
    label->setString("ok\xFF\xFE");
    EXPECT_TRUE(logs.contains("not valid UTF-8"));
    EXPECT_EQ(label->getStringLength(), 3);
    EXPECT_EQ(label->getString(), "ok\xFF\xFE");
    EXPECT_TRUE(sizeIs(label->getContentSize(), 20, 20));
}

TEST_F(LabelLayoutTest, TextThatMakesNoLettersStillLaysOut) {
    test::LogCapture logs;
    PageLabel* lineFeeds = charMap("\n\n\n");
    EXPECT_EQ(lineFeeds->getStringNumLines(), 4);
    EXPECT_TRUE(sizeIs(lineFeeds->getContentSize(), 0, 80));
    EXPECT_EQ(quadsOnPage(lineFeeds), 0);

    // Only letters the map lacks: one log line per missing unit, nothing drawn, no width.
    PageLabel* missing = charMap("\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_TRUE(sizeIs(missing->getContentSize(), 0, 20));
    EXPECT_EQ(quadsOnPage(missing), 0);
    EXPECT_EQ(logs.count("can't find letter definition"), 1);
}

TEST_F(LabelLayoutTest, EmptyTextMeasuresNothing) {
    PageLabel* label = charMap("");
    EXPECT_TRUE(sizeIs(label->getContentSize(), 0, 0));
    EXPECT_EQ(label->getLetter(0), nullptr);
    label->setString("a");
    EXPECT_TRUE(sizeIs(label->getContentSize(), 10, 20));
    Sprite* letter = label->getLetter(0);
    ASSERT_NE(letter, nullptr);
    label->setString("");
    EXPECT_TRUE(sizeIs(label->getContentSize(), 0, 0));
    // Nothing of the old text stays.
    EXPECT_EQ(label->getLetter(0), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 0);
    EXPECT_EQ(label->page(0)->getTotalQuads(), 0);
}

TEST_F(LabelLayoutTest, LetterSpritesFollowTheTextAndItsColour) {
    PageLabel* label = charMap("abc");
    label->setColor(Color3B(200, 100, 0));
    Sprite* letter = label->getLetter(2);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(label->getLetter(2), letter);
    EXPECT_EQ(letter->getParent(), label);
    EXPECT_EQ(label->getLetter(3), nullptr);
    // Handing the letter out keeps the label's colour in its quad.
    TextureAtlas* atlas = letter->getTextureAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getQuads()[2].topLeft.color, Color4B(200, 100, 0, 255));
    // Hiding the letter fades its quad.
    letter->setVisible(false);
    EXPECT_EQ(atlas->getQuads()[2].topLeft.color.a, 0);

    // Shortening the text removes letters past the new end.
    label->setString("a");
    label->getContentSize();
    EXPECT_EQ(label->getChildrenCount(), 0);
    EXPECT_EQ(label->getLetter(2), nullptr);
}

TEST_F(LabelLayoutTest, LetterSpritesOwnedOnlyByTheLabelGoWithIt) {
    PageLabel* label = charMap("abc");
    label->retain();
    ASSERT_NE(label->getLetter(1), nullptr);
    // The letters' autorelease ends here: from now on only the label holds them.
    PoolManager::getInstance()->getCurrentPool()->clear();
    label->release();
}

TEST_F(LabelLayoutTest, OpacityPremultipliesVertexColours) {
    PageLabel* label = charMap("ab");
    label->getContentSize();
    label->setOpacity(128);
    TextureAtlas* atlas = label->getLetter(0)->getTextureAtlas();
    EXPECT_EQ(atlas->getQuads()[1].bottomRight.color, Color4B(128, 128, 128, 128));
    label->setOpacityModifyRGB(false);
    EXPECT_EQ(atlas->getQuads()[1].bottomRight.color, Color4B(255, 255, 255, 128));
}

TEST_F(LabelLayoutTest, HugeTextsDegradeWithoutCrashing) {
    test::LogCapture logs;
    // More letters than one page's 16-bit indices can address: the rest are left out, once logged.
    PageLabel* label = charMap(std::string(size_t(TextureAtlas::MAX_CAPACITY) + 500, 'a'));
    label->getContentSize();
    EXPECT_EQ(quadsOnPage(label), TextureAtlas::MAX_CAPACITY);
    EXPECT_EQ(logs.count("letters on one font page"), 1);

    // Many lines.
    std::string manyLines;
    for (int i = 0; i < 20000; ++i) manyLines += "a\n";
    label->setString(manyLines);
    EXPECT_EQ(label->getStringNumLines(), 20001);
}

TEST_F(LabelLayoutTest, SettersMarkDirtyOnlyOnChange) {
    PageLabel* label = charMap("ab");
    label->getContentSize();
    const float widthBefore = label->getContentSize().width;
    // A new setting with the same value does not lay out again; a changed setting does.
    label->setDimensions(0, 0);
    label->setMaxLineWidth(0);
    label->setString("ab");
    EXPECT_FLOAT_EQ(label->getContentSize().width, widthBefore);
    label->setDimensions(200, 0);
    label->setMaxLineWidth(20);  // ignored while the box has a width
    EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 200);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 200);
}

}  // namespace tern
