// Headless: the delegate's sizes, its background and foreground handling, and the bridge's node.
#include "game/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/app/FirstScene.h"
#include "game/app/HostedMatch.h"
#include "game/app/NativeBinder.h"
#include "game/app/NetworkPlayHost.h"
#include "game/base/EventNames.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/models/GamepadModel.h"
#include "game/models/GlobalLevelModel.h"
#include "game/models/LevelModel.h"
#include "game/models/PlayerModel.h"
#include "game/rules/DefaultNpcBehavior.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/HandedRoles.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/TempFolder.h"
#include "tern/platform/FileLock.h"

using game::test::EventRecorder;
using game::test::LoopbackPlatform;
using game::test::TempFolder;

namespace {

// Stands in for a hosted match and logs the delegate's calls in order, so a test can compare the
// whole sequence. publishCurrentHost() also changes what didPublishHost() answers, so a second
// trip to the background finds the match already withdrawn. The two queries leave no entry in the
// log.
class RecordingHost : public HostedMatch {
public:
    bool isHost() override { return hosting; }
    void sendPauseFromHost(bool pause) override { calls.push_back(pause ? "pause" : "resume"); }
    bool didPublishHost() override { return published; }
    void publishCurrentHost(bool publish) override {
        published = publish;
        calls.push_back(publish ? "publish" : "withdraw");
    }
    void flushOutgoingHostData() override { calls.push_back("flush"); }

    bool hosting = false;
    bool published = false;
    std::vector<std::string> calls;
};

// Unsets an environment variable for its lifetime: the window tests after it need the display back.
class WithoutEnv {
public:
    // The value is copied before unsetenv(), because the pointer from getenv() may not stay valid
    // after the environment changes. The name is kept as a bare pointer and must outlive this
    // object; a string literal does.
    explicit WithoutEnv(const char* name) : _name(name) {
        if (const char* value = std::getenv(name)) _saved = value;
        unsetenv(name);
    }
    // A variable that was not set before stays unset, which is why the saved value is optional: an
    // empty value is still put back.
    ~WithoutEnv() {
        if (_saved) setenv(_name, _saved->c_str(), 1);
    }
    // A copy would restore the variable when it dies, while the other object still needs it unset.
    WithoutEnv(const WithoutEnv&) = delete;
    WithoutEnv& operator=(const WithoutEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _saved;
};

}  // namespace

TEST(AppDelegate, DesignSizeFollowsTheWindowWidthWithinTheMenusShapes) {
    struct Case {
        float width, height, designWidth, designHeight;
    };
    // Each expected size follows from two steps. The shape is held between 5:4 and 16:9 by
    // shortening the longer side, then both sides are divided by 1, 1.5 or 2. In these rows widths
    // up to 2400 take 1, widths from 2560 to 3000 take 1.5, and widths from 3400 take 2. The
    // divisor goes by the window's own width, not the shortened one: 2560 x 1080 is cut to 1920 x
    // 1080 and still divided by 1.5, giving 1280 x 720.
    for (const Case& c : std::vector<Case>{{1600, 900, 1600, 900},
                                           {2400, 1350, 2400, 1350},
                                           {2560, 1440, 2560 / 1.5f, 1440 / 1.5f},
                                           {3400, 2000, 1700, 1000},
                                           {3840, 2160, 1920, 1080},
                                           {1280, 1024, 1280, 1024},
                                           {1024, 768, 1024, 768},
                                           // Wider than 16:9, narrower than 5:4: the longer side shortened.
                                           {2560, 1080, 1280, 720},
                                           {3000, 1400, 1400 * 16 / 9.0f / 1.5f, 1400 / 1.5f},
                                           {5120, 1440, 1280, 720},
                                           {2800, 600, 600 * 16 / 9.0f / 1.5f, 400},
                                           {1080, 1920, 1080, 864},
                                           {700, 1300, 700, 560}}) {
        tern::Size design = AppDelegate::designSizeForWindow(tern::Size(c.width, c.height));
        // Dividing by 9 and by 1.5 leaves fractions a float cannot hold exactly, so an exact
        // comparison could fail on the order of the operations alone.
        EXPECT_FLOAT_EQ(design.width, c.designWidth) << c.width;
        EXPECT_FLOAT_EQ(design.height, c.designHeight) << c.width;
    }
}

TEST(AppDelegate, WindowFitsThePrimaryMonitor) {
    struct Case {
        int monitorWidth, monitorHeight;
        float width, height;
    };
    // The window is 1600 x 900 unless the monitor less 50 on each axis is smaller: 1650 x 950 just
    // allows the full size, and 1440 x 900 gives 1390 x 850. A monitor of 0 x 0 gets the full size
    // too, not a negative one.
    for (const Case& c : std::vector<Case>{
             {1920, 1080, 1600, 900}, {1650, 950, 1600, 900}, {1440, 900, 1390, 850}, {0, 0, 1600, 900}}) {
        tern::Size size = AppDelegate::windowSizeForMonitor(c.monitorWidth, c.monitorHeight);
        EXPECT_EQ(size.width, c.width) << c.monitorWidth;
        EXPECT_EQ(size.height, c.height) << c.monitorWidth;
    }
}

// A game that reads its folder only wrote no picture there: the one there is the other game's.
TEST(AppDelegate, BackgroundOfAGameThatReadsOnlyLeavesTheFolderAlone) {
    TempFolder folder;
    game::test::headlessDirector();
    folder.write("grubbleton/GrubbletonScreen.png", "the other game's");
    tern::FileLock otherGame;
    std::string why;
    // The folder has to be locked before the shared model is asked for, so that the model finds it
    // held and isSaving() answers false.
    ASSERT_EQ(otherGame.tryLockFolder(GlobalLevelModel::getFileInWriteableFolder(""), &why),
              tern::FileLock::Result::Held)
        << why;
    ASSERT_FALSE(GlobalLevelModel::sharedInstance()->isSaving());
    AppDelegate app;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(folder.read("grubbleton/GrubbletonScreen.png"), "the other game's");
    // The model that came up without saving must not stay on as the shared instance for later
    // tests in this process.
    GlobalLevelModel::forgetSharedInstance();
}

TEST(AppDelegate, BackgroundPausesAHostedMatchAndDeletesTheOverlayScreenshot) {
    TempFolder folder;
    game::test::headlessDirector();
    AppDelegate app;
    RecordingHost host;
    app.setHostedMatch(&host);
    struct Case {
        const char* what;
        bool hosting;
        bool published;
        std::vector<std::string> background;
        std::vector<std::string> foreground;
    };
    // The flush comes last, so that what was queued before it goes out while the game still runs.
    // Coming back publishes a match only if going away withdrew it: the unpublished host gets no
    // call at all. No "resume" is expected in any row, so the pause outlasts the return.
    const std::vector<Case> cases = {
        {"no match hosted", false, false, {}, {}},
        {"published host", true, true, {"pause", "withdraw", "flush"}, {"publish"}},
        {"unpublished host", true, false, {"pause", "flush"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("grubbleton/GrubbletonScreen.png", "png");
        // A decoy one level up, with the same file name: the deletion must go by the full path
        // inside the game's own folder.
        folder.write("GrubbletonScreen.png", "another file of that name");
        host.hosting = c.hosting;
        host.published = c.published;
        host.calls.clear();
        app.applicationDidEnterBackground();
        EXPECT_EQ(host.calls, c.background);
        EXPECT_FALSE(folder.exists("grubbleton/GrubbletonScreen.png"));
        EXPECT_TRUE(folder.exists("GrubbletonScreen.png"));
        // The first call has already withdrawn the match, so this one must not overwrite the note
        // that it was published. If it did, the "publish" expected below for the published host
        // would be lost.
        app.applicationDidEnterBackground();  // a second one finds nothing published
        host.calls.clear();
        app.applicationWillEnterForeground();
        EXPECT_EQ(host.calls, c.foreground);
        // Coming back uses the note up, so one withdrawal leads to one republishing and nothing
        // carries over into the next case.
        EXPECT_FALSE(app.willRepublishHostOnForeground());
    }
    // The delegate was given a bare pointer and is declared before the host, so it outlives it;
    // detaching leaves no dangling pointer. With no match attached, both calls below must still
    // run through.
    app.setHostedMatch(nullptr);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
}

TEST(FirstScene, TestMatchHostsLevelThreeWithTwoTeamsOfFourEmptySlotsInTheirLooks) {
    TempFolder folder;
    game::test::headlessDirector();
    LoopbackPlatform platform;
    ServerModel* server = game::test::netModel();
    FirstScene::startTestMatch(game::test::sharedServer());
    MatchData* match = server->match().getArenaMatchData();
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(server->match().isHost());
    EXPECT_EQ(match->getCurrentLevel(), 3);
    for (int team : {0, 1}) {
        TeamSlots* slots = match->getTeamByIndex(team);
        ASSERT_NE(slots, nullptr);
        EXPECT_EQ(slots->teamIndex, team);
        ASSERT_EQ(slots->playerSlotList.size(), 4u);
        // This compares pointers, not contents: the match and PlayerModel must share the slot
        // object, so that a change made through one is seen through the other.
        EXPECT_EQ(PlayerModel::sharedInstance()->getSlotList(team).at(0), slots->playerSlotList.at(0));
        for (PlayerSlotData* slot : slots->playerSlotList) {
            EXPECT_TRUE(slot->isEmpty());
            // The look belongs to the slot and depends on the team alone, so it is there before
            // any player takes the slot.
            EXPECT_EQ(slot->getPlayerProp()->charAnimationStyle, team == 0 ? STYLE_ALAKBA : STYLE_REICH);
        }
    }
    EXPECT_EQ(platform.count("cppHostStart"), 1u);
    // The server model is shared by the tests, so the connections are closed here to keep this
    // match out of the next one.
    server->closeAllConnections();
}

TEST(NativeBinder, RoutesTheGamepadAndDeviceMessagesAndUpdatesLevelModelsInNameOrder) {
    game::test::headlessDirector();
    NativeBinder* binder = NativeBinder::create(game::test::sharedServer());
    tern::Value added(tern::ValueMap{{"gamepadName", tern::Value("padB")}});
    NativeHelper::handleMessageWithValue(bridge::kNativeReceiveDesktopGamepadAdded, added);
    tern::Value device(tern::ValueMap{{"name", tern::Value("desk")}});
    NativeHelper::handleMessageWithValue(bridge::kNativeReceiveDeviceData, device);
    // Handing over a message does not act on it yet: it waits for the binder's update(), so the
    // gamepad is still unknown here.
    EXPECT_FALSE(GamepadModel::sharedInstance()->hasGamepad("padB"));

    LevelModel* b = LevelModel::createInstance("padB");
    LevelModel* a = LevelModel::createInstance("padA");
    binder->update(0.5f);
    EXPECT_TRUE(GamepadModel::sharedInstance()->hasGamepad("padB"));
    EXPECT_EQ(PlayerModel::sharedInstance()->getDeviceName(), "desk");
    EXPECT_EQ(a->getMSLeft4Boost(), 100);
    EXPECT_EQ(b->getMSLeft4Boost(), 100);
    // The level models are reached through static functions and would outlive this test, so they
    // are removed by hand.
    LevelModel::removeAllModels();
}

TEST(NativeBinder, RunsTheNetworkPlaysMessagesAndThenItsUpdateInOnePump) {
    game::test::headlessDirector();
    LoopbackPlatform platform(true);
    EventRecorder events({EventNames::LOCAL_HOST_STARTED, EventNames::CONNECTION_TO_HOST_ESTABLISHED});
    NativeBinder* binder = NativeBinder::create(game::test::sharedServer());
    ServerModel* server = ServerModel::sharedInstance();
    server->startAsHost(game::test::makeHostMatch());
    binder->update(0.016f);
    // The recorder listens for both events, so this exact list also shows that starting as host
    // does not count as being connected to it. That takes the separate connect2Host() call.
    EXPECT_EQ(events.names(), std::vector<std::string>{EventNames::LOCAL_HOST_STARTED});
    // One server model plays both sides here: it joins the match it hosts itself, under its own
    // host name.
    server->connect2Host(server->getCurrentHostName());
    binder->update(0.016f);
    EXPECT_TRUE(server->hasConnection2Host());
    // The host's answer to a request handled in this pump leaves in the same pump (the record, to
    // the asker alone).
    server->clientSenders().sendMatchRequestToHost();
    // A single update() has to handle the waiting messages first and run the network play's update
    // after them. The other way round, the answer would wait for the next call and the count below
    // would be 0.
    binder->update(0.016f);
    ASSERT_EQ(platform.count(bridge::kCppHostSendMessageToSingleClient), 1u);
    EXPECT_EQ(platform.last(bridge::kCppHostSendMessageToSingleClient).text("clientUID"),
              LoopbackPlatform::kOwnClientUID);
}

TEST(AppDelegate, GoingToTheBackgroundPausesTheHostedMatchForEverybodyAtOnce) {
    TempFolder folder;
    game::test::GameClock clock;
    game::test::headlessDirector();
    LoopbackPlatform platform(true);
    NativeBinder* binder = NativeBinder::create(game::test::sharedServer());
    ServerModel* server = ServerModel::sharedInstance();
    MatchData* match = game::test::makeHostMatch();
    match->updateState(MATCH_STATE_RUNNING);
    server->startAsHost(match);
    binder->update(0.016f);
    server->publishCurrentHost(true);
    // Forgets what starting and publishing sent, so that the counts below cover only the trip to
    // the background.
    platform.clear();

    AppDelegate app;
    // The real host is used here instead of the recording one, so the pause goes through the
    // server model and on to the platform as a message.
    NetworkPlayHost host(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer());
    app.setHostedMatch(&host);
    app.applicationDidEnterBackground();
    EXPECT_TRUE(server->match().isPaused());
    EXPECT_FALSE(server->didPublishHost());
    // No frame runs in the background: the pause left at once.
    ASSERT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
    EXPECT_NE(platform.last(bridge::kCppHostBroadcastMessage).text("message").find("\"matchState\":6"),
              std::string::npos);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(server->didPublishHost());
    // The match is offered again but stays paused: publishing and pausing are separate states.
    EXPECT_TRUE(server->match().isPaused());
    // The host is destroyed before the delegate that points to it, so it is detached first.
    app.setHostedMatch(nullptr);
}

TEST(AppDelegate, LaunchWithoutAWindowLogsAndRunReturnsOne) {
    TempFolder folder;
    // No display: GLFW cannot open a window.
    const WithoutEnv noX("DISPLAY");
    // GLFW can open a window through X11 or Wayland, so both variables have to go; with one left,
    // the launch might succeed.
    const WithoutEnv noWayland("WAYLAND_DISPLAY");
    tern::test::LogCapture log;
    const NpcExtras idle = NpcExtras::createExtras(false, BEHAVIOR_IDLE);
    // Null here shows that no behaviour is installed yet, so the one found at the end must come
    // from run(). This needs a process in which nothing has launched the game or installed the
    // behaviours earlier.
    EXPECT_EQ(makeNpcBehavior(nullptr, idle, nullptr, nullptr), nullptr);
    AppDelegate app;
    // The failed launch must make run() return at once with 1 instead of entering the frame loop,
    // which has no window to draw to.
    EXPECT_EQ(app.run(), 1);
    EXPECT_TRUE(log.contains("AppDelegate: the window could not be opened; ending")) << log.text();
    // The launch installed the rules' behaviours for the computer players, window or not.
    EXPECT_NE(dynamic_cast<DefaultNpcBehavior*>(makeNpcBehavior(nullptr, idle, nullptr, nullptr)), nullptr);
}
