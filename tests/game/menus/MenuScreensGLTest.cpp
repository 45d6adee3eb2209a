// Under Xvfb at 1600 x 900: each menu screen's buttons and what they post or send, with the platform
// played by a recording stand-in: the start screen, the start hub and its links, the news list, the
// mode selection's host list, team preselection and the connection-lost screen.
#include "MenusGLTestSupport.h"  // GL first

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"
#include "game/bridge/BridgeMessages.h"
#include "game/flow/StartServerCMD.h"
#include "game/menus/ConnectionLostLayer.h"
#include "game/menus/ExplainControls.h"
#include "game/menus/LevelObserver.h"
#include "game/menus/MainScreen.h"
#include "game/menus/MainScreenTopNavLayer.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/ModeSelectLayer.h"
#include "game/menus/MoreGamesLayer.h"
#include "game/menus/MoreGamesPreviewLayer.h"
#include "game/menus/PlayerContainerLayer.h"
#include "game/menus/SingleTeamPreselect.h"
#include "game/menus/StartLayer.h"
#include "game/menus/TeamPreselectLayer.h"
#include "game/menus/TeamSelectLayer.h"
#include "game/menus/TeamSelectSlots.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/PlayerModel.h"
#include "game/models/ScreenFlow.h"
#include "game/models/UsageLog.h"
#include "game/net/MapData.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/ServerModel.h"
#include "game/net/TeamSlots.h"
#include "game/widgets/ButtonHelper.h"
#include "support/game/HandedRoles.h"
#include "tern/base/RefPtr.h"
#include "tern/platform/linux/ApplicationLinuxInternal.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIListView.h"
#include "tern/ui/UIScale9Sprite.h"

#include <fstream>
#include <iterator>

using menus::test::MenusGLTest;

namespace {

constexpr auto kEnded = tern::ui::Widget::TouchEventType::ENDED;
constexpr auto kCanceled = tern::ui::Widget::TouchEventType::CANCELED;

// Every label text below the node, in drawing-tree order.
std::vector<std::string> textsUnder(tern::Node* node) {
    // Filled in pre-order: a node's own text comes before its children's, so the first entry for a
    // list row is the first label met on the way down. The node passed in counts too, and hidden
    // labels are included because visibility is never looked at.
    std::vector<std::string> texts;
    // A named std::function is needed because the lambda calls itself for the children; captured
    // by reference, the name is already bound by the time the walk runs.
    std::function<void(tern::Node*)> walk = [&](tern::Node* n) {
        if (auto* label = dynamic_cast<tern::Label*>(n)) texts.push_back(label->getString());
        for (tern::Node* child : n->getChildren()) walk(child);
    };
    walk(node);
    return texts;
}

bool hasText(tern::Node* node, const std::string& text) {
    // The match is on the whole string, not on a part of it. A label that is hidden still counts,
    // so a test that cares whether the words can be seen has to check isVisible() on the label
    // itself.
    for (const std::string& t : textsUnder(node))
        if (t == text) return true;
    return false;
}

// The first label below the node that shows the text, or null.
tern::Label* labelWithText(tern::Node* node, const std::string& text) {
    // The node is tried before its children, depth first, so of two labels with the same text the
    // one nearer the front of the walk is returned. A label with another text is still searched
    // below. Use this instead of hasText() when the label's box or visibility is needed.
    if (auto* label = dynamic_cast<tern::Label*>(node); label && label->getString() == text) return label;
    for (tern::Node* child : node->getChildren()) {
        if (tern::Label* found = labelWithText(child, text)) return found;
    }
    return nullptr;
}

// Records the links handed to the browser instead of starting it.
struct BrowserRecorder {
    BrowserRecorder() {
        // The launcher is one setting for the whole process and the lambda keeps this recorder's
        // address, so the recorder must live as long as links may be pressed. Returning true tells
        // the caller that the browser started.
        tern::setUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Putting null back removes the lambda before the recorder it points to is gone; otherwise a
    // link pressed in a later test would write into a dead object.
    ~BrowserRecorder() { tern::setUrlLauncher(nullptr); }
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(MenusGLTest, TheStartScreenMovesOnByItsButtonOrAfterTenSeconds) {
    // Records how often the named event is posted. The handler is then called directly with a
    // cancelled and a beginning touch, and neither may post it; the press through the button is
    // the first that counts.
    game::test::EventRecorder events({"EVENT_SHOW_MORE_GAMES_AND_START"}, false);
    auto* start = StartLayer::createWithSize(game::test::sharedFlow(),
                                             tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(start);
    start->TouchEnd(nullptr, kCanceled);
    start->TouchEnd(nullptr, tern::ui::Widget::TouchEventType::BEGAN);
    EXPECT_EQ(events.count("EVENT_SHOW_MORE_GAMES_AND_START"), 0u);
    press(buttonTitled(start, "START GAME"));
    EXPECT_EQ(events.count("EVENT_SHOW_MORE_GAMES_AND_START"), 1u);
    EXPECT_FLOAT_EQ(buttonTitled(start, "START GAME")->getContentSize().width, 400);

    // The clock runs on from the layer's entry, not from the press: after 9.8 seconds the count is
    // still the 1 from the button, and 0.4 more brings it to 10.2, past the ten-second mark. The
    // count then goes to 2, so a press does not stop the timer.
    run(9.8f);
    EXPECT_EQ(events.count("EVENT_SHOW_MORE_GAMES_AND_START"), 1u);
    run(0.4f);
    EXPECT_EQ(events.count("EVENT_SHOW_MORE_GAMES_AND_START"), 2u);
}

TEST_F(MenusGLTest, TheStartHubLogsEachLinkClickAndOpensOnlyWebAddresses) {
    BrowserRecorder browser;
    game::test::EventRecorder events({EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER, "EVENT_SHOW_MORE_GAMES_DETAILS"},
                                     false);
    // The sender set below appends each request's address here instead of sending it. The lambda
    // holds this local by reference, which is why the sender is taken out again at the end of the
    // test.
    std::vector<std::string> sent;
    UsageLog::sharedInstance()->setRequestSender([&sent](const std::string& url) { sent.push_back(url); });

    // No endpoint and no links (the defaults): a click sends nothing and opens nothing.
    ASSERT_EQ(UsageLog::sharedInstance()->getWebEndpoint(), "");
    ASSERT_EQ(MenuLinks::getLink(MenuLinks::Link::Facebook), "");
    auto* hub = MoreGamesPreviewLayer::createWithSize(game::test::sharedUsage(), game::test::sharedFlow(),
                                                      tern::Size(1100, 834));
    scene->addChild(hub);
    EXPECT_FALSE(hasText(hub, MoreGamesPreviewLayer::kVersion)) << "no version label at 1100";
    // The buttons are used by position from here on: 0 asks for the mode selection, 1 for the news
    // details, and 2, 3 and 4 are the three links. A new button placed among them would shift
    // these indexes, so the count is asserted first.
    std::vector<QVGamepadButton*> buttons = buttonsUnder(hub);
    ASSERT_EQ(buttons.size(), 5u);
    press(buttons[2]);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(browser.opened.empty());
    press(buttons[0]);
    press(buttons[1]);
    // names() keeps the order of posting, so this also shows that button 2, pressed before the
    // other two, posted neither of these events.
    EXPECT_EQ(events.names(), (std::vector<std::string>{EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER,
                                                        "EVENT_SHOW_MORE_GAMES_DETAILS"}));
    EXPECT_NEAR(buttons[2]->getWorldPosition().x, 180, 0.5f);
    EXPECT_NEAR(buttons[4]->getWorldPosition().x, 800, 0.5f);

    // Endpoint and links are shared settings, not parts of a layer, so they are filled in before
    // the second hub is built. Of the three links one is an https address; the other two have
    // schemes that no web page uses and must not reach the launcher.
    UsageLog::sharedInstance()->setWebEndpoint("http://stats.example/api");
    MenuLinks::setLink(MenuLinks::Link::Facebook, "https://facebook.example/grubbleton");
    MenuLinks::setLink(MenuLinks::Link::Twitter, "javascript:alert(1)");
    MenuLinks::setLink(MenuLinks::Link::Newsletter, "file:///etc/passwd");
    // One point wider than the first hub: at 1100 there is no version label, at 1101 there is one,
    // which pins the limit from both sides.
    auto* wide = MoreGamesPreviewLayer::createWithSize(game::test::sharedUsage(), game::test::sharedFlow(),
                                                       tern::Size(1101, 834));
    scene->addChild(wide);
    EXPECT_TRUE(hasText(wide, MoreGamesPreviewLayer::kVersion));
    // The list has to be taken again: until here it holds the buttons of the first hub, which is
    // still in the scene.
    buttons = buttonsUnder(wide);
    for (int i : {2, 3, 4}) press(buttons[size_t(i)]);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].find("click=fb"), std::string::npos);
    EXPECT_NE(sent[1].find("click=tw"), std::string::npos) << "the click is logged even when its link is refused";
    EXPECT_NE(sent[2].find("click=sub"), std::string::npos);
    // Three clicks were logged but one address was opened. Logging a click and opening its link
    // are thus separate steps, and a refused link must not suppress the first.
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://facebook.example/grubbleton"}));
    // The endpoint goes back to empty, which the next test asserts before it starts, and the
    // sender is dropped because it refers to this test's local list.
    UsageLog::sharedInstance()->setWebEndpoint("");
    UsageLog::sharedInstance()->setRequestSender(nullptr);
}

TEST_F(MenusGLTest, TheNewsListSaysItHasNoNewsWithoutAnEndpointAndOpensOnlyWebLinks) {
    BrowserRecorder browser;
    ASSERT_EQ(UsageLog::sharedInstance()->getWebEndpoint(), "");
    auto* news = MoreGamesLayer::createWithSize(game::test::sharedUsage(),
                                                tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(news);
    // Without an endpoint nothing can be fetched, so the list is not left empty: it holds a single
    // row with the notice, and the log gives the reason.
    ASSERT_EQ(news->getListView()->getItems().size(), 1u);
    EXPECT_TRUE(hasText(news->getListView(), MoreGamesLayer::kNoNewsText));
    EXPECT_TRUE(log.contains("no web endpoint set"));

    // A web server's answer is no bound: at most 50 rows, each title cut (at a character's start).
    std::string many = R"({"elements":[)";
    // The answer is built with 60 items but just the titles of items 0 to 49 are expected, so the
    // first 50 are kept in order and the rest dropped.
    std::vector<std::string> manyTitles;
    for (int i = 0; i < 60; ++i) {
        many += std::string(i ? "," : "") + R"({"title":"item )" + std::to_string(i) + R"("})";
        if (i < 50) manyTitles.push_back("item " + std::to_string(i));
    }
    many += "]}";
    // One x and 150 two-byte letters make 301 bytes. The x puts each letter's first byte on an odd
    // offset, so a cut at exactly 200 bytes would split the hundredth letter. The expected title
    // stops before it: 1 + 99 * 2 = 199 bytes.
    std::string longBody = R"({"elements":[{"title":"x)";
    for (int i = 0; i < 150; ++i) longBody += "\xc3\xa9";
    longBody += R"("}]})";
    std::string cutTitle = "x";
    for (int i = 0; i < 99; ++i) cutTitle += "\xc3\xa9";
    struct Case {
        std::string body;
        std::vector<std::string> titles;  // empty: one "PARSE ERROR" row
    } cases[] = {
        {R"({"elements":[{"title":"Cup night","url":"https://news.example/cup"},{"title":"No link"},)"
         R"({"title":"Sneaky","url":"file:///home"},{"url":"https://news.example/untitled"}]})",
         {"Cup night", "No link", "Sneaky"}},
        {R"([1,2])", {}},
        {R"({"elements":{}})", {}},
        // Items that are no objects are left out, never looked into.
        {R"({"elements":[1,"x",null,[],{"title":"Kept"}]})", {"Kept"}},
        {"not json", {}},
        {many, manyTitles},
        {longBody, {cutTitle}},
    };
    // Two kinds of bad answer are told apart. If the text is not JSON, the root is an array or
    // "elements" is not an array, one PARSE ERROR row appears. If the array is there but an item
    // is no object or has no title, that item alone is skipped, as the fourth item of the first
    // case shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        // showNews() is fed directly, with no request behind it. The list is emptied first so that
        // the rows compared below come from this case and not from the one before.
        news->getListView()->removeAllItems();
        news->showNews(c.body);
        std::vector<std::string> rows;
        for (tern::ui::Widget* row : news->getListView()->getItems()) {
            std::vector<std::string> texts = textsUnder(row);
            // The title is the first label of a row; other texts, such as a button's, may follow
            // it. A row without a label becomes an empty string, which fails the comparison
            // instead of reading past the end.
            rows.push_back(texts.empty() ? "" : texts[0]);
        }
        EXPECT_EQ(rows, c.titles.empty() ? std::vector<std::string>{MoreGamesLayer::kParseErrorText} : c.titles);
    }
    news->getListView()->removeAllItems();
    // The first case again, this time for its buttons: "Cup night" and "Sneaky" carry an address
    // and get one each, "No link" gets none. Both are pressed, yet only the https address is
    // opened, so the address is judged when it is used and not when the row is built.
    news->showNews(cases[0].body);
    std::vector<QVGamepadButton*> details = buttonsUnder(news->getListView());
    ASSERT_EQ(details.size(), 2u) << "rows with a link get a details button";
    for (QVGamepadButton* button : details) press(button);
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://news.example/cup"}));
}

TEST_F(MenusGLTest, TheModeSelectionListsTheHostsFoundAndJoinsTheOnePressed) {
    game::test::LoopbackPlatform platform;
    auto* modes = ModeSelectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(modes);
    run(0.3f);
    EXPECT_TRUE(modes->getNoMatchesLabel()->isVisible());
    // The hint stands inside its panel, clear of the picture's disc (radius 60, 20 above the centre).
    const tern::Rect hint = modes->getNoMatchesLabel()->getBoundingBox();
    const tern::Size panel = modes->getNoMatchesLabel()->getParent()->getContentSize();
    // The label's box is in its panel's coordinates, and the panel has its origin in the middle.
    // The panel therefore reaches from minus half to plus half of its size on both axes, not from
    // zero.
    const tern::Rect inside(-panel.width / 2, -panel.height / 2, panel.width, panel.height);
    EXPECT_TRUE(inside.containsPoint(hint.origin) && inside.containsPoint(hint.origin + tern::Vec2(hint.size)));
    EXPECT_FALSE(hint.intersectsCircle(tern::Vec2(0, 20), 60));
    EXPECT_EQ(modes->getHostListView()->getItems().size(), 0u);
    // The layer asks the platform for hosts on its own once it is in the scene; no button was
    // pressed before this count. At least one request is demanded, not exactly one, because the
    // request may be repeated while the layer is shown.
    const size_t asked = platform.count(bridge::kCppClientLoadHostList);
    EXPECT_GE(asked, 1u);

    // Plays the platform's answer to a host list request. The operator says which search the names
    // come from, and each answer replaces the names of that search alone, so the rows shown are
    // the two latest lists put together.
    auto hosts = [](const char* op, std::vector<std::string> names) {
        tern::ValueVector list;
        for (const std::string& name : names) list.emplace_back(name);
        game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList,
                                             {{"operator", tern::Value(op)}, {"hostList", tern::Value(list)}});
    };
    hosts("local-wifi", {"Kitchen PC", "Den; rm -rf ~"});
    hosts("online", {"room-7"});
    run(0.1f);
    std::vector<std::string> rows;
    for (QVGamepadButton* row : buttonsUnder(modes->getHostListView())) rows.push_back(row->getTitleText());
    // The relay's room comes first although its list arrived second: the order of the rows depends
    // on the kind of search and not on arrival. Within one search the platform's order is kept.
    EXPECT_EQ(rows, (std::vector<std::string>{"room-7", "Kitchen PC", "Den; rm -rf ~"}));
    EXPECT_FALSE(modes->getNoMatchesLabel()->isVisible());

    // The same list again (it comes every few seconds) keeps the rows, and the keyboard's focus on one.
    const std::vector<QVGamepadButton*> shown = buttonsUnder(modes->getHostListView());
    // Row 1 is "Kitchen PC". The pointers are kept so that the comparison below shows the rows to
    // be the same objects and not new ones with equal titles; if an unchanged list rebuilt them,
    // the focus set here would be lost every few seconds.
    ButtonContainer::sharedInstance()->setPreselectedButton(keyboard(), shown.at(1));
    hosts("local-wifi", {"Kitchen PC", "Den; rm -rf ~"});
    hosts("online", {"room-7"});
    run(0.1f);
    EXPECT_EQ(buttonsUnder(modes->getHostListView()), shown);
    // Pressed through the keyboard's focus, not the row's pointer. The host named in the connect
    // message shows that the focus survived the repeated lists and still sits on the same row.
    ButtonHelper::pressPreselectedButton(keyboard());
    EXPECT_EQ(platform.last(bridge::kCppClientConnectToHost).text("ipOrServiceName"), "Kitchen PC");

    press(buttonTitled(modes->getHostListView(), "Den; rm -rf ~"));
    // The name is only data on its way to the platform: it must arrive letter for letter as
    // listed, with nothing removed, quoted or cut at the semicolon.
    EXPECT_EQ(platform.last(bridge::kCppClientConnectToHost).text("ipOrServiceName"), "Den; rm -rf ~");

    // Both searches have to report an empty list before the rows are gone; emptying one would
    // leave the other's names standing. With no row left the hint comes back.
    hosts("local-wifi", {});
    hosts("online", {});
    run(0.1f);
    EXPECT_EQ(modes->getHostListView()->getItems().size(), 0u);
    EXPECT_TRUE(modes->getNoMatchesLabel()->isVisible());

    // Leaving the scene must also end the search. The time run afterwards lets the layer's exit
    // take effect, and the log then shows the list request made with 0.
    modes->removeFromParent();
    run(0.3f);
    EXPECT_TRUE(log.contains("ServerModel::sendHostServiceListRequest 0"));
}

TEST_F(MenusGLTest, TheModeSelectionSaysWhyTheLanIsNotSearchedWhileDiscoveryIsOff) {
    game::test::LoopbackPlatform platform;
    auto* modes = ModeSelectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(modes);
    run(0.3f);
    tern::Label* hint = modes->getNoMatchesLabel();
    const tern::Size panel = hint->getParent()->getContentSize();
    const tern::Rect inside(-panel.width / 2, -panel.height / 2, panel.width, panel.height);
    auto hosts = [](const char* op, std::vector<std::string> names) {
        tern::ValueVector list;
        for (const std::string& name : names) list.emplace_back(name);
        game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList,
                                             {{"operator", tern::Value(op)}, {"hostList", tern::Value(list)}});
    };
    // The steps build on each other: one layer goes through them in order, and what an earlier
    // step reported stays in force until a later one changes it.
    struct Step {
        const char* reason;              // null: no state message
        std::vector<std::string> relay;  // the relay's rooms
        std::string text;
        bool shown;
    };
    const std::vector<Step> steps = {
        {nullptr, {}, ModeSelectLayer::kNoMatchesText, true},
        {"Daemon not running", {}, "(LAN DISCOVERY IS OFF:\nDAEMON NOT RUNNING)", true},
        // The relay's rooms fill the list; the LAN is still not searched.
        {nullptr, {"room-7"}, "(LAN DISCOVERY IS OFF:\nDAEMON NOT RUNNING)", true},
        {"", {"room-7"}, ModeSelectLayer::kNoMatchesText, false},
        {"", {}, ModeSelectLayer::kNoMatchesText, true},
    };
    // Traced: the first step has no report and shows the plain hint; the second turns discovery
    // off; the third adds a room, but the notice stays visible beside the row. The fourth reports
    // an empty reason, which lifts the notice, and with a room listed the hint is hidden. The
    // fifth takes the room away and the plain hint returns.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.reason ? step.reason : "(no state)");
        // Null and the empty string differ here: null sends nothing and leaves the last state
        // alone, while the empty string is a report of its own that says discovery is no longer
        // off.
        if (step.reason) sayDiscoveryOff(step.reason);
        hosts("online", step.relay);
        run(0.1f);
        EXPECT_EQ(hint->getString(), step.text);
        EXPECT_EQ(hint->isVisible(), step.shown);
        // Inside its panel: the notice on one line, the reason on the next.
        const tern::Rect box = hint->getBoundingBox();
        EXPECT_TRUE(inside.containsPoint(box.origin) && inside.containsPoint(box.origin + tern::Vec2(box.size)));
        // The notice breaks at its one newline and nowhere else. A reason too long for the panel
        // would wrap to a third line and fail here, even if the box still fitted.
        EXPECT_EQ(hint->getStringNumLines(), step.text == ModeSelectLayer::kNoMatchesText ? 1 : 2);
    }
}

TEST_F(MenusGLTest, AHostRowLeavesThePanelsPictureClearAndShowsItsFocusFrameWhole) {
    game::test::LoopbackPlatform platform;
    auto* modes = ModeSelectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(modes);
    run(0.3f);
    game::test::LoopbackPlatform::inject(
        bridge::kNativeClientReceiveHostList,
        {{"operator", tern::Value("local-wifi")}, {"hostList", tern::Value(tern::ValueVector{tern::Value("vm")})}});
    run(0.1f);
    const std::vector<QVGamepadButton*> rows = buttonsUnder(modes->getHostListView());
    ASSERT_EQ(rows.size(), 1u);
    QVGamepadButton* row = rows[0];
    // Row, list and panel each have their own coordinates, so the boxes compared below are all
    // brought into world space first.
    const tern::Vec2 lowerLeft = row->convertToWorldSpace(tern::Vec2::ZERO);
    const tern::Rect box(lowerLeft, row->getContentSize());

    // The picture's disc: radius 60 and its outline, 20 above the panel's centre.
    const tern::Vec2 disc = modes->getHostListView()->getParent()->convertToWorldSpace(tern::Vec2(0, 20));
    EXPECT_FALSE(box.intersectsCircle(disc, 64));

    // The frame lies inside the list, which clips what reaches past it.
    const float reach = QVGamepadButton::kBorderReach;
    const tern::Vec2 listLowerLeft = modes->getHostListView()->convertToWorldSpace(tern::Vec2::ZERO);
    const tern::Rect list(listLowerLeft, modes->getHostListView()->getContentSize());
    // Two opposite corners are enough for an upright box: if the lower left one moved out by the
    // frame's reach and the upper right one moved out likewise both lie in the list, the whole
    // frame does. The list clips its content, so a frame reaching further would lose an edge.
    EXPECT_TRUE(list.containsPoint(box.origin - tern::Vec2(reach, reach)));
    EXPECT_TRUE(list.containsPoint(tern::Vec2(box.getMaxX() + reach, box.getMaxY() + reach)));

    // Drawn: the middle of each white bar, 5 to 13 points outside the row's edges.
    ButtonContainer::sharedInstance()->setPreselectedButton(keyboard(), row);
    row->setPreselected(keyboard(), true);
    run(0.3f);
    // A bar from 5 to 13 points outside the edge has its middle at 9, the spot furthest from both
    // of its borders. One point is taken per side: top, bottom, left and right.
    const tern::Vec2 bars[] = {{box.getMidX(), box.getMaxY() + 9},
                               {box.getMidX(), box.getMinY() - 9},
                               {box.getMinX() - 9, box.getMidY()},
                               {box.getMaxX() + 9, box.getMidY()}};
    for (const tern::Vec2& bar : bars) {
        const tern::Color4B seen = pixelAt(int(bar.x), int(bar.y));
        EXPECT_TRUE(tern::test::near(seen, tern::Color4B::WHITE, 8))
            << "(" << bar.x << ", " << bar.y << ") is " << int(seen.r) << " " << int(seen.g) << " " << int(seen.b);
    }
    // The registry is shared by all tests, so the keyboard's focus is taken off this row before
    // the layer goes.
    ButtonContainer::sharedInstance()->unselectPreselectedButton(keyboard());
}

TEST_F(MenusGLTest, TeamPreselectionKeepsTheLooksApartShakesAnUnplayableOneAndHosts) {
    game::test::LoopbackPlatform platform;
    // A fixed seed makes whatever is drawn at random repeat from run to run.
    NumberUtils::setSeed(7);
    auto* teams = TeamPreselectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(teams);
    SingleTeamPreselect* left = teams->getT0Preselect();
    SingleTeamPreselect* right = teams->getT1Preselect();
    EXPECT_EQ(left->getCurrentStyle(), 2);
    EXPECT_EQ(right->getCurrentStyle(), 6);

    // Stepping the left chooser never shows the right one's look; 7 cannot be played.
    std::vector<int> seen;
    // Four presses bring the left chooser from 2 round to 2 again by way of 7, 9 and 1. The right
    // one's look, 6, is passed over by the arrow's handler.
    for (int i = 0; i < 4; ++i) {
        press(left->getForwardArrow());
        seen.push_back(left->getCurrentStyle());
    }
    EXPECT_EQ(seen, (std::vector<int>{7, 9, 1, 2}));
    // Each look shows its picture; the two without figures say so over a dimmed one.
    for (int i = 0; i < 5; ++i) {
        const int look = left->getCurrentStyle();
        const bool marked = hasText(left->getBtnTeam(), SingleTeamPreselect::kNotAvailableText);
        EXPECT_EQ(marked, look == 7 || look == 9) << "look " << look;
        EXPECT_EQ(left->getBtnTeam()->getRendererNormal()->getColor() != tern::Color3B::WHITE, marked) << look;
        left->showNext();
    }
    // The choice is kept in a static of the layer class, not in the chooser alone, so it outlasts
    // the screen. The last part of this test builds a second layer that starts from it.
    EXPECT_EQ(TeamPreselectLayer::predefinedStyle0, 2);
    press(left->getForwardArrow());
    ASSERT_EQ(left->getCurrentStyle(), 7);

    // A choice shakes the unplayable chooser and starts nothing; a second choice during the shake
    // ends at the first rest position.
    const tern::Vec2 rest = left->getPosition();
    press(right->getBtnTeam());
    run(0.2f);
    EXPECT_NE(left->getPosition(), rest);
    press(right->getBtnTeam());
    run(0.1f);
    press(left->getBtnTeam());
    run(1);
    EXPECT_EQ(left->getPosition(), rest);
    // The chooser that was pressed must not have moved: at 1600 wide its place is 1600 - 400 - 4 =
    // 1196 across and 834 / 2 = 417 up.
    EXPECT_EQ(right->getPosition(),
              tern::Vec2(menus::test::kWidth - menus::test::kWidth / 4 - 4, (menus::test::kHeight - 66) / 2));
    EXPECT_EQ(platform.count(bridge::kCppHostStart), 0u);

    // Back from 7 leads straight to 2, so the backward arrow passes over the right chooser's 6 as
    // well. With 2 and 6 chosen both teams can be played and the next press hosts.
    press(left->getBackwardArrow());
    ASSERT_EQ(left->getCurrentStyle(), 2);
    // Set as though an online match had been hosted before. A match hosted by pressing a team is a
    // local one, so the press has to clear the flag and not merely leave it alone.
    ServerModel::sharedInstance()->match()._isOnlineMultiplayer = true;
    press(right->getBtnTeam());
    EXPECT_EQ(PlayerModel::sharedInstance()->preferredTeamIndex, 1);
    EXPECT_FALSE(ServerModel::sharedInstance()->match()._isOnlineMultiplayer);
    // The start message is counted only after some time has run, since hosting need not be
    // finished within the press itself. The preferred team and the online flag were already
    // checked straight after it.
    run(0.2f);
    EXPECT_EQ(platform.count(bridge::kCppHostStart), 1u);
    ASSERT_NE(ServerModel::sharedInstance()->match().getArenaMatchData(), nullptr);
    // Follows the right chooser's look into the match: team 1, first slot, must carry style 6, so
    // the choice reaches the players and not just the picture on the button.
    EXPECT_EQ(ServerModel::sharedInstance()
                  ->match()
                  .getArenaMatchData()
                  ->getTeamByIndex(1)
                  ->getSlotByIndex(0)
                  ->getPlayerProp()
                  ->charAnimationStyle,
              6);

    // A later visit shows the looks chosen last.
    auto* again = TeamPreselectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    // The second layer is built while the first is still in the scene and is never added itself;
    // its choosers have their looks as soon as it is created.
    EXPECT_EQ(again->getT0Preselect()->getCurrentStyle(), 2);
    EXPECT_EQ(again->getT1Preselect()->getCurrentStyle(), 6);
}

TEST_F(MenusGLTest, TeamPreselectionHostsOnlineOnlyWithARelay) {
    game::test::LoopbackPlatform platform;
    const tern::Size size(menus::test::kWidth, menus::test::kHeight - 66);
    auto* lan = TeamPreselectLayer::createWithSize(game::test::sharedServer(), game::test::sharedMatch(),
                                                   game::test::sharedSession(), game::test::sharedClient(),
                                                   game::test::sharedFlow(), size);
    scene->addChild(lan);
    // Without a relay the button is not hidden or greyed out but missing, so a search by its title
    // finds nothing.
    EXPECT_EQ(buttonTitled(lan, "HOST ONLINE MATCH"), nullptr);
    lan->removeFromParent();

    // The layer looks at this setting while it is being created. It must be true before
    // createWithSize() and may be taken back right after, as is done here, without the finished
    // layer losing its button.
    ServerModel::setRelayAvailable(true);
    auto* teams = TeamPreselectLayer::createWithSize(game::test::sharedServer(), game::test::sharedMatch(),
                                                     game::test::sharedSession(), game::test::sharedClient(),
                                                     game::test::sharedFlow(), size);
    ServerModel::setRelayAvailable(false);
    scene->addChild(teams);
    press(buttonTitled(teams, "HOST ONLINE MATCH"));
    run(0.2f);
    ASSERT_EQ(platform.count(bridge::kCppHostStart), 1u);
    // The choice has to arrive in two places: in the parameters of the start message for the
    // platform, and in the match's own flag, which the rest of the game reads.
    EXPECT_TRUE(platform.last(bridge::kCppHostStart).params.asValueMap().at("onlineMultiplayer").asBool());
    EXPECT_TRUE(ServerModel::sharedInstance()->match().isOnlineMultiplayer());
}

// A match that cannot be hosted says why, as far as the platform said, within the screen's width.
TEST_F(MenusGLTest, AMatchThatCannotBeHostedSaysWhyOnTheTeamPreselection) {
    game::test::LoopbackPlatform platform;
    auto* teams = TeamPreselectLayer::createWithSize(
        game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedClient(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(teams);
    struct Case {
        const char* report;
        tern::ValueMap params;
        std::string shown;
    };
    // Longer than what is shown: of the 200 letters the third case expects 60 in capitals after
    // the fixed words. The first case shows that a newline at the end is dropped too.
    const std::string longReason(200, 'w');
    const std::vector<Case> cases = {
        {bridge::kNativeServerHostError,
         {{"message", tern::Value("Cannot assign requested address\n")}},
         "THE MATCH COULD NOT BE HOSTED: CANNOT ASSIGN REQUESTED ADDRESS"},
        {bridge::kNativeServerHostStopped, {}, TeamPreselectLayer::kHostFailedText},
        {bridge::kNativeServerHostError,
         {{"message", tern::Value(longReason)}},
         "THE MATCH COULD NOT BE HOSTED: " + std::string(60, 'W')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case hosts anew from the same screen, so a failed attempt must leave the choosers
        // usable. The count of start messages after the loop, one per case, would be too low if a
        // failure had blocked the next press.
        press(teams->getT0Preselect()->getBtnTeam());
        run(0.2f);
        game::test::LoopbackPlatform::inject(c.report, c.params);
        run(0.2f);
        tern::Label* label = teams->getHostFailedLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getString(), c.shown);
        EXPECT_LE(label->getBoundingBox().size.width, menus::test::kWidth);
    }
    EXPECT_EQ(platform.count(bridge::kCppHostStart), cases.size());
}

TEST_F(MenusGLTest, TheConnectionLostScreensLoneButtonIsReachedByTheFirstMoveAndLeavesTheMatch) {
    setGameDetailLog(true);  // read: the leave command's constructor
    game::test::LoopbackPlatform platform;
    // Only the event that leads back to the mode selection is recorded. It is counted after the
    // press to show that leaving the match also changes the screen.
    game::test::EventRecorder events({EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER}, false);
    // Sized as the whole window, its button stands exactly at the window's centre.
    auto* lost = ConnectionLostLayer::createWithSize(game::test::sharedServer(), game::test::sharedFlow(),
                                                     tern::Size(menus::test::kWidth, menus::test::kHeight));
    scene->addChild(lost);
    QVGamepadButton* quit = buttonTitled(lost, "QUIT LEVEL");
    ASSERT_NE(quit, nullptr);
    // Asserted because the position is the point of the test: seen from the window's centre a
    // button standing exactly there lies in no direction, so a search that wants a distance above
    // zero would miss it.
    ASSERT_EQ(quit->getWorldPosition(), tern::Vec2(menus::test::kWidth / 2, menus::test::kHeight / 2));
    EXPECT_TRUE(hasText(lost, "SERVER CONNECTION LOST"));
    // At least 250 wide, and never narrower than its label.
    EXPECT_GE(quit->getContentSize().width, 250);
    EXPECT_GE(quit->getContentSize().width, quit->getTitleRenderer()->getContentSize().width);

    // A move to the right with nothing focused yet. It must land on the one button there is, and
    // the press that follows goes through the focus and not through the pointer.
    ButtonHelper::preselectButton(keyboard(), 1, 0);
    EXPECT_EQ(ButtonContainer::sharedInstance()->getPreselectedButton(keyboard()), quit);
    ButtonHelper::pressPreselectedButton(keyboard());
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER), 1u);
    EXPECT_TRUE(log.contains("QuitLevelCMD"));

    // The dark sheet covers the screen and 200 points above it.
    const tern::Color4B dark = pixelAt(40, 40);
    // The three channels together must stay under 240, an average below 80 each, so a dark tint
    // passes as well as a pure grey.
    EXPECT_LT(dark.r + dark.g + dark.b, 3 * 80);
}

// A client that gave up waiting for the host's map is told so by the main screen's connection-lost
// screen, in letters readable in the smallest window (1024 x 576, the design size scaled by 0.64),
// with the same way back to the menus; so is one let go because its link lagged too far behind, and
// a relay host whose own link did.
TEST_F(MenusGLTest, TheConnectionLostScreenSaysWhenTheHostSentNoMatch) {
    addMainScreen();
    run(1);
    // The loss code alone decides the words. Two codes share one title, so the table goes by code
    // and each is shown once.
    struct Case {
        int loss;
        const char* title;
    };
    const Case cases[] = {
        {ServerModel::LOST_BY_CLIENT, "SERVER CONNECTION LOST"},
        {ServerModel::NO_MAP_FROM_HOST, "THE HOST DID NOT SEND THE MATCH"},
        {ServerModel::HOST_SENT_TOO_MUCH, "THE HOST SENT TOO MUCH"},
        {ServerModel::LOST_BY_HOST, "SERVER CONNECTION LOST"},
        {ServerModel::HOST_MAP_UNREADABLE, "THE MAP OF THE HOST COULD NOT BE READ"},
        {ServerModel::LINK_TOO_SLOW, "YOUR LINK TO THE HOST WAS TOO SLOW"},
        {ServerModel::RELAY_LINK_TOO_SLOW, "YOUR LINK TO THE RELAY WAS TOO SLOW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The screen is asked for directly, without a connection that breaks. The cases follow
        // each other on one main screen, so each call also has to replace the connection-lost
        // screen of the case before, and the time run lets that change finish.
        ScreenFlow::sharedInstance()->showConnectionLost(c.loss);
        run(1);
        auto* lost = current<ConnectionLostLayer>();
        ASSERT_NE(lost, nullptr);
        tern::Label* title = labelWithText(lost, c.title);
        ASSERT_NE(title, nullptr);
        const tern::Rect box = title->getBoundingBox();
        // The window is 1024 wide where the design is 1600, a factor of 0.64. Ten pixels there
        // need a box at least 10 / 0.64 = 15.625 design points high.
        EXPECT_GE(box.size.height * 1024 / menus::test::kWidth, 10);
        EXPECT_LE(box.size.width, menus::test::kWidth);
        EXPECT_NE(buttonTitled(lost, "QUIT LEVEL"), nullptr);
    }
}

TEST_F(MenusGLTest, PlayerSelectionSeatsThePressingGamepadAndTheHostAddsComputerPlayers) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad("padA");
    GamepadModel::sharedInstance()->connectGamepad("padB");
    PlayerModel::sharedInstance()->preferredTeamIndex = 0;
    ServerModel* server = ServerModel::sharedInstance();
    // Hosts a match with both connected gamepads. The time run afterwards lets the start go
    // through before the match's record is read; the assertions then fix the ground for the rest:
    // two users, with padB in the second slot of team 0.
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    run(0.5f);
    MatchData* match = server->match().getArenaMatchData();
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->getTotalUsers(), 2);
    ASSERT_EQ(match->getTeamByIndex(0)->getSlotUIDByGamepad("padB"),
              match->getTeamByIndex(0)->getSlotByIndex(1)->slotUid);

    auto* teams = TeamSelectLayer::createWithSize(
        game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(), game::test::sharedServer(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(teams);
    run(0.2f);
    EXPECT_FALSE(teams->getStartButton()->isVisible()) << "team 1 is empty";

    // padB and then padA preselect an empty tile of team 1; padB presses it and takes the seat.
    PlayerContainerLayer* tile = teams->getTsRight()->getTile(0);
    ASSERT_NE(tile, nullptr);
    QVGamepadButton* seat = tile->getButton();
    // Two gamepads stand on the same tile, padA having come last. The press is made for padB, so a
    // tile that remembered just its latest visitor would seat the wrong pad.
    ButtonContainer::sharedInstance()->setPreselectedButton("padB", seat);
    seat->setPreselected("padB", true);
    ButtonContainer::sharedInstance()->setPreselectedButton("padA", seat);
    seat->setPreselected("padA", true);
    ButtonHelper::pressPreselectedButton("padB");
    run(0.3f);
    // The record is asked for again after the press instead of trusting the earlier pointer.
    // padB's slot must be the one the tile shows, and a negative number for padA means that it has
    // no seat in team 1.
    match = server->match().getArenaMatchData();
    EXPECT_EQ(match->getTeamByIndex(1)->getSlotUIDByGamepad("padB"), tile->getSlotData()->slotUid);
    EXPECT_LT(match->getTeamByIndex(1)->getSlotUIDByGamepad("padA"), 0);
    EXPECT_TRUE(teams->getStartButton()->isVisible());

    // ADD COM fills one empty slot per press; a full team offers REMOVE COM.
    TeamSelectSlots* right = teams->getTsRight();
    // padB holds one of the team's four slots, so three presses fill it. The title is read before
    // each press: it must stay ADD COM as long as a slot is free, and the search for an empty slot
    // gives -1 afterwards.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(right->getNpcBtn()->getTitleText(), "ADD COM");
        press(right->getNpcBtn());
        run(0.2f);
    }
    EXPECT_EQ(right->getNpcBtn()->getTitleText(), "REMOVE COM");
    EXPECT_EQ(server->match().getArenaMatchData()->getTeamByIndex(1)->getSlotUIDByType(SLOT_TYPE_EMPTY), -1);
    // Taking one computer player out frees a slot, so the same button goes back to ADD COM after a
    // single press.
    press(right->getNpcBtn());
    run(0.2f);
    EXPECT_EQ(right->getNpcBtn()->getTitleText(), "ADD COM");
}

// A node's box in screen space.
tern::Rect screenBox(tern::Node* node) {
    // The box comes in the parent's coordinates, so two opposite corners are carried over through
    // the parent, which must exist. This takes in any shift or scale above the node, but not a
    // rotation, for which two corners would not be enough.
    const tern::Rect box = node->getBoundingBox();
    tern::Node* parent = node->getParent();
    const tern::Vec2 lo = parent->convertToWorldSpace(box.origin);
    const tern::Vec2 hi = parent->convertToWorldSpace(tern::Vec2(box.getMaxX(), box.getMaxY()));
    return tern::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

bool overlap(const tern::Rect& a, const tern::Rect& b) {
    // The comparisons are strict, so boxes that merely share an edge do not overlap.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

TEST_F(MenusGLTest, PlayerSelectionTitlesStandOverTheirArrowsAndTheArrowsOverTheTiles) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad("padA");
    GamepadModel::sharedInstance()->connectGamepad("padB");
    PlayerModel::sharedInstance()->preferredTeamIndex = 0;
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    run(0.5f);
    const float height = menus::test::kHeight - 66;
    auto* teams = TeamSelectLayer::createWithSize(game::test::sharedMatch(), game::test::sharedSession(),
                                                  game::test::sharedHost(), game::test::sharedServer(),
                                                  game::test::sharedFlow(), tern::Size(menus::test::kWidth, height));
    scene->addChild(teams);
    run(0.2f);
    // Two people and two computer players in team 0, four computer players in team 1.
    for (TeamSelectSlots* column : {teams->getTsLeft(), teams->getTsRight(), teams->getTsRight(), teams->getTsRight(),
                                    teams->getTsRight(), teams->getTsLeft()}) {
        press(column->getNpcBtn());
        run(0.2f);
    }
    run(0.7f);  // the people's titles are half-way down their bob

    std::vector<tern::Rect> tiles;
    struct Title {
        tern::Rect marker, label;
        bool bobs;
    };
    std::vector<Title> titles;
    for (TeamSelectSlots* column : {teams->getTsLeft(), teams->getTsRight()}) {
        for (int slot = 0; slot < TeamSelectSlots::kSlotsPerTeam; ++slot) {
            PlayerContainerLayer* tile = column->getTile(slot);
            ASSERT_NE(tile, nullptr);
            // As drawn: the column may be scaled to fit.
            const tern::Vec2 at = tile->convertToWorldSpace(tern::Vec2::ZERO);
            const tern::Vec2 far = tile->convertToWorldSpace(tern::Vec2(tile->getSize().width, tile->getSize().height));
            tiles.emplace_back(at.x, at.y, far.x - at.x, far.y - at.y);
            tern::Node* decoration = tile->getButton()->getChildByTag(PlayerContainerLayer::kDecorationTag);
            ASSERT_NE(decoration, nullptr) << "every slot holds a player";
            Title title{};
            // Counts the arrow and the title as they are found. With exactly two, neither box is
            // left at its empty default, which would let the comparisons below pass or fail for
            // nothing.
            int found = 0;
            for (tern::Node* child : decoration->getChildren()) {
                if (dynamic_cast<tern::Sprite*>(child)) title.marker = screenBox(child), ++found;
                if (dynamic_cast<tern::Label*>(child)) title.label = screenBox(child), ++found;
            }
            ASSERT_EQ(found, 2);
            // Only a person's title moves; a computer player's stands still, so its box is checked
            // as read.
            title.bobs = !tile->getSlotData()->isNpc();
            titles.push_back(title);
        }
    }
    for (size_t i = 0; i < titles.size(); ++i) {
        const Title& t = titles[i];
        // Where the bob has moved the title, its rest and its lowest point.
        const float down = t.bobs ? 10 : 0;
        const float restLift = t.bobs ? 10 : 0;
        tern::Rect marker = t.marker, label = t.label;
        marker.size.height += restLift + down, marker.origin.y -= down;
        label.size.height += restLift + down, label.origin.y -= down;
        // Title and arrow are compared as read, not stretched: they move together, and two
        // stretched boxes would overlap although the drawn ones do not.
        EXPECT_GE(t.label.getMinY(), t.marker.getMaxY()) << "title " << i << " over its arrow";
        EXPECT_NEAR(t.marker.getMidX(), tiles[i].getMidX(), 1) << i;
        EXPECT_GT(marker.getMinY(), tiles[i].getMaxY()) << "arrow " << i << " over its tile";
        EXPECT_LE(label.getMaxY(), height) << "title " << i << " on the screen";
        // Each title is held against all tiles and not just its own, because a lower tile's title
        // stands just under the upper tile of the same column.
        for (size_t j = 0; j < tiles.size(); ++j) {
            EXPECT_FALSE(overlap(marker, tiles[j])) << "arrow " << i << " on tile " << j;
            EXPECT_FALSE(overlap(label, tiles[j])) << "title " << i << " on tile " << j;
        }
    }
}

// SELECT PLAYERS on the main screen, over its wallpaper, full of players at each window shape the
// game frames: no white line of the wallpaper's pitch runs through a tile's title (read in the
// window's pixels with the title hidden: its box shows only grass), nor through a button below.
TEST_F(MenusGLTest, PlayerSelectionKeepsTheTitlesAndButtonsOffThePitchLines) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad("padA");
    PlayerModel::sharedInstance()->preferredTeamIndex = 0;
    addMainScreen();
    run(1);
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    run(0.5f);
    // Posted as an event so that the main screen itself changes to the player selection. The
    // wallpaper then lies behind it as in the game, which a layer added straight to the scene
    // would not have.
    tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(EventNames::LEVELMODEL_SHOW_TEAM_SELECT);
    run(1.5f);
    auto* teams = dynamic_cast<TeamSelectLayer*>(main->getCurrentLayer());
    ASSERT_NE(teams, nullptr);
    // One person is seated in team 0, so three computer players fill the left column and four the
    // right one.
    for (TeamSelectSlots* column : {teams->getTsLeft(), teams->getTsLeft(), teams->getTsLeft(), teams->getTsRight(),
                                    teams->getTsRight(), teams->getTsRight(), teams->getTsRight()}) {
        press(column->getNpcBtn());
        run(0.2f);
    }
    run(1);
    // White as the lines are, not the grass's greens nor a shadow.
    auto whiteIn = [](const tern::Rect& box) {
        // The box is cut to the window before reading, since pixels outside it are undefined. A
        // box with nothing left counts as having no white. World and window coordinates can be
        // mixed here because the window has the design's size and both count from the lower left.
        const int x0 = std::max(0, int(box.getMinX())), y0 = std::max(0, int(box.getMinY()));
        const int x1 = std::min(menus::test::kWidth, int(box.getMaxX()));
        const int y1 = std::min(menus::test::kHeight, int(box.getMaxY()));
        if (x1 <= x0 || y1 <= y0) return 0;
        // Four bytes per pixel, in rows from the bottom up. A pixel counts when red, green and
        // blue are each above 200; the fourth byte is ignored.
        std::vector<unsigned char> pixels(size_t(x1 - x0) * size_t(y1 - y0) * 4);
        glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int white = 0;
        for (size_t at = 0; at < pixels.size(); at += 4)
            white += pixels[at] > 200 && pixels[at + 1] > 200 && pixels[at + 2] > 200 ? 1 : 0;
        return white;
    };
    int titles = 0;
    // A person's title bobs down and up again in two seconds: read where it is now and a second later.
    for (int look = 0; look < 2; ++look, run(1))
        for (TeamSelectSlots* column : {teams->getTsLeft(), teams->getTsRight()}) {
            for (int slot = 0; slot < TeamSelectSlots::kSlotsPerTeam; ++slot) {
                PlayerContainerLayer* tile = column->getTile(slot);
                ASSERT_NE(tile, nullptr);
                tern::Node* decoration = tile->getButton()->getChildByTag(PlayerContainerLayer::kDecorationTag);
                ASSERT_NE(decoration, nullptr) << "every slot holds a player";
                for (tern::Node* child : decoration->getChildren()) {
                    auto* label = dynamic_cast<tern::Label*>(child);
                    if (!label) continue;
                    ++titles;
                    // The order matters: the box is measured first, then the title is hidden and a
                    // frame drawn in which no time passes. The pixels read thus show the
                    // background exactly where the title stood, without its own white letters.
                    const tern::Rect box = screenBox(label);
                    label->setVisible(false);
                    frame(0);
                    EXPECT_EQ(whiteIn(box), 0)
                        << "a line through the title " << label->getString() << " of slot " << slot;
                    label->setVisible(true);
                }
            }
        }
    // Two looks at two columns of four slots make 16 titles. Without this count the test would
    // pass even if no title had been found.
    EXPECT_EQ(titles, 2 * 2 * TeamSelectSlots::kSlotsPerTeam);
    // The buttons below the columns stand above the pitch's lower line.
    const float lowLine = MainScreen::pitchBand(window).first;
    for (tern::Node* button : {static_cast<tern::Node*>(teams->getTsLeft()->getNpcBtn()),
                               static_cast<tern::Node*>(teams->getStartButton())}) {
        EXPECT_GE(screenBox(button).getMinY(), lowLine) << "a line through a button";
    }
}

// Rows of the box (design points) in which the two frames' pixels differ: the height of what was drawn
// in one and not the other.
int differingRows(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width) {
    int rows = 0;
    // Works in bytes, four per pixel, and counts a row once however many of its pixels differ.
    // Both frames must have been read with the same width and height, because the length of the
    // first alone ends the loop.
    for (size_t row = 0; row * size_t(width) * 4 < a.size(); ++row) {
        const auto from = a.begin() + long(row * size_t(width) * 4);
        rows += std::equal(from, from + width * 4, b.begin() + long(row * size_t(width) * 4)) ? 0 : 1;
    }
    return rows;
}

// A join that finds every seat taken is answered to the joiner alone, and its SELECT PLAYERS says the
// match is full, readable in the smallest window (1024 x 576) and over no tile, until a join seats it.
TEST_F(MenusGLTest, PlayerSelectionSaysTheMatchIsFullUntilAJoinSeatsThePad) {
    game::test::LoopbackPlatform platform{true};
    ServerModel* server = ServerModel::sharedInstance();
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    run(0.5f);
    MatchData* match = server->match().getArenaMatchData();
    ASSERT_NE(match, nullptr);
    // Eight other machines, one person each, take the eight seats.
    for (int i = 0; i < 8; ++i) {
        game::test::LoopbackPlatform::injectRequest(
            std::to_string(10 + i),
            R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"other)" + std::to_string(i) + "\"}");
    }
    auto* teams = TeamSelectLayer::createWithSize(
        game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(), game::test::sharedServer(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(teams);
    run(0.2f);
    ASSERT_EQ(match->getTotalUsers(), 8);
    tern::Label* full = teams->getMatchFullLabel();
    ASSERT_NE(full, nullptr);
    // The match is already full at this point, but the notice depends on an answer to this peer's
    // own request and not on the number of players.
    EXPECT_FALSE(full->isVisible()) << "this peer asked for no seat";

    // Drops what was sent while the eight were being seated, so the two counts below cover the
    // answer to padZ alone.
    platform.clear();
    server->sendMatchJoinRequestToHost("padZ", -1);
    run(0.2f);
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    EXPECT_EQ(platform.count(bridge::kCppHostSendMessageToSingleClient), 1u);
    EXPECT_TRUE(full->isVisible());
    EXPECT_EQ(full->getString(), TeamSelectLayer::kMatchFullText);
    for (int slot = 0; slot < TeamSelectSlots::kSlotsPerTeam; ++slot) {
        for (TeamSelectSlots* column : {teams->getTsLeft(), teams->getTsRight()}) {
            PlayerContainerLayer* tile = column->getTile(slot);
            const tern::Vec2 at = tile->convertToWorldSpace(tern::Vec2::ZERO);
            EXPECT_FALSE(
                overlap(screenBox(full), tern::Rect(at.x, at.y, tile->getSize().width, tile->getSize().height)))
                << "tile " << slot;
        }
    }
    // Its letters' height as drawn, scaled from the 1600 x 900 design to a 1024 x 576 window.
    const tern::Rect box = screenBox(full);
    // Two pixels more than the box, and the reading starts one to its left and below, so cutting
    // the fractions off the coordinates cannot lose an edge of the letters.
    const int width = int(box.size.width) + 2;
    const int height = int(box.size.height) + 2;
    // Draws a frame without letting time pass and reads the same rectangle each time; two grabs
    // can then differ only by what was shown or hidden in between.
    auto grab = [&] {
        frame(0);
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
        glReadPixels(int(box.getMinX()) - 1, int(box.getMinY()) - 1, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        return pixels;
    };
    // The label's box may be higher than its letters, so the letters are measured instead: rows
    // that change when the label is hidden are rows it drew in. Scaled by 0.64, ten pixels need at
    // least 16 such rows.
    const std::vector<unsigned char> shown = grab();
    full->setVisible(false);
    const std::vector<unsigned char> hidden = grab();
    full->setVisible(true);
    EXPECT_GE(float(differingRows(shown, hidden, width)) * 1024.0f / menus::test::kWidth, 10.0f);

    // One of the others leaves and padZ asks again: seated, the notice goes.
    game::test::LoopbackPlatform::inject(bridge::kNativeServerUserClosed, {{"clientUID", tern::Value("13")}});
    // A freed seat is not given to padZ by itself; it has to ask again. The answer that seats it
    // also takes the notice away.
    server->sendMatchJoinRequestToHost("padZ", -1);
    run(0.2f);
    EXPECT_NE(match->getSlotByGamepad("padZ"), nullptr);
    EXPECT_FALSE(full->isVisible());
}

TEST_F(MenusGLTest, TheTopBarsTitleMovesIntoTheBarOnLowWindowsAndItsButtonsPostBackAndControls) {
    struct Case {
        float windowHeight;
        // The expected heights fit 700 minus the window's height, held between 0 and 64: 650 gives
        // 50, while 600 would give 100 and is held at 64. At 700 and above the title stays at 0.
        float titleY;
    } cases[] = {{900, 0}, {700, 0}, {650, 50}, {600, 64}, {400, 64}};
    tern::GLView* view = director->getOpenGLView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowHeight);
        // Set before the bar is created, because the title has its place as soon as
        // createWithSize() returns; these bars are never added to the scene.
        view->setDesignResolutionSize(menus::test::kWidth, c.windowHeight, tern::ResolutionPolicy::FIT);
        auto* bar =
            MainScreenTopNavLayer::createWithSize(game::test::sharedFlow(), tern::Size(menus::test::kWidth, 66));
        EXPECT_FLOAT_EQ(bar->getTitle()->getPositionY(), c.titleY);
    }
    // The view is shared, so the full height is put back before the bar for the button checks is
    // built.
    view->setDesignResolutionSize(menus::test::kWidth, menus::test::kHeight, tern::ResolutionPolicy::FIT);

    game::test::EventRecorder events({MainScreenTopNavLayer::kGoBackEvent, EventNames::SHOW_CONTROLS}, false);
    auto* bar = MainScreenTopNavLayer::createWithSize(game::test::sharedFlow(), tern::Size(menus::test::kWidth, 66));
    scene->addChild(bar);
    EXPECT_TRUE(bar->getBackBtn()->getContentSize().equals(tern::Size(180, 62)));
    EXPECT_EQ(bar->getBackBtn()->getPosition(), tern::Vec2(94, 33));
    EXPECT_EQ(bar->getBackBtn()->pressSoundId, 15);
    EXPECT_EQ(bar->getControlsBtn()->pressSoundId, 15);
    // Each icon stands left of its title, and both inside the button.
    for (QVGamepadButton* button : {bar->getBackBtn(), bar->getControlsBtn()}) {
        SCOPED_TRACE(button->getTitleText());
        tern::Node* icon = button->getChildByName(MainScreenTopNavLayer::kIconName);
        ASSERT_NE(icon, nullptr);
        // Icon and title are both children of the button, so their boxes share its coordinates and
        // can be compared with each other and with its width directly.
        const tern::Rect iconBox = icon->getBoundingBox();
        const tern::Rect titleBox = button->getTitleRenderer()->getBoundingBox();
        EXPECT_LT(iconBox.getMaxX(), titleBox.getMinX());
        EXPECT_GE(iconBox.getMinX(), 0.0f);
        EXPECT_LE(titleBox.getMaxX(), button->getContentSize().width);
    }
    press(bar->getBackBtn());
    press(bar->getControlsBtn());
    EXPECT_EQ(events.names(),
              (std::vector<std::string>{MainScreenTopNavLayer::kGoBackEvent, EventNames::SHOW_CONTROLS}));

    // A hidden CONTROLS button leaves the focus navigation; shown again it comes back.
    ButtonContainer* registry = ButtonContainer::sharedInstance();
    // Hiding has to take the button out of the registry as well; a button that is merely invisible
    // could still be given the focus and pressed.
    bar->showControlsButton(false);
    EXPECT_FALSE(registry->getRegisteredButtons().contains(bar->getControlsBtn()));
    bar->showControlsButton(true);
    EXPECT_TRUE(registry->getRegisteredButtons().contains(bar->getControlsBtn()));
}

TEST_F(MenusGLTest, PlayerSelectionFocusMovesToTheNearestButtonInThePressedDirection) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad("padA");
    PlayerModel::sharedInstance()->preferredTeamIndex = 0;
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    run(0.5f);
    auto* teams = TeamSelectLayer::createWithSize(
        game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(), game::test::sharedServer(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(teams);
    run(0.2f);
    TeamSelectSlots* left = teams->getTsLeft();
    TeamSelectSlots* right = teams->getTsRight();
    // A computer player in team 1 gives both teams a member, which makes START visible. It has to
    // be, since several of the moves below lead to it or away from it.
    press(right->getNpcBtn());
    run(0.2f);
    QVGamepadButton* start = teams->getStartButton();
    ASSERT_TRUE(start->isVisible());
    // Tiles: 0 upper left, 1 upper right, 2 lower left, 3 lower right of their column.
    auto tile = [](TeamSelectSlots* column, int slot) { return column->getTile(slot)->getButton(); };
    // A move is a direction: dx is 1 for right and -1 for left, dy is 1 for up and -1 for down.
    struct Case {
        const char* what;
        QVGamepadButton* from;
        int dx, dy;
        QVGamepadButton* expected;
    };
    const Case cases[] = {
        {"right from team 0's upper tiles to team 1's", tile(left, 1), 1, 0, tile(right, 0)},
        {"right from the lower tiles to START, nearer than team 1's", tile(left, 3), 1, 0, start},
        {"left back to team 0", tile(right, 0), -1, 0, tile(left, 1)},
        {"down a column", tile(left, 1), 0, -1, tile(left, 3)},
        {"down from the lower tiles to their column's button", tile(left, 2), 0, -1, left->getNpcBtn()},
        {"down from the lower right tile too", tile(left, 3), 0, -1, left->getNpcBtn()},
        {"right to START", left->getNpcBtn(), 1, 0, start},
        {"right from START", start, 1, 0, right->getNpcBtn()},
        {"up a column", tile(right, 3), 0, 1, tile(right, 1)},
    };
    ButtonContainer* container = ButtonContainer::sharedInstance();
    for (const Case& c : cases) {
        // The focus is set anew for each case, so a wrong step in one does not carry over into the
        // next. The move goes through the registry, which looks over the buttons' places, and
        // needs no key or stick.
        container->setPreselectedButton("pad", c.from);
        container->preselectButton("pad", c.dx, c.dy);
        EXPECT_EQ(container->getPreselectedButton("pad"), c.expected) << c.what;
    }
    container->unselectPreselectedButton("pad");
}

TEST_F(MenusGLTest, HowToPlaySaysUnderItsArtworkWhatTheFirstKeyDoesAfterAMatch) {
    auto* controls = ExplainControls::createWithSize(tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(controls);
    run(0.1f);
    tern::Label* note = nullptr;
    tern::Sprite* art = nullptr;
    // Goes through the direct children without stopping, so the last label and the last sprite
    // win. Both then share the layer's coordinates, and their boxes can be compared as they are.
    for (tern::Node* child : controls->getChildren()) {
        if (auto* label = dynamic_cast<tern::Label*>(child)) note = label;
        if (auto* sprite = dynamic_cast<tern::Sprite*>(child)) art = sprite;  // the last sprite: the artwork
    }
    ASSERT_NE(note, nullptr);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(note->getString(), ExplainControls::kAfterMatchText);
    // A single line matters for the place below the artwork: wrapped, the note would grow higher
    // and could leave the gap between the picture and the frame.
    EXPECT_EQ(note->getStringNumLines(), 1);
    const tern::Rect box = note->getBoundingBox();
    const tern::Size panel = controls->getPanelSize();
    const tern::Vec2 centre(menus::test::kWidth / 2, (menus::test::kHeight - 66) / 2);
    // Inside the frame (32 points in from the panel's edges), below the artwork.
    EXPECT_GE(box.getMinX(), centre.x - panel.width / 2 + 32);
    EXPECT_LE(box.getMaxX(), centre.x + panel.width / 2 - 32);
    EXPECT_GE(box.getMinY(), centre.y - panel.height / 2 + 32);
    EXPECT_LE(box.getMaxY(), art->getBoundingBox().getMinY());
}

namespace {

// A damaged copy of a match map in a folder searched before the game's own, as a broken install
// would hold it.
void shadowMapWithDamagedCopy(const game::test::TempFolder& folder, const std::string& map) {
    // The complete map is read before the new folder is added to the search; afterwards the same
    // name would lead to the damaged copy. Binary mode keeps the bytes as they are.
    std::ifstream in(tern::FileUtils::getInstance()->fullPathForFilename(map), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A map of 300 bytes or less would be copied whole and would not be damaged at all. The
    // assertion ends this helper, not the test that called it.
    ASSERT_GT(whole.size(), 300u);
    folder.write("shadow/" + map, whole.substr(0, 300));
    tern::FileUtils* files = tern::FileUtils::getInstance();
    // The true puts the folder ahead of the others. Names looked up earlier are remembered with
    // their old paths, so that memory is cleared as well; otherwise the whole map would still be
    // found.
    files->addSearchPath(folder.path() + "shadow/", true);
    files->purgeCachedEntries();
}

}  // namespace

TEST_F(MenusGLTest, StartIsRefusedInTheLobbyWhileAMatchMapCannotBeRead) {
    game::test::LoopbackPlatform platform{true};
    GamepadModel::sharedInstance()->connectGamepad("padA");
    PlayerModel::sharedInstance()->preferredTeamIndex = 0;
    ServerModel* server = ServerModel::sharedInstance();
    StartServerCMD::createAndRun(game::test::sharedServer(), game::test::sharedMatch(), game::test::sharedSession(),
                                 game::test::sharedClient(), game::test::sharedFlow());
    run(0.5f);
    // Puts a computer player in team 1 without using the screen, so that both teams have a member
    // and START is visible when the layer opens.
    server->hostSenders().sendAddNpcFromHost(1);
    auto* teams = TeamSelectLayer::createWithSize(
        game::test::sharedMatch(), game::test::sharedSession(), game::test::sharedHost(), game::test::sharedServer(),
        game::test::sharedFlow(), tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
    scene->addChild(teams);
    run(0.3f);
    ASSERT_TRUE(teams->getStartButton()->isVisible());
    // Damaged only after the lobby is up, so the match was hosted with a readable map and the
    // refusal can come from nothing but the press on START.
    shadowMapWithDamagedCopy(folder, "dmk-map-2-regular.tmx");

    press(teams->getStartButton());
    run(0.3f);
    EXPECT_FALSE(server->match().getArenaMatchData()->isLoading()) << "the match was not entered";
    // Two signs that the match was not entered: its record is not marked as loading, and no match
    // container was built.
    EXPECT_TRUE(containers.empty());
    ASSERT_NE(teams->getMapRefusedLabel(), nullptr);
    EXPECT_TRUE(teams->getMapRefusedLabel()->isVisible());
    const std::string shown = teams->getMapRefusedLabel()->getString();
    // The label has to hold both the fixed words and the name of the map, so the player learns
    // which file to look at; the log names the same file.
    EXPECT_NE(shown.find(TeamSelectLayer::kMapRefusedText), std::string::npos) << shown;
    EXPECT_NE(shown.find("dmk-map-2-regular.tmx"), std::string::npos) << shown;
    EXPECT_TRUE(log.contains("the match cannot start: dmk-map-2-regular.tmx")) << log.text();
    // The words stand on a dark panel, whatever lies under them: its colour just inside each corner
    // of their box, where no letter reaches.
    const tern::Rect words = teams->getMapRefusedLabel()->getBoundingBox();
    // Points 3 in from the sides and 2 from the top and bottom of the label's box. Their colour
    // must match exactly, so nothing of what lies behind may shine through the panel.
    for (const tern::Vec2& corner :
         {tern::Vec2(words.getMinX() + 3, words.getMinY() + 2), tern::Vec2(words.getMaxX() - 3, words.getMinY() + 2),
          tern::Vec2(words.getMinX() + 3, words.getMaxY() - 2), tern::Vec2(words.getMaxX() - 3, words.getMaxY() - 2)}) {
        const tern::Vec2 at = teams->convertToWorldSpace(corner);
        const tern::Color4B pixel = pixelAt(int(at.x), int(at.y));
        EXPECT_EQ(tern::Color3B(pixel.r, pixel.g, pixel.b), tern::Color3B(31, 31, 31)) << at.x << "," << at.y;
    }

    // Mended, the same button starts the match.
    tern::FileUtils::getInstance()->setSearchPaths({"ipadhd", "common"});
    press(teams->getStartButton());
    run(0.3f);
    EXPECT_TRUE(server->match().getArenaMatchData()->isLoading());
    EXPECT_FALSE(teams->getMapRefusedLabel()->isVisible());
}

TEST_F(MenusGLTest, AClientThatCannotReadTheHostsMapLeavesForTheConnectionLostScreenBeforeTheMatch) {
    game::test::LoopbackPlatform platform{true};
    // The application's observer turns the lost connection into the screen.
    tern::RefPtr<LevelObserver> observer(LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(),
                                                               game::test::sharedHost(), game::test::sharedServer(),
                                                               game::test::sharedFlow()));
    addMainScreen();
    run(1);
    // Makes this peer a client: it asks for a host, and the open event plays the host's side of
    // the connection. The map is damaged only after that.
    ServerModel::sharedInstance()->connect2Host("host-b");
    game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    run(0.1f);
    shadowMapWithDamagedCopy(folder, "dmk-map-2-regular.tmx");

    // The name is all that is filled in, as the map is looked up by it. The map is then handed
    // over as if the host had sent it, and reading it has to fail before a match is built.
    MapData* map = MapData::create();
    map->mapName = "dmk-map-2-regular.tmx";
    ScreenFlow::sharedInstance()->showIngameContainerWithExistingMap(map);
    run(1);
    EXPECT_TRUE(containers.empty()) << "no match was built";
    auto* lost = current<ConnectionLostLayer>();
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(hasText(lost, "THE MAP OF THE HOST COULD NOT BE READ"));
    // The client also leaves the host: its connections are closed, and closed once, not again when
    // the screen changes.
    EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 1u);
}

// A client whose host closed on purpose is told the host left; one its host let go for its lag, that
// its link was too slow; one whose connection went otherwise, that it was lost.
TEST_F(MenusGLTest, AClientIsToldWhetherItsHostLeftOrItsConnectionWasLost) {
    game::test::LoopbackPlatform platform{true};
    tern::RefPtr<LevelObserver> observer(LevelObserver::create(game::test::sharedMatch(), game::test::sharedSession(),
                                                               game::test::sharedHost(), game::test::sharedServer(),
                                                               game::test::sharedFlow()));
    addMainScreen();
    run(1);
    // The words depend on the kind of report and on its message together. A close with one of the
    // two known reasons has its own title; a close with other words, and an error, fall back to
    // the general one.
    struct Case {
        const char* report;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {bridge::kNativeClientReceiveCloseEventFromHost, bridge::kReasonHostLeft, "THE HOST LEFT THE MATCH"},
        {bridge::kNativeClientReceiveCloseEventFromHost, bridge::kReasonTooSlow, "YOUR LINK TO THE HOST WAS TOO SLOW"},
        {bridge::kNativeClientReceiveCloseEventFromHost, "host closed", "SERVER CONNECTION LOST"},
        {bridge::kNativeClientReceiveErrorFromHost, "the host sent nothing for too long", "SERVER CONNECTION LOST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case needs a connection of its own, because the report before has ended the last
        // one.
        ServerModel::sharedInstance()->connect2Host("host-b");
        game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
        run(0.1f);
        game::test::LoopbackPlatform::inject(c.report, {{"message", tern::Value(c.message)}});
        run(1);
        auto* lost = current<ConnectionLostLayer>();
        ASSERT_NE(lost, nullptr);
        EXPECT_TRUE(hasText(lost, c.title));
        // Back to the mode selection between the cases, so the connection-lost screen found in the
        // next round is a new one and not the last one still standing.
        ScreenFlow::sharedInstance()->showModeSelect();
        run(1);
    }
}

// The lobby reads the match it is handed, not the network play's (which holds no record here): the
// seats of its record, and the computer players' buttons by its role.
TEST_F(MenusGLTest, TheLobbyReadsTheMatchItIsHanded) {
    // The shared match has no record, so whatever the lobby shows below can come only from the
    // match passed to it.
    ASSERT_EQ(CurrentMatch::sharedInstance()->getArenaMatchData(), nullptr);
    MatchData* record = game::test::makeHostMatch();
    // The same record is shown to a client and then to a host; the role is the one thing that
    // differs, so the computer players' button can depend on nothing else.
    for (bool host : {false, true}) {
        SCOPED_TRACE(host ? "host" : "client");
        game::test::OwnMatch own(host, record);
        auto* teams = TeamSelectLayer::createWithSize(own, game::test::sharedSession(), game::test::sharedHost(),
                                                      game::test::sharedServer(), game::test::sharedFlow(),
                                                      tern::Size(menus::test::kWidth, menus::test::kHeight - 66));
        ASSERT_NE(teams, nullptr);
        PlayerContainerLayer* tile = teams->getTsRight()->getTile(0);
        ASSERT_NE(tile, nullptr);
        // Compares addresses, not contents: the tile must show the very slot of the record it was
        // handed, and an equal copy would not do.
        EXPECT_EQ(tile->getSlotData(), record->getTeamByIndex(1)->getSlotByIndex(0));
        EXPECT_EQ(teams->getTsRight()->getNpcBtn() != nullptr, host);
    }
}
