// Under Xvfb: transitions run by the director frame by frame, with the test's clock, and read back.
#include "action/WindowGLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tern/action/NodeGrid.h"
#include "tern/action/TransitionFade.h"
#include "tern/action/TransitionFlip.h"
#include "tern/action/TransitionMovement.h"
#include "tern/action/TransitionTiles.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255);

// The layer gets no size of its own; the tests count on it filling the window, as when all 64
// samples of the red scene are expected to be red.
Scene* colourScene(const Color4B& colour) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(colour));
    return scene;
}

class TransitionGL : public test::WindowGLTest {
protected:
    // Tally of one sampled frame. The three counts add up to the number of lattice points, 64 for
    // a 64-pixel window, and `other` catches the clear colour as well as blends.
    struct Counts {
        int red = 0;
        int green = 0;
        int other = 0;
    };
    // Samples an 8 x 8 lattice of the window.
    static Counts sample() {
        Counts counts;
        // Starting at 4 with a step of 8 reads 4, 12, ... 60, the middles of 8-pixel cells, which
        // keeps the samples off the window's edges and off boundaries at multiples of 8.
        for (int x = 4; x < test::kWindowSize; x += 8)
            for (int y = 4; y < test::kWindowSize; y += 8) {
                const Color4B c = readPixel(x, y);
                if (test::near(c, kRed))
                    ++counts.red;
                else if (test::near(c, kGreen))
                    ++counts.green;
                else
                    ++counts.other;
            }
        return counts;
    }
};

}  // namespace

namespace {

// What one frame of a transition showed.
struct Snapshot {
    float elapsed = 0;  // seconds of the transition's actions when the frame was drawn
    Color4B centre;
    bool inVisible = false;
    bool outVisible = false;
    float inScale = 0, outScale = 0, inRotation = 0, outRotation = 0;
    Vec2 inPosition, outPosition;
    Vec2 inAnchor, outAnchor;
    // Stays null for transitions that are not grid scenes. Kept as an address to compare with the
    // two scenes, without a reference of its own.
    Node* proxyTarget = nullptr;  // what the grid node of a grid transition draws
    // Read at (4, 4), (32, 60), (4, 60), (32, 4) and (60, 32), with y counted upwards from the
    // bottom.
    Color4B bottomLeft, topCentre, topLeft, bottomCentre, rightEdge;
};

// Runs one whole transition and keeps a snapshot per frame, so that a test can look up moments by
// time afterwards. The transition and the outgoing scene are retained until TearDown, which lets
// tests also check what finish left behind.
class TransitionRunGL : public TransitionGL {
protected:
    // Replaces the running red scene by `make(green)` and runs 0.1 s frames until the green scene runs.
    // The transition's actions get progress 0 in the frame after it enters; elapsed counts from there.
    std::vector<Snapshot> runFromRedToGreen(const std::function<TransitionScene*(Scene*)>& make) {
        show(colourScene(kRed));
        // The red scene has to be running before the transition is made, since the transition
        // takes the running scene as its outgoing one.
        frame(0);
        green = colourScene(kGreen);
        transition = make(green);
        EXPECT_NE(transition, nullptr);
        if (!transition) return {};
        // The director moves on to the green scene before the tests have finished asking the
        // transition for its tags, layers and order, so it needs a reference held here.
        transition->retain();
        Scene* out = transition->getOutScene();
        out->retain();
        outScene = out;
        director->replaceScene(transition);
        frame(0.1f);  // enters
        std::vector<Snapshot> frames;
        float elapsed = 0;
        // The cap of 40 frames leaves ample room for the one-second transitions, which need about
        // a dozen, and ends the loop if the hand-over does not come.
        for (int i = 0; i < 40 && director->getRunningScene() != green; ++i) {
            frame(0.1f);
            // The frame just run may have handed over to the green scene; such a frame is no
            // longer part of the transition and gets no snapshot.
            if (director->getRunningScene() != transition) break;
            Snapshot shot;
            shot.elapsed = elapsed;
            shot.centre = readPixel(32, 32);
            shot.inVisible = green->isVisible();
            shot.outVisible = out->isVisible();
            shot.inScale = green->getScaleX();
            shot.outScale = out->getScaleX();
            shot.inRotation = green->getRotation();
            shot.outRotation = out->getRotation();
            shot.inPosition = green->getPosition();
            shot.outPosition = out->getPosition();
            shot.inAnchor = green->getAnchorPoint();
            shot.outAnchor = out->getAnchorPoint();
            // Only grid transitions have a scene proxy; for the others the cast gives null and the
            // field keeps its default.
            if (auto* grid = dynamic_cast<TransitionGridScene*>(transition))
                shot.proxyTarget = grid->getSceneProxy()->getTarget();
            shot.bottomLeft = readPixel(4, 4);
            shot.topCentre = readPixel(32, 60);
            shot.topLeft = readPixel(4, 60);
            shot.bottomCentre = readPixel(32, 4);
            shot.rightEdge = readPixel(60, 32);
            frames.push_back(shot);
            // Advanced after the snapshot is stored, so the first one carries 0 and the following
            // ones 0.1, 0.2 and so on, up to rounding of the float sum.
            elapsed += 0.1f;
        }
        while (director->getRunningScene() != green && frames.size() < 60) frame(0.1f);
        EXPECT_EQ(director->getRunningScene(), green);
        // One more frame draws the green scene by itself, so pixels read after this method returns
        // show the final state and not the transition's last picture.
        frame(0.1f);
        return frames;
    }
    // Both pointers may be null when a run stopped early. They are released before the base class
    // takes the window and director down.
    void TearDown() override {
        if (transition) transition->release();
        if (outScene) outScene->release();
        TransitionGL::TearDown();
    }
    // The snapshot nearest to `elapsed` seconds.
    static const Snapshot& at(const std::vector<Snapshot>& frames, float elapsed) {
        // Nearest match instead of equality, because the summed 0.1f steps do not hit values like
        // 0.7 exactly. On a tie the earlier frame wins. The list must not be empty, which is why
        // callers assert its size first.
        size_t best = 0;
        for (size_t i = 0; i < frames.size(); ++i)
            if (std::abs(frames[i].elapsed - elapsed) < std::abs(frames[best].elapsed - elapsed)) best = i;
        return frames[best];
    }

    Scene* green = nullptr;
    TransitionScene* transition = nullptr;
    Scene* outScene = nullptr;
};

}  // namespace

TEST_F(TransitionRunGL, FadeGoesThroughBlackAndSwapsTheScenesAtHalfTime) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionFade::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    // 0.3 s and 0.7 s lie two frames either side of the swap at 0.5 s, so a step more or less does
    // not change which scene is visible. The colour bounds are wide for the same reason: they ask
    // only for something clearly between black and full colour.
    const Snapshot& quarter = at(frames, 0.3f);
    EXPECT_TRUE(quarter.outVisible && !quarter.inVisible);
    EXPECT_GT(quarter.centre.r, 40);
    EXPECT_LT(quarter.centre.r, 215) << "red darkened by the rising black";
    EXPECT_EQ(quarter.centre.g, 0);
    const Snapshot& late = at(frames, 0.7f);
    EXPECT_TRUE(late.inVisible && !late.outVisible);
    EXPECT_GT(late.centre.g, 40);
    EXPECT_LT(late.centre.g, 215) << "green under the clearing black";
    EXPECT_EQ(late.centre.r, 0);
    // Once over, the layer is gone and both scenes are visible again.
    EXPECT_EQ(transition->getChildByTag(kFadeLayerTag), nullptr);
    EXPECT_TRUE(test::near(readPixel(32, 32), kGreen));
    EXPECT_TRUE(outScene->isVisible());
}

TEST_F(TransitionRunGL, CrossFadeBlendsTheTwoSnapshots) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionCrossFade::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    EXPECT_TRUE(test::near(at(frames, 0.0f).centre, kRed, 4));
    // At half time each scene contributes half of 255, about 128, in its own channel; the
    // tolerance of 6 absorbs rounding in the blend.
    const Color4B middle = at(frames, 0.5f).centre;
    // Half the outgoing red over the incoming green.
    EXPECT_TRUE(test::near(middle, Color4B(128, 128, 0, 255), 6));
    EXPECT_TRUE(test::near(at(frames, 1.0f).centre, kGreen, 4));
    EXPECT_EQ(transition->getChildByTag(kFadeLayerTag), nullptr);
}

TEST_F(TransitionRunGL, RotoZoomSpinsOutThenIn) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionRotoZoom::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    // Each half takes 0.5 s, so 0.2 s is 40 % of the first half: the scale has gone from 1 towards
    // 0.001, to 1 - 0.999 * 0.4 = 0.6004, and the rotation is 0.4 * 720 = 288 degrees. The
    // incoming scene still waits at 0.001.
    const Snapshot& early = at(frames, 0.2f);
    EXPECT_NEAR(early.outScale, 1 - 0.999f * 0.4f, 1e-3);
    EXPECT_NEAR(early.outRotation, 288, 0.1);
    EXPECT_NEAR(early.inScale, 0.001f, 1e-6);
    // 0.7 s is 40 % into the second half, so the incoming scene has grown to 0.001 * (1 + 399.6) =
    // 0.4006, while the outgoing one rests at its smallest.
    const Snapshot& late = at(frames, 0.7f);
    EXPECT_NEAR(late.outScale, 0.001f, 1e-5);
    EXPECT_NEAR(late.inScale, 0.001f * (1 + 999 * 0.4f), 1e-3);
    EXPECT_NEAR(late.inRotation, -288, 0.1);
    // finish put both back.
    EXPECT_FLOAT_EQ(green->getScale(), 1);
    EXPECT_FLOAT_EQ(green->getRotation(), 0);
    EXPECT_FLOAT_EQ(outScene->getScale(), 1);
    EXPECT_TRUE(test::near(readPixel(32, 32), kGreen));
}

TEST_F(TransitionRunGL, JumpZoomHopsTheScenesAcrossTheWindow) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionJumpZoom::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    const float w = float(test::kWindowSize);
    // The incoming scene waits one window width to the right at half size until the outgoing one
    // has left to the left.
    const Snapshot& first = at(frames, 0.0f);
    EXPECT_FLOAT_EQ(first.inPosition.x, w);
    EXPECT_FLOAT_EQ(first.inScale, 0.5f);
    const Snapshot& outGone = at(frames, 0.6f);
    EXPECT_NEAR(outGone.outPosition.x, -w, 1e-3);
    EXPECT_NEAR(outGone.outScale, 0.5f, 1e-5);
    // By 0.8 s the incoming scene's jump has landed, so its x is 0 again although the transition
    // still has time to run.
    const Snapshot& inLanded = at(frames, 0.8f);
    EXPECT_NEAR(inLanded.inPosition.x, 0, 1e-3);
    EXPECT_NEAR(inLanded.outPosition.x, -w, 1e-3) << "the outgoing scene keeps its place while the other jumps";
    // Read after the run: the outgoing scene was last seen at -64, so a zero position here shows
    // that finish reset it.
    EXPECT_TRUE(green->getPosition().equals(Vec2::ZERO));
    EXPECT_TRUE(outScene->getPosition().equals(Vec2::ZERO));
}

TEST_F(TransitionRunGL, MoveInLEasesTheIncomingSceneOverTheStillOutgoingOne) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionMoveInL::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    // The first snapshot has progress 0 and therefore shows the starting place, one window width
    // to the left.
    EXPECT_TRUE(frames.front().inPosition.equals(Vec2(-64, 0)));
    // EaseOut with rate 2: progress sqrt(t).
    EXPECT_NEAR(at(frames, 0.5f).inPosition.x, -64 * (1 - std::sqrt(0.5f)), 1e-3);
    for (const Snapshot& shot : frames) EXPECT_TRUE(shot.outPosition.equals(Vec2::ZERO));
    // At half time the incoming scene sits at -64 * (1 - 0.7071) = -18.7, so it covers x up to
    // about 45: the sample at x = 60 is still red and the one at x = 32 is already green.
    EXPECT_TRUE(test::near(at(frames, 0.5f).rightEdge, kRed)) << "the outgoing scene shows where the other is not";
    EXPECT_TRUE(test::near(at(frames, 0.5f).centre, kGreen));
}

TEST_F(TransitionRunGL, SlideInLMovesBothScenesSideBySide) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionSlideInL::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    EXPECT_FALSE(transition->isInSceneOnTop());
    // Until finish resets both, in the step that ends the slide.
    for (const Snapshot& shot : frames)
        if (shot.elapsed < 0.95f) {
            // The scenes are 63.5 apart, half a point less than the window's width, so they
            // overlap slightly instead of leaving a gap. The distance stays constant because both
            // move by the same amount with the same easing.
            EXPECT_NEAR(shot.outPosition.x - shot.inPosition.x, 63.5f, 1e-3);
        }
    // 63.5 * sqrt(0.9) is about 60.24. The sample is taken at 0.9 s because finish sets the
    // position back to zero at the end.
    EXPECT_NEAR(at(frames, 0.9f).outPosition.x, 63.5f * std::sqrt(0.9f), 1e-2);
    EXPECT_TRUE(outScene->getPosition().equals(Vec2::ZERO)) << "finish puts it back";
}

TEST_F(TransitionRunGL, SlideAndMoveFamiliesStartWhereTheTableSays) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        TransitionScene* (*make)(Scene*);
        Vec2 start;
        bool inOnTop;
    } cases[] = {
        {"MoveInR", [](Scene* s) -> TransitionScene* { return TransitionMoveInR::create(1, s); }, Vec2(64, 0), true},
        {"MoveInT", [](Scene* s) -> TransitionScene* { return TransitionMoveInT::create(1, s); }, Vec2(0, 64), true},
        {"MoveInB", [](Scene* s) -> TransitionScene* { return TransitionMoveInB::create(1, s); }, Vec2(0, -64), true},
        {"SlideInR", [](Scene* s) -> TransitionScene* { return TransitionSlideInR::create(1, s); }, Vec2(63.5f, 0),
         true},
        {"SlideInT", [](Scene* s) -> TransitionScene* { return TransitionSlideInT::create(1, s); }, Vec2(0, 63.5f),
         false},
        {"SlideInB", [](Scene* s) -> TransitionScene* { return TransitionSlideInB::create(1, s); }, Vec2(0, -63.5f),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The next run overwrites both pointers, so the previous case's references are given back
        // first. Setting them to null keeps TearDown from releasing them a second time if that run
        // returns early.
        if (transition) transition->release();
        if (outScene) outScene->release();
        transition = nullptr;
        outScene = nullptr;
        const auto frames = runFromRedToGreen(c.make);
        ASSERT_FALSE(frames.empty());
        // The first frame has progress 0, so the position is the untouched start: 64 for the
        // moves, 63.5 for the slides.
        EXPECT_TRUE(frames.front().inPosition.equals(c.start));
        EXPECT_EQ(transition->isInSceneOnTop(), c.inOnTop);
        EXPECT_TRUE(test::near(readPixel(32, 32), kGreen));
    }
}

TEST_F(TransitionRunGL, ShrinkGrowScalesAboutTheThirds) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionShrinkGrow::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    // The scenes scale about different points, two thirds and one third of the width, so they
    // shrink and grow on opposite sides of the window.
    EXPECT_FLOAT_EQ(frames.front().inAnchor.x, 0.6666667f);
    EXPECT_FLOAT_EQ(frames.front().outAnchor.x, 0.33333334f);
    EXPECT_FLOAT_EQ(frames.front().inScale, 0.001f);
    // EaseOut with rate 2 again: sqrt(0.9) = 0.9487. The outgoing scale is then 1 - 0.99 * 0.9487
    // = 0.061 and the incoming one 0.001 + 0.999 * 0.9487 = 0.949.
    const float eased = std::sqrt(0.9f);
    EXPECT_NEAR(at(frames, 0.9f).outScale, 1 + (0.01f - 1) * eased, 1e-3);
    EXPECT_NEAR(at(frames, 0.9f).inScale, 0.001f + (1 - 0.001f) * eased, 1e-3);
}

TEST_F(TransitionRunGL, FlipsShowTheIncomingSceneOnlyInTheSecondHalf) {
    struct Case {
        const char* name;
        TransitionScene* (*make)(Scene*);
        // The first six cases pass no orientation and so pin down the defaults: UP_OVER for the Y
        // flips, RIGHT_OVER for the X and angular ones. The last case passes LEFT_OVER to show
        // that an explicit value is kept.
        TransitionScene::Orientation orientation;
    } cases[] = {
        {"FlipX", [](Scene* s) -> TransitionScene* { return TransitionFlipX::create(1, s); },
         TransitionScene::Orientation::RIGHT_OVER},
        {"FlipY", [](Scene* s) -> TransitionScene* { return TransitionFlipY::create(1, s); },
         TransitionScene::Orientation::UP_OVER},
        {"FlipAngular", [](Scene* s) -> TransitionScene* { return TransitionFlipAngular::create(1, s); },
         TransitionScene::Orientation::RIGHT_OVER},
        {"ZoomFlipX", [](Scene* s) -> TransitionScene* { return TransitionZoomFlipX::create(1, s); },
         TransitionScene::Orientation::RIGHT_OVER},
        {"ZoomFlipY", [](Scene* s) -> TransitionScene* { return TransitionZoomFlipY::create(1, s); },
         TransitionScene::Orientation::UP_OVER},
        {"ZoomFlipAngular", [](Scene* s) -> TransitionScene* { return TransitionZoomFlipAngular::create(1, s); },
         TransitionScene::Orientation::RIGHT_OVER},
        {"FlipX left",
         [](Scene* s) -> TransitionScene* {
             return TransitionFlipX::create(1, s, TransitionScene::Orientation::LEFT_OVER);
         },
         TransitionScene::Orientation::LEFT_OVER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (transition) transition->release();
        if (outScene) outScene->release();
        transition = nullptr;
        outScene = nullptr;
        const auto frames = runFromRedToGreen(c.make);
        ASSERT_GE(frames.size(), 10u);
        // The cast is unchecked, so every entry of the table has to make a
        // TransitionSceneOriented.
        EXPECT_EQ(static_cast<TransitionSceneOriented*>(transition)->getOrientation(), c.orientation);
        for (const Snapshot& shot : frames) {
            // Frames between 0.45 s and 0.55 s are left out, because the swap happens at 0.5 s and
            // rounding decides on which side of it such a frame falls.
            if (shot.elapsed < 0.45f) {
                EXPECT_FALSE(shot.inVisible) << "at " << shot.elapsed;
            }
            if (shot.elapsed > 0.55f) {
                EXPECT_TRUE(shot.inVisible) << "at " << shot.elapsed;
                EXPECT_FALSE(shot.outVisible) << "at " << shot.elapsed;
            }
        }
        EXPECT_TRUE(test::near(frames.front().centre, kRed));
        // Face-on again at the end, with the camera's transform cleared by finish.
        EXPECT_TRUE(test::near(readPixel(32, 32), kGreen));
        // A pixel near the corner is read as well as the centre: a leftover scale or tilt could
        // still cover the centre but would uncover the corner.
        EXPECT_TRUE(test::near(readPixel(2, 2), kGreen));
        EXPECT_FLOAT_EQ(green->getScale(), 1);
    }
}

TEST_F(TransitionRunGL, SplitColsSwitchesTheGridNodeToTheIncomingSceneAtHalfTime) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionSplitCols::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    // The target is compared by address: the grid node draws one scene at a time, the outgoing one
    // before half time and the incoming one after it. The frames around 0.5 s are skipped.
    for (const Snapshot& shot : frames) {
        if (shot.elapsed < 0.45f) {
            EXPECT_EQ(shot.proxyTarget, outScene) << "at " << shot.elapsed;
        }
        if (shot.elapsed > 0.55f) {
            EXPECT_EQ(shot.proxyTarget, green) << "at " << shot.elapsed;
        }
    }
    EXPECT_TRUE(test::near(frames.front().centre, kRed));
    // Near half time the middle column has gone up and the outer ones down, by about half the window:
    // the clear colour shows below the middle column and above the outer ones.
    const Color4B kClear(0, 0, 0, 255);
    // With a shift of about 32 points the middle column covers y from 32 upwards, so y = 60 is red
    // and y = 4 is clear. The outer columns cover y below 32, so at x = 4 it is the other way
    // round.
    const Snapshot& split = at(frames, 0.4f);
    EXPECT_TRUE(test::near(split.topCentre, kRed));
    EXPECT_TRUE(test::near(split.bottomLeft, kRed));
    EXPECT_TRUE(test::near(split.bottomCentre, kClear));
    EXPECT_TRUE(test::near(split.topLeft, kClear));
    EXPECT_TRUE(test::near(readPixel(32, 32), kGreen));
    EXPECT_EQ(transition->getChildByTag(kFadeLayerTag), nullptr);
}

TEST_F(TransitionRunGL, SplitRowsEndsOnTheIncomingScene) {
    const auto frames =
        runFromRedToGreen([](Scene* in) -> TransitionScene* { return TransitionSplitRows::create(1.0f, in); });
    ASSERT_GE(frames.size(), 10u);
    // 0.2 s and 0.8 s are well clear of the switch at half time, so a single look on each side is
    // enough.
    EXPECT_EQ(at(frames, 0.2f).proxyTarget, outScene);
    EXPECT_EQ(at(frames, 0.8f).proxyTarget, green);
    EXPECT_TRUE(test::near(readPixel(32, 32), kGreen));
}

TEST_F(TransitionGL, TurnOffTilesRevealsTheIncomingSceneAndHandsItOver) {
    Scene* red = colourScene(kRed);
    show(red);
    frame(0);
    // Checks the starting picture first; otherwise a window that was not red to begin with would
    // make the later counts meaningless.
    ASSERT_EQ(sample().red, 64);
    EventDispatcher* dispatcher = director->getEventDispatcher();
    ASSERT_TRUE(dispatcher->isEnabled());

    Scene* green = colourScene(kGreen);
    // This test works without runFromRedToGreen and holds its own reference to the incoming scene,
    // given back in the last line.
    green->retain();
    auto* transition = TransitionTurnOffTiles::create(1.0f, green);
    ASSERT_NE(transition, nullptr);
    director->replaceScene(transition);

    // 0.1 s frames: the transition enters, its tiles go one tenth at a time, then it hands over.
    std::vector<Counts> seen;
    std::vector<bool> enabled;
    // One frame to enter and about ten for the second of tiles; 16 leaves a margin and still ends
    // the loop if the hand-over does not come.
    for (int i = 0; i < 16 && director->getRunningScene() != green; ++i) {
        frame(0.1f);
        // Frames after the hand-over are not recorded, so both lists describe only the time when
        // the transition was the running scene.
        if (director->getRunningScene() == transition) {
            seen.push_back(sample());
            enabled.push_back(dispatcher->isEnabled());
        }
    }
    ASSERT_EQ(director->getRunningScene(), green);
    ASSERT_GE(seen.size(), 10u);
    for (bool on : enabled) EXPECT_FALSE(on) << "events are off while the transition runs";
    EXPECT_EQ(seen.front().red, 64) << "all tiles of the outgoing scene at the start";
    // Half way both scenes show, through the tiles; the red share only ever falls.
    const Counts& middle = seen[seen.size() / 2];
    EXPECT_GT(middle.red, 8);
    EXPECT_GT(middle.green, 8);
    // Where a tile is off the incoming scene must show, not the clear colour, so each sample is
    // either red or green.
    EXPECT_EQ(middle.other, 0);
    // Equal neighbours are allowed, as a step need not turn off a tile under a sample point; a
    // tile coming back would raise the count and fail.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i].red, seen[i - 1].red);

    // Draws the incoming scene on its own after the hand-over, before the colour, the event state
    // and the framebuffer binding are checked.
    frame(0.1f);
    EXPECT_EQ(sample().green, 64);
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_TRUE(green->isRunning());
    EXPECT_EQ(test::currentInteger(GL_FRAMEBUFFER_BINDING), 0);
    green->release();
}

// Chains the transitions: the scene one of them ends on is the outgoing scene of the next, so
// state left behind by one would show up in those after it.
TEST_F(TransitionGL, EveryTransitionEndsOnTheIncomingSceneEvenWithZeroDuration) {
    using Make = std::function<TransitionScene*(float, Scene*)>;
    // Each entry takes the duration as a parameter, so the same list serves both passes.
    const std::vector<Make> makers = {
        [](float d, Scene* s) -> TransitionScene* { return TransitionFadeTR::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionFadeBL::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionFadeUp::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionFadeDown::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionTurnOffTiles::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionSplitCols::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionSplitRows::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionFade::create(d, s, Color3B::WHITE); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionCrossFade::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionRotoZoom::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionJumpZoom::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionMoveInT::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionSlideInB::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionShrinkGrow::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionFlipAngular::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionZoomFlipY::create(d, s); },
    };
    Scene* current = colourScene(kRed);
    show(current);
    frame(0);
    // The incoming scene always has the other colour than the one on screen; with equal colours a
    // transition that changed nothing would pass the pixel checks.
    Color4B colour = kGreen;
    // The zero pass covers actions that have no time between start and end and must still reach
    // finish and hand over.
    for (float duration : {0.5f, 0.0f}) {
        for (size_t m = 0; m < makers.size(); ++m) {
            SCOPED_TRACE("transition " + std::to_string(m) + ", duration " + std::to_string(duration));
            const Make& make = makers[m];
            Scene* next = colourScene(colour);
            TransitionScene* transition = make(duration, next);
            ASSERT_NE(transition, nullptr);
            director->replaceScene(transition);
            int frames = 0;
            // At 0.1 s per frame the longer duration needs about five steps besides entering, so
            // 20 frames are plenty, and a transition that hangs fails the assertion below instead
            // of looping on.
            while (director->getRunningScene() != next && frames < 20) {
                frame(0.1f);
                ++frames;
            }
            ASSERT_EQ(director->getRunningScene(), next) << "duration " << duration;
            frame(0.1f);
            // Neither clear colour nor a blend may remain at any of the sample points; the next
            // check then tells which of the two colours it is.
            EXPECT_EQ(sample().other, 0);
            EXPECT_TRUE(test::near(readPixel(32, 32), colour));
            EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
            // Red has a non-zero r and is followed by green, and green by red. The list has 16
            // entries, so the second pass begins with green over red just as the first did.
            colour = colour.r ? kGreen : kRed;
        }
    }
}
