// The match screen around the host's match layer: its fixed children and listeners, the countdown
// hold, the last-ten-seconds warning, the modal overlay slot, goals, and the campaign's speech panel
// and screens. The campaign's touch display and goal alert never show in a match.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "game/base/EventNames.h"
#include "game/campaign/CheckpointLayer.h"
#include "game/campaign/GameWonLayer.h"
#include "game/campaign/IngameHudLayer.h"
#include "game/campaign/ScoreGoalAlertLayer.h"
#include "game/campaign/UpperSpeechLayer.h"
#include "game/elements/CharElementLayer.h"
#include "game/hud/CountdownLayer.h"
#include "game/hud/GameOverLayer.h"
#include "game/hud/GameScreenAccouncement.h"
#include "game/hud/MaskedLayer.h"
#include "game/hud/PauseByHostLayer.h"
#include "game/hud/PlayerMarkerLayer.h"
#include "game/hud/TeamScoresLayer.h"
#include "game/hud/TopLayer.h"
#include "game/match/CamMovement.h"
#include "game/match/MatchTestSupport.h"
#include "game/models/ItemModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/models/ScreenFlow.h"
#include "game/models/SpeechModel.h"
#include "game/net/CommandData.h"
#include "game/widgets/ButtonHelper.h"
#include "game/widgets/QVGamepadButton.h"
#include "game/world/MapLayer.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/HandedRoles.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/text/Label.h"
#include "tern/ui/UIListView.h"

namespace game::test {
namespace {

struct MatchContainerTest : MatchTest {
    void SetUp() override {
        sim.withContainer = true;
        startMatch("u...", "u...", 60000);
        container = sim.container;
    }
    MatchData* record() { return ServerModel::sharedInstance()->match().getArenaMatchData(); }
    template <class T>
    std::vector<T*> childrenOf() const {
        std::vector<T*> found;
        for (tern::Node* child : container->getChildren()) {
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        }
        return found;
    }
    tern::Node* modal() const { return container->getChildByTag(IngameContainer::kTagUILayer); }
    // The player markers, in the clip layer over the world.
    std::vector<PlayerMarkerLayer*> markerLayers() const {
        std::vector<PlayerMarkerLayer*> found;
        for (tern::Node* child : container->getIngameLayerContainer()->getChildren()) {
            if (auto* typed = dynamic_cast<PlayerMarkerLayer*>(child)) found.push_back(typed);
        }
        return found;
    }
    // Whether the open overlay is drawn over the pitch's player markers (later in drawing order), and
    // the markers are hidden under it.
    testing::AssertionResult overlayCoversMarkers() const {
        container->sortAllChildren();
        const auto& children = container->getChildren();
        const auto clip = std::find(children.begin(), children.end(), container->getIngameLayerContainer());
        const auto overlay = std::find(children.begin(), children.end(), modal());
        const std::vector<PlayerMarkerLayer*> markers = markerLayers();
        if (markers.size() != 1 || clip == children.end() || overlay == children.end()) {
            return testing::AssertionFailure() << "no markers or no overlay";
        }
        if (overlay < clip) return testing::AssertionFailure() << "the markers are drawn over the overlay";
        if (markers.front()->isVisible()) return testing::AssertionFailure() << "the markers show under the overlay";
        return testing::AssertionSuccess();
    }
    void post(const char* name) { tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name); }
    // The interface as a pause leaves it: focus navigation on. The match is clipped to the map's
    // rectangle either way.
    void expectInterfacePaused(bool paused) {
        EXPECT_TRUE(container->getIngameLayerContainer()->clipChildren);
        EXPECT_EQ(ButtonHelper::isEnabled(), paused);
        expectNoCampaignDisplays();
    }
    // Neither the touch buttons (which would act on another local player) nor the goal alert.
    void expectNoCampaignDisplays() {
        EXPECT_EQ(container->getHud(), nullptr);
        EXPECT_TRUE(childrenOf<IngameHudLayer>().empty());
        EXPECT_TRUE(childrenOf<ScoreGoalAlertLayer>().empty());
    }

    IngameContainer* container = nullptr;
};

TEST_F(MatchContainerTest, FixedChildrenAndTheCamera) {
    tern::Node* clip = container->getChildByTag(IngameContainer::kTagIngame);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip, container->getIngameLayerContainer());
    EXPECT_EQ(layer->getParent(), clip);
    EXPECT_EQ(clip->getPosition(), tern::Vec2(800, 450));
    tern::Node* top = container->getChildByTag(IngameContainer::kTagTopLayer);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getPosition(), tern::Vec2(0, 750));
    EXPECT_EQ(static_cast<TopLayer*>(top)->getHeight(), 150.0f);
    ASSERT_NE(container->getCameraMovement(), nullptr);
    EXPECT_EQ(container->getCameraMovement()->getMode(), CAM_MODE_SHOW_ALL);
    expectNoCampaignDisplays();
    // One listener per model event, in this order.
    const char* events[] = {"EVENT_CAM_FOLLOW_BALL",
                            "EVENT_CAM_FOLLOW_DEFAULT",
                            "event.ButtonHelper.pressStartButton",
                            "SpeechModel EVENT_SPEECH_UPDATE",
                            "SpeechModel EVENT_SPEECH_STOP",
                            "LevelModel EVENT_LEVEL_PAUSE_FROM_HOST",
                            "LevelModel EVENT_LEVEL_TIMEOUT",
                            "LevelModel EVENT_LEVEL_WON",
                            "LevelModel EVENT_COLLECT_COIN",
                            "LevelModel EVENT_LEVEL_CHECKPOINT",
                            "LevelModel EVENT_COLLECT_KEY",
                            "EVENT_JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST",
                            "EVENT_JOYSTICK_LOCK_WEAPON_ROTATION",
                            "EVENT_JOYSTICK_WEAPON_ROTATION_CHANGED",
                            "ItemModel EVENT_APPLY_ITEM",
                            "LevelModel EVENT_NO_AMMO_ALERT",
                            "LevelModel EVENT_SHOW_INGAME_MENU",
                            "LevelModel EVENT_TELEPORT",
                            "LevelModel EVENT_COUNTDOWN_START",
                            "LevelModel EVENT_SCORE_UPDATE",
                            "LevelModel EVENT_UPDATE_WEAPON",
                            "LevelModel EVENT_ON_ENTER_MY_TANK",
                            "LevelModel EVENT_ON_EXIT_MY_TANK"};
    ASSERT_EQ(container->getListenerCount(), std::size(events));
    for (size_t i = 0; i < std::size(events); ++i) {
        EXPECT_EQ(container->getListeners()[i]->getListenerID(), events[i]) << i;
    }
    // The camera moves the world every frame.
    frames(3);
    EXPECT_LE(layer->getMap()->getFullContainer()->getScale(), 1.0f);
    // Leaving the stage removes the listeners.
    container->retain();
    container->removeFromParent();
    EXPECT_EQ(container->getListenerCount(), 0u);
    container->release();
    sim.container = nullptr;
    sim.layer = nullptr;
    layer = nullptr;
}

// The highest player's figure and the marker with its number show below the score bar with the
// players at their spawns (one team's lies well above the ball and the other team). With one at the
// map's top edge and one at its bottom edge the camera shows the whole map, fitted in the window
// with the bar over its top wall (a map pushed down below the bar would be cut at the bottom and show
// black above): both players in the window. The bar is drawn over the markers whatever the camera does.
TEST_F(MatchContainerTest, TheHighestPlayerAndItsMarkerStayBelowTheScoreBar) {
    auto* bar = static_cast<TopLayer*>(container->getChildByTag(IngameContainer::kTagTopLayer));
    ASSERT_NE(bar, nullptr);
    // The score strip, the clock row below it and the pause button: more than the camera's margin.
    EXPECT_GT(bar->getCoveredHeight(), 1.5f * CamMovement::kMargin);
    EXPECT_LT(bar->getCoveredHeight(), bar->getHeight());
    const float barBottom = container->getContentSize().height - bar->getCoveredHeight();
    // The world zooms about its middle, as a layer of the window's size does in the game (without a
    // window a new layer has no size).
    layer->getMap()->getFullContainer()->setContentSize(container->getContentSize());
    const std::vector<PlayerMarkerLayer*> markers = markerLayers();
    ASSERT_EQ(markers.size(), 1u);
    container->sortAllChildren();
    const auto& children = container->getChildren();
    EXPECT_LT(std::find(children.begin(), children.end(), container->getIngameLayerContainer()),
              std::find(children.begin(), children.end(), bar));

    const auto character = [this](const char* gamepad) {
        return dynamic_cast<CharElementLayer*>(
            layer->getElementLayerByUID(LevelModel::getInstanceByGamepadName(gamepad)->getPlayerCharElementUID()));
    };
    const tern::Size map = layer->getMap()->getSize();
    const float inside = 130.0f;  // just within the walls
    const struct {
        const char* what;
        std::vector<tern::Vec2> places;  // of pad-00 and pad-10; none: their spawns
        bool wholeMap;
    } cases[] = {
        {"at their spawns", {}, false},
        {"at the top and bottom edges", {{map.width * 0.3f, map.height - inside}, {map.width * 0.7f, inside}}, true},
    };
    for (const auto& c : cases) {
        const char* gamepads[] = {"pad-00", "pad-10"};
        for (size_t i = 0; i < c.places.size(); ++i) character(gamepads[i])->setPosition(c.places[i]);
        frames(150);
        const tern::Size view = container->getContentSize();
        if (c.wholeMap) {
            tern::Node* world = layer->getMap()->getFullContainer();
            const tern::Vec2 low = world->convertToWorldSpace(tern::Vec2::ZERO);
            const tern::Vec2 high = world->convertToWorldSpace(tern::Vec2(map.width, map.height));
            // The map's four edges in the window (but for the pixel or two that the side filling it
            // loses rather than show black, with the layer's rounding up of the scale), its middle in
            // the window's across, and its bottom at the window's: above it the wall goes on, and the
            // pitch inside the top wall is below the score bar.
            EXPECT_GE(low.x, -3.5f) << c.what;
            EXPECT_GE(low.y, -3.5f) << c.what;
            EXPECT_LE(low.y, 1.0f) << c.what;
            EXPECT_LE(high.x, view.width + 3.5f) << c.what;
            EXPECT_LE(high.y, view.height + 3.5f) << c.what;
            EXPECT_LE(high.y - layer->getMap()->getTopWallDepth() * world->getScale(), barBottom + 1.5f) << c.what;
            // The whole-point placement moves the map by up to a pixel toward one side.
            EXPECT_NEAR(low.x, view.width - high.x, 2.01f) << c.what;
        }
        CharElementLayer* highest = nullptr;
        const char* highestName = nullptr;
        for (const char* gamepad : gamepads) {
            CharElementLayer* player = character(gamepad);
            ASSERT_NE(player, nullptr);
            if (!highest || player->getPositionY() > highest->getPositionY()) {
                highest = player;
                highestName = gamepad;
            }
        }
        const tern::Vec2 at = highest->getParent()->convertToWorldSpace(highest->getPosition());
        EXPECT_GT(at.y, 0.0f) << c.what;
        EXPECT_LT(at.y, barBottom) << c.what;
        tern::Node* marker = markers.front()->getChildByName(highestName);
        ASSERT_NE(marker, nullptr) << c.what;
        tern::Node* plate = marker->getChildByTag(PlayerMarkerLayer::kTagPlayerNumberBg);
        ASSERT_NE(plate, nullptr);
        const tern::Vec2 plateTop =
            marker->convertToWorldSpace(plate->getPosition() + tern::Vec2(0, plate->getContentSize().height));
        EXPECT_GT(plateTop.y, at.y) << c.what;
        EXPECT_LE(plateTop.y, barBottom + 1.0f) << c.what;
    }
}

// Someone the camera does not keep below the bar (a computer player at the pitch's top edge) shows
// through it: the score strip turns see-through while a figure lies under it, solid once none does,
// and stays solid once the match no longer runs, for the still pictures of the pause and the result.
TEST_F(MatchContainerTest, AFigureUnderTheScoreStripShowsThroughIt) {
    frames(60);
    auto* bar = static_cast<TopLayer*>(container->getChildByTag(IngameContainer::kTagTopLayer));
    ASSERT_NE(bar, nullptr);
    tern::Node* strip = bar->getTeamScores();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(TopLayer::isSeeThrough(strip));
    auto* other = dynamic_cast<CharElementLayer*>(
        layer->getElementLayerByUID(LevelModel::getInstanceByGamepadName("pad-10")->getPlayerCharElementUID()));
    ASSERT_NE(other, nullptr);
    const tern::Vec2 away = other->getPosition();
    const tern::Vec2 underStrip = strip->convertToWorldSpace(tern::Vec2(200, 20));
    other->setPosition(other->getParent()->convertToNodeSpace(underStrip));
    container->showFiguresUnderTheBar();
    EXPECT_TRUE(TopLayer::isSeeThrough(strip));
    EXPECT_EQ(strip->getDisplayedOpacity(), TopLayer::kSeeThroughOpacity);
    other->setPosition(away);
    container->showFiguresUnderTheBar();
    EXPECT_FALSE(TopLayer::isSeeThrough(strip));

    other->setPosition(other->getParent()->convertToNodeSpace(underStrip));
    record()->updateState(MATCH_STATE_PAUSED);
    container->showFiguresUnderTheBar();
    EXPECT_FALSE(TopLayer::isSeeThrough(strip)) << "paused";
    record()->updateState(MATCH_STATE_RUNNING);
    other->setPosition(away);
}

TEST_F(MatchContainerTest, CountdownShowsOnceAndResumesMovementAfterItsHold) {
    record()->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + 4800);
    ScreenFlow::sharedInstance()->startCountdown();
    ScreenFlow::sharedInstance()->startCountdown();
    int countdowns = 0;
    for (tern::Node* child : container->getChildren()) countdowns += child->getTag() == IngameContainer::kTagAlertTxt;
    EXPECT_EQ(countdowns, 1);
    EXPECT_NEAR(container->getCountdownHoldSeconds(), 4.9f, 0.001f);
    tern::test::LogCapture log;
    frames(300);
    EXPECT_EQ(log.count("IngameContainer::resumeMovingPlayers4Countdown()"), 0);
    frames(10);
    EXPECT_EQ(container->getCountdownHoldSeconds(), 0.0f);
    EXPECT_EQ(log.count("IngameContainer::resumeMovingPlayers4Countdown()"), 1);
}

// After a goal the banner holds the middle of the screen: the kick-off countdown stands below the
// banner's words and its band, whichever of the two came first; alone it stands in the middle.
TEST_F(MatchContainerTest, TheCountdownAfterAGoalStandsBelowTheGoalBanner) {
    const float height = container->getContentSize().height;
    auto countdownLabel = [&]() -> tern::Label* {
        auto* countdown = dynamic_cast<CountdownLayer*>(container->getChildByTag(IngameContainer::kTagAlertTxt));
        return countdown ? countdown->getLabel() : nullptr;
    };
    for (bool goalFirst : {true, false}) {
        SCOPED_TRACE(goalFirst ? "the goal first" : "the countdown first");
        for (GameScreenAccouncement* banner : childrenOf<GameScreenAccouncement>()) banner->removeFromParent();
        record()->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + 4800);
        if (goalFirst) container->onScoreUpdate(0);
        ScreenFlow::sharedInstance()->startCountdown();
        if (!goalFirst) container->onScoreUpdate(0);
        tern::Label* label = countdownLabel();
        ASSERT_NE(label, nullptr);
        std::vector<GameScreenAccouncement*> banners = childrenOf<GameScreenAccouncement>();
        ASSERT_EQ(banners.size(), 1u);
        tern::Label* words = banners[0]->getText();
        ASSERT_NE(words, nullptr);
        // The words at their resting size, about the middle; the count's top below them and the band.
        const float wordsBottom = words->getPositionY() - words->getContentSize().height / 2;
        const float countTop =
            label->getParent()->getPositionY() + label->getPositionY() + label->getContentSize().height / 2;
        EXPECT_LT(countTop, wordsBottom);
        EXPECT_LT(countTop, GameScreenAccouncement::restingBandBottom(height));
        EXPECT_GT(countTop - label->getContentSize().height, 0.0f) << "on the screen";
    }
    for (GameScreenAccouncement* banner : childrenOf<GameScreenAccouncement>()) banner->removeFromParent();
    ScreenFlow::sharedInstance()->startCountdown();
    ASSERT_NE(countdownLabel(), nullptr);
    EXPECT_EQ(countdownLabel()->getPositionY(), height / 2) << "alone, in the middle";
}

TEST_F(MatchContainerTest, TenSecondsWarningStartsOnceWhileRunning) {
    record()->setTimeoutTimestamp(TimeUtil::msNowServer() + 11500);
    frames(20);
    EXPECT_FALSE(container->isAboutToFinishShown());
    frames(20);
    EXPECT_TRUE(container->isAboutToFinishShown());
    // Pushed back by a pause, it does not come again.
    const size_t children = container->getChildrenCount();
    record()->setTimeoutTimestamp(TimeUtil::msNowServer() + 60000);
    frames(5);
    record()->setTimeoutTimestamp(TimeUtil::msNowServer() + 5000);
    frames(5);
    EXPECT_EQ(container->getChildrenCount(), children);
}

TEST_F(MatchContainerTest, PauseOverlayTakesTheModalSlotAndTheResumeClearsIt) {
    ServerModel::sharedInstance()->hostSenders().sendPauseFromHost(true);
    frames(12);
    ASSERT_TRUE(ServerModel::sharedInstance()->match().isPaused());
    ASSERT_NE(dynamic_cast<PauseByHostLayer*>(modal()), nullptr);
    EXPECT_TRUE(overlayCoversMarkers());
    expectInterfacePaused(true);
    ServerModel::sharedInstance()->hostSenders().sendPauseFromHost(false);
    frames(12);
    EXPECT_EQ(modal(), nullptr);
    expectInterfacePaused(false);
}

TEST_F(MatchContainerTest, OverlaysComeAndGoWithoutRemovingWhatIsNotThere) {
    tern::test::LogCapture log;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"first countdown",
         [&] {
             record()->setCountdownCompleteTimestamp(TimeUtil::msNowServer() + 3500);
             ScreenFlow::sharedInstance()->startCountdown();
         }},
        {"menu closed with none open", [&] { container->onShowIngameMenuLayer(false); }},
        {"pause", [] { ServerModel::sharedInstance()->hostSenders().sendPauseFromHost(true); }},
        {"resume", [] { ServerModel::sharedInstance()->hostSenders().sendPauseFromHost(false); }},
        {"time-out", [] { ScreenFlow::sharedInstance()->timeout(); }},
    };
    for (const auto& [name, act] : steps) {
        act();
        frames(12);
        EXPECT_EQ(log.count("child not found"), 0) << name;
    }
    EXPECT_NE(dynamic_cast<GameOverLayer*>(modal()), nullptr);
}

TEST_F(MatchContainerTest, GoalShowsTheBannerAloneEvenWithoutSlotsOrCounts) {
    // A peer's record without score counts or teams: "???", no stop.
    MatchData* running = record();
    running->retain();
    ServerModel::sharedInstance()->match().setArenaMatchData(MatchData::create());
    ASSERT_FALSE(record()->hasScores());
    container->onScoreUpdate(1);
    container->onScoreUpdate(7);
    ServerModel::sharedInstance()->match().setArenaMatchData(running);
    running->release();
    std::vector<GameScreenAccouncement*> banners = childrenOf<GameScreenAccouncement>();
    ASSERT_EQ(banners.size(), 2u);
    for (GameScreenAccouncement* banner : banners) {
        ASSERT_NE(banner->getText(), nullptr);
        EXPECT_EQ(banner->getText()->getString(), "GOAL\n???");
    }
    expectNoCampaignDisplays();
    // A goal from the host.
    GameModeData* goal = GameModeData::create();
    goal->addElementValue(GameModeKeys::TEAM_INDEX_SCORED, 0);
    goal->addElementValue(GameModeKeys::SCORE_VALUE, 3);
    ServerModel::sharedInstance()->hostSenders().sendGameModeUpdateFromHost(GameModeActions::GOAL_SCORED, goal);
    frames(12);
    expectNoCampaignDisplays();
    EXPECT_EQ(childrenOf<GameScreenAccouncement>().back()->getText()->getString(), "GOAL\nTEAM REICH");
    // The banners leave by themselves after 5 s.
    frames(200);
    EXPECT_EQ(childrenOf<GameScreenAccouncement>().size(), 3u);
    frames(120);
    EXPECT_TRUE(childrenOf<GameScreenAccouncement>().empty());
}

TEST_F(MatchContainerTest, CampaignScreensTakeTheModalSlotAndPauseTheInterface) {
    container->showModalUILayer(PauseByHostLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                                                 game::test::sharedServer(), game::test::sharedFlow(),
                                                                 container->getContentSize()));
    post(EventNames::LEVELMODEL_LEVEL_WON);
    ASSERT_NE(dynamic_cast<GameWonLayer*>(modal()), nullptr);
    expectInterfacePaused(true);
    EXPECT_EQ(childrenOf<PauseByHostLayer>().size(), 0u);
    // A won game is over as a timed-out one is: its pause button takes no focus and no press.
    ASSERT_NE(container->getTLayer(), nullptr);
    ASSERT_NE(container->getTLayer()->getPauseButton(), nullptr);
    EXPECT_FALSE(container->getTLayer()->getPauseButton()->isEnabled());

    // The checkpoint screen replaces it, sized to the area below the top bar; closing it resumes.
    ScreenFlow::sharedInstance()->enterCheckpoint(true);
    auto* checkpoint = dynamic_cast<CheckpointLayer*>(modal());
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(childrenOf<GameWonLayer>().size(), 0u);
    EXPECT_EQ(tern::Vec2(checkpoint->getItemList()->getContentSize()), tern::Vec2(1600 - 40, 750 - 120));
    expectInterfacePaused(true);
    ScreenFlow::sharedInstance()->enterCheckpoint(false);
    EXPECT_EQ(modal(), nullptr);
    expectInterfacePaused(false);
}

TEST_F(MatchContainerTest, SpeechPanelComesOnceFadesOutOnStopAndLeavesAtOnceOnTeleport) {
    SpeechModel* speech = SpeechModel::sharedInstance();
    const int speaker = layer->getPlayerUID();
    speech->startSpeech(speaker, 0);
    ASSERT_TRUE(speech->hasSpeech());
    ASSERT_TRUE(speech->nextSpeech());
    ASSERT_EQ(childrenOf<UpperSpeechLayer>().size(), 1u);
    EXPECT_EQ(container->getSpeechNodeUpperLayer(), childrenOf<UpperSpeechLayer>()[0]);
    EXPECT_EQ(tern::Vec2(container->getSpeechNodeUpperLayer()->getContentSize()), tern::Vec2(1600, 900));
    EXPECT_EQ(container->getSpeechNpc(), dynamic_cast<tern::Node*>(layer->getElementLayerByUID(speaker)));
    EXPECT_NE(container->getSpeechNpc(), nullptr);

    speech->stopSpeech();
    EXPECT_EQ(container->getSpeechNodeUpperLayer(), nullptr);
    EXPECT_EQ(container->getSpeechNpc(), nullptr);
    expectNoCampaignDisplays();
    EXPECT_EQ(childrenOf<UpperSpeechLayer>().size(), 1u);  // sliding out
    frames(40);
    EXPECT_TRUE(childrenOf<UpperSpeechLayer>().empty());

    // A teleport takes the panel away without its slide.
    speech->startSpeech(speaker, 1);
    ASSERT_EQ(childrenOf<UpperSpeechLayer>().size(), 1u);
    post(EventNames::LEVELMODEL_TELEPORT);
    EXPECT_TRUE(childrenOf<UpperSpeechLayer>().empty());
    EXPECT_EQ(container->getSpeechNodeUpperLayer(), nullptr);
    EXPECT_EQ(container->getSpeechNpc(), nullptr);
    expectNoCampaignDisplays();
}

TEST_F(MatchContainerTest, TimeoutPutsTheResultScreenInPlaceOfAnOpenOverlay) {
    container->showModalUILayer(PauseByHostLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                                                 game::test::sharedServer(), game::test::sharedFlow(),
                                                                 container->getContentSize()));
    ScreenFlow::sharedInstance()->timeout();
    ASSERT_NE(dynamic_cast<GameOverLayer*>(modal()), nullptr);
    EXPECT_TRUE(overlayCoversMarkers());
    EXPECT_TRUE(childrenOf<PauseByHostLayer>().empty());
    expectInterfacePaused(true);
}

TEST_F(MatchContainerTest, NoAmmoAlertsOverlapAndEachLeavesOneSecondAfterItCame) {
    auto alerts = [this] {
        int n = 0;
        for (tern::Label* label : childrenOf<tern::Label>()) n += label->getString() == "NO AMMO";
        return n;
    };
    LevelModel* player = LevelModel::getInstanceByGamepadName("pad-00");
    player->inagameChangeCurrentAmmo(0);
    for (int i = 0; i < 3; ++i) {
        player->fireStart();
        frames(10);
    }
    frames(20);  // 0.8 s after the first
    EXPECT_EQ(alerts(), 3);
    frames(20);  // 1.12 s after the first, 0.96 s after the second
    EXPECT_EQ(alerts(), 2);
    frames(30);
    EXPECT_EQ(alerts(), 0);
}

TEST_F(MatchContainerTest, StickChangesGoToTheMatchLayerOneRequestAtATime) {
    const std::string request = EventNames::JOYSTICK_BODY_MOVEMENT_CHANGE_REQUEST;
    EventRecorder requests({request});
    // A player of the match: the first change is sent, the next waits for the host's answer.
    QVJoystickEventDispatcher* player = LevelModel::getJoystickByGamepadName("pad-00");
    player->changeBodyMovement(90, 1);
    player->changeBodyMovement(180, 1);
    EXPECT_EQ(requests.count(request), 1u);
    // A pad without a character in the match sends nothing, so nothing waits.
    GamepadModel::sharedInstance()->connectGamepad("pad-x");
    LevelModel::createInstance("pad-x");
    QVJoystickEventDispatcher* stranger = LevelModel::getJoystickByGamepadName("pad-x");
    stranger->changeBodyMovement(90, 1);
    stranger->changeBodyMovement(180, 1);
    EXPECT_EQ(requests.count(request), 3u);
}

TEST_F(MatchContainerTest, AppliedItemsActOnTheFirstPlayerOrTheHost) {
    struct Case {
        int kind, weapon, amount;
        const char* effect;  // the event it posts, or "tank" for a new tank; null for none
    };
    const Case cases[] = {
        {11, 4, 30, EventNames::LEVELMODEL_UI_UPDATE_WEAPON},
        {12, 5, 20, EventNames::LEVELMODEL_UI_UPDATE_WEAPON},
        {22, 0, 5, EventNames::LEVELMODEL_TANK_AMMO_ADD},
        {21, 0, 1, "tank"},
        {41, 0, 1, EventNames::REQUEST_ITEM_APPLY},
        {31, 0, 1, nullptr},
        {99, 3, 7, nullptr},
    };
    const std::vector<std::string> names = {EventNames::LEVELMODEL_UI_UPDATE_WEAPON,
                                            EventNames::LEVELMODEL_TANK_AMMO_ADD, EventNames::REQUEST_ITEM_APPLY};
    EventRecorder events(names);
    const GameElementType none = GameElementType(0);
    auto tanks = [&] {
        return layer->getMap()->getElementLayerListByType(ELEMENT_PLAYER_TANK, none, none, none, none).size();
    };
    for (const Case& c : cases) {
        events.clear();
        const size_t tanksBefore = tanks();
        ItemData item;
        item.itemType = c.kind;
        item.weaponType = c.weapon;
        item.count = c.amount;
        container->onApplyItem(&item);
        frames(12);
        for (const std::string& name : names) {
            EXPECT_EQ(events.count(name), c.effect && name == c.effect ? 1u : 0u) << c.kind << " " << name;
        }
        EXPECT_EQ(tanks() - tanksBefore, c.effect && std::string(c.effect) == "tank" ? 1u : 0u) << c.kind;
    }
}

}  // namespace
}  // namespace game::test
