// Under Xvfb: the campaign's menu screens at 1600 x 900, driven with the mouse: the update-news
// sign-up, the mode selection, host-or-join and the level selection.
#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/bridge/BridgeMessages.h"
#include "game/campaign/CampaignScreenGLSupport.h"
#include "game/campaign/HostClientSelectLayer.h"
#include "game/campaign/LevelSelect.h"
#include "game/campaign/ModeSelect.h"
#include "game/campaign/SubscribeLayer.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/UsageLog.h"
#include "support/game/HandedRoles.h"
#include "tern/platform/Application.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/text/Label.h"
#include "tern/ui/UIButton.h"
#include "tern/ui/UIEditBox/UIEditBox.h"
#include "tern/ui/UIListView.h"

using namespace game::test;

namespace {

using MenuScreensGL = CampaignScreenGL;

// Records every touch that reaches it; registered at a fixed priority behind the mode buttons.
struct TouchProbe {
    // The callback holds this and counts into the probe, so the destructor has to take the
    // listener off the dispatcher. Returning false leaves the touch unclaimed: the probe counts it
    // without taking it over.
    explicit TouchProbe(int priority) {
        listener = tern::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](tern::Touch*, tern::Event*) {
            ++began;
            return false;
        };
        tern::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, priority);
    }
    ~TouchProbe() { tern::Director::getInstance()->getEventDispatcher()->removeEventListener(listener); }
    tern::EventListenerTouchOneByOne* listener = nullptr;
    int began = 0;
};

}  // namespace

class SubscribeGL : public CampaignScreenGL {
protected:
    void SetUp() override {
        CampaignScreenGL::SetUp();
        // The sender is replaced before the screen exists, so requests land in the vector and none
        // goes out to a network.
        UsageLog::sharedInstance()->setRequestSender([this](const std::string& url) { requests.push_back(url); });
        openOn(EventNames::LEVELMODEL_SHOW_SUBSCRIBE_LAYER, [](tern::EventCustom*) -> tern::Node* {
            return SubscribeLayer::createWithSize(game::test::sharedUsage(), game::test::sharedFlow(), screenSize());
        });
        // The screen is created inside this dispatch by the factory registered with openOn(), so
        // the registration has to come first. The two frames after it let the layer be drawn.
        director->getEventDispatcher()->dispatchCustomEvent(EventNames::LEVELMODEL_SHOW_SUBSCRIBE_LAYER);
        frame(2);
    }
    void TearDown() override {
        // The usage log is a shared object that outlives the test, and its sender holds this.
        // Clearing the endpoint as well matters to the test that expects none to be set.
        UsageLog::sharedInstance()->setRequestSender(nullptr);
        UsageLog::sharedInstance()->setWebEndpoint("");
        CampaignScreenGL::TearDown();
    }
    SubscribeLayer* screen() const { return static_cast<SubscribeLayer*>(shown); }

    std::vector<std::string> requests;
};

TEST_F(SubscribeGL, AnAcceptedAddressGoesToTheEndpointPercentEncodedOnce) {
    UsageLog::sharedInstance()->setWebEndpoint("http://news.test/list");
    ASSERT_NE(screen(), nullptr);
    ASSERT_NE(screen()->getEmailBox(), nullptr);
    keepScreenshot("subscribe");
    EXPECT_FALSE(near(pixel(800, 450), 255, 255, 255)) << "the overlay is drawn";
    // The position is taken now because an accepted address makes getSubscribeButton() return
    // null, and the second click further down still needs the place.
    const tern::Vec2 button = centreOf(screen()->getSubscribeButton());
    EventRecorder events({EventNames::SHOW_MORE_GAMES_AND_START});

    // One address has 5 characters and the other 100, so the number in a failure message tells
    // which was let through. A refusal leaves the button in place for another try.
    for (const std::string& refused : {std::string("a@b.c"), std::string(100, 'x')}) {
        screen()->getEmailBox()->setText(refused.c_str());
        click(button);
        EXPECT_TRUE(requests.empty()) << refused.size();
        ASSERT_NE(screen()->getSubscribeButton(), nullptr);
    }
    // The address holds characters that have a meaning in a query string, and a space. Each must
    // come out as one escape, such as & as %26; a second round of encoding would give %2526.
    screen()->getEmailBox()->setText("a&b=c+d e@x.org");
    click(button);
    click(button);  // the button is gone: one request only
    ASSERT_EQ(requests.size(), 1u);
    // The locale depends on the machine running the test, so the expected number is asked for and
    // not written down.
    const int language = int(tern::Application::getInstance()->getCurrentLanguage());
    EXPECT_EQ(requests[0],
              "http://news.test/list?userid=" + std::to_string(GlobalLevelModel::sharedInstance()->getUserID()) +
                  "&action=subscribe&email=a%26b%3Dc%2Bd%20e%40x.org&platform=2&locale=" + std::to_string(language));
    EXPECT_EQ(screen()->getSubscribeButton(), nullptr);
    EXPECT_EQ(screen()->getEmailBox(), nullptr);
    EXPECT_EQ(screen()->getMessageLabel()->getString(), "THANK YOU!");
    // The two waits bracket the event: nothing after 1.3 s, exactly one after about 1.6 s.
    wait(1.3f);
    EXPECT_EQ(events.count(EventNames::SHOW_MORE_GAMES_AND_START), 0u);
    wait(0.3f);
    EXPECT_EQ(events.count(EventNames::SHOW_MORE_GAMES_AND_START), 1u);
}

TEST_F(SubscribeGL, WithoutAnEndpointNothingIsSentAndThePlayerIsThanked) {
    screen()->getEmailBox()->setText("someone@example.org");
    // The click has the same visible result as with an endpoint, so only the log line and the
    // empty request list tell that nothing went out.
    click(centreOf(screen()->getSubscribeButton()));
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(log.contains("no web endpoint set"));
    EXPECT_EQ(screen()->getMessageLabel()->getString(), "THANK YOU!");
}

TEST_F(MenuScreensGL, ModeButtonsSlideInAndSwallowTheTouchesThatBeginOnThem) {
    ModeSelect* modes = ModeSelect::createWithSize(screenSize());
    modes->setPosition(tern::Vec2(kScreenWidth / 2, kScreenHeight / 2));
    scene->addChild(modes);
    ModeButton* campaign = modes->getCampaignButton();
    ModeButton* arena = modes->getBattleArenaButton();
    // Two pictures 400 wide leave three gaps of 800 / 3.
    const tern::Vec2 target1(800.0f / 3 + 200, 450), target2(1600 - 800.0f / 3 - 200, 450);
    // Both buttons start one full screen width to the right of their targets, out of sight.
    EXPECT_EQ(campaign->getPosition(), target1 + tern::Vec2(1600, 0));
    EXPECT_EQ(arena->getPosition(), target2 + tern::Vec2(1600, 0));
    wait(0.4f);
    EXPECT_NE(campaign->getPosition(), target1 + tern::Vec2(1600, 0));
    // Exact equality holds here because the second button hasn't moved at all yet. After the slide
    // the positions are compared with a tolerance.
    EXPECT_EQ(arena->getPosition(), target2 + tern::Vec2(1600, 0)) << "the second starts 0.25 s later";
    wait(1.0f);
    EXPECT_NEAR(campaign->getPosition().distance(target1), 0.0f, 0.01f);
    EXPECT_NEAR(arena->getPosition().distance(target2), 0.0f, 0.01f);
    keepScreenshot("mode-select");
    // The pictures' green beside their white middle badge.
    EXPECT_FALSE(near(pixel(centreOf(campaign) - tern::Vec2(120, 0)), 255, 255, 255));
    EXPECT_FALSE(near(pixel(centreOf(arena) - tern::Vec2(120, 0)), 255, 255, 255));
    EXPECT_TRUE(near(pixel(800, 450), 255, 255, 255)) << "the middle gap is free";

    // The probe's fixed priority of 40 places it after the mode buttons' listeners, so it sees
    // only what they let pass.
    TouchProbe behind(40);
    click(centreOf(campaign));
    EXPECT_EQ(behind.began, 0);
    // This click falls in the middle gap and reaches the probe, which proves that the zero above
    // came from the button swallowing the touch and not from a deaf probe.
    click(tern::Vec2(800, 450));
    EXPECT_EQ(behind.began, 1);

    // Without this extra reference, leaving the parent could destroy the button before it is
    // looked at and added again.
    campaign->retain();
    campaign->removeFromParent();
    // The touch listener lives only as long as the button is on stage: it goes when the button is
    // removed and is made again when it returns.
    EXPECT_EQ(campaign->getTouchListener(), nullptr);
    modes->addChild(campaign);
    EXPECT_NE(campaign->getTouchListener(), nullptr);
    campaign->release();
}

TEST_F(MenuScreensGL, HostOrJoinFollowsTheHostListWhileOnStage) {
    HostClientSelectLayer* hosts = HostClientSelectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), screenSize());
    scene->addChild(hosts);
    wait(0.2f);
    EXPECT_GE(platform.count(bridge::kCppClientLoadHostList), 1u);
    ASSERT_EQ(hosts->getListView()->getItems().size(), 1);
    // The button is looked up anew on each call, so no pointer is kept across a change of the
    // list. Row 0 is the player's own hosting entry, and found hosts follow from row 1.
    auto buttonAt = [&](int64_t index) {
        return static_cast<tern::ui::Button*>(
            hosts->getListView()->getItem(index)->getChildByTag(HostClientSelectLayer::kButtonTag));
    };
    EXPECT_EQ(buttonAt(0)->getTitleText(), "HOST_GAME");
    EXPECT_TRUE(buttonAt(0)->isFocused());

    LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList,
                             {{"hostList", tern::Value(tern::ValueVector{tern::Value("alpha"), tern::Value("beta")})},
                              {"operator", tern::Value("local-wifi")}});
    frame(2);
    // Two hosts plus the hosting entry make three rows.
    ASSERT_EQ(hosts->getListView()->getItems().size(), 3);
    EXPECT_EQ(buttonAt(0)->getTitleText(), "HOST_GAME");
    EXPECT_EQ(buttonAt(2)->getTitleText(), "beta");
    keepScreenshot("host-or-join");
    EXPECT_FALSE(near(pixel(centreOf(buttonAt(1))), 255, 255, 255));

    EventRecorder events({EventNames::LEVELMODEL_SHOW_LEVEL_SELECT_LAYER});
    click(centreOf(buttonAt(0)));
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_LEVEL_SELECT_LAYER), 1u);
    click(centreOf(buttonAt(2)));
    // The connect message carries the name shown in the clicked row, here the second host in row
    // 2.
    EXPECT_EQ(platform.last(bridge::kCppClientConnectToHost).text("ipOrServiceName"), "beta");

    // The row is found by the host's name, so "alpha" disables row 1 alone, and the unknown name
    // on the next line changes nothing.
    hosts->enableButtonByHost(false, "alpha");
    hosts->enableButtonByHost(false, "nobody");
    EXPECT_FALSE(buttonAt(1)->isEnabled());
    EXPECT_TRUE(buttonAt(0)->isEnabled());
    EXPECT_TRUE(buttonAt(2)->isEnabled());

    // The reference keeps the layer alive after it leaves the scene, so that its list can still be
    // read.
    hosts->retain();
    hosts->removeFromParent();
    LoopbackPlatform::inject(
        bridge::kNativeClientReceiveHostList,
        {{"hostList", tern::Value(tern::ValueVector{tern::Value("gamma")})}, {"operator", tern::Value("local-wifi")}});
    frame(2);
    // Had the layer followed the new list with its single host, it would show two rows now.
    EXPECT_EQ(hosts->getListView()->getItems().size(), 3) << "off stage the list is not followed";
    hosts->release();
}

TEST_F(MenuScreensGL, LevelSelectionStartsHostingOnAClickAndDropsTheClickListenersWhenItLeaves) {
    openOn(EventNames::LEVELMODEL_SHOW_LEVEL_SELECT_LAYER, [](tern::EventCustom*) -> tern::Node* {
        return LevelSelect::createWithSize(game::test::sharedServer(), game::test::sharedMatch(),
                                           game::test::sharedSession(), game::test::sharedClient(),
                                           game::test::sharedSaved(), game::test::sharedFlow(), screenSize());
    });
    // The call makes the screen through the factory registered above, so shown is set by the time
    // it returns.
    ScreenFlow::sharedInstance()->showLevelSelectLayer(true);
    auto* levels = static_cast<LevelSelect*>(shown);
    ASSERT_NE(levels, nullptr);
    frame(2);
    keepScreenshot("level-select");
    EXPECT_TRUE(near(pixel(15, 15), 255, 0, 0)) << describe(pixel(15, 15));
    EXPECT_TRUE(near(pixel(5, 5), 255, 255, 255));

    // Rows as wide as the screen allows, every level once, numbered from 0.
    std::vector<LevelButton*> buttons;
    // The rows are flattened into one vector in reading order. The cast holds only as long as a
    // row has no children other than level buttons.
    for (tern::ui::Widget* row : levels->getListView()->getItems()) {
        ASSERT_FALSE(row->getChildren().empty());
        for (tern::Node* child : row->getChildren()) buttons.push_back(static_cast<LevelButton*>(child));
    }
    ASSERT_EQ(buttons.size(), 6u);
    // Neighbouring buttons stand 4 units apart, so a cell is a button's width plus 4.
    const float cell = buttons[0]->getContentSize().width + 4;
    // A row grows until its width reaches the screen width less one cell and 10. With a button 300
    // wide, for example, a cell is 304 and the limit 1286: four cells make 1216, so a fifth is
    // added and 1520 ends the loop.
    int perRow = 1;
    while (!(cell * float(perRow) >= kScreenWidth - cell - 10) && perRow < 6) ++perRow;
    // The division rounds up so that a partly filled last row counts: five per row would give (6 +
    // 4) / 5 = 2 rows.
    EXPECT_EQ(levels->getListView()->getItems().size(), (6 + perRow - 1) / perRow);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->getLevel(), int(i));
        // The remainder is the column, so x starts again at 0 with each new row.
        EXPECT_EQ(buttons[i]->getPosition().x, cell * float(int(i) % perRow));
    }
    // The child indices follow the button's own build order: the caption is at 1 and the clickable
    // picture, used below, at 2.
    auto* caption = static_cast<tern::Label*>(buttons[1]->getChildren().at(1));
    EXPECT_EQ(caption->getString(), "LEVEL 1");

    int clicks = 0;
    LevelButton* clicked = nullptr;
    // The lambda refers to local variables by reference, so it must not be called after the test
    // returns. The screen's removal below takes this listener away too.
    director->getEventDispatcher()->addCustomEventListener(LevelButton::kClickedEvent, [&](tern::EventCustom* e) {
        ++clicks;
        clicked = QVEventData::read(LevelButton::kClickedEvent, e);
    });
    auto* picture = static_cast<tern::ui::Button*>(buttons[2]->getChildren().at(2));
    // The press begins on the picture but is released near the corner, which must not count as a
    // click.
    drag(centreOf(picture), tern::Vec2(5, 5));
    EXPECT_EQ(clicks, 0);
    click(centreOf(picture));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, buttons[2]);
    // One click both reaches this test's listener and makes the screen ask the platform to start
    // hosting, once.
    EXPECT_EQ(platform.count(bridge::kCppHostStart), 1u);

    levels->removeFromParent();  // its buttons go with it
    // The event is posted by hand because no button is left on stage to click. Both counts stay at
    // 1, so leaving drops the listeners by event name, the test's own included, and not just the
    // one the screen added.
    QVEventData::post(LevelButton::kClickedEvent, LevelButton::createWithLevel(0, true));
    EXPECT_EQ(clicks, 1) << "every listener of the click is gone";
    EXPECT_EQ(platform.count(bridge::kCppHostStart), 1u);
}
