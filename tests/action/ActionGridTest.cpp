/*
 * Puts grid effects, the actions that stop or reuse a grid, and amplitude modifiers on a node, and
 * checks which grid the node holds afterwards and in what state. One effect hands over to the next
 * solely through the node's grid: its active flag, size, kind and reuse count decide whether the
 * grid is taken over or replaced. The tests therefore bend the live grid between effects, so that
 * the next effect's rest shape shows whether it began flat or from what was left. Effects wrapped
 * in HeadlessEffect also count the grids they make in gridsMade.
 */
#include "tern/action/ActionGrid.h"

#include <gtest/gtest.h>

#include <string>

#include "action/GridTestSupport.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/ActionTiledGrid.h"
#include "tern/action/NodeGrid.h"

using namespace tern;
using test::HeadlessEffect;

namespace {

using Shaky = HeadlessEffect<ShakyTiles3D>;
using Waves = HeadlessEffect<WavesTiles3D>;

class GridActionTest : public test::NodeGridHeadless {
protected:
    // Starts the action on the node and runs it to the end.
    void run(Action* action) {
        // The argument of update() is progress, not seconds, so 1.0f is the end whatever the
        // duration. After stop() the node still has its grid, which the tests go on to inspect.
        action->startWithTarget(node);
        action->update(1.0f);
        action->stop();
    }

    // Lifts every tile's z by `z` from its rest shape, as an effect would.
    void liftTiles(float z) {
        // The cast gives null for a missing grid as well as for a Grid3D. The ASSERT then leaves
        // this helper but not the calling test, which carries on with its own checks.
        auto* grid = dynamic_cast<TiledGrid3D*>(node->getGrid());
        ASSERT_NE(grid, nullptr);
        for (int i = 0; float(i) < grid->getGridSize().width; ++i)
            for (int j = 0; float(j) < grid->getGridSize().height; ++j) {
                // The height is added to the rest shape, not to the current one, so two calls on
                // the same grid do not add up. They do add up once an effect has taken the grid
                // over and made the bent shape its rest shape.
                Quad3 tile = grid->getOriginalTile(Vec2(float(i), float(j)));
                tile.bl.z += z;
                grid->setTile(Vec2(float(i), float(j)), tile);
            }
    }
};

}  // namespace

TEST_F(GridActionTest, EachEffectWithoutReuseStartsOnAFreshGridAtRest) {
    auto* first = Shaky::create(1.0f, Size(2, 2), 0, false);
    first->startWithTarget(node);
    GridBase* firstGrid = node->getGrid();
    ASSERT_NE(firstGrid, nullptr);
    EXPECT_TRUE(firstGrid->isActive());
    // Until the swap the node holds a reference beside the test's and the pool's, so the count of
    // 2 read later shows that the node let go.
    firstGrid->retain();
    liftTiles(5);

    auto* second = Shaky::create(1.0f, Size(2, 2), 0, false);
    second->startWithTarget(node);
    EXPECT_NE(node->getGrid(), firstGrid);
    EXPECT_FALSE(firstGrid->isActive()) << "the replaced grid is switched off";
    EXPECT_EQ(firstGrid->getReferenceCount(), 2u) << "and released by the node";  // test + pool
    EXPECT_TRUE(node->getGrid()->isActive());
    EXPECT_FLOAT_EQ(static_cast<TiledGrid3D*>(node->getGrid())->getOriginalTile(Vec2(1, 1)).bl.z, 0);
    firstGrid->release();
}

TEST_F(GridActionTest, ReuseGridLetsTheNextEffectsTakeOverTheShapeLeftBefore) {
    run(Shaky::create(1.0f, Size(3, 2), 0, false));
    GridBase* grid = node->getGrid();
    liftTiles(1);
    // ReuseGrid needs the grid left active by the stopped effect. It grants two take-overs here,
    // and each effect that takes the grid over uses up one: 2, then 1, then 0.
    run(ReuseGrid::create(2));
    EXPECT_EQ(grid->getReuseGrid(), 2);

    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("take-over " + std::to_string(n));
        auto* next = Shaky::create(1.0f, Size(3, 2), 0, false);
        next->startWithTarget(node);
        EXPECT_EQ(node->getGrid(), grid);
        EXPECT_EQ(next->gridsMade, 0);
        EXPECT_EQ(grid->getReuseGrid(), 2 - n);
        // The rest shape is what the previous effect left.
        EXPECT_FLOAT_EQ(static_cast<TiledGrid3D*>(grid)->getOriginalTile(Vec2(2, 1)).bl.z, float(n));
        // Builds on the rest shape just taken over: in the first round z goes from 1 to 2, and the
        // second round then reads 2 as its rest height.
        liftTiles(1);
        next->stop();
    }
    // The reuse count is down to 0, so this effect must make a grid of its own, flat again,
    // although the old one has the right size and kind.
    auto* fourth = Shaky::create(1.0f, Size(3, 2), 0, false);
    fourth->startWithTarget(node);
    EXPECT_NE(node->getGrid(), grid);
    EXPECT_FLOAT_EQ(static_cast<TiledGrid3D*>(node->getGrid())->getOriginalTile(Vec2(2, 1)).bl.z, 0);
}

TEST_F(GridActionTest, GridLeftForReuseThatCannotBeTakenOverIsReplaced) {
    struct Case {
        const char* name;
        bool active;
        Size size;
        bool mesh;  // the grid left behind is a Grid3D, the effect tiled
    } cases[] = {
        {"switched off", false, Size(2, 2), false},
        {"other size", true, Size(3, 2), false},
        {"other kind", true, Size(2, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two create() calls return unrelated pointer types, so one branch is cast to the
        // common base for the conditional to compile.
        GridBase* left = c.mesh
                             ? static_cast<GridBase*>(test::HeadlessGrid3D::create(c.size, test::headlessGridTexture()))
                             : test::HeadlessTiledGrid3D::create(c.size, test::headlessGridTexture());
        left->setActive(c.active);
        // With one reuse granted in each case, the count can't be the reason for the refusal; just
        // the flag, the size or the kind differs from what the effect needs.
        left->setReuseGrid(1);
        node->setGrid(left);
        test::LogCapture log;
        auto* effect = Shaky::create(1.0f, Size(2, 2), 3, true);
        effect->startWithTarget(node);
        // Goes on past the start so that the effect also writes tiles, which shows that the
        // replacement is a grid it can work on.
        effect->update(0.5f);
        EXPECT_NE(node->getGrid(), left);
        EXPECT_TRUE(log.contains("Invalid grid parameters!"));
        EXPECT_NE(dynamic_cast<TiledGrid3D*>(node->getGrid()), nullptr);
    }
}

TEST_F(GridActionTest, StopAndReuseChangeOnlyAnActiveGrid) {
    // No grid at all.
    run(StopGrid::create());
    run(ReuseGrid::create(3));
    EXPECT_EQ(node->getGrid(), nullptr);

    auto* grid = test::HeadlessTiledGrid3D::create(Size(2, 2), test::headlessGridTexture());
    node->setGrid(grid);
    run(ReuseGrid::create(3));
    EXPECT_EQ(grid->getReuseGrid(), 0) << "inactive grid: not counted";
    run(StopGrid::create());
    EXPECT_FALSE(grid->isActive());

    grid->setActive(true);
    // The count was still 0, so reading 3 afterwards shows that the clone carries the number of
    // reuses with it.
    run(ReuseGrid::create(3)->clone());
    EXPECT_EQ(grid->getReuseGrid(), 3);
    // Reversing a StopGrid gives an action that switches the grid off too, not one that switches
    // it on.
    run(StopGrid::create()->reverse());
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(node->getGrid(), grid) << "stopping keeps the grid on the node";
}

TEST_F(GridActionTest, ActionsOnANodeWithoutGridSupportLeaveItAlone) {
    Node* plain = Node::create();
    test::LogCapture log;
    auto* effect = Shaky::create(1.0f, Size(2, 2), 3, true);
    effect->startWithTarget(plain);
    effect->update(0.5f);
    effect->stop();
    StopGrid::create()->startWithTarget(plain);
    ReuseGrid::create(1)->startWithTarget(plain);
    // Three actions were started on the plain node, the effect, StopGrid and ReuseGrid, which
    // makes one message per start.
    EXPECT_EQ(log.count("GridActions can only used on NodeGrid"), 3);
    EXPECT_EQ(effect->gridsMade, 0);

    // An effect updated on a grid node that lost its grid (or was never started) writes nothing.
    auto* loose = ShakyTiles3D::create(1.0f, Size(2, 2), 3, false);
    // No expectation follows this update or the one after the grid is taken away: the check is
    // that both return without using a null grid.
    loose->update(0.5f);
    auto* started = Shaky::create(1.0f, Size(2, 2), 3, false);
    started->startWithTarget(node);
    node->setGrid(nullptr);
    started->update(0.7f);
}

TEST_F(GridActionTest, GridSizesWithoutWholeCellsAreRefused) {
    test::LogCapture log;
    // Size(300, 300) is whole both ways and is still refused with the same message, so there is an
    // upper limit as well.
    for (Size size : {Size(0, 4), Size(4, 0), Size(1.5f, 2), Size(-1, 2), Size(300, 300)}) {
        EXPECT_EQ(ShakyTiles3D::create(1, size, 2, false), nullptr);
        EXPECT_EQ(TurnOffTiles::create(1, size), nullptr);
    }
    EXPECT_EQ(SplitRows::create(1, 0), nullptr);
    EXPECT_EQ(SplitCols::create(1, 0), nullptr);
    // Five sizes with two effects each make 10 messages, and the two splits with a count of 0
    // bring them to 12.
    EXPECT_EQ(log.count("not whole cells each way"), 12);
}

TEST_F(GridActionTest, ReverseRunsTheEffectBackwardsWithTheSameGridHandling) {
    auto* turnOff = HeadlessEffect<TurnOffTiles>::create(1.0f, Size(2, 2), 7u);
    ActionInterval* reverse = turnOff->reverse();
    ASSERT_NE(dynamic_cast<ReverseTime*>(reverse), nullptr);
    EXPECT_FLOAT_EQ(reverse->getDuration(), 1.0f);
    // The reverse wraps a clone, which makes ordinary grids: without a window it gets none, and idles.
    reverse->startWithTarget(node);
    // Progress 0 of the reverse is progress 1 of the wrapped effect, so the clone is asked for its
    // end shape while there is no grid to write to.
    reverse->update(0.0f);
    EXPECT_EQ(node->getGrid(), nullptr);
}

TEST_F(GridActionTest, AmplitudeModifiersShapeTheWrappedStrength) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this pointer only if their return type matches
        // exactly, hence the explicit AmplitudeAction* on each of them.
        AmplitudeAction* (*make)(Action*);
        float rate;
        float time;
        float expected;
    } cases[] = {
        {"accel-deccel", [](Action* a) -> AmplitudeAction* { return AccelDeccelAmplitude::create(a, 2); }, 1, 0, 0},
        {"accel-deccel", [](Action* a) -> AmplitudeAction* { return AccelDeccelAmplitude::create(a, 2); }, 1, 0.25f,
         0.5f},
        {"accel-deccel", [](Action* a) -> AmplitudeAction* { return AccelDeccelAmplitude::create(a, 2); }, 1, 0.5f, 1},
        {"accel-deccel", [](Action* a) -> AmplitudeAction* { return AccelDeccelAmplitude::create(a, 2); }, 1, 0.75f,
         0.5f},
        {"accel-deccel", [](Action* a) -> AmplitudeAction* { return AccelDeccelAmplitude::create(a, 2); }, 1, 1, 0},
        {"accel", [](Action* a) -> AmplitudeAction* { return AccelAmplitude::create(a, 2); }, 2, 0.5f, 0.25f},
        {"deccel", [](Action* a) -> AmplitudeAction* { return DeccelAmplitude::create(a, 2); }, 2, 0.5f, 0.25f},
        {"deccel", [](Action* a) -> AmplitudeAction* { return DeccelAmplitude::create(a, 2); }, 2, 1, 0},
    };
    // Accel-deccel climbs to 1 at half time and falls again: 0.25 * 2 = 0.5 and (1 - 0.75) * 2 =
    // 0.5. Accel raises the time to the rate, 0.5^2 = 0.25, and deccel does so with the time left,
    // (1 - 0.5)^2 = 0.25.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.time));
        auto* waves = Waves::create(5.0f, Size(2, 2), 1u, 10.0f);
        AmplitudeAction* modifier = c.make(waves);
        ASSERT_NE(modifier, nullptr);
        modifier->setRate(c.rate);
        modifier->startWithTarget(node);
        modifier->update(c.time);
        EXPECT_FLOAT_EQ(waves->getAmplitudeRate(), c.expected);
        modifier->stop();
        EXPECT_EQ(waves->getTarget(), nullptr) << "the inner effect stops with its wrapper";
    }
}

TEST_F(GridActionTest, AmplitudeModifierClonesKeepTheDurationAndStartWithRateOne) {
    auto* modifier = AccelAmplitude::create(WavesTiles3D::create(5.0f, Size(2, 2), 1u, 10.0f), 3.0f);
    // A rate other than 1 is needed here, or a clone that copied the rate would look the same as
    // one that starts afresh.
    modifier->setRate(4);
    AccelAmplitude* copy = modifier->clone();
    ASSERT_NE(copy, nullptr);
    // Wrapper and inner effect have durations of their own, 3 and 5, so a clone that took one for
    // the other would be noticed.
    EXPECT_FLOAT_EQ(copy->getDuration(), 3.0f);
    EXPECT_FLOAT_EQ(copy->getRate(), 1.0f);
    ASSERT_NE(dynamic_cast<WavesTiles3D*>(copy->getInnerAction()), nullptr);
    EXPECT_NE(copy->getInnerAction(), modifier->getInnerAction());
    EXPECT_FLOAT_EQ(copy->getInnerAction()->getDuration(), 5.0f);
    // An action that is not an interval action cannot be wrapped.
    test::LogCapture log;
    EXPECT_EQ(DeccelAmplitude::create(StopGrid::create(), 1.0f), nullptr);
    EXPECT_EQ(AccelAmplitude::create(nullptr, 1.0f), nullptr);
}
