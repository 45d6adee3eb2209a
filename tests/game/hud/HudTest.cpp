// Headless: the texts and sums of the heads-up display (clock and ping formats, the countdown's
// sequence, the result's order and title, portraits) and the screens' reads of incomplete records.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/base/TimeUtil.h"
#include "game/hud/CountdownLayer.h"
#include "game/hud/GameOverLayer.h"
#include "game/hud/GameScreenAccouncement.h"
#include "game/hud/IngameMenuLayer.h"
#include "game/hud/LagNoticeLayer.h"
#include "game/hud/PingLayer.h"
#include "game/hud/PlayerMarkerLayer.h"
#include "game/hud/TeamScoresLayer.h"
#include "game/hud/TimeCounterLayer.h"
#include "game/hud/TopLayer.h"
#include "game/models/ScreenFlow.h"
#include "game/net/ClientSession.h"
#include "game/net/LinkLags.h"
#include "game/net/MatchData.h"
#include "game/net/PlayerSlotData.h"
#include "game/net/ServerModel.h"
#include "game/net/TeamSlots.h"
#include "renderer/TextureTestSupport.h"
#include "support/LogCapture.h"
#include "support/game/GameClock.h"
#include "support/game/HandedRoles.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/NetTestSupport.h"
#include "support/game/TempFolder.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/ActionManager.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"
#include "tern/text/Label.h"

namespace {

// Fixture of the display's tests. The director, the file utilities and the shared server model
// outlive a single test, so SetUp puts them into a known state and TearDown takes away what a test
// left there.
struct HudTest : testing::Test {
    void SetUp() override {
        // Static, because the backend is handed over by address and must outlive the fixture;
        // every later test sets the same object again.
        static tern::test::RecordingTextureBackend backend;
        game::test::headlessDirector();
        tern::TextureBackend::set(&backend);
        tern::FileUtils* files = tern::FileUtils::getInstance();
        // Set anew for each test: the test of missing pictures points the root at its temporary
        // folder and empties the search paths, and the next test must find the real resources
        // again.
        files->setDefaultResourceRootPath(TERN_RESOURCES_DIR);
        files->setSearchPaths({"ipadhd", "common"});
    }
    void TearDown() override {
        // The server model is shared, so a record left here would be read by the next test.
        ServerModel::sharedInstance()->match().setArenaMatchData(nullptr);
        // The director never ran these scenes, so its end would not take them off the stage.
        for (tern::Scene* scene : staged) {
            // Undoes onStage in reverse: the exit answers onEnter, the cleanup ends what the nodes
            // still have running, and the release answers the retain. The release comes last,
            // since it may free the scene.
            scene->onExit();
            scene->cleanup();
            scene->release();
        }
    }

    // No main loop runs here, so actions move on only by these calls; dt is in seconds.
    static void step(float dt) { tern::Director::getInstance()->getActionManager()->update(dt); }
    // Puts the node on a running scene, so its actions run.
    void onStage(tern::Node* node) {
        tern::Scene* scene = tern::Scene::create();
        scene->addChild(node);
        scene->onEnter();
        // The scene is not run by the director, so this reference is what keeps it, and the node
        // under it, until TearDown.
        scene->retain();  // until the test ends
        staged.push_back(scene);
    }

    // A client's record: team 0 of style 1, team 1 of style 2, with the given goals and points.
    static MatchData* clientMatch(int goals0, int goals1, int points0 = 0, int points1 = 0) {
        // Besides returning the record, this puts it into the shared server model, where layers
        // built with sharedMatch() read it. The points go into the first slot's count of balls
        // because a kicked ball is worth exactly one point, so points0 = 50 gives team 0 just 50
        // points.
        MatchData* match = game::test::makeHostMatch();
        match->setScoreByTeam(0, goals0);
        match->setScoreByTeam(1, goals1);
        match->getTeamByIndex(0)->getSlotByIndex(0)->getPlayerStats()->totalBalls = points0;
        match->getTeamByIndex(1)->getSlotByIndex(0)->getPlayerStats()->totalBalls = points1;
        ServerModel::sharedInstance()->match().setArenaMatchData(match);
        return match;
    }

    // Each scene in here holds one retain, which TearDown gives back.
    std::vector<tern::Scene*> staged;
    game::test::TempFolder folder;
    // Time under the tests' control: they move it in milliseconds with advance() and count on it
    // standing still between calls, which is why limits can be checked to the millisecond.
    game::test::GameClock clock;
};

}  // namespace

TEST_F(HudTest, ClockAndPingTexts) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    // Seconds are rounded down: 59999 ms is 59 s, and 61500 ms is 61 s, so "01 : 01". Zero still
    // reads as a time and only a negative rest reads "TIMEOUT". Minutes do not roll over into
    // hours: 6000000 ms is 6000 s, or 100 minutes.
    for (Case c : {Case{180000, "03 : 00"}, Case{59999, "00 : 59"}, Case{999, "00 : 00"}, Case{0, "00 : 00"},
                   Case{-1, "TIMEOUT"}, Case{6000000, "100 : 00"}, Case{61500, "01 : 01"}}) {
        EXPECT_EQ(TimeCounterLayer::formatRemaining(c.ms), c.text) << c.ms;
    }
    // The number stays in plain milliseconds however large it gets: no change to seconds and no
    // grouping of digits.
    for (Case c : {Case{0, "0ms"}, Case{42, "42ms"}, Case{1234, "1234ms"}, Case{1000000, "1000000ms"}}) {
        EXPECT_EQ(PingLayer::formatPing(c.ms), c.text) << c.ms;
    }
}

TEST_F(HudTest, ClockCountsDownOnlyWhileTheMatchRuns) {
    MatchData* match = clientMatch(0, 0);
    TimeCounterLayer* counter = TimeCounterLayer::create(game::test::sharedMatch());
    ASSERT_NE(counter->getTimeLabel(), nullptr);
    counter->fixedUpdate(0.1f);
    // The text the label is created with has no spaces around its colons, unlike
    // formatRemaining's, so finding it here shows that the update wrote nothing.
    EXPECT_EQ(counter->getTimeLabel()->getString(), "00:20:00");  // prepare: untouched
    match->updateState(MATCH_STATE_RUNNING);
    // The record holds the moment of the end, not a rest; the clock shows that moment less the
    // present time, here 180000 ms.
    match->setTimeoutTimestamp(clock.nowMs() + 180000);
    counter->fixedUpdate(0.1f);
    EXPECT_EQ(counter->getTimeLabel()->getString(), "03 : 00");
    // One millisecond past the end, so the rest is -1. After exactly 180000 the clock would still
    // read "00 : 00".
    clock.advance(180001);
    counter->fixedUpdate(0.1f);
    EXPECT_EQ(counter->getTimeLabel()->getString(), "TIMEOUT");
    // Every text stays inside the 85-point box, the broad "TIMEOUT" too.
    tern::Label* label = counter->getTimeLabel();
    const float right = label->getPositionX() + label->getContentSize().width * label->getScaleX();
    // An empty label would pass the check of the right edge without proving anything, so the text
    // must have a width first.
    EXPECT_GT(label->getContentSize().width, 0.0f);
    EXPECT_LE(right, TimeCounterLayer::kBoxWidth - TimeCounterLayer::kTextInset + 0.01f);
    match->updateState(MATCH_STATE_TIMEOUT);
    // The end lies a minute ahead again, so a clock that still counted would read "01 : 00". The
    // state decides, not the timestamp.
    match->setTimeoutTimestamp(clock.nowMs() + 60000);
    counter->fixedUpdate(0.1f);
    EXPECT_EQ(counter->getTimeLabel()->getString(), "TIMEOUT");
    match->updateState(MATCH_STATE_PAUSED);
    counter->fixedUpdate(0.1f);
    EXPECT_EQ(counter->getTimeLabel()->getString(), "TIMEOUT");  // frozen outside the running state
}

// The host marks the match timed out at the tick its clock reaches the end, still reading "00 : 00";
// a client, whose record comes later, has read "TIMEOUT" meanwhile. Both end on "TIMEOUT".
TEST_F(HudTest, ClockReadsTimeoutOnEveryPeerOnceTheMatchHasEndedByItsTime) {
    MatchData* match = clientMatch(0, 0);
    TimeCounterLayer* counter = TimeCounterLayer::create(game::test::sharedMatch());
    match->updateState(MATCH_STATE_RUNNING);
    // Half a second is left, but rounding down shows it as "00 : 00" already.
    match->setTimeoutTimestamp(clock.nowMs() + 500);
    counter->fixedUpdate(0.1f);
    EXPECT_EQ(counter->getTimeLabel()->getString(), "00 : 00");
    match->updateState(MATCH_STATE_TIMEOUT);
    // Time has not moved since the last update, so 500 ms still remain; "TIMEOUT" can come from
    // the match's state alone.
    counter->fixedUpdate(0.1f);
    EXPECT_EQ(counter->getTimeLabel()->getString(), "TIMEOUT");
    const float right = counter->getTimeLabel()->getPositionX() +
                        counter->getTimeLabel()->getContentSize().width * counter->getTimeLabel()->getScaleX();
    EXPECT_LE(right, TimeCounterLayer::kBoxWidth - TimeCounterLayer::kTextInset + 0.01f);
}

TEST_F(HudTest, PingTurnsHighAfterOneAndAHalfSecondsWithoutAnswer) {
    clientMatch(0, 0);
    PingLayer* ping = PingLayer::create();
    tern::Scene* scene = tern::Scene::create();
    scene->addChild(ping);
    scene->onEnter();
    // The created text stands until the first update, which finds that no answer has ever come and
    // changes it.
    EXPECT_EQ(ping->getPingLabel()->getString(), "0ms");
    ping->update(0.016f);
    EXPECT_EQ(ping->getPingLabel()->getString(), "HIGH!!");  // no answer yet

    ServerModel* server = ServerModel::sharedInstance();
    server->dispatchEvent(EventNames::PONG_RECEIVED, int64_t(42));
    // No update lies between the event and this check: the answer itself writes the label.
    EXPECT_EQ(ping->getPingLabel()->getString(), "42ms");
    // The limit is exclusive. With 1500 ms since the answer the number stays, and the next single
    // millisecond turns it to "HIGH!!".
    clock.advance(1500);
    ping->update(0.016f);
    EXPECT_EQ(ping->getPingLabel()->getString(), "42ms");
    clock.advance(1);
    ping->update(0.016f);
    EXPECT_EQ(ping->getPingLabel()->getString(), "HIGH!!");

    // A link that lags seconds: its round trip's text stays inside the box, a short one at full size.
    for (int64_t ms : {int64_t(2249), int64_t(123456), int64_t(42)}) {
        server->dispatchEvent(EventNames::PONG_RECEIVED, ms);
        tern::Label* label = ping->getPingLabel();
        ASSERT_GT(label->getContentSize().width, 0.0f);
        EXPECT_LE(label->getContentSize().width * label->getScaleX(), PingLayer::getSize().width - 8 + 0.01f) << ms;
        if (ms == 42) {
            EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
        }
    }

    scene->onExit();  // off stage: answers no longer reach it
    // The 42 still shown is from the last pass of the loop above; a 7 would mean that the layer
    // went on listening after it left the stage.
    server->dispatchEvent(EventNames::PONG_RECEIVED, int64_t(7));
    EXPECT_EQ(ping->getPingLabel()->getString(), "42ms");
}

// The notice under the bar, while a link lags: a client's own, as its pings tell (the oldest still
// unanswered, else the last round trip), from the notice's bound until back under half of it; on a host, whose own
// pings say nothing of its players, each lagging player's by the numbers of its players, its own relay link's, and the
// players it let go for a few seconds.
TEST_F(HudTest, TheLagNoticeSaysWhoseLinkLagsWhileItDoes) {
    MatchData* record = game::test::makeHostMatch();
    // The order of these pads gives the players' numbers: "own" is P1, "far-a" P2 and "far-b" P3.
    // The order of joining below differs, so the texts would show if it were used instead.
    for (const char* pad : {"own", "far-a", "far-b"}) record->addGamepadIfAbsent(pad);
    // Both far pads belong to one client, "4", so a single lagging link has two players to name.
    for (const char* pad : {"far-a", "far-b"}) record->joinPlayer(SLOT_TYPE_USER, pad, -1)->clientUID = "4";
    record->joinPlayer(SLOT_TYPE_USER, "own", -1)->clientUID = "1";
    // The notice of a peer of that role, its pings and its host's word its own.
    struct Notice {
        Notice(bool host, MatchData* record) : own(host, record) {}
        // The order of the members matters, as they are initialised from top to bottom: the
        // session is built on the match, and the notice on the match, the session and the lags.
        game::test::OwnMatch own;
        ClientSession session{own, *ServerModel::sharedInstance()};
        LinkLags lags;
        LagNoticeLayer* notice = LagNoticeLayer::create(own, session, lags);
        // Runs an update before it reads, so the text returned is the one for the present time of
        // the test's clock.
        std::string shown() {
            notice->update(0.016f);
            return notice->getText();
        }
    };
    {
        SCOPED_TRACE("a client");
        Notice on(false, record);
        ASSERT_NE(on.notice, nullptr);
        ClientSession& session = on.session;
        auto shown = [&] { return on.shown(); };
        EXPECT_EQ(shown(), "");
        session.sendPingRequestToHost();
        // Kept now because the answer comes several steps later and must name this very ping.
        const int ping = session.getPendingPings().back().sequenceNum;
        // The notice starts at 2000 ms of waiting: one millisecond less shows nothing.
        clock.advance(1999);
        EXPECT_EQ(shown(), "");
        clock.advance(1);
        EXPECT_EQ(shown(), "YOUR LINK TO THE HOST LAGS 2 S");
        // The ping has now waited 2000 + 1500 = 3500 ms, shown as whole seconds rounded down.
        clock.advance(1500);
        EXPECT_EQ(shown(), "YOUR LINK TO THE HOST LAGS 3 S");
        // The answer fixes the round trip at 3500 ms. The 5000 ms that pass next belong to no ping
        // and must not be added to it.
        session.pongReceived(ping);
        clock.advance(5000);
        EXPECT_EQ(shown(), "YOUR LINK TO THE HOST LAGS 3 S") << "the last round trip, while no ping waits";
        // Back under the notice, but not under half of it: still shown, with its seconds.
        session.sendPingRequestToHost();
        // A round trip of 1500 ms would not raise the notice, but it is not under 1000 either, so
        // a notice already up stays. The gap between the two bounds keeps it from flickering while
        // a link wavers around one of them.
        clock.advance(1500);
        session.pongReceived(session.getPendingPings().back().sequenceNum);
        EXPECT_EQ(shown(), "YOUR LINK TO THE HOST LAGS 1 S");
        session.sendPingRequestToHost();
        // 40 ms is under half of the bound, which takes the notice down.
        clock.advance(40);
        session.pongReceived(session.getPendingPings().back().sequenceNum);
        EXPECT_EQ(shown(), "");
    }
    {
        SCOPED_TRACE("a host");
        Notice on(true, record);
        ASSERT_NE(on.notice, nullptr);
        ClientSession& session = on.session;
        LinkLags& lags = on.lags;
        auto shown = [&] { return on.shown(); };
        // This ping is left without an answer for 5000 ms, which would raise the notice on a
        // client; a host shows nothing for it.
        session.sendPingRequestToHost();
        clock.advance(5000);
        EXPECT_EQ(shown(), "");
        // Lags are kept by client, while the text names players: both of client "4" appear, with
        // "LAG" for several and "LAGS" for one, as P1 shows below.
        lags.setLag("4", 3000);
        EXPECT_EQ(shown(), "P2 P3 LAG 3 S");
        lags.setLag("", 4000);
        // The relay's line stands above the players', each with its own seconds.
        EXPECT_EQ(shown(), "YOUR LINK TO THE RELAY LAGS 4 S\nP2 P3 LAG 3 S");
        // A player's lag counts from 2000 ms on, the bound itself included. The two lags set to 0
        // afterwards drop out of the text, so P1 is left alone.
        lags.setLag("1", 2000);
        lags.setLag("", 0);
        lags.setLag("4", 0);
        EXPECT_EQ(shown(), "P1 LAGS 2 S");
        lags.forget("1");
        // The players' numbers are taken from the record at the moment they are let go, together
        // with the server's time, from which the span of the message runs.
        lags.letGo(LinkLags::playerNumbersOf(record, "4"), TimeUtil::msNowServer());
        EXPECT_EQ(shown(), "P2 P3 LEFT: LINK TOO SLOW");
        // The message is up for less than kLetGoShownMs: still there one millisecond before, gone
        // at the full span.
        clock.advance(LinkLags::kLetGoShownMs - 1);
        EXPECT_EQ(shown(), "P2 P3 LEFT: LINK TOO SLOW");
        clock.advance(1);
        EXPECT_EQ(shown(), "");
    }
}

TEST_F(HudTest, CountdownShowsWaitThenEveryWholeSecondDownToOne) {
    // One countdown: its length, the label's texts in order, and the time in seconds at which the
    // first number replaces the wait text.
    struct Case {
        int64_t ms;
        std::vector<std::string> texts;
        float firstNumberAt;
    };
    // What is left over beyond whole seconds is spent on the wait text: 4950 ms is 950 ms of
    // waiting and then four numbers of a second each. Lengths of 3000 and 1000 leave nothing over,
    // so their first number comes at once.
    for (const Case& c : {Case{4950, {"...wait...", "4", "3", "2", "1"}, 0.95f},
                          Case{3000, {"...wait...", "3", "2", "1"}, 0.0f}, Case{1000, {"...wait...", "1"}, 0.0f}}) {
        CountdownLayer* layer = CountdownLayer::createWithTotalMs(c.ms);
        ASSERT_NE(layer, nullptr) << c.ms;
        onStage(layer);
        tern::Label* label = layer->getLabel();
        ASSERT_NE(label, nullptr);
        std::vector<std::string> seen{label->getString()};
        std::vector<float> changedAt;
        // Steps of 5 ms keep the measured times fine enough for the tolerance of 0.011 s, about
        // two steps.
        const float dt = 0.005f;
        float t = 0;
        // Runs 0.2 s beyond the end, so the last number has finished its fade before the opacity
        // is read.
        for (; t < float(c.ms) / 1000 + 0.2f; t += dt) {
            step(dt);
            if (label->getString() != seen.back()) {
                seen.push_back(label->getString());
                // The step has already been taken while t is only raised at the end of the pass,
                // hence t + dt.
                changedAt.push_back(t + dt);
            }
        }
        EXPECT_EQ(seen, c.texts) << c.ms;
        ASSERT_FALSE(changedAt.empty());
        EXPECT_NEAR(changedAt[0], c.firstNumberAt, 0.011f) << c.ms;
        for (size_t i = 1; i < changedAt.size(); ++i) EXPECT_NEAR(changedAt[i] - changedAt[i - 1], 1.0f, 0.011f);
        EXPECT_EQ(label->getOpacity(), 0) << c.ms;  // the "1" has faded out at the end
    }
    // Less than one whole second leaves no number to show, so no layer is made; the caller must
    // expect null. The negative lengths take the same way, down to the smallest value of the type.
    for (int64_t ms : {int64_t(999), int64_t(0), int64_t(-1), int64_t(LLONG_MIN)})
        EXPECT_EQ(CountdownLayer::createWithTotalMs(ms), nullptr) << ms;
}

TEST_F(HudTest, FarOffCountdownEndIsClampedBeforeItBuildsActions) {
    tern::test::LogCapture log;
    // The lengths are the largest 64-bit value, one whose whole seconds still just fit an int
    // (INT_MAX of them), and the smallest that is over the limit. The product is formed in 64
    // bits, as it would overflow an int.
    for (int64_t ms : {int64_t(LLONG_MAX), int64_t(INT_MAX) * 1000 + 999, CountdownLayer::kMaxDurationMs + 1}) {
        CountdownLayer* layer = CountdownLayer::createWithTotalMs(ms);
        ASSERT_NE(layer, nullptr) << ms;
        // All three end up at exactly the limit, so the actions built for the numbers stay bounded
        // whatever length was asked for.
        EXPECT_EQ(layer->getRemainingMs(), CountdownLayer::kMaxDurationMs);
        onStage(layer);
        step(0.01f);
        step(0.01f);
        EXPECT_EQ(layer->getLabel()->getString(), std::to_string(CountdownLayer::kMaxDurationMs / 1000));
    }
    // One line for each of the three lengths cut down.
    EXPECT_EQ(log.count("too far off"), 3);
}

TEST_F(HudTest, ResultOrderAndTitle) {
    // Goals and points of both teams, the index of the team that is listed first, and the title on
    // one line.
    struct Case {
        int goals0, goals1, points0, points1;
        int first;
        const char* oneLine;
    };
    // Points count goals x 100 of the players' counters plus balls; the match goals decide first.
    for (Case c : {Case{1, 3, 0, 0, 1, "WINNER TEAM ALAKBA"}, Case{3, 1, 0, 50, 0, "WINNER TEAM REICH"},
                   Case{2, 2, 250, 240, 0, "TIMEOUT - DRAW"}, Case{2, 2, 240, 250, 1, "TIMEOUT - DRAW"},
                   Case{2, 2, 240, 240, 1, "TIMEOUT - DRAW"}}) {
        MatchData* match = clientMatch(c.goals0, c.goals1, c.points0, c.points1);
        EXPECT_EQ(GameOverLayer::firstTeamIndex(match), c.first) << c.goals0 << "-" << c.goals1;
        EXPECT_EQ(GameOverLayer::getTitleText(match, false), c.oneLine);
    }
    MatchData* match = clientMatch(1, 3);
    match->getTeamByIndex(1)->getSlotByIndex(0)->getPlayerProp()->charAnimationStyle = STYLE_RAVTOK;
    // The second argument asks for the title on two lines. The name follows the style now set in
    // the first slot of the winning team.
    EXPECT_EQ(GameOverLayer::getTitleText(match, true), "WINNER\nTEAM RAVTOK");
}

// The goals column is the team's score; the points count only the goals its own players scored (an
// own goal of the other team counts for nobody), as docs/playing.md says with this very row.
TEST_F(HudTest, TheRowsPointsCountOnlyTheGoalsTheTeamsPlayersScoredAsThePlayersPageSays) {
    // Sets only the team's score; no player's counter of goals is raised, just as when the other
    // side scores an own goal.
    MatchData* match = clientMatch(0, 1);
    PlayerStats* stats = match->getTeamByIndex(1)->getSlotByIndex(0)->getPlayerStats();
    stats->totalDodge = 7;
    stats->totalBalls = 10;
    // The last column is 0 goals x 100 + 0 kills x 10 + 7 fouls x 5 + 10 balls = 45. The team's
    // goal stands in the goals column without adding its 100.
    EXPECT_EQ(GameOverLayer::getRowValues(match, 1), (std::vector<std::string>{"", "1", "0", "7", "45"}))
        << "goals 1 credited to nobody, kills 0, fouls 7, 10 balls kicked";
    stats->totalGoals = 1;
    EXPECT_EQ(GameOverLayer::getRowValues(match, 1).back(), "145") << "the same goal scored by its player";

    // The path is joined without a separator, so TERN_RESOURCES_DIR has to end in one.
    std::ifstream file(std::string(TERN_RESOURCES_DIR) + "../docs/playing.md");
    ASSERT_TRUE(file.good());
    std::string page;
    // Reading word by word and joining with single spaces makes the search independent of where
    // the page breaks its lines.
    for (std::string word; file >> word;) page += word + " ";
    for (const char* claim :
         {"the points are the goals its players scored x 100 + kills x 10 + fouls x 5 + balls kicked.",
          "An own goal of the other team, and a goal after a barrel's blast pushed the ball last, count on the "
          "score and for nobody's points. So ALAKBA with an own goal of the other team, kills 0, fouls 7 and 10 "
          "balls kicked shows goals 1, kills 0, fouls 7 and 45 points."}) {
        EXPECT_NE(page.find(claim), std::string::npos) << "docs/playing.md does not say: " << claim;
    }
}

// The team's look is its first slot's: a player who sat there with a look no team wears leaves the
// slot as it was when empty, and the result names the winner again.
TEST_F(HudTest, AnEmptiedFirstSlotNamesTheWinnerAgain) {
    MatchData* match = clientMatch(3, 1);
    PlayerSlotData* first = match->getTeamByIndex(0)->getSlotByIndex(0);
    // Joining by the slot's uid must return that same slot, or the rest of the test would look at
    // a seat nobody took.
    ASSERT_EQ(match->joinPlayer(SLOT_TYPE_USER, "throwaway", first->slotUid), first);
    PlayerProperties* chosen = PlayerProperties::create();
    chosen->name = "x";
    chosen->charAnimationStyle = STYLE_UNDEFINED;
    first->setPlayerProp(chosen);
    // Team 0 still wins 3-1; only its name is unknown, as the undefined style belongs to no team.
    EXPECT_EQ(GameOverLayer::getTitleText(match, false), "WINNER ???");
    match->emptySlot(first->slotUid);
    EXPECT_EQ(GameOverLayer::getTitleText(match, false), "WINNER TEAM REICH");
    // The name is back to the default as well, so nothing of the player who left stays in the
    // slot.
    EXPECT_EQ(first->getPlayerProp()->name, "player");
}

// The bar and its parts read the match they are handed, not the network play's (which holds no
// record and hosts nothing here): the ping box by its role, the goals and the clock by its record.
TEST_F(HudTest, TheBarReadsTheMatchItIsHanded) {
    // Not made with clientMatch, which would put the record into the shared server model and hide
    // a part that reads from there.
    MatchData* record = game::test::makeHostMatch();
    record->setScoreByTeam(0, 2);
    record->setScoreByTeam(1, 1);
    record->updateState(MATCH_STATE_RUNNING);
    record->setTimeoutTimestamp(clock.nowMs() + 60000);
    struct Case {
        bool host, online, ping;
    };
    // Only a host that is not online goes without the ping box: a host online has one, and so has
    // a client even with the online flag off.
    for (Case c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
        SCOPED_TRACE(testing::Message() << "host " << c.host << ", online " << c.online);
        game::test::OwnMatch own(c.host, record);
        own.setOnlineMultiplayer(c.online);
        TopLayer* bar =
            TopLayer::createWithSize(own, game::test::sharedHost(), game::test::sharedFlow(), tern::Size(1024, 96));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPing() != nullptr, c.ping);
        bar->getTeamScores()->onScoreUpdate();
        EXPECT_EQ(bar->getTeamScores()->getScoreCountLabel()->getString(), "2-1");
        bar->getTimeLayer()->fixedUpdate(0.1f);
        EXPECT_EQ(bar->getTimeLayer()->getTimeLabel()->getString(), "01 : 00");
    }
    // The texts above cannot have come from the shared match, as it still has no record and is no
    // host.
    EXPECT_EQ(CurrentMatch::sharedInstance()->getArenaMatchData(), nullptr);
    EXPECT_FALSE(CurrentMatch::sharedInstance()->isHost());
}

TEST_F(HudTest, TeamWithoutSlotsOrRecordWithoutScoresShowsUnknownAndNil) {
    MatchData* match = MatchData::create();  // a peer's record: no teams, no goal counts
    // Team 0 exists but has no slots, and team 1 is not there at all, so two kinds of gap are
    // covered at once.
    match->setTeam0(TeamSlots::create());
    ServerModel::sharedInstance()->match().setArenaMatchData(match);
    // Without goal counts both sides read as 0, which makes a draw, and the order falls to team 1
    // as in any full tie.
    EXPECT_EQ(GameOverLayer::getTitleText(match, false), "TIMEOUT - DRAW");
    EXPECT_EQ(GameOverLayer::firstTeamIndex(match), 1);

    TeamScoresLayer* scores = TeamScoresLayer::createWithWidth(game::test::sharedMatch(), 700);
    EXPECT_EQ(scores->getTeam0Label()->getString(), "???");
    EXPECT_EQ(scores->getTeam1Label()->getString(), "???");
    scores->onScoreUpdate();
    EXPECT_EQ(scores->getScoreCountLabel()->getString(), "0-0");

    GameOverLayer* result =
        GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer(),
                                      game::test::sharedFlow(), tern::Size(1024, 576));
    result->createScore(tern::Size(1024, 576));
    ASSERT_EQ(result->getRows().size(), 3u);  // header and both sides, with empty portrait areas

    ServerModel::sharedInstance()->match().setArenaMatchData(nullptr);  // the match is gone
    // The layer lives on after its record is gone, so its update has to cope with a null record.
    scores->onScoreUpdate();
    EXPECT_EQ(scores->getScoreCountLabel()->getString(), "0-0");
}

TEST_F(HudTest, ScoreStripNamesTeamsByStyleAndFollowsGoals) {
    MatchData* match = clientMatch(0, 0);
    match->getTeamByIndex(1)->getSlotByIndex(0)->getPlayerProp()->charAnimationStyle = STYLE_RAVTOK;
    TeamScoresLayer* scores = TeamScoresLayer::createWithWidth(game::test::sharedMatch(), 700);
    EXPECT_EQ(scores->getTeam0Label()->getString(), "TEAM REICH");
    EXPECT_EQ(scores->getTeam1Label()->getString(), "TEAM RAVTOK");
    EXPECT_EQ(TeamScoresLayer::getEmblemByCharStyle(STYLE_RAVTOK), "iconEmblemRavtokThumb.png");
    // A style without an emblem of its own falls back to the Alakba one instead of leaving the
    // place empty.
    EXPECT_EQ(TeamScoresLayer::getEmblemByCharStyle(CharAnimationStyle(9)), "iconEmblemAlakbaThumb.png");
    match->setScoreByTeam(0, 10);
    match->setScoreByTeam(1, 2);
    scores->onScoreUpdate();
    EXPECT_EQ(scores->getScoreCountLabel()->getString(), "10-2");
}

TEST_F(HudTest, PortraitsByStyleWithAFallbackForUnknownStyles) {
    tern::test::LogCapture log;
    // With ready set the picture's number is 1, otherwise 2.
    struct Case {
        int style;
        bool ready;
        const char* image;
    };
    // Styles 9 and 0 have no portrait and borrow style 2's pictures; the ready flag still picks
    // between the two, so 9 gives "Isis1" and 0 gives "Isis2".
    for (Case c : {Case{1, true, "imgPortraitReich1.png"}, Case{2, false, "imgPortraitIsis2.png"},
                   Case{6, true, "imgPortraitRussian1.png"}, Case{9, true, "imgPortraitIsis1.png"},
                   Case{0, false, "imgPortraitIsis2.png"}}) {
        EXPECT_EQ(GameOverLayer::getCharImage(CharAnimationStyle(c.style), c.ready), c.image) << c.style;
    }
    // Only the two fallbacks write a line; the known styles stay silent.
    EXPECT_EQ(log.count("has no portrait"), 2);
}

TEST_F(HudTest, MenuVisibilityRecordFollowsTheMenuHoweverItGoes) {
    clientMatch(0, 0);
    ScreenFlow* model = ScreenFlow::sharedInstance();
    tern::Scene* container = tern::Scene::create();
    // This scene is entered and left by hand in the test and is not in the staged list, so its own
    // release at the end must answer this retain.
    container->retain();
    container->onEnter();
    const tern::Size size(1024, 576);

    // The record is raised before the menu is created, and the menu takes it down when it leaves
    // the stage.
    model->showIngameMenuLayer(true);
    IngameMenuLayer* menu = IngameMenuLayer::createWithSize(game::test::sharedMatch(), game::test::sharedServer(),
                                                            game::test::sharedFlow(), size);
    container->addChild(menu, 0, 1);
    EXPECT_TRUE(model->isIngameMenuVisible());
    // Replaced by another modal layer: the record no longer claims a menu.
    container->removeChildByTag(1);
    container->addChild(tern::Node::create(), 0, 1);
    EXPECT_FALSE(model->isIngameMenuVisible());

    // A fresh menu replacing the old one keeps the record up.
    container->removeChildByTag(1);
    model->showIngameMenuLayer(true);
    IngameMenuLayer* first = IngameMenuLayer::createWithSize(game::test::sharedMatch(), game::test::sharedServer(),
                                                             game::test::sharedFlow(), size);
    container->addChild(first, 0, 1);
    // Both menus are on the stage together before the first is removed. Its exit must not lower
    // the record while the second still stands.
    IngameMenuLayer* second = IngameMenuLayer::createWithSize(game::test::sharedMatch(), game::test::sharedServer(),
                                                              game::test::sharedFlow(), size);
    container->addChild(second, 0, 2);
    container->removeChild(first);
    EXPECT_TRUE(model->isIngameMenuVisible());
    // The match screen goes.
    container->onExit();
    EXPECT_FALSE(model->isIngameMenuVisible());
    // The menu is still a child of the container, so it enters again with it and raises the record
    // anew.
    container->onEnter();
    EXPECT_TRUE(model->isIngameMenuVisible());
    // QUIT leaves the match with the record down.
    second->onQuit(second, tern::ui::Widget::TouchEventType::ENDED);
    EXPECT_FALSE(model->isIngameMenuVisible());
    container->removeAllChildren();
    container->onExit();
    container->release();
}

TEST_F(HudTest, MissingPicturesAndFontsLeaveTheirChildrenOutWithALogLine) {
    MatchData* match = clientMatch(1, 0);
    match->addGamepadIfAbsent("kb");
    match->getTeamByIndex(0)->getSlotByIndex(0)->gamepadName = "kb";
    tern::FileUtils* files = tern::FileUtils::getInstance();
    // The temporary folder holds none of the game's files, and with no search paths left every
    // picture and font is missing.
    files->setDefaultResourceRootPath(folder.path());
    files->setSearchPaths({});
    tern::test::LogCapture log;

    TopLayer* bar = TopLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(),
                                             game::test::sharedFlow(), tern::Size(1024, 96));
    EXPECT_EQ(bar->getPauseButton(), nullptr);
    EXPECT_EQ(bar->getTeamScores()->getScoreCountLabel(), nullptr);
    // The score label does not exist here, so these updates check that the layers go on without
    // their labels.
    bar->getTeamScores()->onScoreUpdate();
    bar->getTimeLayer()->fixedUpdate(0.1f);
    GameOverLayer* result =
        GameOverLayer::createWithSize(game::test::sharedMatch(), game::test::sharedHost(), game::test::sharedServer(),
                                      game::test::sharedFlow(), tern::Size(1024, 576));
    result->createScore(tern::Size(1024, 576));
    // The header and both sides are still built; only what needed a file is left out of them.
    EXPECT_EQ(result->getRows().size(), 3u);
    // The layer itself is made even without its font, so users of getLabel() must be ready for
    // null.
    EXPECT_EQ(CountdownLayer::createWithTotalMs(3000)->getLabel(), nullptr);
    for (const char* part :
         {"iconHudScore.png missing", "iconHudTeamContainer.png missing", "iconEmblemKrautsThumb.png missing",
          "button_pause.png missing", "imgPortraitReich2.png missing", "fonts/Poster.ttf missing",
          "fonts/Display-Regular.otf missing"}) {
        EXPECT_TRUE(log.contains(part)) << part;
    }
}

TEST_F(HudTest, GoalTextNamesTheScoringSide) {
    MatchData* match = clientMatch(1, 0);
    match->getTeamByIndex(1)->getSlotByIndex(0)->getPlayerProp()->charAnimationStyle = CharAnimationStyle(7);
    struct Case {
        int team;
        const char* text;
    };
    // Indexes 2 and -1 lie outside the two teams and give the same unknown name instead of reading
    // past them.
    for (Case c : {Case{0, "GOAL\nTEAM REICH"}, Case{1, "GOAL\n???"}, Case{2, "GOAL\n???"}, Case{-1, "GOAL\n???"}}) {
        EXPECT_EQ(GameScreenAccouncement::getGoalText(match, c.team), c.text) << c.team;
    }
    match->setTeam1(TeamSlots::create());  // a side without slots
    EXPECT_EQ(GameScreenAccouncement::getGoalText(match, 1), "GOAL\n???");
    EXPECT_EQ(GameScreenAccouncement::getGoalText(nullptr, 0), "GOAL\n???");
}

TEST_F(HudTest, MarkersStandOnTheirTargetsAtOnce) {
    MatchData* match = clientMatch(0, 0);
    match->addGamepadIfAbsent("kb");
    // The world may be null here because the test sets the markers' targets itself.
    PlayerMarkerLayer* layer = PlayerMarkerLayer::createWithWorld(game::test::sharedMatch(), nullptr);
    tern::Node* marker = layer->getMarkerByGamepadName("kb", 0);
    EXPECT_EQ(layer->getMarkerByGamepadName("kb", 1), marker);  // one per gamepad name
    EXPECT_EQ(static_cast<tern::Label*>(marker->getChildByTag(PlayerMarkerLayer::kTagLabel))->getString(), "P1");
    // A pad the record does not know still gets a marker, numbered 0; known pads count from 1.
    EXPECT_EQ(static_cast<tern::Label*>(
                  layer->getMarkerByGamepadName("ghost", 0)->getChildByTag(PlayerMarkerLayer::kTagLabel))
                  ->getString(),
              "P0");
    // A marker that trailed its target would lag behind its player in a fast zoom.
    for (tern::Vec2 target : {tern::Vec2(10, 10), tern::Vec2(110, 10), tern::Vec2(-40, 300)}) {
        layer->setMarkersTargetPosition(marker, target);
        EXPECT_TRUE(marker->getPosition().equals(target)) << target.x;
        // The update must leave the marker where it already stands, without easing towards the
        // target or going past it.
        layer->update(0.1f);
        EXPECT_TRUE(marker->getPosition().equals(target)) << target.x;
    }
    // A new target replaces the marker's old one, so three settings leave one entry. The "ghost"
    // marker was never given a target and has none.
    EXPECT_EQ(layer->getTargets().size(), 1u);
}
