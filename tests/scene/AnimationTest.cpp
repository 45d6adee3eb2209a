/*
 * Checks how an animation derives its duration from its frames and what it shares with others.
 * Frames carry delay units, the animation keeps a running total of them, and the duration is that
 * total times the delay per unit. The remaining tests pin down ownership: what a clone shares,
 * when sprite frames are retained and released, and what happens when an image cannot be loaded.
 */
#include "tern/scene/Animation.h"

#include <gtest/gtest.h>

#include "scene/SpriteTestSupport.h"
#include "tern/scene/SpriteFrame.h"

using namespace tern;
using namespace tern::test;

namespace {

// Supplies three sprite frames cut from one texture, side by side at x = 0, 8 and 16, so they can
// be told apart by rectangle.
class AnimationTest : public HeadlessSpriteTest {
protected:
    void SetUp() override {
        HeadlessSpriteTest::SetUp();
        texture = makeTexture(32, 32);
        for (int i = 0; i < 3; ++i) frames.pushBack(SpriteFrame::createWithTexture(texture, Rect(i * 8.f, 0, 8, 8)));
    }
    Texture2D* texture = nullptr;
    Vector<SpriteFrame*> frames;
};

}  // namespace

TEST_F(AnimationTest, EmptyAnimationHasOneLoopAndNoDuration) {
    Animation* animation = Animation::create();
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_EQ(animation->getDelayPerUnit(), 0.0f);
    EXPECT_TRUE(animation->getFrames().empty());
    EXPECT_EQ(animation->getDuration(), 0.0f);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());

    // Each added sprite frame counts as one unit, so two of them at 0.25 seconds give 0.5.
    animation->addSpriteFrame(frames.at(0));
    animation->addSpriteFrame(frames.at(1));
    animation->setDelayPerUnit(0.25f);
    EXPECT_EQ(animation->getTotalDelayUnits(), 2.0f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);
}

TEST_F(AnimationTest, SpriteFramesGiveOneUnitEach) {
    // The loop count, 0 included, is stored as given and does not enter the duration: three units
    // at 0.1 stay 0.3 seconds for one pass.
    for (unsigned int loops : {0u, 1u, 5u}) {
        Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f, loops);
        ASSERT_EQ(animation->getFrames().size(), 3);
        for (AnimationFrame* frame : animation->getFrames()) {
            EXPECT_EQ(frame->getDelayUnits(), 1.0f);
            EXPECT_TRUE(frame->getUserInfo().empty());
        }
        EXPECT_EQ(animation->getFrames().at(2)->getSpriteFrame(), frames.at(2));
        EXPECT_EQ(animation->getTotalDelayUnits(), 3.0f);
        EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f) << loops;
        EXPECT_EQ(animation->getLoops(), loops);
    }
}

// The total is a stored sum, 1 + 2 + 0.5 = 3.5, and not recomputed on reading. Code that edits an
// entry or swaps the list must not expect the total or the duration to follow.
TEST_F(AnimationTest, TotalIsSummedOnlyWhenFramesAreAdded) {
    Vector<AnimationFrame*> entries;
    const float units[] = {1.0f, 2.0f, 0.5f};
    for (int i = 0; i < 3; ++i) entries.pushBack(AnimationFrame::create(frames.at(i), units[i], ValueMap()));
    Animation* animation = Animation::create(entries, 0.2f, 2);
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.5f);
    entries.at(1)->setDelayUnits(10.0f);
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.5f);

    Vector<AnimationFrame*> other;
    other.pushBack(AnimationFrame::create(frames.at(0), 7.0f, ValueMap()));
    animation->setFrames(other);
    EXPECT_EQ(animation->getFrames().size(), 1);
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.5f);
    // Still 3.5 units times 0.2 seconds, although the only frame now listed has 7 units.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.7f);
}

// The clone is shallow: it has its own list and total, but the entries in the list are the same
// objects.
TEST_F(AnimationTest, CloneSharesEntriesButNotTheList) {
    Animation* source = Animation::createWithSpriteFrames(frames, 0.1f, 3);
    source->setRestoreOriginalFrame(true);
    Animation* copy = source->clone();
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->getFrames().at(0), source->getFrames().at(0));
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_EQ(copy->getTotalDelayUnits(), 3.0f);

    // Written through the copy and read through the source, which shows that user info is shared
    // as well.
    copy->getFrames().at(0)->getUserInfo()["shown"] = Value(1);
    EXPECT_EQ(source->getFrames().at(0)->getUserInfo().count("shown"), 1u);

    // Growing the copy leaves the list and the total of the source alone.
    copy->addSpriteFrame(frames.at(0));
    EXPECT_EQ(source->getFrames().size(), 3);
    EXPECT_EQ(source->getTotalDelayUnits(), 3.0f);
}

// Unlike an animation, a single frame clones its sprite frame too. Only the texture below it stays
// shared.
TEST_F(AnimationTest, FrameCloneCopiesTheSpriteFrame) {
    ValueMap info;
    info["sound"] = Value("step");
    AnimationFrame* frame = AnimationFrame::create(frames.at(1), 2.0f, info);
    AnimationFrame* copy = frame->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getSpriteFrame(), frame->getSpriteFrame());
    EXPECT_TRUE(copy->getSpriteFrame()->getRectInPixels().equals(frames.at(1)->getRectInPixels()));
    EXPECT_EQ(copy->getSpriteFrame()->getTexture(), texture);
    EXPECT_EQ(copy->getDelayUnits(), 2.0f);
    EXPECT_EQ(copy->getUserInfo().at("sound").asString(), "step");

    // With no sprite frame there is nothing to copy, so clone() returns null and callers have to
    // check for it.
    EXPECT_EQ(AnimationFrame::create(nullptr, 1.0f, ValueMap())->clone(), nullptr);
}

TEST_F(AnimationTest, FramesHoldTheirSpriteFrames) {
    SpriteFrame* spriteFrame = frames.at(0);
    // The fixture's list already holds references, so the test measures changes against this count
    // instead of fixed numbers.
    const unsigned int before = spriteFrame->getReferenceCount();
    AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
    EXPECT_EQ(spriteFrame->getReferenceCount(), before + 1);
    frame->setSpriteFrame(spriteFrame);  // the frame already held
    EXPECT_EQ(spriteFrame->getReferenceCount(), before + 1);
    // Swapping in another sprite frame gives back the reference to the old one.
    frame->setSpriteFrame(frames.at(1));
    EXPECT_EQ(spriteFrame->getReferenceCount(), before);
}

TEST_F(AnimationTest, FramesFromTexturesAndFiles) {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithTexture(texture, Rect(8, 8, 16, 16));
    // 6 x 4 pixels of 4 bytes each. A frame made from a file covers the whole picture, hence the
    // rectangle (0, 0, 6, 4) further down.
    std::vector<unsigned char> pixels(6 * 4 * 4, 0xFF);
    ASSERT_TRUE(writePng((folder / "one.png").string(), pixels, 6, 4));
    animation->addSpriteFrameWithFile((folder / "one.png").string());
    LogCapture logs;
    // A file that cannot be loaded adds neither a frame nor a unit, so both counts stay at 2.
    animation->addSpriteFrameWithFile((folder / "none.png").string());
    EXPECT_TRUE(logs.contains("no frame added"));
    ASSERT_EQ(animation->getFrames().size(), 2);
    EXPECT_TRUE(animation->getFrames().at(0)->getSpriteFrame()->getRect().equals(Rect(8, 8, 16, 16)));
    EXPECT_TRUE(animation->getFrames().at(1)->getSpriteFrame()->getRect().equals(Rect(0, 0, 6, 4)));
    EXPECT_EQ(animation->getTotalDelayUnits(), 2.0f);
}
