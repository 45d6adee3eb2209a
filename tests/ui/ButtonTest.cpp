// Headless: the button's images per press state, its zoom while pressed, cap insets and nine-slicing,
// its title in the three font kinds, and its size rules.
#include "tern/ui/UIButton.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tern/text/Label.h"
#include "tern/ui/UIScale9Sprite.h"
#include "ui/UITestSupport.h"

using namespace tern;
using namespace tern::ui;

namespace {
// Tests that measure or configure a TrueType title need this font installed at exactly this path.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

class ButtonTest : public tern::test::UITest {
protected:
    // The base goes first because image() writes into the folder it provides. Both pictures are 40
    // x 20, so swapping one for the other does not change a button's size.
    void SetUp() override {
        UITest::SetUp();
        normal = image("normal.png", 40, 20);
        pressed = image("pressed.png", 40, 20);
    }
    // Writes an opaque white PNG, four bytes of 0xFF per pixel, and returns its full path. A
    // failed write is reported, but the path is returned anyway.
    std::string image(const std::string& name, int width, int height) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(test::writePng(path, std::vector<unsigned char>(size_t(width * height * 4), 0xFF), width, height));
        return path;
    }
    std::string normal, pressed;
};

TEST_F(ButtonTest, ZoomsWhilePressedOnlyWithoutAPressedImageOrWithThePressedAction) {
    struct Case {
        const char* what;
        bool withPressedImage, pressedAction;
        float normalScaleWhilePressed;
        int pressedActions;
    };
    // The normal renderer zooms to 1.1 when there is no pressed image to show, or when the pressed
    // action is asked for. In the latter case the pressed renderer also runs one action, although
    // the normal one is hidden.
    const std::vector<Case> cases = {
        {"no pressed image", false, false, 1.1f, 0},
        {"pressed image", true, false, 1.0f, 0},
        {"pressed image with the action", true, true, 1.1f, 1},
    };
    for (const Case& c : cases) {
        Button* button = Button::create(normal, c.withPressedImage ? pressed : "");
        place(button, scene, Rect(100, 100, 40, 20));
        button->setPressedActionEnabled(c.pressedAction);
        press(Vec2(110, 110));
        EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), c.normalScaleWhilePressed) << c.what;
        EXPECT_EQ(button->getRendererClicked()->getNumberOfRunningActions(), c.pressedActions) << c.what;
        EXPECT_EQ(button->getRendererNormal()->isVisible(), !c.withPressedImage) << c.what;
        move(Vec2(300, 300));  // sliding out shows the normal look again
        EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f) << c.what;
        EXPECT_TRUE(button->getRendererNormal()->isVisible()) << c.what;
        release(Vec2(300, 300));
        // The next case puts its button in the same place, so the old one must be gone before the
        // next press.
        button->removeFromParent();
    }
}

TEST_F(ButtonTest, DisablingWithoutADisabledImageGreysTheNormalOne) {
    Button* button = Button::create(normal);
    button->setEnabled(false);
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::GRAY);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    button->setEnabled(true);
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::NORMAL);
}

TEST_F(ButtonTest, CapInsetsStayInsideTheImageAndApplyWhenNineSliced) {
    Button* button = Button::create(normal);
    // The image is 40 x 20. Across, 5 + 100 passes 40, so that axis falls back to one pixel at the
    // middle, x = 20. Down, 5 + 10 fits into 20 and stays as given.
    button->setCapInsets(Rect(5, 5, 100, 10));
    EXPECT_TRUE(button->getCapInsetsNormalRenderer().equals(Rect(20, 5, 1, 10)));
    // Until nine-slicing is on, the button stores the insets and its renderer keeps none.
    EXPECT_TRUE(button->getRendererNormal()->getCapInsets().equals(Rect::ZERO));
    button->setScale9Enabled(true);
    EXPECT_TRUE(button->getRendererNormal()->getCapInsets().equals(Rect(20, 5, 1, 10)));
    EXPECT_EQ(button->getRendererNormal()->getRenderingType(), Scale9Sprite::RenderingType::SLICE);

    // A nine-sliced button keeps its own size.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(200, 60));
    // This request is refused while nine-slicing is on: the flag stays false and the size stays
    // 200 x 60.
    button->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    EXPECT_TRUE(button->getContentSize().equals(Size(200, 60)));
}

TEST_F(ButtonTest, TitleFontNamePicksTheFontKind) {
    const std::string bitmapFont = (folder / "title.FNT").string();
    image("font.png", 32, 32);
    // The stream is a temporary, so the file is closed at the end of this statement, before a
    // button reads it. The page image it names lies in the same folder.
    std::ofstream(bitmapFont) << "info face=\"x\" size=10\n"
                                 "common lineHeight=12 base=10 scaleW=32 scaleH=32 pages=1 packed=0\n"
                                 "page id=0 file=\"font.png\"\n"
                                 "chars count=1\n"
                                 "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n";
    struct Case {
        const char* what;
        std::string name;
        std::string expectedName;
    };
    const std::vector<Case> cases = {
        {"TrueType file", kDejaVu, kDejaVu},
        {"bitmap font, upper-case extension", bitmapFont, bitmapFont},
        {"system font", "Some Sans", "Some Sans"},
    };
    for (const Case& c : cases) {
        Button* button = Button::create();
        EXPECT_EQ(button->getTitleText(), "") << c.what;
        // The title label is made on demand, so a new button has none and its text getter must
        // cope with that.
        EXPECT_EQ(button->getTitleRenderer(), nullptr) << c.what;
        // Sizes lose their fraction instead of being rounded: 12.9 becomes 12.
        button->setTitleFontSize(12.9f);
        EXPECT_FLOAT_EQ(button->getTitleFontSize(), 12) << c.what;
        button->setTitleFontName(c.name);
        EXPECT_EQ(button->getTitleFontName(), c.expectedName) << c.what;
    }
    Button* ttf = Button::create();
    ttf->setTitleFontName(kDejaVu);
    ttf->setTitleFontSize(20);
    // A size set after the font name has to reach the label's TrueType settings as well as the
    // button's own getter.
    EXPECT_FLOAT_EQ(ttf->getTitleRenderer()->getTTFConfig().fontSize, 20);
}

TEST_F(ButtonTest, TakesItsTitlesSizeUntilItHasAnImage) {
    Button* button = Button::create();
    button->setTitleFontName(kDejaVu);
    button->setTitleFontSize(20);
    button->setTitleText("Play");
    const Size titleSize = button->getTitleRenderer()->getContentSize();
    // Stops here if the font gave no glyphs, since comparing empty sizes would prove nothing.
    ASSERT_GT(titleSize.width, 0);
    EXPECT_TRUE(button->getContentSize().equals(titleSize));
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(titleSize.width / 2, titleSize.height / 2));
    // From now on the image sets the size, and the title no longer counts.
    button->loadTextureNormal(normal);
    EXPECT_TRUE(button->getContentSize().equals(Size(40, 20)));
}
