// Headless: focus navigation over registered buttons. No view is set, so the window size is 0 x 0
// and its centre is the origin.
#include "game/widgets/ButtonContainer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/base/EventNames.h"
#include "game/widgets/ButtonHelper.h"
#include "support/game/EventRecorder.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/RecordingButton.h"
#include "tern/scene/Node.h"

using game::test::EventRecorder;

namespace {

using TestButton = game::test::RecordingButton;

// All tests work on one shared container, so whatever a test leaves registered, preselected or
// switched off would reach the next. SetUp and TearDown bring it back to an empty, enabled state
// with an empty call log.
struct ButtonContainerTest : testing::Test {
    void SetUp() override {
        game::test::headlessDirector();
        TestButton::calls.clear();
        // The switch outlives a test, and while it is off moves and presses do nothing.
        container->enable(true);
    }
    void TearDown() override {
        // The loop runs over a copy because removeButton shrinks the registered list. Removing a
        // button also drops its preselection for every gamepad, so nothing stays selected.
        for (auto* button : std::vector<GamepadWidget*>(container->getRegisteredButtons().begin(),
                                                        container->getRegisteredButtons().end())) {
            container->removeButton(button);
        }
    }
    TestButton* add(const std::string& label, float x, float y) {
        TestButton* button = TestButton::make(label, x, y);
        container->addButton(button);
        return button;
    }
    std::string selected(const std::string& pad) {
        // The cast of a null pointer is null, so a gamepad without a preselection reads as an
        // empty label.
        auto* button = dynamic_cast<TestButton*>(container->getPreselectedButton(pad));
        return button ? button->label : "";
    }
    ButtonContainer* container = ButtonContainer::sharedInstance();
};

}  // namespace

TEST_F(ButtonContainerTest, MovesStepToTheNearestButtonInTheirDirection) {
    // The window is 0 x 0: its centre and its left edge are both x = 0.
    add("left", 10, 100);
    add("mid", 200, 110);
    add("right", 400, 100);
    add("up", 200, 300);
    struct Step {
        int dx, dy;
        const char* expected;
    };
    // The rows are one walk: each move starts where the previous one ended, so their order
    // matters. The first takes "left", about 100 from the centre against 228 for "mid". Going up
    // from "left", "mid" is nearer but lies 190 across and only 10 up, while "up" lies 190 across
    // and 200 up, just within 45 degrees.
    const std::vector<Step> steps = {
        {1, 0, "left"},  // the first move lands next to the centre, whatever its direction
        {1, 0, "mid"},  {1, 0, "right"},  {1, 0, "left"},  // wraps: searched again from x = 0 at the same height
        {0, 1, "up"},                                      // not "mid", which lies barely higher, far to the side
        {0, -1, "mid"}, {1, 1, "up"},  // straight above counts as up-right; the one to the right lies lower
        {0, -1, "mid"}, {-1, -1, "left"},
    };
    for (const Step& step : steps) {
        container->preselectButton("pad", step.dx, step.dy);
        EXPECT_EQ(selected("pad"), step.expected) << step.dx << "," << step.dy;
    }
}

TEST_F(ButtonContainerTest, MovesKeepToThePressedDirection) {
    struct Placed {
        const char* label;
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<Placed> others;  // "from" stands at (0, 0), registered first
        int dx, dy;
        const char* expected;
    };
    // Straight-line distance alone would fail several of these. "off" is 192 away and "ahead" 250,
    // yet being 120 off the line costs "off" the move. "diagonal" is about 50 degrees off the row,
    // so the farther "row" wins. "steep" is 56 degrees off, but nothing lies closer to the line,
    // so it beats "far" at 180 against 500; "behind" is nearest of all and on the wrong side.
    // "corner" is level with the start and so not below it, which leaves "middle", 48 degrees off.
    const std::vector<Case> cases = {
        {"down takes the button below, not a nearer one barely lower to the side",
         {{"side", 100, -5}, {"below", 0, -300}},
         0,
         -1,
         "below"},
        {"right keeps to the row instead of jumping down to a nearer button",
         {{"diagonal", 310, -374}, {"row", 620, 0}},
         1,
         0,
         "row"},
        {"left prefers straight ahead to a button nearer as the crow flies but well off the line",
         {{"off", -150, -120}, {"ahead", -250, 0}},
         -1,
         0,
         "ahead"},
        {"of two straight ahead the nearer", {{"far", 0, 400}, {"near", 0, 200}}, 0, 1, "near"},
        {"up-right takes a button straight above", {{"right", 300, 0}, {"above", 0, 200}}, 1, 1, "above"},
        {"with nothing within 45 degrees, the nearest button on that side",
         {{"far", 300, -400}, {"steep", 100, 150}, {"behind", -50, 10}},
         1,
         0,
         "steep"},
        {"down from a top corner reaches the middle of the screen",
         {{"corner", 1400, 0}, {"middle", 500, -450}},
         0,
         -1,
         "middle"},
    };
    for (const Case& c : cases) {
        // Empties the container between cases, which also drops the preselection of the previous
        // "from".
        TearDown();
        TestButton* from = add("from", 0, 0);
        for (const Placed& other : c.others) add(other.label, other.x, other.y);
        // Sets the start directly, since a first move would pick the button nearest the centre
        // instead of going in the case's direction.
        container->setPreselectedButton("pad", from);
        container->preselectButton("pad", c.dx, c.dy);
        EXPECT_EQ(selected("pad"), c.expected) << c.what;
    }
}

TEST_F(ButtonContainerTest, TheArrowKeysReachEveryButtonFromEveryOther) {
    // Layouts at random (seeded), as screens place buttons: anywhere, some in rows and columns.
    std::mt19937 random(37);
    // The standard fixes the engine's numbers but not how a distribution maps them, so another
    // standard library may produce other layouts. The failure message therefore lists the
    // coordinates.
    std::uniform_int_distribution<int> count(2, 10);
    // Grid steps, multiplied by 10 below: places run from 0 to 1600 and from 0 to 900. The coarse
    // grid makes shared rows and columns likely.
    std::uniform_int_distribution<int> x(0, 160), y(0, 90);
    const std::pair<int, int> arrows[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int layout = 0; layout < 500; ++layout) {
        TearDown();
        std::set<std::pair<int, int>> places;  // two buttons on one spot cannot be told apart
        const int n = count(random);
        while (int(places.size()) < n) places.insert({x(random) * 10, y(random) * 10});
        std::vector<TestButton*> buttons;
        std::string where;
        for (auto [px, py] : places) {
            // The label is the button's index in the vector; the search below turns it back into a
            // number.
            buttons.push_back(add(std::to_string(buttons.size()), float(px), float(py)));
            where += " (" + std::to_string(px) + "," + std::to_string(py) + ")";
        }
        // Every button reached by arrow moves from the first, and the first from every button.
        std::vector<std::set<TestButton*>> next(buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (auto [dx, dy] : arrows) {
                // Each arrow starts again from button i, because the move before it may have
                // changed the preselection. A move that comes back to the same button adds only
                // button i itself to its set.
                container->setPreselectedButton("pad", buttons[i]);
                container->preselectButton("pad", dx, dy);
                next[i].insert(dynamic_cast<TestButton*>(container->getPreselectedButton("pad")));
            }
        }
        // Depth-first search over the recorded moves. A button is queued only when first seen, so
        // cycles end, and the count includes the start.
        auto reached = [&](size_t from) {
            std::set<TestButton*> seen{buttons[from]};
            std::vector<size_t> todo{from};
            while (!todo.empty()) {
                const size_t at = todo.back();
                todo.pop_back();
                for (TestButton* b : next[at]) {
                    if (seen.insert(b).second) todo.push_back(size_t(std::stoi(b->label)));
                }
            }
            return seen.size();
        };
        // With every button tried as the start, a full count each time means that no button is a
        // dead end and none is out of reach.
        for (size_t i = 0; i < buttons.size(); ++i) {
            ASSERT_EQ(reached(i), buttons.size()) << "from button " << i << " of" << where;
        }
        container->removePreselectedButton("pad");
    }
}

TEST_F(ButtonContainerTest, ButtonsThatCannotBePressedArePassedOver) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer. Each takes both widgets
        // and changes at most one of them.
        void (*change)(TestButton* target, tern::ui::Widget* parent);
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"shown and enabled", [](TestButton*, tern::ui::Widget*) {}, "target"},
        {"hidden", [](TestButton* target, tern::ui::Widget*) { target->setVisible(false); }, "from"},
        {"parent hidden", [](TestButton*, tern::ui::Widget* parent) { parent->setVisible(false); }, "from"},
        {"disabled", [](TestButton* target, tern::ui::Widget*) { target->setEnabled(false); }, "from"},
        {"parent disabled", [](TestButton*, tern::ui::Widget* parent) { parent->setEnabled(false); }, "from"},
    };
    for (const Case& c : cases) {
        TearDown();
        TestButton::calls.clear();
        TestButton* from = add("from", 0, 0);
        tern::ui::Widget* parent = tern::ui::Widget::create();
        // Straight to the right of "from" and the only other button, so just its state or its
        // parent's can keep the move from reaching it.
        TestButton* target = add("target", 100, 0);
        parent->addChild(target);
        c.change(target, parent);
        container->setPreselectedButton("pad", from);
        container->preselectButton("pad", 1, 0);
        EXPECT_EQ(selected("pad"), c.expected) << c.what;

        // Preselected before it changed: a press does nothing and drops the preselection.
        container->setPreselectedButton("pad", target);
        // Drops the entries made by moving and preselecting, so that the log holds only what the
        // press causes.
        TestButton::calls.clear();
        container->pressPreselectedButton("pad");
        const bool reachable = std::string(c.expected) == "target";
        // "target-pad" records the loss of the preselection; a button that cannot be pressed gets
        // that entry and no press.
        EXPECT_EQ(TestButton::calls, reachable ? std::vector<std::string>{"target pressed by pad"}
                                               : std::vector<std::string>{"target-pad"})
            << c.what;
        container->unselectPreselectedButton("pad");
        parent->removeChild(target, true);
    }
}

TEST_F(ButtonContainerTest, TheFirstMoveReachesALoneButtonAtTheCentre) {
    // Without a current button the search from the centre takes any distance.
    add("centre", 0.5f, 0.5f);
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 0}, std::pair{-1, -1}}) {
        // Makes every pass a first move again. The directions include none at all and one pointing
        // away from the button, and each still finds it.
        container->unselectPreselectedButton("pad");
        container->preselectButton("pad", dx, dy);
        EXPECT_EQ(selected("pad"), "centre") << dx << "," << dy;
    }
}

TEST_F(ButtonContainerTest, EqualDistancesGoToTheEarlierButtonAndFindingTheSameChangesNothing) {
    add("first", 100, 0);
    add("second", 0, 100);
    // Both buttons are 100 from the centre, so registration order decides.
    container->preselectButton("pad", 0, 0);
    EXPECT_EQ(selected("pad"), "first");
    TestButton::calls.clear();
    // Index 1 is "second", as the list keeps the order of registration.
    container->removeButton(container->getRegisteredButtons().at(1));
    container->preselectButton("pad", 1, 0);  // wraps back onto itself
    EXPECT_EQ(selected("pad"), "first");
    // Landing on the current button must not deselect and select it again, which would log
    // "first-pad" and "first+pad".
    EXPECT_TRUE(TestButton::calls.empty());
}

TEST_F(ButtonContainerTest, GamepadsKeepTheirOwnPreselections) {
    add("a", 10, 0);
    add("b", 100, 0);
    container->preselectButton("one", 1, 0);
    container->preselectButton("two", 1, 0);
    container->preselectButton("one", 1, 0);
    EXPECT_EQ(selected("one"), "b");
    EXPECT_EQ(selected("two"), "a");
    // Both gamepads may hold "a" at once. When "one" moves on, the old button is deselected before
    // the new one is selected.
    EXPECT_EQ(TestButton::calls, (std::vector<std::string>{"a+one", "a+two", "a-one", "b+one"}));
    container->pressPreselectedButton("two");
    // A gamepad without a preselection presses nothing, so the press by "two" stays the last
    // entry.
    container->pressPreselectedButton("nobody");
    EXPECT_EQ(TestButton::calls.back(), "a pressed by two");
}

TEST_F(ButtonContainerTest, SwitchingNavigationClearsEveryPreselection) {
    add("a", 10, 0);
    container->preselectButton("one", 1, 0);
    container->preselectButton("two", 1, 0);
    // Navigation is already on, so this is no switch and the preselections stay.
    container->enable(true);
    EXPECT_EQ(selected("one"), "a");
    TestButton::calls.clear();
    container->enable(false);
    EXPECT_EQ(selected("one"), "");
    EXPECT_EQ(selected("two"), "");
    // One deselection for each of the two gamepads.
    EXPECT_EQ(TestButton::calls.size(), 2u);
    TestButton::calls.clear();
    container->preselectButton("one", 1, 0);
    container->pressPreselectedButton("one");
    // Registration goes on while navigation is off, so the count reaches 2 although the move and
    // the press left no trace.
    add("later", 20, 0);
    EXPECT_EQ(container->getRegisteredButtons().size(), 2);
    EXPECT_TRUE(TestButton::calls.empty());
    container->enable(true);
    // Switching back on does not restore the earlier preselection.
    EXPECT_EQ(selected("one"), "");
}

TEST_F(ButtonContainerTest, UnregisteringAPreselectedButtonClearsItForEveryGamepad) {
    TestButton* a = add("a", 10, 0);
    // Adding a registered button again has no effect, so a single removal is enough.
    container->addButton(a);
    EXPECT_EQ(container->getRegisteredButtons().size(), 1);
    container->preselectButton("one", 1, 0);
    container->preselectButton("two", 1, 0);
    container->removeButton(a);
    EXPECT_EQ(selected("one"), "");
    EXPECT_EQ(selected("two"), "");
    EXPECT_TRUE(container->getRegisteredButtons().empty());
    container->addButton(nullptr);
    container->removeButton(nullptr);
    container->addButton(tern::Node::create());  // not a widget: ignored
    EXPECT_TRUE(container->getRegisteredButtons().empty());
    tern::ui::Widget* plain = tern::ui::Widget::create();
    // Unlike the plain node above, a widget without the gamepad interface ends the program. The
    // death test runs the call in a separate process, so this one's container is not touched.
    EXPECT_DEATH(container->addButton(plain), "have to implement QVGamepadArea");
}

TEST(ButtonHelper, StartAndEscapePostTheGamepadName) {
    // The recorder has to exist before the presses, or it would miss their events.
    EventRecorder events({EventNames::BUTTONHELPER_PRESS_START_BUTTON, EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON});
    ButtonHelper::pressStartButton("pad1");
    ButtonHelper::pressEscapeButton("pad2");
    ASSERT_EQ(events.names(), (std::vector<std::string>{EventNames::BUTTONHELPER_PRESS_START_BUTTON,
                                                        EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON}));
    EXPECT_EQ(events.payload(EventNames::BUTTONHELPER_PRESS_START_BUTTON), "pad1");
    EXPECT_EQ(events.payload(EventNames::BUTTONHELPER_PRESS_ESCAPE_BUTTON), "pad2");
    ButtonHelper::setKeyboardEvent(true);
    // The helper's setter writes to the same shared container that the tests above use.
    EXPECT_TRUE(ButtonContainer::sharedInstance()->keyboardEvent);
    ButtonHelper::enable(false);
    EXPECT_FALSE(ButtonHelper::isEnabled());
}
