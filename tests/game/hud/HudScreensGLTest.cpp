// Under Xvfb: the heads-up display and the match overlays drawn in a real window and checked by
// sampled pixels: the top bar with scores, clock and player markers over a world, the countdown, a
// goal banner, the paused-by-host overlay over its screenshot, and the result screen of a host and
// of a client.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/elements/AnimationCacheLoader.h"
#include "game/elements/Characters.h"
#include "game/hud/CountdownLayer.h"
#include "game/hud/GameOverLayer.h"
#include "game/hud/GameScreenAccouncement.h"
#include "game/hud/IngameMenuLayer.h"
#include "game/hud/PauseByHostLayer.h"
#include "game/hud/PingLayer.h"
#include "game/hud/PlayerMarkerLayer.h"
#include "game/hud/TeamScoresLayer.h"
#include "game/hud/TimeCounterLayer.h"
#include "game/hud/TopLayer.h"
#include "game/models/GamepadModel.h"
#include "game/widgets/ButtonContainer.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/InputHold.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/widgets/SwallowColorLayer.h"
#include "game/world/MapLayer.h"
#include "game/world/WorldTestSupport.h"
#include "support/game/DrawnText.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameWindowGLTest.h"  // epoxy and GLFW first
#include "support/game/HandedRoles.h"
#include "support/game/NetTestSupport.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"
#include "tern/ui/UIButton.h"

using game::test::near;
using game::test::Rgb;

namespace {

constexpr float W = 1024, H = 576;

class HudScreensGL : public game::test::GameWindowGLTest {
protected:
    void TearDown() override {
        ServerModel::sharedInstance()->match().setArenaMatchData(nullptr);
        GameWindowGLTest::TearDown();
    }

    // A running match whose first slots hold the gamepads "kb" and "pad", 3 minutes left.
    MatchData* runningMatch(int goals0, int goals1) {
        MatchData* match = game::test::makeHostMatch();
        match->addGamepadIfAbsent("kb");
        match->addGamepadIfAbsent("pad");
        match->getTeamByIndex(0)->getSlotByIndex(0)->gamepadName = "kb";
        match->getTeamByIndex(1)->getSlotByIndex(0)->gamepadName = "pad";
        match->getTeamByIndex(1)->getSlotByIndex(1)->type = SLOT_TYPE_NPC;
        match->setScoreByTeam(0, goals0);
        match->setScoreByTeam(1, goals1);
        match->updateState(MATCH_STATE_RUNNING);
        match->setTimeoutTimestamp(clock.nowMs() + 180000);
        return match;
    }
    // As a client holding the host's record.
    MatchData* clientMatch(int goals0, int goals1) {
        MatchData* match = runningMatch(goals0, goals1);
        ServerModel::sharedInstance()->match().setArenaMatchData(match);
        return match;
    }

    bool isWhite(Rgb c) const { return c.r > 200 && c.g > 200 && c.b > 200; }
    int whitePixels(const tern::Rect& box) const {
        return countPixels(box, [this](Rgb c) { return isWhite(c); });
    }

    // The upper edge of a character's figure above its point, unzoomed.
    static float figureTop(CharElementLayer* character) {
        return character->getCharSprite() ? character->getCharSprite()->getBoundingBox().getMaxY() : 0.0f;
    }

    static testing::AssertionResult at(tern::Node* node, const tern::Vec2& where) {
        if (node->getPosition().distance(where) < 0.01f) return testing::AssertionSuccess();
        return testing::AssertionFailure() << node->getPosition().x << "," << node->getPosition().y;
    }
    // The buttons among the node's children, by title.
    // The buttons below the node (none inside a button), in drawing-tree order.
    static std::vector<tern::ui::Button*> buttons(tern::Node* node) {
        std::vector<tern::ui::Button*> found;
        for (tern::Node* child : node->getChildren()) {
            if (auto* button = dynamic_cast<tern::ui::Button*>(child)) {
                found.push_back(button);
            } else {
                for (tern::ui::Button* inner : buttons(child)) found.push_back(inner);
            }
        }
        return found;
    }
    // A 16 x 9 tiny map behind the screen with one player of gamepad "pad" in team 1 at `at`; the
    // map retained (null when it does not load).
    MapLayer* stageWorldWithPlayer(tern::Vec2 at, PlayerCharacterElement** player) {
        AnimationCacheLoader::sharedInstance();
        game::test::TinyMap map;
        map.columns = 16;
        map.rows = 9;
        MapLayer* world = MapLayer::create(map.writeTo(folder, "tiny.tmx"), false);
        if (!world) return nullptr;
        world->retain();
        scene->addChild(world->getFullContainer(), -5);
        *player = PlayerCharacterElement::createPlayer(1, STYLE_REICH);
        (*player)->_gamepadName = "pad";
        (*player)->setTeamIndex(1);
        (*player)->setPosition(at);
        world->addElement(*player, 0);
        return world;
    }
};

}  // namespace

TEST_F(HudScreensGL, TopBarShowsScoresClockAndPlayerMarkers) {
    MatchData* match = clientMatch(0, 0);
    addBackdrop(tern::Color4B(0, 120, 0, 255));
    PlayerCharacterElement* player = nullptr;
    MapLayer* world = stageWorldWithPlayer(tern::Vec2(500, 200), &player);
    ASSERT_NE(world, nullptr);

    PlayerMarkerLayer* markers = PlayerMarkerLayer::createWithWorld(game::test::sharedMatch(), world);
    scene->addChild(markers, 1);
    TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                             game::test::sharedFlow(), tern::Size(W, H / 6));
    bar->setPosition(tern::Vec2(0, H - H / 6));
    scene->addChild(bar, 2);
    ASSERT_NE(bar->getPing(), nullptr);  // a client pings
    EXPECT_TRUE(bar->getPing()->getPosition().equals(tern::Vec2(8, H / 6 - 98)));
    EXPECT_TRUE(bar->getTimeLayer()->getPosition().equals(tern::Vec2(84, H / 6 - 98)));

    match->setScoreByTeam(1, 2);
    ServerModel::sharedInstance()->dispatchEvent(EventNames::LEVELMODEL_SCORE_UPDATE, 1);
    frames(70);  // markers appear after a second
    EXPECT_EQ(bar->getTeamScores()->getScoreCountLabel()->getString(), "0-2");
    EXPECT_EQ(bar->getTimeLayer()->getTimeLabel()->getString(), "02 : 58");
    EXPECT_EQ(bar->getPing()->getPingLabel()->getString(), "HIGH!!");

    // The strip, the ping box and the clock cover the backdrop, with white text on them.
    const float top = H - H / 6;
    for (tern::Rect box : {tern::Rect(8 + 320, top + H / 6 - 60, 60, 52), tern::Rect(8, top + H / 6 - 98, 70, 30),
                           tern::Rect(84, top + H / 6 - 98, 85, 30), tern::Rect(8, top + H / 6 - 60, 318, 52)}) {
        EXPECT_GT(whitePixels(box), 20) << box.origin.x << "," << box.origin.y;
        EXPECT_FALSE(near(pixel(box.origin.x + 2, box.origin.y + box.size.height / 2), Rgb{0, 120, 0}, 10));
    }
    // The pause button in the top-right corner.
    EXPECT_FALSE(near(pixel(W - 8 - 10, H - 8 - 10), Rgb{0, 120, 0}, 10));

    // The marker of "pad" (index 1 of the record) stands on the top of the player's figure: its
    // plate in the second gamepad colour, "P2" in white, the bar below it.
    tern::Node* marker = markers->getChildByName("pad");
    ASSERT_NE(marker, nullptr);
    const tern::Vec2 at = marker->getPosition();
    EXPECT_NEAR(at.x, 500, 1);
    EXPECT_NEAR(at.y, 200 + figureTop(player), 1);
    const tern::Color4B colour = GamepadModel::getGamepadColor(1);
    EXPECT_TRUE(near(pixel(at.x - 29, at.y + 55), Rgb{colour.r, colour.g, colour.b}));
    EXPECT_GT(whitePixels(tern::Rect(at.x - 25, at.y + 15, 50, 40)), 20);
    EXPECT_TRUE(near(pixel(at.x - 30, at.y + 6), Rgb{151, 212, 46}));  // full boost bar of another machine

    // The player leaves: its marker goes at the next removal pass.
    world->removeElement(player);
    world->update(0.016f);
    frames(300);  // the first removal pass comes 5 s after the start
    EXPECT_EQ(markers->getChildByName("pad"), nullptr);
    EXPECT_TRUE(markers->getTargets().empty());
    world->getFullContainer()->removeFromParent();
    world->removeAll();
    world->release();
}

TEST_F(HudScreensGL, MarkersSitJustAboveTheirPlayersHeadAtAnyZoom) {
    clientMatch(0, 0);
    addBackdrop(tern::Color4B(0, 120, 0, 255));
    PlayerCharacterElement* player = nullptr;
    MapLayer* world = stageWorldWithPlayer(tern::Vec2(300, 150), &player);
    ASSERT_NE(world, nullptr);
    const float top = figureTop(player);
    ASSERT_GT(top, 30.0f);
    PlayerMarkerLayer* markers = PlayerMarkerLayer::createWithWorld(game::test::sharedMatch(), world);
    scene->addChild(markers, 1);

    // The camera zooms and scrolls the world; the marker keeps to the head as drawn.
    struct Case {
        float scale;
        tern::Vec2 scroll;
    };
    for (Case c : {Case{1.0f, {0, 0}}, Case{0.5f, {120, 60}}, Case{0.75f, {-40, 10}}}) {
        world->getFullContainer()->setScale(c.scale);
        world->getFullContainer()->setPosition(c.scroll);
        frames(1);  // the marker is on the head in the first frame drawn at the new zoom and scroll
        tern::Node* marker = markers->getChildByName("pad");
        ASSERT_NE(marker, nullptr) << c.scale;
        const tern::Vec2 feet = player->getParent()->convertToWorldSpace(player->getPosition());
        const tern::Vec2 head = feet + tern::Vec2(0, top * c.scale);
        EXPECT_NEAR(marker->getPositionX(), head.x, 1) << c.scale;
        EXPECT_NEAR(marker->getPositionY(), head.y, 1) << c.scale;
        // The bar a few points over the figure's upper edge, the plate above it; the figure below.
        EXPECT_TRUE(near(pixel(head.x - 28, head.y + 7), Rgb{151, 212, 46})) << c.scale;
        const tern::Color4B colour = GamepadModel::getGamepadColor(1);
        EXPECT_TRUE(near(pixel(head.x - 29, head.y + 55), Rgb{colour.r, colour.g, colour.b})) << c.scale;
        EXPECT_GT(countPixels(tern::Rect(head.x - 10, head.y - 24 * c.scale, 20, 20 * c.scale),
                              [](Rgb p) {
                                  return !near(p, Rgb{0, 120, 0}, 10);
                              }),
                  20)
            << "the head right under the bar at " << c.scale;
    }
    world->getFullContainer()->removeFromParent();
    world->removeAll();
    world->release();
}

TEST_F(HudScreensGL, HostOfALocalMatchShowsTheClockWithoutPing) {
    game::test::LoopbackPlatform platform{true};
    game::test::startLoopbackHost(runningMatch(0, 0));
    TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                             game::test::sharedFlow(), tern::Size(W, H / 6));
    scene->addChild(bar);
    EXPECT_EQ(bar->getPing(), nullptr);
    EXPECT_TRUE(bar->getTimeLayer()->getPosition().equals(tern::Vec2(8, H / 6 - 98)));
    bar->pauseAndTimeout();
    ASSERT_NE(bar->getPauseButton(), nullptr);
    EXPECT_FALSE(ServerModel::sharedInstance()->match().isPaused());
}

TEST_F(HudScreensGL, CountdownShowsEachSecondInTheMiddle) {
    clientMatch(0, 0);
    addBackdrop(tern::Color4B(0, 0, 120, 255));
    CountdownLayer* countdown = CountdownLayer::createWithTotalMs(2500);
    ASSERT_NE(countdown, nullptr);
    scene->addChild(countdown);
    const tern::Rect middle(W / 2 - 100, H / 2 - 40, 200, 80);
    frame();
    EXPECT_EQ(countdown->getLabel()->getString(), "...wait...");
    EXPECT_GT(whitePixels(middle), 50);
    frames(33);  // 0.53 s: "2" shown at full opacity
    EXPECT_EQ(countdown->getLabel()->getString(), "2");
    EXPECT_GT(whitePixels(middle), 20);
    frames(90);  // 1.98 s: "1" faded in
    EXPECT_EQ(countdown->getLabel()->getString(), "1");
    EXPECT_GT(whitePixels(middle), 10);
    frames(70);  // past the end: faded out
    EXPECT_EQ(whitePixels(middle), 0);
}

TEST_F(HudScreensGL, GoalBannerOpensABandWithTheTextAndGoesAfterFiveSeconds) {
    clientMatch(1, 0);
    addBackdrop(tern::Color4B(0, 200, 0, 255));
    GameScreenAccouncement* banner = GameScreenAccouncement::createWithSize(tern::Size(W, H), "GOAL\nTEAM REICH");
    banner->retain();
    scene->addChild(banner);
    frames(70);                                                        // 1.1 s: band open, text zoomed in
    EXPECT_TRUE(near(pixel(10, H / 2 + H / 5), Rgb{0, 100, 0}, 6));    // half-transparent black over green
    EXPECT_TRUE(near(pixel(10, H / 2 + H / 4 + 20), Rgb{0, 200, 0}));  // outside the band
    EXPECT_GT(whitePixels(tern::Rect(W / 2 - 300, H / 2 - 120, 600, 240)), 500);
    frames(250);  // 5.1 s
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_TRUE(near(pixel(10, H / 2 + H / 5), Rgb{0, 200, 0}));
    banner->release();
}

TEST_F(HudScreensGL, PauseOverlayShowsTheFrozenMatchUnderTheSheetAndAClientsQuitButton) {
    clientMatch(0, 0);
    tern::LayerColor* left = tern::LayerColor::create(tern::Color4B(200, 0, 0, 255), W / 2, H);
    tern::LayerColor* right = tern::LayerColor::create(tern::Color4B(0, 0, 200, 255), W / 2, H);
    right->setPosition(tern::Vec2(W / 2, 0));
    scene->addChild(left, -10);
    scene->addChild(right, -10);
    frame();
    PauseByHostLayer* overlay =
        PauseByHostLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                         game::test::sharedServer(), game::test::sharedFlow(), tern::Size(W, H));
    scene->addChild(overlay, 5);
    ASSERT_TRUE(frameUntil([&] { return overlay->hasContents(); }));
    ASSERT_NE(overlay->getChildByName(ScreenshotOverlay::kScreenshotName), nullptr);
    // The match view changes under the overlay; the picture keeps the frozen one.
    left->setColor(tern::Color3B(0, 200, 0));
    frame();
    EXPECT_TRUE(near(pixel(100, 100), Rgb{50, 0, 0}, 6));
    EXPECT_TRUE(near(pixel(W - 100, 100), Rgb{0, 0, 50}, 6));
    EXPECT_GT(whitePixels(tern::Rect(W / 2 - 250, H - 80, 500, 60)), 100);  // the title
    std::vector<tern::ui::Button*> found = buttons(overlay);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->getTitleText(), "QUIT");
    EXPECT_TRUE(at(found[0], tern::Vec2(W / 2, H / 2)));
    // The button covers the sheet.
    EXPECT_FALSE(near(pixel(W / 2 - found[0]->getContentSize().width / 2 + 10, H / 2), Rgb{50, 0, 0}, 6));
}

// The host pauses while a client plays: a click the client meant for the match as the overlay comes
// lands on QUIT's place, and must not leave the match; a click made once the overlay has stood there
// a moment does.
TEST_F(HudScreensGL, APauseOverlayTakesNoClickUntilItHasStoodAMoment) {
    clientMatch(0, 0);
    game::test::EventRecorder left({EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER});
    PauseByHostLayer* overlay =
        PauseByHostLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                         game::test::sharedServer(), game::test::sharedFlow(), tern::Size(W, H));
    scene->addChild(overlay, 5);
    ASSERT_TRUE(frameUntil([&] { return overlay->hasContents(); }));
    click(W / 2, H / 2);
    EXPECT_EQ(left.count(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER), 0u) << "the click meant for the match quit it";
    frames(int(InputHold::kSeconds * 1000 / 16) + 2);
    click(W / 2, H / 2);
    EXPECT_EQ(left.count(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER), 1u);
}

// A player who is host in one match and client in the next finds the pause buttons where they were:
// the host's pause overlay and a client's menu place RESUME above QUIT alike, and a client's pause
// overlay has its QUIT of the same size in the middle.
TEST_F(HudScreensGL, BothRolesPauseOverlaysPlaceResumeAboveQuitAlike) {
    struct Placed {
        tern::Vec2 at;
        tern::Size size;
    };
    using Layout = std::map<std::string, Placed>;
    auto layoutOf = [](tern::Node* overlay) {
        Layout layout;
        for (tern::ui::Button* button : buttons(overlay))
            layout[button->getTitleText()] = {button->getPosition(), button->getContentSize()};
        return layout;
    };
    auto expectAlike = [](const Placed& a, const Placed& b) {
        EXPECT_NEAR(a.at.x, b.at.x, 0.01f);
        EXPECT_NEAR(a.at.y, b.at.y, 0.01f);
        EXPECT_NEAR(a.size.width, b.size.width, 0.01f);
        EXPECT_NEAR(a.size.height, b.size.height, 0.01f);
    };

    clientMatch(0, 0);
    IngameMenuLayer* menu = IngameMenuLayer::createWithSize(game::test::sharedMatch(), game::test::sharedServer(),
                                                            game::test::sharedFlow(), tern::Size(W, H));
    scene->addChild(menu, 5);
    const Layout client = layoutOf(menu);
    menu->removeFromParent();
    PauseByHostLayer* paused =
        PauseByHostLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                         game::test::sharedServer(), game::test::sharedFlow(), tern::Size(W, H));
    scene->addChild(paused, 5);
    ASSERT_TRUE(frameUntil([&] { return paused->hasContents(); }));
    const Layout clientPaused = layoutOf(paused);
    paused->removeFromParent();
    frame();

    ServerModel::sharedInstance()->match().setArenaMatchData(nullptr);
    game::test::LoopbackPlatform platform{true};
    game::test::startLoopbackHost(runningMatch(0, 0));
    addBackdrop(tern::Color4B(200, 0, 0, 255));
    PauseByHostLayer* overlay =
        PauseByHostLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                         game::test::sharedServer(), game::test::sharedFlow(), tern::Size(W, H));
    scene->addChild(overlay, 5);
    ASSERT_TRUE(frameUntil([&] { return overlay->hasContents(); }));
    const Layout host = layoutOf(overlay);

    ASSERT_EQ(client.size(), 2u);
    ASSERT_EQ(host.size(), 2u);
    ASSERT_EQ(clientPaused.size(), 1u);
    for (const char* title : {"RESUME", "QUIT"}) {
        SCOPED_TRACE(title);
        ASSERT_EQ(host.count(title), 1u);
        ASSERT_EQ(client.count(title), 1u);
        expectAlike(host.at(title), client.at(title));
    }
    const Placed& resume = host.at("RESUME");
    const Placed& quit = host.at("QUIT");
    EXPECT_NEAR(resume.at.x, W / 2, 0.01f);
    EXPECT_GT(resume.at.y - resume.size.height / 2, quit.at.y + quit.size.height / 2) << "RESUME above QUIT";
    EXPECT_NEAR((resume.at.y + quit.at.y) / 2, H / 2, 0.01f) << "the column stands in the middle";
    ASSERT_EQ(clientPaused.count("QUIT"), 1u);
    expectAlike(clientPaused.at("QUIT"), {tern::Vec2(W / 2, H / 2), quit.size});

    // Drawn: the host's RESUME covers the darkened picture at its place, the sheet shows beside it.
    frame();
    EXPECT_FALSE(near(pixel(W / 2 - resume.size.width / 2 + 10, resume.at.y), Rgb{50, 0, 0}, 6));
    EXPECT_TRUE(near(pixel(20, 20), Rgb{50, 0, 0}, 6));
}

TEST_F(HudScreensGL, ResultScreenOfAClientRanksTheSidesAndOffersQuit) {
    clientMatch(1, 3);
    addBackdrop(tern::Color4B(0, 200, 0, 255));
    GameOverLayer* result =
        GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer(),
                                      game::test::sharedFlow(), tern::Size(W, H));
    scene->addChild(result, 5);
    frames(60);
    EXPECT_TRUE(result->getRows().empty());  // the announcement first
    EXPECT_GT(whitePixels(tern::Rect(W / 2 - 300, H / 2 - 120, 600, 240)), 300);
    frames(270);  // past 5 s
    ASSERT_EQ(result->getRows().size(), 3u);
    ASSERT_TRUE(frameUntil([&] { return result->isTableShown(); }));  // over its picture of the screen
    frames(2);
    EXPECT_TRUE(near(pixel(0.05f * W + 3, 0.8f * H - 3), Rgb{0, 0, 0}));  // the opaque header row
    // Team 1 won and comes first, with alpha 150; team 0 second with 200.
    const std::vector<tern::Node*>& rows = result->getRows();
    const float firstY = rows[1]->getPosition().y, secondY = rows[2]->getPosition().y;
    const float midX = 0.05f * W + 0.9f * W * 0.5f;
    EXPECT_TRUE(near(pixel(midX + 40, firstY + rows[1]->getContentSize().height - 10), Rgb{0, 21, 0}, 6));
    EXPECT_TRUE(near(pixel(midX + 40, secondY + rows[2]->getContentSize().height - 10), Rgb{0, 11, 0}, 6));
    EXPECT_TRUE(near(pixel(0.95f * W - 10, secondY + 2), Rgb{166, 166, 166}));  // the separator line
    // Team 1's first slot is "pad" (index 1): its marker under the first portrait of the first row.
    const tern::Color4B pad = GamepadModel::getGamepadColor(1);
    const float column = 0.9f * W / 5;
    const int padPixels =
        countPixels(tern::Rect(0.05f * W, firstY, column, rows[1]->getContentSize().height), [&](Rgb c) {
            return near(c, Rgb{pad.r, pad.g, pad.b});
        });
    EXPECT_GT(padPixels, 50);

    std::vector<tern::ui::Button*> found = buttons(result);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->getTitleText(), "QUIT");
    EXPECT_TRUE(at(found[0], tern::Vec2(W / 2, 0.2f * H)));
    EXPECT_FALSE(near(pixel(W / 2, 0.2f * H), Rgb{0, 50, 0}, 8));
}

// A player still shooting with the mouse, or pressing keys, as the result table comes after the
// announcement must not press its QUIT: the table takes neither a click nor a gamepad's focus until
// it has stood a moment, and then both.
TEST_F(HudScreensGL, ResultTableTakesNoInputUntilItHasStoodAMoment) {
    clientMatch(0, 0);
    game::test::EventRecorder left({EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER});
    GameOverLayer* result =
        GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer(),
                                      game::test::sharedFlow(), tern::Size(W, H));
    scene->addChild(result, 5);
    ASSERT_TRUE(frameUntil([&] { return result->isTableShown(); }));
    ButtonContainer* focus = ButtonContainer::sharedInstance();
    focus->enable(true);  // as at the whistle
    click(W / 2, 0.2f * H);
    focus->preselectButton("kb", 0, -1);
    EXPECT_EQ(left.count(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER), 0u) << "the shot meant for the match quit";
    EXPECT_EQ(focus->getPreselectedButton("kb"), nullptr) << "a move landed on the table's QUIT";
    frames(int(InputHold::kSeconds * 1000 / 16) + 2);
    focus->preselectButton("kb", 0, -1);
    EXPECT_NE(focus->getPreselectedButton("kb"), nullptr);
    focus->unselectPreselectedButton("kb");
    click(W / 2, 0.2f * H);
    EXPECT_EQ(left.count(EventNames::LEVELMODEL_SHOW_MODE_SELECT_LAYER), 1u);
}

TEST_F(HudScreensGL, ResultScreenOfTheHostOffersRematchAndQuit) {
    game::test::LoopbackPlatform platform{true};
    game::test::startLoopbackHost(runningMatch(2, 2));
    addBackdrop(tern::Color4B(0, 200, 0, 255));
    GameOverLayer* result =
        GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer(),
                                      game::test::sharedFlow(), tern::Size(W, H));
    scene->addChild(result, 5);
    frames(330);
    ASSERT_EQ(result->getRows().size(), 3u);
    ASSERT_TRUE(frameUntil([&] { return result->isTableShown(); }));
    frames(2);
    EXPECT_TRUE(near(pixel(0.05f * W + 3, 0.8f * H - 3), Rgb{0, 0, 0}));  // the opaque header row
    std::vector<tern::ui::Button*> found = buttons(result);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->getTitleText(), "REMATCH");
    EXPECT_FLOAT_EQ(found[0]->getPositionY(), 0.2f * H);
    EXPECT_EQ(found[1]->getTitleText(), "QUIT");
    EXPECT_FLOAT_EQ(found[1]->getPositionY(), 0.2f * H);
    for (tern::ui::Button* button : found) {
        const tern::Vec2 at = button->getPosition();
        EXPECT_FALSE(near(pixel(at.x, at.y), Rgb{0, 50, 0}, 8)) << button->getTitleText();
    }
}

// The host's two buttons stand on the table's lower edge clear of the Player column, whose portraits
// and markers reach down to it; where the window is wide enough, a button width either side of the
// middle.
TEST_F(HudScreensGL, TheResultButtonsStayClearOfThePortraitsAndTheirMarkersInEveryWindow) {
    game::test::LoopbackPlatform platform{true};
    game::test::startLoopbackHost(runningMatch(2, 2));
    for (const tern::Size size : {tern::Size(1600, 900), tern::Size(1024, 576), tern::Size(960, 540)}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        GameOverLayer* result =
            GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                          game::test::sharedServer(), game::test::sharedFlow(), size);
        scene->addChild(result, 5);
        frames(330);
        ASSERT_EQ(result->getRows().size(), 3u);
        std::vector<tern::ui::Button*> found = buttons(result);
        ASSERT_EQ(found.size(), 2u);
        const tern::Rect rematch = found[0]->getBoundingBox(), quit = found[1]->getBoundingBox();
        EXPECT_FALSE(rematch.intersectsRect(quit));
        EXPECT_LE(quit.getMaxX(), size.width);
        for (size_t row = 1; row < 3; ++row) {
            tern::Node* line = result->getRows()[row];
            // The portraits' node is the row's last child; its markers stand at its foot.
            tern::Node* icons = line->getChildren().back();
            const tern::Rect players(line->getPositionX() + icons->getPositionX(), line->getPositionY(),
                                     icons->getContentSize().width, line->getContentSize().height);
            EXPECT_FALSE(rematch.intersectsRect(players)) << "row " << row;
        }
        if (size.width == 1600) {
            EXPECT_TRUE(at(found[0], tern::Vec2(size.width / 2 - 250, 0.2f * size.height)));
            EXPECT_TRUE(at(found[1], tern::Vec2(size.width / 2 + 250, 0.2f * size.height)));
        }
        result->removeFromParent();
    }
}

// READY or WAIT over each portrait, drawn by the game at a size a player reads in the smallest
// window, however narrow the portraits; each player's marker holds its name whole.
TEST_F(HudScreensGL, ResultScreenWritesReadyOrWaitReadablyOverEachPortrait) {
    MatchData* match = clientMatch(1, 3);
    match->getTeamByIndex(0)->getSlotByIndex(0)->setAsReady();
    TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                             game::test::sharedFlow(), tern::Size(W, H / 6));
    GameOverLayer* result =
        GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer(),
                                      game::test::sharedFlow(), tern::Size(W, H), bar->getCoveredHeight());
    scene->addChild(result, 5);
    frames(330);
    ASSERT_TRUE(frameUntil([&] { return result->isTableShown(); }));
    frames(2);
    const std::vector<tern::Node*>& rows = result->getRows();
    ASSERT_EQ(rows.size(), 3u);
    // Team 1 won: its row first.
    for (int team : {1, 0}) {
        SCOPED_TRACE("team " + std::to_string(team));
        tern::Node* row = rows[team == 1 ? 1 : 2];
        std::vector<tern::Sprite*> portraits;
        std::vector<tern::Label*> captions, names;
        for (tern::Sprite* sprite : game::test::shownUnder<tern::Sprite>(row))
            if (sprite->getTexture() && !dynamic_cast<tern::Label*>(sprite->getParent())) portraits.push_back(sprite);
        for (tern::Label* label : game::test::shownUnder<tern::Label>(row)) {
            const std::string& text = label->getString();
            (text == "READY" || text == "WAIT" ? captions : names).push_back(label);
        }
        TeamSlots* slots = match->getTeamByIndex(team);
        ASSERT_EQ(portraits.size(), slots->playerSlotList.size());
        ASSERT_EQ(captions.size(), portraits.size());
        const tern::Rect rowBox = game::test::worldBox(row);
        for (size_t i = 0; i < captions.size(); ++i) {
            SCOPED_TRACE("slot " + std::to_string(i));
            PlayerSlotData* slot = slots->getSlotByIndex(int(i));
            EXPECT_EQ(captions[i]->getString(), slot->isReady() || slot->isNpc() ? "READY" : "WAIT");
            EXPECT_GE(game::test::drawnGlyphHeight(captions[i]), 10.0f);
            const tern::Rect caption = game::test::worldBox(captions[i]);
            const tern::Rect portrait = game::test::worldBox(portraits[i]);
            EXPECT_NEAR(caption.getMidX(), portrait.getMidX(), 0.5f);
            EXPECT_LE(caption.size.width, portrait.size.width + 0.5f);
            EXPECT_GE(caption.getMinY(), portrait.getMaxY() - 0.5f) << "over its portrait";
            EXPECT_LE(caption.getMaxY(), rowBox.getMaxY() + 0.5f) << "inside the row";
        }
        // Each marker's name inside its plate (the plate is the name's sibling).
        for (tern::Label* name : names) {
            if (name->getString().rfind("P", 0) != 0) continue;
            SCOPED_TRACE(name->getString());
            tern::Node* plate = nullptr;
            for (tern::Node* sibling : name->getParent()->getChildren())
                if (dynamic_cast<tern::LayerColor*>(sibling)) plate = sibling;
            ASSERT_NE(plate, nullptr);
            const tern::Rect box = game::test::worldBox(name), plateBox = game::test::worldBox(plate);
            EXPECT_TRUE(plateBox.containsPoint(box.origin) &&
                        plateBox.containsPoint(tern::Vec2(box.getMaxX(), box.getMaxY())));
        }
    }
}

TEST_F(HudScreensGL, PauseButtonTogglesAClientsMenuOnReleaseOverIt) {
    clientMatch(0, 0);
    game::test::EventRecorder events({EventNames::LEVELMODEL_SHOW_INGAME_MENU});
    TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                             game::test::sharedFlow(), tern::Size(W, H / 6));
    bar->setPosition(tern::Vec2(0, H - H / 6));
    scene->addChild(bar);
    frame();
    ASSERT_NE(bar->getPauseButton(), nullptr);
    const tern::Vec2 button = bar->convertToWorldSpace(bar->getPauseButton()->getPosition());
    EXPECT_NEAR(button.x, W - 8 - bar->getPauseButton()->getContentSize().width / 4, 0.01f);

    // Pressed on the button, released elsewhere: nothing.
    cursorPos(window, button.x, kHeight - button.y);
    mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    cursorPos(window, W / 2, kHeight - H / 2);
    mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_INGAME_MENU), 0u);

    click(button.x, button.y);
    ASSERT_EQ(events.count(EventNames::LEVELMODEL_SHOW_INGAME_MENU), 1u);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_SHOW_INGAME_MENU).intValue, 1);
    click(button.x, button.y);
    ASSERT_EQ(events.count(EventNames::LEVELMODEL_SHOW_INGAME_MENU), 2u);
    EXPECT_EQ(events.last(EventNames::LEVELMODEL_SHOW_INGAME_MENU).intValue, 0);
}

TEST_F(HudScreensGL, AfterTheFinalWhistleThePauseButtonTakesNoFocusAndNoPress) {
    clientMatch(0, 0);
    game::test::EventRecorder events({EventNames::LEVELMODEL_SHOW_INGAME_MENU});
    TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                             game::test::sharedFlow(), tern::Size(W, H / 6));
    bar->setPosition(tern::Vec2(0, H - H / 6));
    scene->addChild(bar);
    frame();
    ASSERT_NE(bar->getPauseButton(), nullptr);
    const tern::Vec2 button = bar->convertToWorldSpace(bar->getPauseButton()->getPosition());
    ButtonContainer* focus = ButtonContainer::sharedInstance();
    const std::string keyboard = GamepadModel::getTouchScreenGamepadName();
    ButtonHelper::enable(true);  // the result screen's buttons take the focus
    ButtonHelper::preselectButton(keyboard, 1, 1);
    ASSERT_EQ(focus->getPreselectedButton(keyboard), bar->getPauseButton()) << "while the match runs";

    bar->pauseAndTimeout();
    EXPECT_EQ(focus->getPreselectedButton(keyboard), nullptr);
    ButtonHelper::preselectButton(keyboard, 1, 1);
    EXPECT_EQ(focus->getPreselectedButton(keyboard), nullptr);
    ButtonHelper::pressPreselectedButton(keyboard);
    click(button.x, button.y);
    EXPECT_EQ(events.count(EventNames::LEVELMODEL_SHOW_INGAME_MENU), 0u);
}

TEST_F(HudScreensGL, PauseButtonOfTheHostPausesARunningMatch) {
    game::test::LoopbackPlatform platform{true};
    game::test::startLoopbackHost(runningMatch(0, 0));
    TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                             game::test::sharedFlow(), tern::Size(W, H / 6));
    bar->setPosition(tern::Vec2(0, H - H / 6));
    scene->addChild(bar);
    frame();
    ASSERT_NE(bar->getPauseButton(), nullptr);
    const tern::Vec2 button = bar->convertToWorldSpace(bar->getPauseButton()->getPosition());
    click(button.x, button.y);
    EXPECT_TRUE(ServerModel::sharedInstance()->match().isPaused());
    click(button.x, button.y);
    EXPECT_FALSE(ServerModel::sharedInstance()->match().isPaused());
    EXPECT_TRUE(ServerModel::sharedInstance()->match().getArenaMatchData()->isRunning());
}

namespace {

// The boxes, in the overlay's space, of what an overlay places itself: titles, rows, icons,
// buttons. The picture and the dark sheet cover the whole screen by design and are left out; the
// announcement (a layer of the window's size) and nodes of no size are looked into.
void collectPlacedBoxes(tern::Node* node, tern::Node* overlay, std::vector<std::pair<std::string, tern::Rect>>* out) {
    for (tern::Node* child : node->getChildren()) {
        if (!child->isVisible() || child->getName() == ScreenshotOverlay::kScreenshotName ||
            dynamic_cast<SwallowColorLayer*>(child))
            continue;
        if (child->getContentSize().equals(tern::Size::ZERO) || dynamic_cast<GameScreenAccouncement*>(child)) {
            collectPlacedBoxes(child, overlay, out);
            continue;
        }
        const tern::Rect box = child->getBoundingBox();
        const tern::Vec2 lo = overlay->convertToNodeSpace(node->convertToWorldSpace(box.origin));
        const tern::Vec2 hi =
            overlay->convertToNodeSpace(node->convertToWorldSpace(tern::Vec2(box.getMaxX(), box.getMaxY())));
        auto* label = dynamic_cast<tern::Label*>(child);
        auto* button = dynamic_cast<tern::ui::Button*>(child);
        const std::string name = label ? label->getString() : button ? button->getTitleText() : child->getName();
        out->push_back({name, tern::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y)});
    }
}

}  // namespace

TEST_F(HudScreensGL, OverlaysKeepTheirTitlesAndPanelsBelowTheScoreBarAtAnyWindowSize) {
    struct Case {
        bool host;
        const char* overlay;
    };
    const std::vector<Case> cases = {
        {false, "pause"}, {false, "menu"}, {false, "result"}, {true, "pause"}, {true, "result"}};
    const std::vector<tern::Size> sizes = {tern::Size(1600, 900), tern::Size(W, H), tern::Size(1280, 540)};
    std::unique_ptr<game::test::LoopbackPlatform> platform;
    for (const Case& c : cases) {
        if (c.host && !platform) {
            ServerModel::sharedInstance()->match().setArenaMatchData(nullptr);
            platform = std::make_unique<game::test::LoopbackPlatform>(true);
            game::test::startLoopbackHost(runningMatch(1, 3));
        } else if (!c.host) {
            clientMatch(1, 3);
        }
        for (const tern::Size& size : sizes) {
            SCOPED_TRACE(std::string(c.host ? "host " : "client ") + c.overlay + " at " +
                         std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
            // The bar as the match screen makes it, a sixth of the screen high.
            TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                                     game::test::sharedFlow(), tern::Size(size.width, size.height / 6));
            const float cover = bar->getCoveredHeight();
            ASSERT_GT(cover, 0.0f);
            const float free = size.height - cover;
            std::vector<std::pair<std::string, tern::Rect>> boxes;
            tern::Node* overlay = nullptr;
            if (c.overlay == std::string("pause")) {
                auto* pause =
                    PauseByHostLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                                     game::test::sharedServer(), game::test::sharedFlow(), size, cover);
                overlay = pause;
                scene->addChild(overlay, 5);
                ASSERT_TRUE(frameUntil([&] { return pause->hasContents(); }));
            } else if (c.overlay == std::string("menu")) {
                overlay = IngameMenuLayer::createWithSize(game::test::sharedMatch(), game::test::sharedServer(),
                                                          game::test::sharedFlow(), size, cover);
                scene->addChild(overlay, 5);
            } else {
                overlay =
                    GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                                  game::test::sharedServer(), game::test::sharedFlow(), size, cover);
                scene->addChild(overlay, 5);
                frames(6, 160);  // the announcement, grown to its size
                collectPlacedBoxes(overlay, overlay, &boxes);
                frames(27, 160);  // the table
                ASSERT_EQ(static_cast<GameOverLayer*>(overlay)->getRows().size(), 3u);
                auto* result = static_cast<GameOverLayer*>(overlay);
                ASSERT_TRUE(frameUntil([&] { return result->isTableShown(); }));
            }
            frame();
            collectPlacedBoxes(overlay, overlay, &boxes);
            ASSERT_GE(boxes.size(), 2u);
            std::vector<std::string> titles;
            for (const auto& [name, box] : boxes) {
                titles.push_back(name);
                EXPECT_LE(box.getMaxY(), free + 0.5f) << name << " reaches into the bar";
                EXPECT_GE(box.getMinY(), -0.5f) << name;
                EXPECT_GE(box.getMinX(), -0.5f) << name;
                EXPECT_LE(box.getMaxX(), size.width + 0.5f) << name;
            }
            if (c.overlay == std::string("pause")) {
                const std::string title = c.host ? "GAME PAUSED" : "GAME PAUSED BY HOST";
                EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
            } else if (c.overlay == std::string("result")) {
                EXPECT_NE(std::find(titles.begin(), titles.end(), "WINNER TEAM ALAKBA"), titles.end());
            }
            overlay->removeFromParent();
            frame();
        }
    }
    ServerModel::sharedInstance()->closeAllConnections();
}

// The table's texts lie inside their rows' bars at every window size: a word reaching past its bar
// stands over the match's picture behind the table.
TEST_F(HudScreensGL, ResultTableTextsStayInsideTheirRows) {
    clientMatch(1, 3);
    const std::vector<tern::Size> sizes = {tern::Size(1600, 900), tern::Size(W, H), tern::Size(1280, 540)};
    for (const tern::Size& size : sizes) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                                 game::test::sharedFlow(), tern::Size(size.width, size.height / 6));
        auto* result = GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                                     game::test::sharedServer(), game::test::sharedFlow(), size,
                                                     bar->getCoveredHeight());
        scene->addChild(result, 5);
        frames(33, 160);
        ASSERT_TRUE(frameUntil([&] { return result->isTableShown(); }));
        ASSERT_EQ(result->getRows().size(), 3u);
        size_t labels = 0;
        for (tern::Node* row : result->getRows()) {
            const tern::Rect rowBounds(tern::Vec2::ZERO, row->getContentSize());
            for (tern::Node* child : row->getChildren()) {
                auto* label = dynamic_cast<tern::Label*>(child);
                if (!label || label->getString().empty()) continue;
                ++labels;
                const tern::Rect box = label->getBoundingBox();
                EXPECT_GE(box.getMinY(), rowBounds.getMinY() - 0.5f) << label->getString();
                EXPECT_LE(box.getMaxY(), rowBounds.getMaxY() + 0.5f) << label->getString();
            }
        }
        EXPECT_GE(labels, 5u + 2 * 4u);  // the headings and each team's four figures
        result->removeFromParent();
        frame();
    }
}
