// Headless: roles, connections, the platform's callbacks, the server clock and the ping. Each test
// runs in its own process (the model is a process singleton).
#include "game/net/ServerModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/GameMaps.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "tern/deprecated/String.h"
#include "tern/scene/Director.h"
#include "tern/scene/Scene.h"

using game::test::EventRecorder;
using game::test::GameClock;
using game::test::LoopbackPlatform;
using game::test::netFrame;
using game::test::netModel;

namespace {

int intParam(const game::test::PlatformMessage& message, const char* key) {
    return message.params.asValueMap().at(key).asInt();
}

// The host's answer to a map request, stamped with the host's clock.
std::string mapAnswer(int64_t serverTime) {
    MapCommand* command = MapCommand::create();
    MapData* map = MapData::create();
    map->serverTime = serverTime;
    // A client takes only the game's own maps.
    map->mapName = GameMaps::matchMaps().front();
    command->setData(map);
    return command->toString();
}

}  // namespace

TEST(ServerModel, StartingTwiceSendsOneHostStart) {
    LoopbackPlatform platform;
    ServerModel* model = netModel();
    EXPECT_EQ(ServerModel::sharedInstace(), model);
    model->startAsHost(game::test::makeHostMatch());
    model->startAsHost(MatchData::create());
    ASSERT_EQ(platform.count(bridge::kCppHostStart), 1u);
    EXPECT_EQ(platform.last(bridge::kCppHostStart).text("port"), "3000");
    EXPECT_EQ(intParam(platform.last(bridge::kCppHostStart), "onlineMultiplayer"), 0);
    EXPECT_TRUE(model->match().isHost());
    EXPECT_EQ(model->match().getArenaMatchData()->getCurrentLevel(), 5);
}

TEST(ServerModel, HostJoinsItselfAndKnowsItsOwnClientByLoopback) {
    LoopbackPlatform platform(true);
    EventRecorder events({EventNames::LOCAL_HOST_STARTED, EventNames::CONNECTION_TO_HOST_ESTABLISHED});
    ServerModel* model = netModel();
    model->startAsHost(game::test::makeHostMatch());
    // A remote client that happens to open first is not the host's own.
    LoopbackPlatform::inject(bridge::kNativeServerUserOpened, {{"clientUID", tern::Value("7")}});
    netFrame();
    EXPECT_EQ(model->getCurrentHostName(), "localhost:3000");
    EXPECT_EQ(events.count(EventNames::LOCAL_HOST_STARTED), 1u);
    model->connect2Host(model->getCurrentHostName());
    netFrame();
    EXPECT_TRUE(model->hasConnection2Host());
    EXPECT_EQ(model->getHostClientUID(), "1");
    EXPECT_EQ(events.count(EventNames::CONNECTION_TO_HOST_ESTABLISHED), 1u);
    // Later loopback connections change nothing.
    LoopbackPlatform::inject(bridge::kNativeServerUserOpened,
                             {{"clientUID", tern::Value("9")}, {"loopback", tern::Value(1)}});
    netFrame();
    EXPECT_EQ(model->getHostClientUID(), "1");
}

TEST(ServerModel, ClosingWithoutConnectionOnAClientOnlyDropsTheRecord) {
    LoopbackPlatform platform;
    EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
    ServerModel* model = netModel();
    model->match().setArenaMatchData(game::test::makeHostMatch());
    model->match()._isOnlineMultiplayer = true;
    model->closeAllConnections();
    EXPECT_EQ(model->match().getArenaMatchData(), nullptr);
    EXPECT_FALSE(model->match()._isOnlineMultiplayer);
    EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 0u);
    EXPECT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 0u);
    EXPECT_FALSE(model->match().isPaused());
    EXPECT_FALSE(model->match().isInCooldown());
    EXPECT_EQ(model->match().getCurrentLevel(), -1);
}

TEST(ServerModel, AClientConnectionThatFailsBeforeOpeningIsReportedAsFailedNotLost) {
    struct Case {
        const char* what;
        const char* message;
        bool opened;
        size_t failed;
        size_t lost;
    };
    const std::vector<Case> cases = {
        {"error before open", bridge::kNativeClientReceiveErrorFromHost, false, 1, 0},
        {"close before open", bridge::kNativeClientReceiveCloseEventFromHost, false, 1, 0},
        {"error after open", bridge::kNativeClientReceiveErrorFromHost, true, 0, 1},
        {"close after open", bridge::kNativeClientReceiveCloseEventFromHost, true, 0, 1},
    };
    LoopbackPlatform platform;
    ServerModel* model = netModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventRecorder events({EventNames::CONNECTION_TO_HOST_FAILED, EventNames::CONNECTION_TO_HOST_LOST});
        model->connect2Host("room-7");
        if (c.opened) LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
        LoopbackPlatform::inject(c.message, {{"message", tern::Value("refused")}});
        netFrame();
        EXPECT_EQ(events.count(EventNames::CONNECTION_TO_HOST_FAILED), c.failed);
        EXPECT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), c.lost);
        EXPECT_FALSE(model->hasConnection2Host());
    }
}

TEST(ServerModel, AHostThatNeverRanReportsItsFailedStartBeforeClosing) {
    struct Case {
        const char* what;
        const char* message;
        bool started;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"error before the start",
         bridge::kNativeServerHostError,
         false,
         {EventNames::LOCAL_HOST_START_FAILED, EventNames::CONNECTION_TO_HOST_LOST}},
        {"stopped before the start",
         bridge::kNativeServerHostStopped,
         false,
         {EventNames::LOCAL_HOST_START_FAILED, EventNames::CONNECTION_TO_HOST_LOST}},
        {"error while running", bridge::kNativeServerHostError, true, {EventNames::CONNECTION_TO_HOST_LOST}},
    };
    LoopbackPlatform platform;
    ServerModel* model = netModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventRecorder events({EventNames::LOCAL_HOST_START_FAILED, EventNames::CONNECTION_TO_HOST_LOST});
        model->startAsHost(game::test::makeHostMatch());
        if (c.started) {
            LoopbackPlatform::inject(bridge::kNativeServerHostStarted,
                                     {{"ipOrServiceName", tern::Value("localhost:3000")}, {"port", tern::Value(3000)}});
        }
        LoopbackPlatform::inject(c.message, {{"message", tern::Value("address in use")}});
        netFrame();
        EXPECT_EQ(events.names(), c.events);
        EXPECT_FALSE(model->match().isHost());
    }
}

TEST(ServerModel, HostWhoseOwnJoinFailedClosesItsServerAndCanHostAgain) {
    LoopbackPlatform platform(true);
    EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
    ServerModel* model = netModel();
    model->startAsHost(game::test::makeHostMatch());
    netFrame();
    LoopbackPlatform::inject(bridge::kNativeClientReceiveErrorFromHost, {{"message", tern::Value("refused")}});
    netFrame();
    EXPECT_FALSE(model->match().isHost());
    EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 1u);
    ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
    EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, 1);
    EXPECT_EQ(model->getCurrentHostName(), "");
    model->startAsHost(game::test::makeHostMatch());
    EXPECT_EQ(platform.count(bridge::kCppHostStart), 2u);
}

// However the host closes, its publication goes with its server: the next session publishes again.
TEST(ServerModel, ClosingAnOpenClientConnectionResetsTheRoleAndWithdrawsThePublication) {
    LoopbackPlatform platform(true);
    EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
    ServerModel* model = netModel();
    game::test::startLoopbackHost(game::test::makeHostMatch());
    model->publishCurrentHost(true);
    model->publishCurrentHost(true);
    EXPECT_EQ(platform.count(bridge::kCppHostPublish), 1u);
    EXPECT_EQ(platform.last(bridge::kCppHostPublish).text("ipOrServiceName"), "localhost:3000");
    EXPECT_EQ(platform.last(bridge::kCppHostPublish).text("type"), "_grubbletondribblemark._tcp.");
    EXPECT_EQ(intParam(platform.last(bridge::kCppHostPublish), "port"), 3000);
    EXPECT_EQ(intParam(platform.last(bridge::kCppHostPublish), "publish"), 1);
    model->hostSenders().sendPlaySoundFromHost(SoundID(3));
    model->closeAllConnections();
    EXPECT_FALSE(model->didPublishHost());
    ASSERT_EQ(platform.count(bridge::kCppHostPublish), 2u);
    EXPECT_EQ(intParam(platform.last(bridge::kCppHostPublish), "publish"), 0);
    EXPECT_FALSE(model->hasConnection2Host());
    EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, 1);
    netFrame();
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);  // the unsent batch went with the connection
    model->publishCurrentHost(false);
    EXPECT_EQ(platform.count(bridge::kCppHostPublish), 2u);  // no longer the host

    game::test::startLoopbackHost(game::test::makeHostMatch());
    model->publishCurrentHost(true);
    ASSERT_EQ(platform.count(bridge::kCppHostPublish), 3u);
    EXPECT_EQ(intParam(platform.last(bridge::kCppHostPublish), "publish"), 1);
}

// A host publishes as soon as its server runs, before its own client joins: when that join fails,
// the publication goes too, and the next host publishes again.
TEST(ServerModel, AHostWhoseOwnJoinFailsWithdrawsItsPublication) {
    LoopbackPlatform platform(true);
    ServerModel* model = netModel();
    model->startAsHost(game::test::makeHostMatch());
    netFrame();
    model->publishCurrentHost(true);
    ASSERT_TRUE(model->didPublishHost());
    LoopbackPlatform::inject(bridge::kNativeClientReceiveErrorFromHost, {{"message", tern::Value("refused")}});
    netFrame();
    EXPECT_FALSE(model->didPublishHost());
    ASSERT_EQ(platform.count(bridge::kCppHostPublish), 2u);
    EXPECT_EQ(intParam(platform.last(bridge::kCppHostPublish), "publish"), 0);

    model->startAsHost(game::test::makeHostMatch());
    netFrame();
    model->publishCurrentHost(true);
    EXPECT_EQ(platform.count(bridge::kCppHostPublish), 3u);
}

// The host connected to itself is told of its own lost connection like a client (the screen asks
// for it) and withdraws its publication, which nobody else would: a deliberate leave does that first.
TEST(ServerModel, AHostThatLosesItsOwnClientOrServerIsToldSoAndWithdrawsItsPublication) {
    const std::vector<const char*> reports = {bridge::kNativeClientReceiveCloseEventFromHost,
                                              bridge::kNativeClientReceiveErrorFromHost, bridge::kNativeServerHostError,
                                              bridge::kNativeServerHostStopped};
    LoopbackPlatform platform(true);
    ServerModel* model = netModel();
    for (const char* report : reports) {
        SCOPED_TRACE(report);
        EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST, EventNames::LOCAL_HOST_START_FAILED});
        game::test::startLoopbackHost(game::test::makeHostMatch());
        ASSERT_TRUE(model->hasConnection2Host());
        model->publishCurrentHost(true);
        platform.clear();
        LoopbackPlatform::inject(report, {{"message", tern::Value("gone")}});
        netFrame();
        EXPECT_EQ(events.names(), std::vector<std::string>{EventNames::CONNECTION_TO_HOST_LOST});
        EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, ServerModel::LOST_BY_HOST);
        EXPECT_FALSE(model->match().isHost());
        EXPECT_FALSE(model->didPublishHost());
        ASSERT_EQ(platform.count(bridge::kCppHostPublish), 1u);
        EXPECT_EQ(intParam(platform.last(bridge::kCppHostPublish), "publish"), 0);
        EXPECT_EQ(platform.names().back(), bridge::kCppCloseAllConnections);
    }
}

TEST(ServerModel, HostListsArriveByOperator) {
    LoopbackPlatform platform;
    EventRecorder events({EventNames::HOST_UPDATE_SERVICE_LIST});
    ServerModel* model = netModel();
    auto list = [](std::vector<std::string> names) {
        tern::ValueVector values;
        for (const std::string& name : names) values.emplace_back(name);
        return tern::Value(values);
    };
    LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList, {{"hostList", list({"a", "b"})}});
    LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList,
                             {{"hostList", list({"room1"})}, {"operator", tern::Value("online")}});
    LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList,
                             {{"hostList", list({"x"})}, {"operator", tern::Value("bluetooth")}});
    netFrame();
    EXPECT_EQ(model->getHostServiceList(), (std::vector<std::string>{"room1", "a", "b"}));
    EXPECT_EQ(events.count(EventNames::HOST_UPDATE_SERVICE_LIST), 3u);
    LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList,
                             {{"hostList", list({"c"})}, {"operator", tern::Value("local-wifi")}});
    LoopbackPlatform::inject(bridge::kNativeClientReceiveHostList, {{"hostList", tern::Value(5)}});
    netFrame();
    EXPECT_EQ(model->getHostServiceList(), (std::vector<std::string>{"room1", "c"}));
    EXPECT_EQ(events.count(EventNames::HOST_UPDATE_SERVICE_LIST), 5u);
}

TEST(ServerModel, BrowsingRequestReadsItsFlagWhenItRuns) {
    LoopbackPlatform platform;
    game::test::HeadlessApplication app;
    GameClock clock;
    game::test::headlessDirector()->runWithScene(tern::Scene::create());
    clock.runFrames(1);
    ServerModel* model = netModel();
    model->sendHostServiceListRequest(true);
    model->sendHostServiceListRequest(true);
    clock.runFrames(2);
    model->sendHostServiceListRequest(false);
    clock.runFrames(12);
    std::vector<game::test::PlatformMessage> sent = platform.named(bridge::kCppClientLoadHostList);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& message : sent) {
        EXPECT_EQ(intParam(message, "update"), 0);
        EXPECT_EQ(message.text("type"), "_grubbletondribblemark._tcp.");
    }
}

TEST(ServerModel, AClientThatLeavesLosesEverySlotAndTheMatchIsSent) {
    LoopbackPlatform platform(true);
    EventRecorder events({EventNames::REQUEST_REMOVE_PLAYER});
    MatchData* match = game::test::makeHostMatch();
    game::test::startLoopbackHost(match);
    for (const char* pad : {"p1", "p2"}) {
        PlayerSlotData* slot = match->joinPlayer(SLOT_TYPE_USER, pad, -1);
        slot->clientUID = "4";
        match->addGamepadIfAbsent(pad);
    }
    match->addGamepadIfAbsent("other");
    netFrame();
    platform.clear();
    LoopbackPlatform::inject(bridge::kNativeServerUserError,
                             {{"clientUID", tern::Value("4")}, {"message", tern::Value("x")}});
    LoopbackPlatform::inject(bridge::kNativeServerUserClosed, {{"clientUID", tern::Value("5")}});
    netFrame();
    ASSERT_EQ(events.count(EventNames::REQUEST_REMOVE_PLAYER), 2u);
    EXPECT_EQ(events.events()[0].payload(EventNames::REQUEST_REMOVE_PLAYER), "p1");
    EXPECT_EQ(match->gamepadNames, std::vector<std::string>{"other"});
    EXPECT_EQ(match->getTotalUsers(), 0);
    // One record for the leaver and one for the client without slots, in one batch.
    ASSERT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
    const std::string batch = platform.last(bridge::kCppHostBroadcastMessage).text("message");
    size_t records = 0;
    for (size_t at = batch.find("MatchCommand"); at != std::string::npos; at = batch.find("MatchCommand", at + 1)) {
        ++records;
    }
    EXPECT_EQ(records, 1u);  // the second record equals the first and adds nothing
}

// The platform's server keeps a player's connection when it must make room for a newcomer.
TEST(ServerModel, ThePlatformHearsWhichClientsHoldSlotsEachTimeThatChanges) {
    LoopbackPlatform platform(true);
    MatchData* match = game::test::makeHostMatch();
    game::test::startLoopbackHost(match);
    auto reported = [&] {
        std::vector<std::string> all;
        for (const auto& message : platform.named(bridge::kCppHostSlotHolders))
            all.push_back(message.text("clientUIDs"));
        return all;
    };
    netFrame();
    EXPECT_EQ(reported(), std::vector<std::string>{});  // nobody holds one yet: nothing to tell
    for (const char* client : {"12", "4", "12"}) {
        PlayerSlotData* slot = match->joinPlayer(SLOT_TYPE_USER, std::string("pad") + client, -1);
        slot->clientUID = client;
    }
    match->joinPlayer(SLOT_TYPE_NPC, "", -1);
    netFrame();
    netFrame();
    EXPECT_EQ(reported(), std::vector<std::string>{"12 12 4"});
    LoopbackPlatform::inject(bridge::kNativeServerUserClosed, {{"clientUID", tern::Value("12")}});
    netFrame();
    LoopbackPlatform::inject(bridge::kNativeServerUserClosed, {{"clientUID", tern::Value("4")}});
    netFrame();
    EXPECT_EQ(reported(), (std::vector<std::string>{"12 12 4", "4", ""}));
}

TEST(ServerModel, PingsCountUpAndFollowTheTransportsPeriod) {
    LoopbackPlatform platform;
    GameClock clock;
    ServerModel* model = netModel();
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    auto pingsAfter = [&](int frames) {
        platform.clear();
        for (int i = 0; i < frames; ++i) {
            clock.advance(16);
            netFrame(0.016f);
        }
        return platform.count(bridge::kCppClientSendToHost);
    };
    // The first ping leaves about 1 s after the connection, then every 0.2 s plus a frame or two.
    EXPECT_EQ(pingsAfter(62), 0u);
    EXPECT_EQ(pingsAfter(2), 1u);
    EXPECT_NE(platform.last(bridge::kCppClientSendToHost).text("message").find("\"sequenceNum\":2"), std::string::npos);
    EXPECT_EQ(pingsAfter(14 * 5), 5u);
    model->match()._isOnlineMultiplayer = true;
    EXPECT_EQ(pingsAfter(64 * 3), 3u);
}

TEST(ServerModel, AHostOnTheLocalNetworkNeverPings) {
    LoopbackPlatform platform(true);
    game::test::startLoopbackHost(game::test::makeHostMatch());
    for (int i = 0; i < 200; ++i) netFrame(0.016f);
    EXPECT_EQ(platform.count(bridge::kCppClientSendToHost), 0u);
}

TEST(ServerModel, PongsPostTheRoundTripOnceAndLostPingsExpire) {
    LoopbackPlatform platform;
    GameClock clock;
    EventRecorder events({EventNames::PONG_RECEIVED});
    ServerModel* model = netModel();
    model->sendPingRequestToHost();
    model->sendPingRequestToHost();
    ASSERT_EQ(model->session().getPendingPings().size(), 2u);
    const int first = model->session().getPendingPings()[0].sequenceNum;
    clock.advance(35);
    model->pongReceived(first);
    model->pongReceived(first);
    model->pongReceived(999);
    ASSERT_EQ(events.count(EventNames::PONG_RECEIVED), 1u);
    EXPECT_EQ(events.last(EventNames::PONG_RECEIVED).longValue, 35);
    EXPECT_EQ(model->session().getPendingPings().size(), 1u);
    clock.advance(60000);
    model->sendPingRequestToHost();
    EXPECT_EQ(model->session().getPendingPings().size(), 1u);  // the unanswered one expired
    for (int i = 0; i < 500; ++i) model->sendPingRequestToHost();
    EXPECT_LE(model->session().getPendingPings().size(), 64u);
}

// A client's own link's lag, as its pings tell: the oldest one still unanswered, else the last
// answer's round trip; an answer forgets the pings before it, which the host dropped, so that they
// do not count as lag.
TEST(ServerModel, AClientsLagIsItsOldestPingUnansweredSinceTheLastAnswer) {
    LoopbackPlatform platform;
    GameClock clock;
    ServerModel* model = netModel();
    ClientSession& session = model->session();
    EXPECT_EQ(session.lagMs(TimeUtil::msNowServer()), 0);
    model->sendPingRequestToHost();
    clock.advance(100);
    model->sendPingRequestToHost();
    const int second = session.getPendingPings().back().sequenceNum;
    clock.advance(2900);
    EXPECT_EQ(session.lagMs(TimeUtil::msNowServer()), 3000);
    model->pongReceived(second);
    EXPECT_TRUE(session.getPendingPings().empty());
    clock.advance(5000);
    EXPECT_EQ(session.lagMs(TimeUtil::msNowServer()), 2900);
    model->sendPingRequestToHost();
    clock.advance(30);
    model->pongReceived(session.getPendingPings().back().sequenceNum);
    EXPECT_EQ(session.lagMs(TimeUtil::msNowServer()), 30);
}

TEST(ServerModel, MapAnswerSetsTheServerClockOffsetFromHalfTheRoundTrip) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    ServerModel* model = netModel();
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
    // A map nobody asked for changes nothing.
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(mapAnswer(5))}});
    netFrame();
    EXPECT_EQ(TimeUtil::getServerTimeDiff(), 0);
    EXPECT_TRUE(log.contains("without a request"));
    model->sendMapRequestToHost();
    clock.advance(101);
    const int64_t now = clock.nowMs();
    // The host's clock runs 50 s ahead of this one.
    const int64_t hostTime = now + 50000;
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(mapAnswer(hostTime))}});
    netFrame();
    EXPECT_EQ(TimeUtil::getServerTimeDiff(), hostTime + 50 - now);
    EXPECT_TRUE(log.contains("pingPongTime: 101, pingTime: 50"));
    model->connect2Host("elsewhere");
    EXPECT_EQ(TimeUtil::msNowServer(), TimeUtil::msNowLocal());
}

// The host's time in a map answer sets the offset only when it lies within a day of this machine's
// own clock (a host with its clock set by hand, or keeping local time as universal time); a number
// further off is refused with a line, and the offset stays. The map itself is still taken.
TEST(ServerModel, AHostTimeAbsurdlyFarFromThisClockLeavesTheOffset) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    EventRecorder events({EventNames::APPLY_INIT_MAP_FROM_HOST});
    ServerModel* model = netModel();
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
    const int64_t hour = 3600 * 1000;
    struct Case {
        const char* what;
        int64_t hostTime;  // given the local clock when the answer is read
        bool taken;
    };
    const int64_t now = clock.nowMs() + 100;
    const Case cases[] = {
        {"in step", now, true},
        {"an hour behind", now - hour, true},
        {"a zone's 14 hours ahead", now + 14 * hour, true},
        {"at a day ahead, the answer's half round trip on top", now + 24 * hour - 50, true},
        {"past a day ahead", now + 24 * hour - 49, false},
        {"past a day behind", now - 24 * hour - 51, false},
        {"zero", 0, false},
        {"negative", -5, false},
        {"the greatest time", INT64_MAX, false},
        {"the smallest time", INT64_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        TimeUtil::setServerTimeDiff(777);
        const size_t maps = events.count(EventNames::APPLY_INIT_MAP_FROM_HOST);
        model->sendMapRequestToHost();
        clock.advance(100);
        ASSERT_EQ(clock.nowMs(), now);
        LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage,
                                 {{"message", tern::Value(mapAnswer(c.hostTime))}});
        netFrame();
        EXPECT_EQ(events.count(EventNames::APPLY_INIT_MAP_FROM_HOST), maps + 1);
        EXPECT_EQ(TimeUtil::getServerTimeDiff(), c.taken ? c.hostTime + 50 - now : 777);
        EXPECT_EQ(log.count("is more than a day from this clock's"), c.taken ? 0 : 1);
        clock.advance(-100);
    }
}

TEST(ServerModel, AMapRequestEndsWithItsConnection) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    ServerModel* model = netModel();
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
    model->sendMapRequestToHost();
    LoopbackPlatform::inject(bridge::kNativeClientReceiveCloseEventFromHost);
    netFrame();
    ASSERT_FALSE(model->hasConnection2Host());

    // The next connection's host sends a map this client never asked it for.
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(mapAnswer(50000))}});
    netFrame();
    EXPECT_EQ(TimeUtil::getServerTimeDiff(), 0);
    EXPECT_TRUE(log.contains("without a request"));
}

// The host's transport tells of each player's lagging link as it changes and of the players it let
// go for it: the match screen's lines name them by their players' numbers, a lag no longer told goes,
// and a client let go loses its seats like any leaver, its players named for a few seconds.
TEST(ServerModel, AHostNamesThePlayersWhoseLinksLagAndThoseItLetGo) {
    LoopbackPlatform platform(true);
    GameClock clock;
    tern::test::LogCapture log;
    MatchData* match = game::test::makeHostMatch();
    game::test::startLoopbackHost(match);
    ServerModel* model = netModel();
    for (const char* pad : {"p1", "p2"}) {
        match->joinPlayer(SLOT_TYPE_USER, pad, -1)->clientUID = "4";
        match->addGamepadIfAbsent(pad);
    }
    netFrame();
    auto lines = [&] { return model->linkLags().lines(match, 0, TimeUtil::msNowServer()); };
    auto lag = [](const char* clientUID, int lagMs) {
        tern::ValueMap params{{bridge::param::kLagMs, tern::Value(lagMs)}};
        if (clientUID) params[bridge::param::kClientUID] = tern::Value(clientUID);
        LoopbackPlatform::inject(bridge::kNativeServerUserLag, params);
        netFrame();
    };
    lag("4", 3000);
    EXPECT_EQ(lines(), std::vector<std::string>{"P1 P2 LAG 3 S"});
    lag("4", 4000);
    lag(nullptr, 2000);
    EXPECT_EQ(lines(), (std::vector<std::string>{"YOUR LINK TO THE RELAY LAGS 2 S", "P1 P2 LAG 4 S"}));
    lag(nullptr, 0);
    EXPECT_EQ(log.count("client 4's link lags 3 s behind the match"), 1);
    EXPECT_EQ(log.count("the relay link no longer lags"), 1);

    LoopbackPlatform::inject(bridge::kNativeServerUserClosed,
                             {{bridge::param::kClientUID, tern::Value("4")},
                              {bridge::param::kMessage, tern::Value("its link lags 7 s behind the match")},
                              {bridge::param::kReason, tern::Value(bridge::kReasonTooSlow)}});
    netFrame();
    EXPECT_EQ(match->getSeatsOfClient("4"), 0);
    EXPECT_EQ(lines(), std::vector<std::string>{"P1 P2 LEFT: LINK TOO SLOW"});
    EXPECT_TRUE(log.contains("client 4, which held 2 seats, left: its link lags 7 s behind the match"));
    clock.advance(LinkLags::kLetGoShownMs);
    EXPECT_TRUE(lines().empty());
    // A client that left saying its own link lagged is named so too; it can say so only of itself.
    match->joinPlayer(SLOT_TYPE_USER, "p3", -1)->clientUID = "5";
    match->addGamepadIfAbsent("p3");
    LoopbackPlatform::inject(bridge::kNativeServerUserClosed,
                             {{bridge::param::kClientUID, tern::Value("5")},
                              {bridge::param::kMessage, tern::Value(bridge::kReasonTooSlow)}});
    netFrame();
    EXPECT_EQ(lines(), std::vector<std::string>{"P1 LEFT: LINK TOO SLOW"});  // the leavers' pads are gone
    // Not a host: the transport's word is no client's.
    model->closeAllConnections();
    lag("4", 3000);
    EXPECT_TRUE(model->linkLags().lines(match, 0, TimeUtil::msNowServer()).empty());
}

// A client its host let go because its link lagged too far behind is told so, and so is one whose own
// end found its link lagging, and a relay host whose own link to the relay did; any other end is a
// lost connection.
TEST(ServerModel, AnEndForALinkThatLaggedTooFarIsToldAsSuch) {
    struct Case {
        const char* what;
        bool host;
        const char* report;
        tern::ValueMap params;
        ServerModel::ConnectionLoss loss;
    };
    const std::vector<Case> cases = {
        {"a client let go",
         false,
         bridge::kNativeClientReceiveCloseEventFromHost,
         {{bridge::param::kMessage, tern::Value(bridge::kReasonTooSlow)}},
         ServerModel::LINK_TOO_SLOW},
        {"a client's own link lagging",
         false,
         bridge::kNativeClientReceiveErrorFromHost,
         {{bridge::param::kMessage, tern::Value("its link lags 15 s behind the match")},
          {bridge::param::kReason, tern::Value(bridge::kReasonTooSlow)}},
         ServerModel::LINK_TOO_SLOW},
        {"a client's connection closed",
         false,
         bridge::kNativeClientReceiveCloseEventFromHost,
         {{bridge::param::kMessage, tern::Value("host closed")}},
         ServerModel::LOST_BY_CLIENT},
        {"a relay host's link lagging",
         true,
         bridge::kNativeServerHostError,
         {{bridge::param::kMessage, tern::Value("relay connection: its link lags 7 s behind the match")},
          {bridge::param::kReason, tern::Value(bridge::kReasonTooSlow)}},
         ServerModel::RELAY_LINK_TOO_SLOW},
        {"a relay host's link lost",
         true,
         bridge::kNativeServerHostError,
         {{bridge::param::kMessage, tern::Value("relay connection: closed by the peer")}},
         ServerModel::LOST_BY_HOST},
    };
    LoopbackPlatform platform(true);
    ServerModel* model = netModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
        if (c.host) {
            game::test::startLoopbackHost(game::test::makeHostMatch());
        } else {
            game::test::joinLoopbackHost();
        }
        ASSERT_TRUE(model->hasConnection2Host());
        LoopbackPlatform::inject(c.report, c.params);
        netFrame();
        EXPECT_FALSE(model->hasConnection2Host());
        ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
        EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(c.loss));
    }
}

// A LAN client whose connection ends without a word of the host's (its kernel gave up, the host went
// silent, the socket was reset) while its link's last answer to a ping came back past the lag notice
// is told its link was too slow: the host's reason, had it let the player go, waited behind what that
// link was late with. A link whose last answer came in time (a dark link, a stopped host: nothing more
// is answered), one that came back in time after lagging, and a player online (whose host's own link
// may be the late one) are told the connection was lost.
TEST(ServerModel, AClientWhoseLinkLaggedAtItsEndIsToldItsLinkWasTooSlow) {
    struct Case {
        const char* what;
        std::vector<int64_t> roundTrips;  // of the pings answered, in order
        int64_t unansweredMs;             // then pings unanswered for this long
        bool online;
        const char* report;
        ServerModel::ConnectionLoss loss;
    };
    const char* kError = bridge::kNativeClientReceiveErrorFromHost;
    const char* kClose = bridge::kNativeClientReceiveCloseEventFromHost;
    const std::vector<Case> cases = {
        {"answers in time, then the kernel gave up", {30, 40}, 0, false, kError, ServerModel::LOST_BY_CLIENT},
        {"the last answer late", {30, 3000}, 0, false, kError, ServerModel::LINK_TOO_SLOW},
        {"the last answer late, then silent", {30, 2500}, 9500, false, kError, ServerModel::LINK_TOO_SLOW},
        {"the last answer late, a close without a reason", {3000}, 0, false, kClose, ServerModel::LINK_TOO_SLOW},
        {"late, then in time again, then dark", {30, 3000, 40}, 9500, false, kError, ServerModel::LOST_BY_CLIENT},
        {"in time, then dark", {30}, 9500, false, kError, ServerModel::LOST_BY_CLIENT},
        {"the last answer late, online", {30, 3000}, 0, true, kError, ServerModel::LOST_BY_CLIENT},
    };
    LoopbackPlatform platform;
    GameClock clock;
    ServerModel* model = netModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
        game::test::joinLoopbackHost();
        ASSERT_TRUE(model->hasConnection2Host());
        model->match().setOnlineMultiplayer(c.online);
        for (int64_t roundTrip : c.roundTrips) {
            model->sendPingRequestToHost();
            clock.advance(roundTrip);
            model->pongReceived(model->session().getPendingPings().back().sequenceNum);
        }
        model->sendPingRequestToHost();
        clock.advance(c.unansweredMs);
        LoopbackPlatform::inject(c.report, {{bridge::param::kMessage, tern::Value("Connection timed out")}});
        netFrame();
        EXPECT_FALSE(model->hasConnection2Host());
        ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
        EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(c.loss));
    }
}
