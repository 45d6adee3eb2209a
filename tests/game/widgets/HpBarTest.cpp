// Headless: the hit-point bar's width and flash, and the speech bubble's reveal.
#include "game/widgets/HpBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/widgets/SpeechBubbleLayer.h"
#include "renderer/TextureTestSupport.h"
#include "support/game/HeadlessDirector.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/Texture2D.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/text/Label.h"

namespace {

struct WidgetTest : testing::Test {
    void SetUp() override {
        static tern::test::RecordingTextureBackend backend;
        game::test::headlessDirector();
        tern::TextureBackend::set(&backend);
        tern::FileUtils* files = tern::FileUtils::getInstance();
        files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        files->setSearchPaths({"ipadhd", "common"});
    }
    // Steps the actions of every node by dt.
    static void step(float dt) { tern::Director::getInstance()->getActionManager()->update(dt); }
};

// The red bar's extent in the frame, in points, as drawn (it scales about its centre).
std::pair<float, float> barSpan(HpBar* bar) {
    tern::LayerColor* red = bar->getBar();
    float width = red->getContentSize().width * red->getScaleX();
    float centre = red->getPositionX() + red->getContentSize().width / 2;
    return {centre - width / 2, centre + width / 2};
}

}  // namespace

TEST_F(WidgetTest, HpBarShowsTheShareOfHitPointsLeftCentredInItsFrame) {
    HpBar* bar = HpBar::create();
    EXPECT_TRUE(bar->getContentSize().equals(tern::Size(50, 12)));
    EXPECT_EQ(bar->getBar()->getOpacity(), 255);  // visible until the first update
    struct Case {
        int hp, max;
        float from, to;
        int keptMax;
    };
    for (Case c : {Case{50, 100, 13.5f, 36.5f, 100}, Case{0, 100, 25, 25, 100}, Case{30, 0, 18.1f, 31.9f, 100},
                   Case{12, 6, -21, 71, 6}}) {
        bar->updateHP(c.hp, c.max);
        auto [from, to] = barSpan(bar);
        EXPECT_NEAR(from, c.from, 1e-3f) << c.hp << "/" << c.max;
        EXPECT_NEAR(to, c.to, 1e-3f) << c.hp << "/" << c.max;
        EXPECT_EQ(bar->getMaxHp(), c.keptMax);
    }
}

TEST_F(WidgetTest, HpBarFlashesAndASecondUpdateKeepsItUp) {
    HpBar* bar = HpBar::create();
    bar->onEnter();
    bar->updateHP(5, 10);
    step(0.0f);
    step(0.1f);
    EXPECT_EQ(bar->getBG()->getOpacity(), 255);
    step(0.4f);
    bar->updateHP(4, 10);  // 0.5 s later: fades in from where it is and waits anew
    step(0.0f);
    step(0.1f);
    step(1.0f);
    EXPECT_EQ(bar->getBar()->getOpacity(), 255);
    step(0.5f);
    EXPECT_EQ(bar->getBar()->getOpacity(), 0);
    EXPECT_EQ(bar->getBG()->getOpacity(), 0);
    bar->onExit();
}

TEST_F(WidgetTest, SpeechBubbleWaitsThenWritesOneBytePerFrame) {
    SpeechBubbleLayer* bubble = SpeechBubbleLayer::createWithText("Hi!");
    ASSERT_NE(bubble, nullptr);
    auto* box = bubble->getChildByTag(SpeechBubbleLayer::kBoxTag);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->getContentSize().width, 200.0f);
    EXPECT_GT(box->getContentSize().height, 0.0f);
    bubble->update(1.0f);
    EXPECT_EQ(bubble->getShownText(), "");
    bubble->update(0.5f);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(bubble->getShownText(), "H");
    bubble->update(0.016f);
    bubble->update(0.016f);
    EXPECT_EQ(bubble->getShownText(), "Hi!");
    EXPECT_TRUE(bubble->isComplete());

    bubble->updateText("Go");  // the wait is spent: the new text starts at once
    bubble->update(0.016f);
    EXPECT_EQ(bubble->getShownText(), "G");
    bubble->updateText("");  // nothing to write, and nothing read past the end
    EXPECT_TRUE(bubble->isComplete());
    bubble->update(0.016f);
    EXPECT_EQ(bubble->getShownText(), "");
}

TEST_F(WidgetTest, SpeechBubbleLabelShowsWholeCharactersOnly) {
    // "é" is two bytes and "€" three: each takes as many frames, and the label never holds a part.
    SpeechBubbleLayer* bubble = SpeechBubbleLayer::createWithText("a\xC3\xA9\xE2\x82\xAC");
    ASSERT_NE(bubble, nullptr);
    auto* label = static_cast<tern::Label*>(bubble->getChildByTag(SpeechBubbleLayer::kLabelTag));
    bubble->update(1.5f);
    const std::vector<std::string> labels = {"a", "a", "a\xC3\xA9", "a\xC3\xA9", "a\xC3\xA9", "a\xC3\xA9\xE2\x82\xAC"};
    for (size_t frame = 0; frame < labels.size(); ++frame) {
        if (frame > 0) bubble->update(0.016f);
        EXPECT_EQ(label->getString(), labels[frame]) << "frame " << frame;
    }
    EXPECT_TRUE(bubble->isComplete());
}
