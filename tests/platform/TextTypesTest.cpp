/*
 * Pins down the plain value types that describe text: the numbers behind the enumerations, the
 * defaults of a font definition, and what the constructor and copies of a font configuration do
 * with their fields. The types are exercised directly, with no font file loaded.
 */
#include "tern/platform/TextTypes.h"

#include <gtest/gtest.h>

namespace tern {
namespace {

TEST(TextTypes, EnumerationValuesAreStable) {
    EXPECT_EQ(int(TextHAlignment::RIGHT), 2);
    EXPECT_EQ(int(TextVAlignment::BOTTOM), 2);
    EXPECT_EQ(int(LabelEffect::STRIKETHROUGH), 7);
    EXPECT_EQ(int(LabelEffect::ALL), 8);
    EXPECT_EQ(int(GlyphCollection::CUSTOM), 3);
    // Checked while compiling, so a changed underlying type stops the build instead of failing a
    // test.
    static_assert(sizeof(TextHAlignment) == 4 && sizeof(GlyphCollection) == 4 && sizeof(LabelEffect) == 4);
}

TEST(TextTypes, OutlineClearsTheDistanceFieldOnlyAtConstruction) {
    struct Case {
        bool distanceField;
        int outline;
        bool expected;
    } cases[] = {{true, 2, false}, {true, 0, true}, {true, -1, true}, {false, 2, false}};
    // Just an outline above zero turns the distance field off: 2 clears it, while 0 and -1 leave
    // it as passed. Without a distance field the outline changes nothing.
    for (const auto& c : cases) {
        TTFConfig config("fonts/a.ttf", 24, GlyphCollection::DYNAMIC, nullptr, c.distanceField, c.outline);
        EXPECT_EQ(config.distanceFieldEnabled, c.expected) << c.outline;
    }
    TTFConfig later("fonts/a.ttf", 24);
    later.outlineSize = 2;
    later.distanceFieldEnabled = true;  // not checked after construction
    // Copying must carry the fields over as they are. Running the constructor's check again would
    // see the outline of 2 and clear the flag.
    TTFConfig copy = later;
    EXPECT_TRUE(copy.distanceFieldEnabled);
}

TEST(TextTypes, CopiesShareTheCustomGlyphString) {
    static const char* glyphs = "abc";
    // The last four flags alternate between true and false, so two neighbours mixed up in a copy
    // would show.
    TTFConfig config("f.ttf", 10, GlyphCollection::CUSTOM, glyphs, false, 0, true, false, true, false);
    TTFConfig copy(config);
    TTFConfig assigned;
    assigned = config;
    // EXPECT_EQ on two char pointers compares addresses, not text. The copies hold the same
    // pointer, so the string has to outlive all of them; here it is a literal.
    EXPECT_EQ(copy.customGlyphs, glyphs);
    EXPECT_EQ(assigned.customGlyphs, glyphs);
    EXPECT_EQ(assigned.fontFilePath, "f.ttf");
    EXPECT_TRUE(assigned.italics);
    EXPECT_FALSE(assigned.bold);
    EXPECT_TRUE(assigned.underline);
    EXPECT_FALSE(assigned.strikethrough);
}

TEST(TextTypes, DefaultFontDefinition) {
    FontDefinition definition;
    EXPECT_TRUE(definition._fontName.empty());
    EXPECT_EQ(definition._fontSize, 0);
    EXPECT_EQ(definition._alignment, TextHAlignment::CENTER);
    EXPECT_EQ(definition._vertAlignment, TextVAlignment::TOP);
    EXPECT_TRUE(definition._dimensions.equals(Size::ZERO));
    EXPECT_TRUE(definition._fontFillColor == Color3B::WHITE);
    EXPECT_EQ(definition._fontAlpha, 255);
    EXPECT_FALSE(definition._shadow._shadowEnabled);
    EXPECT_EQ(definition._shadow._shadowOpacity, 0.0f);
    EXPECT_FALSE(definition._stroke._strokeEnabled);
    EXPECT_TRUE(definition._stroke._strokeColor == Color3B::BLACK);
    EXPECT_EQ(definition._stroke._strokeAlpha, 255);
    EXPECT_EQ(definition._stroke._strokeSize, 0.0f);

    definition._shadow._shadowEnabled = true;
    definition._shadow._shadowOffset = Size(2, -3);
    definition._stroke._strokeSize = 1.5f;
    // Copied after the changes, so the nested shadow and stroke must hold the changed values; a
    // copy that rebuilt them would bring back the defaults checked above.
    const FontDefinition copy(definition);
    EXPECT_TRUE(copy._shadow._shadowEnabled);
    EXPECT_TRUE(copy._shadow._shadowOffset.equals(Size(2, -3)));
    EXPECT_EQ(copy._stroke._strokeSize, 1.5f);
}

}  // namespace
}  // namespace tern
