// Copies and reverses of every concrete action: the class each one gives, that both are fresh
// autoreleased objects that are not started, and that reversing twice comes back to the class.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "action/ActionTestSupport.h"
#include "scene/NodeTestSupport.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionCamera.h"
#include "tern/action/ActionCatmullRom.h"
#include "tern/action/ActionEase.h"
#include "tern/action/ActionFollow.h"
#include "tern/action/ActionGrid.h"
#include "tern/action/ActionInstant.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionIntervalTransform.h"
#include "tern/action/ActionSpeed.h"
#include "tern/action/ActionTiledGrid.h"
#include "tern/action/Animate.h"
#include "tern/scene/Animation.h"
#include "tern/scene/Node.h"
#include "tern/scene/PointArray.h"

using namespace tern;
using tern::testing_support::clearPool;

namespace {

class Receiver : public Node {
public:
    void call() {}
    void callNode(Node*) {}
    void callData(Node*, void*) {}
    void callObject(Ref*) {}
};

PointArray* points() {
    PointArray* p = PointArray::create(3);
    p->addControlPoint(Vec2(0, 0));
    p->addControlPoint(Vec2(10, 0));
    p->addControlPoint(Vec2(10, 10));
    return p;
}

// What a reverse gives; refused reverses (the To actions, FadeTo, TintTo) stop the program and are
// checked where those actions are.
struct Case {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::type_index reverseType;
    bool cloneKeepsDuration = true;
    bool reversesBack = true;
};

}  // namespace

TEST(ActionPairing, EveryActionClonesToItsClassAndReversesToItsPartner) {
    Node* followed = Node::create();
    followed->retain();
    auto* receiver = new Receiver();
    const Size grid(2, 2);
    auto move = [] { return MoveBy::create(2, Vec2(3, 4)); };
    const std::vector<Case> cases = {
        {"Show", [] { return Show::create(); }, typeid(Hide)},
        {"Hide", [] { return Hide::create(); }, typeid(Show)},
        {"ToggleVisibility", [] { return ToggleVisibility::create(); }, typeid(ToggleVisibility)},
        {"RemoveSelf", [] { return RemoveSelf::create(false); }, typeid(RemoveSelf)},
        {"FlipX", [] { return FlipX::create(true); }, typeid(FlipX)},
        {"FlipY", [] { return FlipY::create(true); }, typeid(FlipY)},
        {"Place", [] { return Place::create(Vec2(1, 2)); }, typeid(Place)},
        {"CallFunc", [] { return CallFunc::create([] {}); }, typeid(CallFunc)},
        {"CallFunc member",
         [receiver] { return CallFunc::create(receiver, static_cast<SEL_CallFunc>(&Receiver::call)); },
         typeid(CallFunc)},
        {"CallFuncN", [] { return CallFuncN::create([](Node*) {}); }, typeid(CallFuncN)},
        {"CallFuncN member",
         [receiver] { return CallFuncN::create(receiver, static_cast<SEL_CallFuncN>(&Receiver::callNode)); },
         typeid(CallFuncN)},
        {"CallFuncND",
         [receiver] {
             return __TNCallFuncND::create(receiver, static_cast<SEL_CallFuncND>(&Receiver::callData), nullptr);
         },
         typeid(__TNCallFuncND)},
        {"CallFuncO",
         [receiver] {
             return __TNCallFuncO::create(receiver, static_cast<SEL_CallFuncO>(&Receiver::callObject), receiver);
         },
         typeid(__TNCallFuncO)},
        {"StopGrid", [] { return StopGrid::create(); }, typeid(StopGrid)},
        {"ReuseGrid", [] { return ReuseGrid::create(2); }, typeid(ReuseGrid)},

        {"RotateBy", [] { return RotateBy::create(2, 30); }, typeid(RotateBy)},
        {"MoveBy", move, typeid(MoveBy)},
        {"SkewBy", [] { return SkewBy::create(2, 10, 20); }, typeid(SkewBy)},
        {"JumpBy", [] { return JumpBy::create(2, Vec2(5, 0), 10, 3); }, typeid(JumpBy)},
        {"BezierBy",
         [] {
             return BezierBy::create(2, {Vec2(9, 9), Vec2(1, 2), Vec2(3, 4)});
         },
         typeid(BezierBy)},
        {"ScaleBy", [] { return ScaleBy::create(2, 2, 4); }, typeid(ScaleBy)},
        {"Blink", [] { return Blink::create(2, 3); }, typeid(Blink)},
        {"FadeIn", [] { return FadeIn::create(2); }, typeid(FadeOut)},
        {"FadeOut", [] { return FadeOut::create(2); }, typeid(FadeIn)},
        {"TintBy", [] { return TintBy::create(2, 10, -20, 30); }, typeid(TintBy)},
        {"ActionFloat", [] { return ActionFloat::create(2, 1, 5, [](float) {}); }, typeid(ActionFloat)},
        {"Sequence", [move] { return Sequence::create(move(), Show::create(), nullptr); }, typeid(Sequence)},
        {"Spawn", [move] { return Spawn::createWithTwoActions(move(), Blink::create(1, 1)); }, typeid(Spawn)},
        {"Repeat", [move] { return Repeat::create(move(), 3); }, typeid(Repeat)},
        {"RepeatForever", [move] { return RepeatForever::create(move()); }, typeid(RepeatForever)},
        {"DelayTime", [] { return DelayTime::create(2); }, typeid(DelayTime)},
        {"ReverseTime", [move] { return ReverseTime::create(move()); }, typeid(MoveBy), true, false},
        {"TargetedAction", [followed, move] { return TargetedAction::create(followed, move()); },
         typeid(TargetedAction)},
        {"CardinalSplineTo", [] { return CardinalSplineTo::create(2, points(), 0.5f); }, typeid(CardinalSplineTo)},
        {"CardinalSplineBy", [] { return CardinalSplineBy::create(2, points(), 0.5f); }, typeid(CardinalSplineBy)},
        {"CatmullRomTo", [] { return CatmullRomTo::create(2, points()); }, typeid(CatmullRomTo)},
        {"CatmullRomBy", [] { return CatmullRomBy::create(2, points()); }, typeid(CatmullRomBy)},
        {"Animate", [] { return Animate::create(Animation::create()); }, typeid(Animate)},
        {"EaseBezierAction", [move] { return EaseBezierAction::create(move()); }, typeid(EaseBezierAction)},
        {"AccelDeccelAmplitude",
         [grid] { return AccelDeccelAmplitude::create(WavesTiles3D::create(1, grid, 1, 2), 2); },
         typeid(AccelDeccelAmplitude)},
        {"AccelAmplitude", [grid] { return AccelAmplitude::create(WavesTiles3D::create(1, grid, 1, 2), 2); },
         typeid(AccelAmplitude)},
        {"DeccelAmplitude", [grid] { return DeccelAmplitude::create(WavesTiles3D::create(1, grid, 1, 2), 2); },
         typeid(DeccelAmplitude)},
        // Grid effects and cameras reverse to the effect played backwards.
        {"ShakyTiles3D", [grid] { return ShakyTiles3D::create(2, grid, 3, true); }, typeid(ReverseTime)},
        {"ShatteredTiles3D", [grid] { return ShatteredTiles3D::create(2, grid, 3, true); }, typeid(ReverseTime)},
        {"ShuffleTiles", [grid] { return ShuffleTiles::create(2, grid, 7); }, typeid(ReverseTime)},
        {"FadeOutTRTiles", [grid] { return FadeOutTRTiles::create(2, grid); }, typeid(ReverseTime)},
        {"FadeOutBLTiles", [grid] { return FadeOutBLTiles::create(2, grid); }, typeid(ReverseTime)},
        {"FadeOutUpTiles", [grid] { return FadeOutUpTiles::create(2, grid); }, typeid(ReverseTime)},
        {"FadeOutDownTiles", [grid] { return FadeOutDownTiles::create(2, grid); }, typeid(ReverseTime)},
        {"TurnOffTiles", [grid] { return TurnOffTiles::create(2, grid, 7); }, typeid(ReverseTime)},
        {"WavesTiles3D", [grid] { return WavesTiles3D::create(2, grid, 2, 5); }, typeid(ReverseTime)},
        {"JumpTiles3D", [grid] { return JumpTiles3D::create(2, grid, 2, 5); }, typeid(ReverseTime)},
        {"SplitRows", [] { return SplitRows::create(2, 3); }, typeid(ReverseTime)},
        {"SplitCols", [] { return SplitCols::create(2, 3); }, typeid(ReverseTime)},
        {"OrbitCamera", [] { return OrbitCamera::create(2, 1, 0, 0, 90, 0, 0); }, typeid(ReverseTime)},
        // A bare camera's copy holds the defaults, its duration included.
        {"ActionCamera",
         [] {
             auto* camera = new ActionCamera();
             camera->autorelease();
             return camera;
         },
         typeid(ReverseTime), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FiniteTimeAction* action = c.make();
        ASSERT_NE(action, nullptr);
        FiniteTimeAction* copy = static_cast<FiniteTimeAction*>(action->clone());
        FiniteTimeAction* reversed = static_cast<FiniteTimeAction*>(action->reverse());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(reversed, nullptr);
        EXPECT_NE(copy, action);
        EXPECT_NE(reversed, action);
        EXPECT_EQ(std::type_index(typeid(*copy)), std::type_index(typeid(*action)));
        EXPECT_EQ(std::type_index(typeid(*reversed)), c.reverseType);
        // Owned by the pool only, and not started.
        EXPECT_EQ(copy->getReferenceCount(), 1u);
        EXPECT_EQ(reversed->getReferenceCount(), 1u);
        EXPECT_EQ(copy->getTarget(), nullptr);
        EXPECT_EQ(reversed->getTarget(), nullptr);
        if (c.cloneKeepsDuration) {
            EXPECT_FLOAT_EQ(copy->getDuration(), action->getDuration());
            EXPECT_FLOAT_EQ(reversed->getDuration(), action->getDuration());
        }
        // Reversing twice gives the class back (a played-backwards effect reverses to a copy of it).
        if (c.reversesBack) {
            FiniteTimeAction* twice = static_cast<FiniteTimeAction*>(reversed->reverse());
            ASSERT_NE(twice, nullptr);
            EXPECT_EQ(std::type_index(typeid(*twice)), std::type_index(typeid(*action)));
        }
        clearPool();
    }

    // Speed and Follow are not timed actions; they pair with their own class.
    Speed* speed = Speed::create(MoveBy::create(2, Vec2(1, 1)), 3);
    EXPECT_EQ(std::type_index(typeid(*speed->clone())), std::type_index(typeid(Speed)));
    EXPECT_EQ(std::type_index(typeid(*speed->reverse()->getInnerAction())), std::type_index(typeid(MoveBy)));
    EXPECT_FLOAT_EQ(speed->reverse()->getSpeed(), 3);
    Follow* follow = Follow::create(followed);
    EXPECT_EQ(std::type_index(typeid(*follow->clone())), std::type_index(typeid(Follow)));
    EXPECT_EQ(std::type_index(typeid(*follow->reverse())), std::type_index(typeid(Follow)));
    clearPool();
    receiver->release();
    followed->release();
}
