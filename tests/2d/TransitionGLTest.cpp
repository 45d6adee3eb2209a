// Under Xvfb: transitions run by the director frame by frame, with the test's clock, and read back.
#include "2d/WindowGLTestSupport.h"  // epoxy and GLFW first

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tern/2d/LayerColor.h"
#include "tern/2d/NodeGrid.h"
#include "tern/2d/Scene.h"
#include "tern/2d/TransitionTiles.h"
#include "tern/base/EventDispatcher.h"

using namespace tern;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255);

Scene* colourScene(const Color4B& colour) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(colour));
    return scene;
}

class TransitionGL : public test::WindowGLTest {
protected:
    // The three counts add up to the number of samples, 64. The last one catches anything that is
    // neither scene's colour, such as a blend or a cleared background.
    struct Counts {
        int red = 0;
        int green = 0;
        int other = 0;
    };
    // Samples an 8 x 8 lattice of the window.
    static Counts sample() {
        Counts counts;
        // Starting at 4 with a step of 8 reads the middle of each cell: 4, 12 and so on up to 60.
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

} // namespace

TEST_F(TransitionGL, TurnOffTilesRevealsTheIncomingSceneAndHandsItOver) {
    Scene* red = colourScene(kRed);
    show(red);
    // Lets the director bring the scene up and draw it before the pixels are read.
    frame(0);
    ASSERT_EQ(sample().red, 64);
    EventDispatcher* dispatcher = director->getEventDispatcher();
    ASSERT_TRUE(dispatcher->isEnabled());

    Scene* green = colourScene(kGreen);
    // Held by the test because the scene is still compared and queried after the transition has
    // handed it over.
    green->retain();
    auto* transition = TransitionTurnOffTiles::create(1.0f, green);
    ASSERT_NE(transition, nullptr);
    director->replaceScene(transition);

    // 0.1 s frames: the transition enters, its tiles go one tenth at a time, then it hands over.
    std::vector<Counts> seen;
    std::vector<bool> enabled;
    // The limit of 16 leaves room beyond the ten frames that one second needs, and ends the loop
    // if the handover does not come.
    for (int i = 0; i < 16 && director->getRunningScene() != green; ++i) {
        frame(0.1f);
        // The frame on which the handover happens is left out, so the samples show the transition
        // alone.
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
    // The bounds are loose on purpose: more than 8 of 64 samples for either scene proves a mix
    // without fixing which tiles have gone. No other colour may appear, so a tile is either there
    // or not, never half faded.
    EXPECT_GT(middle.red, 8);
    EXPECT_GT(middle.green, 8);
    EXPECT_EQ(middle.other, 0);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i].red, seen[i - 1].red);

    // One more frame lets the incoming scene draw by itself, with the window's own framebuffer,
    // number 0, bound again.
    frame(0.1f);
    EXPECT_EQ(sample().green, 64);
    EXPECT_TRUE(dispatcher->isEnabled());
    EXPECT_TRUE(green->isRunning());
    EXPECT_EQ(test::currentInteger(GL_FRAMEBUFFER_BINDING), 0);
    green->release();
}

TEST_F(TransitionGL, FadeFamilyEndsOnTheIncomingSceneEvenWithZeroDuration) {
    using Make = std::function<TransitionScene*(float, Scene*)>;
    // Wrapping the factories in one signature lets the same loop drive all five classes.
    const std::vector<Make> makers = {
        [](float d, Scene* s) -> TransitionScene* { return TransitionFadeTR::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionFadeBL::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionFadeUp::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionFadeDown::create(d, s); },
        [](float d, Scene* s) -> TransitionScene* { return TransitionTurnOffTiles::create(d, s); },
    };
    Scene* current = colourScene(kRed);
    show(current);
    frame(0);
    Color4B colour = kGreen;
    // A duration of 0 is the edge case: progress cannot be had by dividing by it, yet the handover
    // must still take place.
    for (float duration : {0.5f, 0.0f}) {
        for (const Make& make : makers) {
            Scene* next = colourScene(colour);
            TransitionScene* transition = make(duration, next);
            ASSERT_NE(transition, nullptr);
            director->replaceScene(transition);
            int frames = 0;
            // Half a second takes about five frames, so 20 is only a guard against looping
            // forever.
            while (director->getRunningScene() != next && frames < 20) {
                frame(0.1f);
                ++frames;
            }
            ASSERT_EQ(director->getRunningScene(), next) << "duration " << duration;
            frame(0.1f);
            EXPECT_EQ(sample().other, 0);
            // The count above would also accept a mixture of red and green, so the centre pixel
            // confirms which scene is showing.
            EXPECT_TRUE(test::near(readPixel(32, 32), colour));
            EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
            // Swapping the colour makes the incoming scene differ from the one on screen, which is
            // the scene the previous round ended on; otherwise a transition that changed nothing
            // could pass.
            colour = colour.r ? kGreen : kRed;
        }
    }
}
