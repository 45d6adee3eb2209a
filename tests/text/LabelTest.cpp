// Label creation, font kinds, effects and the font-atlas events, without GL: TrueType labels use the
// test font (DejaVu Sans, named exactly), system-font labels the platform text renderer with the same family.
#include "tern/text/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tern/renderer/TextureAtlas.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/text/FontAtlas.h"
#include "tern/text/FontAtlasCache.h"
#include "tern/text/LabelLetter.h"
#include "text/FontTestSupport.h"

namespace tern {
namespace {

// Fixture for labels made through the static factories. The pool is cleared before the base class
// tears down, so that pooled labels drop their atlases while the font setup still stands. The two
// helpers make the kinds used again and again: a TrueType label in the test font and a
// character-map label cut from a texture.
class LabelTest : public test::HeadlessFontTest {
protected:
    void TearDown() override {
        PoolManager::getInstance()->getCurrentPool()->clear();
        test::HeadlessFontTest::TearDown();
    }
    Label* ttf(const std::string& text, float size = 24) {
        Label* label = Label::createWithTTF(text, fontPath, size);
        EXPECT_NE(label, nullptr);
        return label;
    }
    Label* charMap(const std::string& text) {
        // The 100 x 200 texture gives a grid of 10 x 10 cells of 10 x 20 pixels, counted from the
        // space. An 'a' (code 97) is cell 97 - 32 = 65, well inside the 100 cells.
        Label* label = Label::createWithCharMap(makeTexture(100, 200, true), 10, 20, ' ');
        EXPECT_NE(label, nullptr);
        label->setString(text);
        return label;
    }
};

}  // namespace

TEST_F(LabelTest, TrueTypeLabelLaysOutWithTheFontsMetrics) {
    Label* label = ttf("Hello");
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(label->getShaderProgramName(), "ShaderLabelNormal");
    const Size size = label->getContentSize();
    // A loose lower bound: five letters at size 24 must take more than 36, whatever the exact
    // advances are. The height can be checked exactly, since one line is as high as the atlas's
    // line height.
    EXPECT_GT(size.width, 24 * 1.5f);
    EXPECT_FLOAT_EQ(size.height, label->getFontAtlas()->getLineHeight());
    // Starts below zero so that a first letter placed at x = 0 still counts as further right.
    float lastX = -1;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(label->getLettersInfo()[size_t(i)].valid) << i;
        EXPECT_GT(label->getLettersInfo()[size_t(i)].positionX, lastX) << i;
        lastX = label->getLettersInfo()[size_t(i)].positionX;
    }
    EXPECT_EQ(label->getDescription(), "<Label | Tag = -1, Label = >Hello");
    label->setTag(7);
    label->setString("abc");
    EXPECT_EQ(label->getDescription(), "<Label | Tag = 7, Label = >abc");
}

TEST_F(LabelTest, MissingAndUnusableFontFiles) {
    EXPECT_EQ(Label::createWithTTF("x", (folder / "absent.ttf").string(), 12), nullptr);
    // A failed load must leave no entry behind in the atlas cache.
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore);

    // A file that exists but is no font: a label in the reset state, which shows text in the system font.
    const std::string junk = writeFile("junk.ttf", "not a font");
    Label* label = Label::createWithTTF("x", junk, 12);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    // The text given to the factory is not kept by a label that ends in the reset state; it has to
    // be set again.
    EXPECT_EQ(label->getString(), "");
    label->setString("Shown");
    EXPECT_GT(label->getContentSize().width, 0);

    // Sizes no font can be made at degrade to a label that shows nothing, or the reset state.
    for (float size : {0.0f, -5.0f, 2000.0f}) {
        // Nothing is asserted about what these labels look like. The calls below only have to come
        // back: one runs the layout, the other asks for a letter that may not be there.
        Label* odd = Label::createWithTTF("Wg", fontPath, size);
        ASSERT_NE(odd, nullptr) << size;
        odd->getContentSize();
        odd->getLetter(0);
    }

    // Label::create picks the kind by whether the file exists.
    EXPECT_EQ(Label::create("x", fontPath, 12)->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(Label::create("x", "NoSuchFamily", 12)->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

TEST_F(LabelTest, OutlineConfigurationWinsOverDistanceField) {
    // The last argument, 3, is the outline size. Outline and distance field exclude each other,
    // and the outline is the one that is kept.
    TTFConfig config(fontPath, 20, GlyphCollection::DYNAMIC, nullptr, false, 3);
    config.distanceFieldEnabled = true;  // set after construction: the label clears it in its copy
    Label* label = Label::createWithTTF(config, "O");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->getTTFConfig().distanceFieldEnabled);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    EXPECT_EQ(label->getShaderProgramName(), "ShaderLabelOutline");

    // Everything off: the outline goes with its atlas.
    label->disableEffect(LabelEffect::ALL);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    EXPECT_EQ(label->getShaderProgramName(), "ShaderLabelNormal");
}

TEST_F(LabelTest, OutlineIsAppliedOnceAndOnlyWithASize) {
    Label* label = ttf("A");
    // Size 0 is no outline, so the call must leave the effect as it was.
    label->enableOutline(Color4B::RED, 0);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    label->enableOutline(Color4B::RED, 2);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    // Kept to compare by address: the same pointer after the second call shows that a new colour
    // alone does not change the atlas.
    FontAtlas* outlined = label->getFontAtlas();
    label->enableOutline(Color4B::BLUE, 2);  // same size: only the colour changes
    EXPECT_EQ(label->getFontAtlas(), outlined);
    EXPECT_EQ(label->getEffectColor(), Color4F(Color4B::BLUE));
    // The outline of 2 adds to the line height above and below, 2 + 2 = 4 more than a plain label
    // at the same size 24.
    EXPECT_FLOAT_EQ(label->getFontAtlas()->getLineHeight(), ttf("A")->getFontAtlas()->getLineHeight() + 4);
}

TEST_F(LabelTest, GlowSwitchesToADistanceFieldAtlas) {
    Label* label = ttf("G", 16);
    // Glow is drawn from distance-field glyphs, so enabling it changes the label's font
    // configuration as well as its effect. Disabling it takes back the effect alone, which is why
    // the program below is the plain distance-field one and not ShaderLabelNormal.
    label->enableGlow(Color4B::YELLOW);
    EXPECT_TRUE(label->getTTFConfig().distanceFieldEnabled);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::GLOW);
    EXPECT_EQ(label->getShaderProgramName(), "ShaderLabelDFGlow");
    label->disableEffect(LabelEffect::GLOW);
    EXPECT_EQ(label->getShaderProgramName(), "ShaderLabelDFNormal");  // the distance-field atlas stays
    // Glow has no meaning on other kinds.
    Label* map = charMap("a");
    map->enableGlow(Color4B::YELLOW);
    EXPECT_EQ(map->getLabelEffectType(), LabelEffect::NORMAL);
}

TEST_F(LabelTest, BoldAddsKerningOnceAndTakesItsShadowAway) {
    Label* label = ttf("Bold");
    label->enableBold();
    // The second call must change nothing: the kerning ends at 1, not 2.
    label->enableBold();
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 1);
    EXPECT_TRUE(label->isShadowEnabled());
    label->enableShadow(Color4B::BLACK, Size(2, -2), 0);  // a shadow of the caller's own
    // Bold relies on the shadow, so switching it off switches the shadow off too, even one the
    // caller has set in the meantime.
    label->disableEffect(LabelEffect::BOLD);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0);
    EXPECT_FALSE(label->isShadowEnabled());
    // Bold that is not on takes nothing away.
    label->disableEffect(LabelEffect::BOLD);
    // A second disable must not subtract again, which would give -1.
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0);

    // Italics are a skew of the whole node by 12 degrees, not another font face, so they can be
    // read from the node's rotation skew.
    label->enableItalics();
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 12);
    label->disableEffect(LabelEffect::ITALICS);
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 0);
}

TEST_F(LabelTest, ConfigurationFlagsApplyEffects) {
    TTFConfig config(fontPath, 18);
    // The flags stand in for enableItalics() and enableBold(): the label applies them while it
    // takes the configuration, with no further call.
    config.italics = true;
    config.bold = true;
    Label* label = Label::createWithTTF(config, "IB");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isBoldEnabled());
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 12);
}

TEST_F(LabelTest, ShadowChangesTheProgramOfCharacterMapLabels) {
    Label* label = charMap("a");
    EXPECT_EQ(label->getShaderProgramName(), "ShaderPositionTextureColor_noMVP");
    label->enableShadow();
    EXPECT_EQ(label->getShaderProgramName(), "ShaderPositionTextureColor");
    // The program is chosen again whenever the shadow is switched, so the one used before must
    // come back.
    label->disableEffect(LabelEffect::SHADOW);
    EXPECT_EQ(label->getShaderProgramName(), "ShaderPositionTextureColor_noMVP");
}

TEST_F(LabelTest, FontSizeBookkeeping) {
    Label* label = ttf("Size", 30);
    // A copy: changing its size does nothing to the label until setTTFConfig() hands it back.
    TTFConfig smaller = label->getTTFConfig();
    smaller.fontSize = 20;
    ASSERT_TRUE(label->setTTFConfig(smaller));
    EXPECT_FLOAT_EQ(label->getRenderingFontSize(), 20);

    Label* system = Label::createWithSystemFont("s", test::kTestFontFamily, 14);
    system->setSystemFontSize(16);
    EXPECT_FLOAT_EQ(system->getSystemFontSize(), 16);
    EXPECT_FLOAT_EQ(system->getRenderingFontSize(), 16);
}

TEST_F(LabelTest, ShrinkLowersATrueTypeFontUntilTheTextFits) {
    Label* label = ttf("Shrink me", 40);
    label->setOverflow(Label::Overflow::SHRINK);
    // Without wrapping the line cannot be broken to fit 60 across, so a smaller font is what
    // remains.
    label->enableWrap(false);
    label->setDimensions(60, 60);
    // Reading the size runs the layout. Doing so repeatedly checks that further passes settle on a
    // usable size and do not shrink it to zero.
    for (int i = 0; i < 3; ++i) label->getContentSize();
    EXPECT_LT(label->getTTFConfig().fontSize, 40);
    EXPECT_GT(label->getTTFConfig().fontSize, 0);
    // Every letter now has its quad: nothing is cut.
    const auto& letters = label->getLettersInfo();
    for (int i = 0; i < label->getStringLength(); ++i) {
        // Spaces are left out because they have no quad: their atlasIndex stays -1.
        if (letters[size_t(i)].valid && letters[size_t(i)].utf16Char != u' ') {
            EXPECT_GE(letters[size_t(i)].atlasIndex, 0) << i;
        }
    }
}

// A label that shrank to fit its box's height ends as one made at the size it took: the same size,
// letter places and quads.
TEST_F(LabelTest, ALabelShrunkToItsHeightIsDrawnAsOneMadeAtThatSize) {
    struct Case {
        const char* text;
        float width;
        float height;
        bool wrap;
    };
    // Three ways to be too high at size 40: explicit breaks without wrapping (three lines in 40),
    // wrapping whose number of lines depends on the font size, and five short lines in 30, about 6
    // for each, where the width of 400 plays no part.
    const Case cases[] = {
        {"Shrink me\nthree\nlines", 200, 40, false},
        {"The quick brown fox jumps over the lazy dog", 90, 50, true},
        {"Go\ngo\ngo\ngo\ngo", 400, 30, true},
    };
    for (const Case& c : cases) {
        Label* shrunk = ttf(c.text, 40);
        shrunk->setOverflow(Label::Overflow::SHRINK);
        shrunk->enableWrap(c.wrap);
        shrunk->setDimensions(c.width, c.height);
        // Must come before the font size is read, since the shrinking happens in the layout this
        // call runs.
        const Size size = shrunk->getContentSize();
        const float taken = shrunk->getTTFConfig().fontSize;
        // Stops a case that did not shrink at all, for which the comparison below would prove
        // nothing.
        ASSERT_LT(taken, 40) << c.text;
        EXPECT_LE(shrunk->getTextDesiredHeight(), c.height) << c.text;

        // The second label has the same overflow, wrapping and box, so it goes through the same
        // layout. It must find that the size already fits and leave it alone, which the check of
        // its fontSize confirms.
        Label* made = ttf(c.text, taken);
        made->setOverflow(Label::Overflow::SHRINK);
        made->enableWrap(c.wrap);
        made->setDimensions(c.width, c.height);
        EXPECT_TRUE(made->getContentSize().equals(size)) << c.text;
        EXPECT_EQ(made->getTTFConfig().fontSize, taken) << c.text;
        // Equal lengths are a precondition of the loop, which uses one index for both labels.
        ASSERT_EQ(made->getStringLength(), shrunk->getStringLength()) << c.text;
        for (int i = 0; i < shrunk->getStringLength(); ++i) {
            const Label::LetterInfo& a = shrunk->getLettersInfo()[size_t(i)];
            const Label::LetterInfo& b = made->getLettersInfo()[size_t(i)];
            // Compared exactly, without a float tolerance: leftovers from the larger sizes tried
            // on the way would show up as small differences.
            EXPECT_EQ(a.positionX, b.positionX) << c.text << " letter " << i;
            EXPECT_EQ(a.positionY, b.positionY) << c.text << " letter " << i;
            EXPECT_EQ(a.atlasIndex, b.atlasIndex) << c.text << " letter " << i;
            EXPECT_EQ(a.lineIndex, b.lineIndex) << c.text << " letter " << i;
        }
        EXPECT_EQ(shrunk->getStringNumLines(), made->getStringNumLines()) << c.text;
    }
}

TEST_F(LabelTest, SystemFontLabels) {
    // A trailing line break opens no further line: "ab\n" counts 1, "a\nb" counts 2 and the empty
    // string 0, with a zero size.
    Label* label = Label::createWithSystemFont("ab\n", test::kTestFontFamily, 20);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_EQ(label->getLetter(0), nullptr);
    label->setString("a\nb");
    EXPECT_EQ(label->getStringNumLines(), 2);
    label->setString("");
    EXPECT_EQ(label->getStringNumLines(), 0);
    EXPECT_TRUE(label->getContentSize().equals(Size::ZERO));

    // Clamp and shrink do not apply; kerning is refused with a log line.
    label->setOverflow(Label::Overflow::CLAMP);
    // The mode is not kept for later either; the label reports NONE.
    EXPECT_EQ(label->getOverflow(), Label::Overflow::NONE);
    test::LogCapture logs;
    label->setAdditionalKerning(3);
    EXPECT_TRUE(logs.contains("Label::setAdditionalKerning not supported on LabelType::STRING_TEXTURE"));

    // An outline is logged and the text drawn without it.
    label->setString("outline");
    label->enableOutline(Color4B::RED, 2);
    // Cleared after the outline is set, so that the message found below must come from the drawing
    // that getContentSize() sets off.
    logs.clear();
    label->getContentSize();
    EXPECT_TRUE(logs.contains("Currently only supported on iOS and Android!"));
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(LabelTest, SwitchingToTheSystemFontGivesTheAtlasBack) {
    Label* label = ttf("switch");
    label->getContentSize();
    label->setSystemFontName(test::kTestFontFamily);
    // The size is read again before the checks so that the layout left pending by the new font
    // name has run. By then the label has let go of its atlas, and the cache is back to its count
    // from before the test.
    label->getContentSize();
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), atlasesBefore);
}

TEST_F(LabelTest, ZeroWidthLettersGetEmptyLetterSprites) {
    Label* label = ttf("a b");
    // The space has nothing to draw, yet callers may still move or query its sprite. So it is a
    // real child of the label without an atlas, and asking again returns the same one.
    Sprite* space = label->getLetter(1);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->getTextureAtlas(), nullptr);
    EXPECT_EQ(space->getParent(), label);
    EXPECT_EQ(label->getLetter(1), space);
    EXPECT_EQ(label->getLettersInfo()[1].atlasIndex, -1);
}

TEST_F(LabelTest, PurgeRebuildsTheAtlasAndKeepsLetterSprites) {
    Label* label = ttf("Purge");
    Sprite* letter = label->getLetter(0);
    ASSERT_NE(letter, nullptr);
    TextureAtlas* oldPage = letter->getTextureAtlas();
    ASSERT_NE(oldPage, nullptr);

    // An event about another atlas is ignored.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(FontAtlas::CMD_PURGE_FONTATLAS, this);
    EXPECT_EQ(letter->getTextureAtlas(), oldPage);

    FontAtlasCache::purgeCachedData();
    // A fresh atlas (the purge forgot it from the cache; the label gives it back at the end).
    ASSERT_NE(label->getFontAtlas(), nullptr);
    // Callers may hold letter sprites across a purge, so the same object must be moved over to the
    // new atlas page and not be replaced.
    EXPECT_EQ(label->getLetter(0), letter);
    ASSERT_NE(letter->getTextureAtlas(), nullptr);
    // One quad for each of the five letters of "Purge".
    EXPECT_EQ(letter->getTextureAtlas()->getTotalQuads(), 5);
    EXPECT_GT(label->getContentSize().width, 0);
    // The cache forgot the fresh atlas; the label still gives its reference back (no leak).
    FontAtlas* fresh = label->getFontAtlas();
    // This extra reference keeps the atlas alive after the label lets go, so that its count can
    // still be read. The count held includes the label's reference, hence held - 1 afterwards.
    fresh->retain();
    const unsigned int held = fresh->getReferenceCount();
    label->setSystemFontName(test::kTestFontFamily);
    label->getContentSize();
    EXPECT_EQ(fresh->getReferenceCount(), held - 1);
    fresh->release();
    // The purge also emptied the cache of atlases counted before the test, so the old figure no
    // longer applies.
    atlasesBefore = FontAtlasCache::getAtlasCount();
}

TEST_F(LabelTest, FontDefinitionSetsTheSystemFontAndShadow) {
    Label* label = Label::create();
    FontDefinition definition;
    definition._fontName = test::kTestFontFamily;
    definition._fontSize = 18;
    definition._alignment = TextHAlignment::RIGHT;
    definition._dimensions = Size(100, 40);
    definition._fontFillColor = Color3B(1, 2, 3);
    definition._fontAlpha = 200;
    definition._shadow._shadowEnabled = true;
    definition._shadow._shadowOpacity = 0.5f;
    definition._shadow._shadowOffset = Size(3, -3);
    label->setFontDefinition(definition);
    EXPECT_EQ(label->getSystemFontName(), test::kTestFontFamily);
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 18);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(label->getTextColor(), Color4B(1, 2, 3, 200));
    EXPECT_TRUE(label->isShadowEnabled());
    // The opacity 0.5 becomes 0.5 * 255 = 127.5, cut to 127.
    EXPECT_EQ(Color4B(label->getShadowColor()), Color4B(0, 0, 0, 127));
    label->setString("defined");
    // Fixed dimensions win over the measured text, so the size is the box and not that of the
    // word.
    EXPECT_TRUE(label->getContentSize().equals(Size(100, 40)));
}

}  // namespace tern
