// Headless: what a host's messages can make a joining game do: the log lines a flood of junk costs,
// the commands and bytes a frame reads (the rest in order in later frames), and the host whose
// messages pile up, which the client leaves with its reason. The model is a process singleton: a test
// that runs after another in one process finds its tally counted on.
#include "game/net/ClientIntake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/GameMaps.h"
#include "game/base/PeerCosts.h"
#include "game/base/PeerLogScope.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "game/net/ApplyCommand.h"
#include "game/net/HostCommands.h"
#include "game/net/MapData.h"
#include "game/net/ServerModel.h"
#include "game/net/WireJson.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"

using game::test::EventRecorder;
using game::test::GameClock;
using game::test::LoopbackPlatform;
using game::test::netFrame;
using game::test::netModel;

namespace {

ServerModel* joinedClient() {
    ServerModel* model = netModel();
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
    return model;
}

void fromHost(const std::string& text) {
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(text)}});
}

// An array of `count` commands `element(i)`, as a host's batch.
template <class Element>
std::string commandsOf(size_t count, Element element) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + element(i);
    return text + "]";
}

std::string soundCommand(size_t id) {
    return R"({"name":"PlaySoundCommand","soundID":)" + std::to_string(id) + R"(,"applyTime":"5"})";
}

// A batch of unknown commands as close to the longest message as whole commands make it.
const std::string kJunk = R"({"name":"Zzz"})";
const size_t kJunkCount = (wire::kMaxHostMessageBytes - 2) / (kJunk.size() + 1);
std::string junkBatch() {
    return commandsOf(kJunkCount, [](size_t) { return kJunk; });
}

// The sound IDs the recorded events carried, in order.
std::vector<int> soundIDsOf(const EventRecorder& events) {
    std::vector<int> ids;
    for (const auto& event : events.events()) {
        if (event.name != EventNames::APPLY_PLAY_SOUND) continue;
        auto* command = dynamic_cast<ApplyCommand*>(event.dataObject);
        auto* sound = command ? dynamic_cast<PlaySoundCommand*>(command->getCommandFromServer()) : nullptr;
        ids.push_back(sound ? sound->soundID : -1);
    }
    return ids;
}

}  // namespace

// Four messages a second of a megabyte of commands of no known kind each (tens of thousands of
// them), and a thousand texts a second that are no JSON: a line a second tells how many were
// dropped, none is written per command, the unreadable texts' lines are the host's few a second,
// and the log grows by a kilobyte or two a second.
TEST(ClientIntake, AFloodOfUnknownCommandsCostsOneLineASecond) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    ServerModel* model = joinedClient();
    // The tally counts since the process started: an earlier test of the process counted too.
    const ClientIntake::Tally before = model->clientIntake().tally();
    const std::string junk = junkBatch();
    for (int second = 0; second < 3; ++second) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            fromHost(junk);
            for (int i = 0; i < 250; ++i) fromHost("not json " + std::to_string(i));
            // Each message takes frames of the command budget to read.
            for (int frame = 0; frame < 15; ++frame) {
                netFrame();
                clock.advance(16);
            }
            clock.advance(10);
        }
    }
    for (int frame = 0; frame < 120; ++frame) netFrame();
    EXPECT_TRUE(model->hasConnection2Host());
    EXPECT_EQ(log.count("unknown host message"), 0);
    const int lines = log.count("of the host's messages since the last line");
    EXPECT_GE(lines, 2);
    EXPECT_LE(lines, 4);
    EXPECT_TRUE(log.contains("commands of no known kind dropped, the last \"Zzz\"")) << log.text().substr(0, 500);
    EXPECT_LE(log.count("onNativeClientReceiveMessage invalid json"), 3 * PeerLogScope::kLinesPerPeerPerSecond);
    EXPECT_TRUE(log.contains("unreadable messages dropped"));
    EXPECT_EQ(model->clientIntake().tally().unreadable - before.unreadable, 3000u);
    EXPECT_LT(log.text().size(), 6000u) << log.text().substr(0, 2000);
    EXPECT_EQ(model->clientIntake().tally().unknown - before.unknown, 12 * kJunkCount);
}

// Drops the window held back when the connection closes are told then, and the next connection's
// first line, within the same second, tells only its own.
TEST(ClientIntake, AClosedConnectionsUntoldDropsAreToldAtItsClose) {
    GameClock clock;
    tern::test::LogCapture log;
    ClientIntake intake([](const HostCommandKind&, const rapidjson::Value&) {});
    const std::string told = "of the host's messages since the last line";
    intake.takeText("not json");
    intake.endFrame();
    ASSERT_EQ(log.count(told), 1);
    // Within the same second: held back.
    intake.takeText("not json either");
    intake.takeText(R"({"name":"Zzz"})");
    intake.endFrame();
    ASSERT_EQ(log.count(told), 1);

    intake.clear();
    ASSERT_EQ(log.count(told), 2);
    EXPECT_NE(
        log.lines().back().find("1 unreadable messages dropped, 1 commands of no known kind dropped, the last \"Zzz\""),
        std::string::npos)
        << log.lines().back();

    intake.takeText(R"({"name":"Yyy"})");
    intake.endFrame();
    ASSERT_EQ(log.count(told), 3);
    EXPECT_NE(log.lines().back().find(told + ": 1 commands of no known kind dropped, the last \"Yyy\""),
              std::string::npos)
        << log.lines().back();
}

// A frame reads at most its budget of commands, the rest of the message in the next frames, and the
// next message after it: every command once, in the order sent. A frame begins no more than its
// budget of bytes of messages, and always one.
TEST(ClientIntake, AFrameReadsItsBudgetAndLeavesTheRestInOrder) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    EventRecorder events({EventNames::APPLY_PLAY_SOUND});
    ServerModel* model = joinedClient();
    const size_t budget = peercost::kHostCommandsPerFrame;
    fromHost(commandsOf(2 * budget + 5, [](size_t i) { return soundCommand(i); }));
    fromHost(soundCommand(2 * budget + 5));
    std::vector<size_t> perFrame;
    for (int frame = 0; frame < 4; ++frame) {
        const size_t before = events.count(EventNames::APPLY_PLAY_SOUND);
        netFrame();
        perFrame.push_back(events.count(EventNames::APPLY_PLAY_SOUND) - before);
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{budget, budget, 6, 0}));
    std::vector<int> expected;
    for (size_t i = 0; i <= 2 * budget + 5; ++i) expected.push_back(int(i));
    EXPECT_EQ(soundIDsOf(events), expected);

    // Bytes: two messages of more than half the budget each take a frame each; many small ones,
    // one frame.
    struct Case {
        const char* what;
        size_t messages;
        size_t bytes;
        std::vector<size_t> perFrame;
    };
    const size_t half = peercost::kHostBytesPerFrame / 2 + 1000;
    const Case cases[] = {
        {"two of more than half the budget", 2, half, {1, 1, 0}},
        {"one at the longest", 1, wire::kMaxHostMessageBytes, {1, 0, 0}},
        {"a hundred small ones", 100, 1000, {100, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        // A sound command padded to the size.
        const std::string head = R"([{"name":"PlaySoundCommand","soundID":1,"applyTime":"5","pad":")";
        const std::string text = head + std::string(c.bytes - head.size() - 3, 'a') + "\"}]";
        ASSERT_EQ(text.size(), c.bytes);
        for (size_t i = 0; i < c.messages; ++i) fromHost(text);
        std::vector<size_t> seen;
        for (size_t frame = 0; frame < c.perFrame.size(); ++frame) {
            const size_t before = events.count(EventNames::APPLY_PLAY_SOUND);
            netFrame();
            seen.push_back(events.count(EventNames::APPLY_PLAY_SOUND) - before);
        }
        EXPECT_EQ(seen, c.perFrame);
    }
    EXPECT_TRUE(model->hasConnection2Host());
}

// Records of new elements cost a frame as many commands as they cost the world: a batch of them, and
// commands behind it, is read a few records a frame, in order.
TEST(ClientIntake, AFrameTakesOnlyAFewRecordsOfNewElements) {
    LoopbackPlatform platform;
    GameClock clock;
    EventRecorder events({EventNames::APPLY_ADD_NEW_ELEMENT, EventNames::APPLY_PLAY_SOUND});
    ServerModel* model = joinedClient();
    const size_t records = peercost::kHostElementRecordsPerFrame;
    auto record = [](size_t i) {
        return R"({"applyTime":"5","name":"NewElementCommand","data":{"type":9,"uid":)" + std::to_string(800000 + i) +
               R"(,"x":1,"y":2,"z":0,"angle":0,"ttl":0,"explSubtype":0,"payload":[]}})";
    };
    fromHost(commandsOf(2 * records + 3, record));
    fromHost(soundCommand(7));
    std::vector<size_t> perFrame;
    for (int frame = 0; frame < 4; ++frame) {
        const size_t before = events.events().size();
        netFrame();
        perFrame.push_back(events.events().size() - before);
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{records, records, 4, 0}));
    EXPECT_EQ(events.count(EventNames::APPLY_ADD_NEW_ELEMENT), 2 * records + 3);
    EXPECT_EQ(events.events().back().name, EventNames::APPLY_PLAY_SOUND);
    EXPECT_TRUE(model->hasConnection2Host());
}

// Commands to be queued cost a frame what they hold: a batch of commands of thousands of records
// each, and a command behind it, is read a few commands a frame, in order.
TEST(ClientIntake, AFrameReadsOnlyAFewCommandsOfManyRecords) {
    LoopbackPlatform platform;
    GameClock clock;
    EventRecorder events({EventNames::APPLY_ELEMENT_POSITION_CORRECTION, EventNames::APPLY_PLAY_SOUND});
    ServerModel* model = joinedClient();
    const size_t values = peercost::kMaxHostCommandValues;
    const size_t perFrame = peercost::kHostValuesPerFrame / values;
    const std::string correction = R"({"name":"ElementPositionCorrectionCommand","dataList":[)" +
                                   commandsOf(values - 4, [](size_t) { return std::string("{}"); }).substr(1) +
                                   R"(,"applyTime":"5"})";
    fromHost(commandsOf(2 * perFrame + 3, [&correction](size_t) { return correction; }));
    fromHost(soundCommand(7));
    std::vector<size_t> seen;
    for (int frame = 0; frame < 4; ++frame) {
        const size_t before = events.events().size();
        netFrame();
        seen.push_back(events.events().size() - before);
    }
    EXPECT_EQ(seen, (std::vector<size_t>{perFrame, perFrame, 4, 0}));
    EXPECT_EQ(events.events().back().name, EventNames::APPLY_PLAY_SOUND);
    EXPECT_TRUE(model->hasConnection2Host());
}

// Messages that pile up unread past the backlog's bound: the client leaves the host, its screen
// says why, and what waited is gone. Eight seconds of an honest host's batches arriving at once (a
// client that stalled) are read within a few frames, and the connection stays.
TEST(ClientIntake, AHostWhoseMessagesPileUpIsLeftWithItsReason) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST, EventNames::APPLY_PLAY_SOUND});
    ServerModel* model = joinedClient();
    for (int i = 0; i < 8 * 60; ++i) fromHost(commandsOf(20, [](size_t index) { return soundCommand(index); }));
    for (int frame = 0; frame < 3; ++frame) netFrame();
    EXPECT_EQ(events.count(EventNames::APPLY_PLAY_SOUND), 8u * 60 * 20);
    EXPECT_TRUE(model->hasConnection2Host());
    EXPECT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 0u);

    // The junk takes many frames a message: what comes meanwhile waits.
    const std::string junk = junkBatch();
    const size_t fits = peercost::kHostBacklogBytes / junk.size();
    for (size_t i = 0; i <= fits; ++i) fromHost(junk);
    netFrame();
    EXPECT_TRUE(model->hasConnection2Host());
    EXPECT_EQ(model->clientIntake().backlogMessages(), fits);
    fromHost(junk);
    netFrame();
    EXPECT_FALSE(model->hasConnection2Host());
    ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
    EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(ServerModel::HOST_SENT_TOO_MUCH));
    EXPECT_EQ(platform.count(bridge::kCppCloseAllConnections), 1u);
    EXPECT_TRUE(log.contains("the host sent too much"));
    EXPECT_EQ(model->clientIntake().backlogBytes(), 0u);
    EXPECT_EQ(model->clientIntake().backlogMessages(), 0u);
    EXPECT_EQ(model->clientIntake().commandsLeftOfCurrent(), 0u);

    // The next connection starts afresh.
    joinedClient();
    fromHost(soundCommand(7));
    netFrame();
    EXPECT_TRUE(model->hasConnection2Host());
    EXPECT_EQ(soundIDsOf(events).back(), 7);
}

// A queued command holds what it holds until its apply time: one of more values than
// peercost::kMaxHostCommandValues, in any of its lists or records, is no honest host's. The client
// leaves the host without reading it; one of that many values is taken.
TEST(ClientIntake, AQueuedCommandOfMoreValuesThanAnyHonestHostsLeavesTheHostUnread) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    const EventName<ApplyCommand*> kinds[] = {EventNames::APPLY_ELEMENT_POSITION_CORRECTION,
                                              EventNames::APPLY_ADD_NEW_ELEMENT, EventNames::APPLY_GAME_MODE_UPDATE,
                                              EventNames::APPLY_TELEPORT};
    EventRecorder events({kinds[0], kinds[1], kinds[2], kinds[3], EventNames::CONNECTION_TO_HOST_LOST});
    // Each command with `values` values in all (the command, its members and what its list holds).
    const struct {
        const char* name;
        std::string (*of)(size_t values);
    } cases[] = {
        {"ElementPositionCorrectionCommand",
         [](size_t values) {
             return R"({"name":"ElementPositionCorrectionCommand","dataList":[)" +
                    commandsOf(values - 4, [](size_t) { return std::string("{}"); }).substr(1) + R"(,"applyTime":"5"})";
         }},
        {"NewElementCommand",
         [](size_t values) {
             return R"({"applyTime":"5","name":"NewElementCommand","data":{"payload":)" +
                    commandsOf(values - 5, [](size_t) { return std::string("{}"); }) + "}}";
         }},
        {"GameModeCommand",
         [](size_t values) {
             const std::string members =
                 commandsOf(values - 5, [](size_t i) { return "\"k" + std::to_string(i) + "\":1"; });
             return R"({"name":"GameModeCommand","data":{)" + members.substr(1, members.size() - 2) +
                    R"(},"applyTime":"5","gameModeAction":"x"})";
         }},
        {"TeleportCommand",
         [](size_t values) {
             return R"({"name":"TeleportCommand","applyTime":"5","elementsInNextLevel":)" +
                    commandsOf(values - 4, [](size_t) { return std::string("{}"); }) + "}";
         }},
    };
    const size_t bound = peercost::kMaxHostCommandValues;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        log.clear();
        ServerModel* model = joinedClient();
        for (const size_t values : {bound, bound + 1}) {
            const std::string command = c.of(values);
            rapidjson::Document doc;
            ASSERT_TRUE(wire::parse(doc, command));
            ASSERT_EQ(wire::extentOf(doc).values, values) << command.substr(0, 200);
            fromHost("[" + command + "]");
            netFrame();
        }
        EXPECT_EQ(events.events().size(), 2u) << "the one at the bound, and the loss";
        EXPECT_FALSE(model->hasConnection2Host());
        ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
        EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(ServerModel::HOST_SENT_TOO_MUCH));
        EXPECT_TRUE(log.contains(std::string("its ") + c.name + " holds more than 4096 values; the host sent too much"))
            << log.text().substr(0, 2000);
    }
}

// Each element record of the host's map becomes a node of this peer's world: a map of more than a
// map builds is refused with its line (the client asks again, and gives up in the end), and one of
// as many as a map builds is taken.
TEST(ClientIntake, AMapOfMoreElementsThanAMapBuildsIsRefused) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    EventRecorder events({EventNames::APPLY_INIT_MAP_FROM_HOST});
    ServerModel* model = joinedClient();
    auto mapOf = [](size_t elements) {
        MapData* map = MapData::create();
        map->serverTime = TimeUtil::msNowLocal();
        map->mapName = GameMaps::matchMaps().front();
        for (size_t i = 0; i < elements; ++i) {
            ElementData* element = ElementData::create();
            element->setElementUID(int(i) + 1);
            map->elements.pushBack(element);
        }
        MapCommand* command = MapCommand::create();
        command->setData(map);
        return command->toString();
    };
    model->sendMapRequestToHost();
    const std::string tooMany = mapOf(peercost::kMaxMapElements + 1);
    ASSERT_LE(tooMany.size(), wire::kMaxHostMessageBytes);
    fromHost(tooMany);
    netFrame();
    EXPECT_EQ(events.count(EventNames::APPLY_INIT_MAP_FROM_HOST), 0u);
    EXPECT_TRUE(log.contains("elements, more than 2048; dropped"));
    fromHost(mapOf(peercost::kMaxMapElements));
    netFrame();
    EXPECT_EQ(events.count(EventNames::APPLY_INIT_MAP_FROM_HOST), 1u);
}

// The platform side closed the connection because the host's messages piled up before they reached
// the game: the screen says the host sent too much. Any other failure is a lost connection.
TEST(ClientIntake, ATransportThatLeftAPilingHostTellsTheScreenWhy) {
    LoopbackPlatform platform;
    GameClock clock;
    EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
    const struct {
        const char* reason;
        ServerModel::ConnectionLoss loss;
    } cases[] = {
        {bridge::kReasonHostSentTooMuch, ServerModel::HOST_SENT_TOO_MUCH},
        {"", ServerModel::LOST_BY_CLIENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        events.clear();
        ServerModel* model = joinedClient();
        ASSERT_TRUE(model->hasConnection2Host());
        LoopbackPlatform::inject(
            bridge::kNativeClientReceiveErrorFromHost,
            {{bridge::param::kMessage, tern::Value("closed")}, {bridge::param::kReason, tern::Value(c.reason)}});
        netFrame();
        EXPECT_FALSE(model->hasConnection2Host());
        ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
        EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(c.loss));
    }
}
