// Headless: the host's batch and apply times, reading received texts, and what a client does with
// each host command. Each test runs in its own process (the model is a process singleton).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/net/ApplyCommand.h"
#include "game/net/NativeParams.h"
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

// The apply times of the commands in a batch text, in order.
std::vector<int64_t> applyTimes(const std::string& batch) {
    std::vector<int64_t> times;
    const std::string key = "\"applyTime\":\"";
    // The search resumes one character past the last hit, so every key in the text is found, in
    // text order. The key ends with the opening quote of the value, so an apply time written as a
    // bare number would not be picked up.
    for (size_t at = batch.find(key); at != std::string::npos; at = batch.find(key, at + 1)) {
        // `std::stoll` stops at the first character that is no digit, here the closing quote, so
        // the rest of the batch can stay in the substring.
        times.push_back(std::stoll(batch.substr(at + key.size())));
    }
    return times;
}

// A client (not the host) whose connection to the host is open.
ServerModel* connectedClient() {
    ServerModel* model = netModel();
    // The open event is injected and a frame run before the model is handed back. Without it the
    // model drops the texts it receives, as UnreadableTextsAreDroppedWithTheirLine checks with its
    // first message.
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    netFrame();
    return model;
}

// Hands the text over as the transport would, in the `message` parameter, and runs one frame, so a
// test can check the outcome right after the call.
void receive(const std::string& text) {
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(text)}});
    netFrame();
}

}  // namespace

// Two sounds sent in one frame must leave as a single broadcast with consecutive apply times, and
// a third sent in the next frame must go on from where the second stopped. The exact text is
// compared, so the order of the members counts too.
TEST(ServerModelEnvelope, OneFrameOfCommandsLeavesAsOneArray) {
    LoopbackPlatform platform;
    GameClock clock;
    ServerModel* model = netModel();
    model->startAsHost(game::test::makeHostMatch());
    netFrame();
    // Starting as host queues nothing by itself: a frame without commands broadcasts no text, not
    // even an empty array.
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    model->hostSenders().sendPlaySoundFromHost(SoundID(1));
    model->hostSenders().sendPlaySoundFromHost(SoundID(2));
    netFrame();
    // The test's clock moves when a test advances it, so reading it after the sends still gives
    // the time they were stamped from. An apply time lies 100 ms ahead of that clock.
    const int64_t t = clock.nowMs() + 100;
    ASSERT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
    EXPECT_EQ(platform.last(bridge::kCppHostBroadcastMessage).text("message"),
              "[{\"name\":\"PlaySoundCommand\",\"soundID\":1,\"applyTime\":\"" + std::to_string(t) +
                  "\"},{\"name\":\"PlaySoundCommand\",\"soundID\":2,\"applyTime\":\"" + std::to_string(t + 1) + "\"}]");
    model->hostSenders().sendPlaySoundFromHost(SoundID(3));
    netFrame();
    // A command alone in its frame is still wrapped in an array.
    EXPECT_EQ(platform.last(bridge::kCppHostBroadcastMessage).text("message").substr(0, 2), "[{");
    // The clock still stands at the same millisecond, so the third command gets t + 2: the last
    // apply time given out is remembered from one frame to the next.
    EXPECT_EQ(applyTimes(platform.last(bridge::kCppHostBroadcastMessage).text("message")), std::vector<int64_t>{t + 2});
}

// A command text of exactly `bytes` bytes.
std::string commandOfSize(size_t bytes) {
    // The head is 34 bytes and the tail 2, so 100 bytes take 64 letters of padding. `bytes` must
    // be at least 36: below that the unsigned subtraction wraps to a huge count.
    const std::string head = R"({"name":"PlaySoundCommand","pad":")";
    return head + std::string(bytes - head.size() - 2, 'a') + "\"}";
}

// The host never sends a text longer than a client reads: a frame's commands that would be are split
// into arrays of at most that size, whole commands each; a command too long on its own is dropped.
TEST(ServerModelEnvelope, ABatchIsSplitAtWhatAClientReads) {
    LoopbackPlatform platform;
    tern::test::LogCapture log;
    ServerModel* model = netModel();
    model->startAsHost(game::test::makeHostMatch());
    const size_t limit = wire::kMaxHostMessageBytes;
    // `commands` holds the sizes queued in one frame, `sent` the sizes of the arrays expected, in
    // order. With a limit of 1000, commands of 500 and 497 make one text of 1000; 500 and 498
    // would make 1001, so they leave as 502 and 500. Commands of 500, 500 and 100 leave as 502 and
    // 603. The one of 999 needs 1001 with its brackets and is dropped, while its neighbours of 100
    // and 200 still share one array of 303.
    struct Case {
        const char* what;
        std::vector<size_t> commands;
        std::vector<size_t> sent;
    };
    // "[a,b]" is 3 bytes more than its two commands.
    const std::vector<Case> cases = {
        {"exactly at the limit", {limit / 2, limit - limit / 2 - 3}, {limit}},
        {"one byte over", {limit / 2, limit - limit / 2 - 2}, {limit / 2 + 2, limit - limit / 2}},
        {"one command at the limit", {limit - 2}, {limit}},
        {"a command too long alone, between two", {100, limit - 1, 200}, {100 + 200 + 3}},
        {"three that fill two", {limit / 2, limit / 2, 100}, {limit / 2 + 2, limit / 2 + 100 + 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.clear();
        log.clear();
        // All of a row's commands are queued before the frame runs; a frame between them would
        // give each its own array and hide the splitting.
        for (size_t bytes : c.commands) model->hostSenders().sendCommandToAllClientsViaHost(commandOfSize(bytes));
        netFrame();
        const auto sent = platform.named(bridge::kCppHostBroadcastMessage);
        ASSERT_EQ(sent.size(), c.sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            const std::string text = sent[i].text("message");
            EXPECT_EQ(text.size(), c.sent[i]);
            // What a client's reader takes, with the same limit.
            rapidjson::Document doc;
            tern::ValueMap params{{"message", tern::Value(text)}};
            EXPECT_TRUE(getJsonFromIncomingNativeMessage(doc, tern::Value(params), limit));
            EXPECT_TRUE(doc.IsArray());
        }
        // The row with the dropped command is told from the others by its shape: three commands,
        // one text. "three that fill two" also has three commands but gives two texts, so no line
        // is expected there. A new row of three commands that fit one array would need another way
        // to mark the drop.
        EXPECT_EQ(log.contains("more than a client reads; dropped"), c.commands.size() == 3 && c.sent.size() == 1);
    }
    // One byte past the limit is what a client refuses.
    rapidjson::Document doc;
    // The command is one byte short of the limit and the brackets add two, so the text is limit +
    // 1 bytes long.
    tern::ValueMap params{{"message", tern::Value("[" + commandOfSize(limit - 1) + "]")}};
    EXPECT_FALSE(getJsonFromIncomingNativeMessage(doc, tern::Value(params), limit));
}

// The unbatched paths hold to what the other end reads as the batch does: a message to one client
// (a pong, a map, a player's update) and a client's request, each up to its limit, and dropped with
// a line one byte past it.
TEST(ServerModelEnvelope, MessagesToOneClientAndRequestsStopAtWhatTheOtherEndReads) {
    LoopbackPlatform platform;
    tern::test::LogCapture log;
    ServerModel* model = netModel();
    // `sentAs` is the bridge message the text must leave by, `limit` the longest text the other
    // end reads, and `line` the part of the log line that tells of a drop.
    struct Case {
        const char* what;
        const char* sentAs;
        size_t limit;
        std::function<void(const std::string&)> send;
        const char* line;
    };
    const Case cases[] = {
        {"to one client", bridge::kCppHostSendMessageToSingleClient, wire::kMaxHostMessageBytes,
         [model](const std::string& text) { model->hostSenders().sendCommandToSingleClientViaHost("2", text); },
         "for client 2 is more than a client reads; dropped"},
        {"a request", bridge::kCppClientSendToHost, wire::kMaxRequestBytes,
         [](const std::string& text) { ClientSenders::sendCommandRequestToHost(text); },
         "is more than the host reads; dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These texts travel without an array around them, so a command of exactly `limit` bytes
        // still fits, where in a batch the brackets would take two of those bytes.
        for (size_t bytes : {c.limit, c.limit + 1}) {
            platform.clear();
            log.clear();
            c.send(commandOfSize(bytes));
            const bool fits = bytes <= c.limit;
            // No frame is run between the send and this count: both paths hand the text to the
            // platform during the call and do not wait for the frame's batch.
            ASSERT_EQ(platform.count(c.sentAs), fits ? 1u : 0u) << bytes;
            if (fits) {
                EXPECT_EQ(platform.last(c.sentAs).text("message").size(), bytes);
            }
            // The count is exact, so a drop must be logged once and a text that fits must not be
            // logged at all.
            EXPECT_EQ(log.count(c.line), fits ? 0 : 1) << bytes;
        }
    }
}

// However many requests change the record in one frame, the batch carries it once, as it stands
// at the last change; a change of match state keeps the record before it.
TEST(ServerModelEnvelope, AFrameCarriesTheMatchRecordOncePerState) {
    LoopbackPlatform platform(true);
    ServerModel* model = netModel();
    game::test::startLoopbackHost(game::test::makeHostMatch());
    // Forgets whatever starting the host and its own connection sent, so the two broadcasts
    // counted below are those of the two frames that follow.
    platform.clear();
    for (int i = 0; i < 50; ++i) {
        LoopbackPlatform::injectRequest("2", R"({"name":"MatchRequest"})");
        // The fifty rounds alternate between two gamepad names, p0 and p1. A gamepad that joins
        // again takes no further seat, so the match ends up with two users, not fifty.
        const std::string pad = "p" + std::to_string(i % 2);
        LoopbackPlatform::injectRequest("2",
                                        R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":")" + pad + "\"}");
    }
    LoopbackPlatform::injectRequest("2", R"({"name":"PingCommandRequest","sequenceNum":1})");
    netFrame();
    model->hostSenders().sendPlaySoundFromHost(SoundID(1));
    // This record and the next differ in match state, so both must stay in the batch. The one sent
    // after the second sound has the same state as the one before it and adds no entry of its own.
    model->hostSenders().sendMatchFromHost();
    model->match().getArenaMatchData()->updateState(MATCH_STATE_LOADING);
    model->hostSenders().sendMatchFromHost();
    model->hostSenders().sendPlaySoundFromHost(SoundID(2));
    model->hostSenders().sendMatchFromHost();
    netFrame();
    const auto sent = platform.named(bridge::kCppHostBroadcastMessage);
    ASSERT_EQ(sent.size(), 2u);
    // Reduces a batch to one string per command: the name, or for a match record its state and
    // number of users, such as "state 1 2". A text that can't be read as an array gives an empty
    // list, which then fails the comparison.
    auto records = [](const std::string& batch) {
        rapidjson::Document doc;
        std::vector<std::string> out;
        if (!wire::parse(doc, batch) || !doc.IsArray()) return out;
        for (const rapidjson::Value& command : doc.GetArray()) {
            const std::string name = command["name"].GetString();
            if (name != "MatchCommand") {
                out.push_back(name);
                continue;
            }
            MatchCommand* match = MatchCommand::fromDocument(command);
            // A record that doesn't read back is listed as "bad" and not skipped, so the
            // comparison shows where in the batch it stood.
            out.push_back(match ? "state " + std::to_string(match->getData()->matchState) + " " +
                                      std::to_string(match->getData()->getTotalUsers())
                                : "bad");
        }
        return out;
    };
    // The requests' frame: one record with both gamepads seated, as after the last join.
    EXPECT_EQ(records(sent[0].text("message")), std::vector<std::string>{"state 1 2"});
    // Five sends leave as four commands: the last record is merged into the state 2 entry, which
    // keeps its place before the second sound.
    EXPECT_EQ(records(sent[1].text("message")),
              (std::vector<std::string>{"PlaySoundCommand", "state 1 2", "state 2 2", "PlaySoundCommand"}));
}

// Each command takes a base time one above the last, or the clock plus 100 ms if that is later,
// and its own delay is added to that base. The delay doesn't carry over: the removal delayed by
// 2500 ms has base t + 1, and the next command still starts from t + 2.
TEST(ServerModelEnvelope, ApplyTimesGrowByAtLeastOneAndDelaysComeOnTop) {
    LoopbackPlatform platform;
    GameClock clock;
    ServerModel* model = netModel();
    model->startAsHost(game::test::makeHostMatch());
    const int64_t t = clock.nowMs() + 100;
    model->hostSenders().sendElementBodyUpdateFromHost(4, ElementBodyUpdateCommand::UNDEFINED_VALUE(),
                                                       ElementBodyUpdateCommand::UNDEFINED_VALUE(), 999, 500);
    model->hostSenders().sendElementRemoveFromHost(5, 2.5f);
    // 0.0019 seconds is 1.9 ms and is expected as 1: the fraction of a millisecond is cut off, not
    // rounded up.
    model->hostSenders().sendElementRemoveFromHost(6, 0.0019f);
    model->hostSenders().sendNewElementFromHost(ElementData::create(), 0.25f);
    model->hostSenders().sendElementPropertyUpdateFromHost(40, ElementProperties::BLINK, 4, nullptr);
    model->hostSenders().sendHitFromHost(HitCommand::create());
    // Six commands have used the bases t to t + 5. Moving the clock by 50 ms puts it ahead of that
    // count, so the next command gets t + 50 and not t + 6.
    clock.advance(50);
    model->hostSenders().sendDodgeAndFallFromHost(tern::Vec2(1.0f, 2.0f), 4, 5);
    netFrame();
    const std::string batch = platform.last(bridge::kCppHostBroadcastMessage).text("message");
    EXPECT_EQ(applyTimes(batch),
              (std::vector<int64_t>{t + 500, t + 1 + 2500, t + 2 + 1, t + 3 + 250, t + 4 + 40, t + 5, t + 50}));
    // The property update was sent with a null payload, and the text must still carry a `data`
    // object with an empty list.
    EXPECT_NE(batch.find(R"("propertyName":"PROPERTY_BLINK","data":{"payload":[]})"), std::string::npos);
    // The local clock going back never makes an apply time repeat.
    clock.advance(-1000);
    // The last base given out was t + 50. With the clock a second back, the next is one above that
    // base, not a time taken from the clock.
    EXPECT_EQ(model->hostSenders().getNextApplyTime(), t + 51);
}

// The model was never started as host, so the send must end the process. The pattern is matched
// against what the dying child process writes to its error output, so its spelling has to stay
// that of the message itself.
TEST(ServerModelEnvelope, SendingACommandWhenNotHostingIsAProgrammingError) {
    LoopbackPlatform platform;
    EXPECT_DEATH(netModel()->hostSenders().sendPlaySoundFromHost(SoundID(1)),
                 "only host is suppost to call this function");
}

TEST(ServerModelEnvelope, UnreadableTextsAreDroppedWithTheirLine) {
    LoopbackPlatform platform;
    GameClock clock;
    tern::test::LogCapture log;
    // Listens from the start, so the count of zero at the end covers every text in the test,
    // including the well-formed command that came before the connection was open.
    EventRecorder events({EventNames::APPLY_PLAY_SOUND});
    netModel();
    // The command itself is readable; it is dropped because no connection to the host is open yet.
    receive(R"({"name":"PlaySoundCommand","soundID":1,"applyTime":"5"})");
    EXPECT_TRUE(log.contains("ServerModel::onNativeClientReceiveMessage no connection"));
    connectedClient();
    // `line` is the part of the log line expected for `text`. A JSON string such as "text" parses,
    // but is neither an object nor an array and is refused like broken JSON. The last two rows are
    // well-formed arrays refused for their depth and their length.
    struct Case {
        std::string text;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"[]", "invalid message=[]"},
        {"{}", "invalid message={}"},
        {"keepopen", "invalid message=keepopen"},
        {"keepopen_client", "invalid message=keepopen_client"},
        {"not json", "onNativeClientReceiveMessage invalid json"},
        {"\"text\"", "onNativeClientReceiveMessage invalid json"},
        {std::string(200, '[') + std::string(200, ']'), "nested deeper"},
        {"[" + std::string(9 * 1024 * 1024, ' ') + "]", "more than"},
    };
    for (const Case& c : cases) {
        // The host's lines are written a second apart.
        clock.advance(1000);
        log.clear();
        receive(c.text);
        // Shows the first 20 characters of the text on failure, as one row is over 9 MiB long.
        EXPECT_TRUE(log.contains(c.line)) << c.text.substr(0, 20);
    }
    log.clear();
    // A `message` that is a number and an event with no parameters at all must both be survived
    // without raising a play-sound event.
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(7)}});
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage);
    netFrame();
    EXPECT_EQ(events.count(EventNames::APPLY_PLAY_SOUND), 0u);
}

// Being started as host is not enough to serve requests: the host's own connection has to be open
// as well. The join that comes too early leaves no trace in the match, and it is not kept for
// later.
TEST(ServerModelEnvelope, RequestsBeforeTheHostsOwnConnectionAreDropped) {
    LoopbackPlatform platform(true);
    GameClock clock;
    tern::test::LogCapture log;
    ServerModel* model = netModel();
    model->startAsHost(game::test::makeHostMatch());
    netFrame();
    LoopbackPlatform::injectRequest("2", R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad"})");
    netFrame();
    EXPECT_TRUE(log.contains("ServerModel::onNativeServerHostReceiveMessage has no connection 2 server"));
    EXPECT_EQ(model->match().getArenaMatchData()->getTotalUsers(), 0);
    // The host connects to itself under its own name, and the frame after it lets the connection
    // open. From here on requests are read.
    model->connect2Host(model->getCurrentHostName());
    netFrame();
    clock.advance(1000);  // a client's lines are written a second apart
    // This request now gets as far as the JSON reader, whose own error text appears in the log
    // line, where the earlier one was stopped at the missing connection.
    LoopbackPlatform::injectRequest("2", "{oops");
    netFrame();
    EXPECT_TRUE(log.contains("ServerModel: message refused: Missing a name"));
}

// Pausing takes effect in a running match. The time spent paused is added to the timeout on
// resuming, so the players lose no playing time.
TEST(ServerModelEnvelope, PauseAndResumeMoveTheTimeoutAndTravelWithTheRecord) {
    LoopbackPlatform platform;
    GameClock clock;
    ServerModel* model = netModel();
    MatchData* match = game::test::makeHostMatch();
    model->startAsHost(match);
    // The match is not running yet, so both calls must do nothing: the frame after them broadcasts
    // neither a record nor a pause.
    model->hostSenders().sendPauseFromHost(true);
    model->hostSenders().sendPauseFromHost(false);
    netFrame();
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    match->updateState(MATCH_STATE_RUNNING);
    match->setTimeoutTimestamp(clock.nowMs() + 180000);
    // Read back from the match as the base for the comparison after the pause.
    const int64_t timeout = match->getTimeoutTimestamp();
    model->hostSenders().sendPauseFromHost(true);
    EXPECT_TRUE(model->match().isPaused());
    netFrame();
    const std::string batch = platform.last(bridge::kCppHostBroadcastMessage).text("message");
    // The record with the paused state, 6, comes before the pause action in the batch, so a client
    // that works through it in order has the new state when the action arrives.
    EXPECT_LT(batch.find("\"matchState\":6"), batch.find("\"gameModeAction\":\"pause\""));
    EXPECT_EQ(batch.find("\"data\":{\"somethingelse\""), std::string::npos);
    clock.advance(7000);
    // A second pause while paused must not start the pause anew. It comes 7000 ms after the first
    // with the resume right behind it, so a restart would move the timeout by 0 and not by 7000.
    model->hostSenders().sendPauseFromHost(true);
    model->hostSenders().sendPauseFromHost(false);
    EXPECT_EQ(match->getTimeoutTimestamp(), timeout + 7000);
    EXPECT_TRUE(match->isRunning());
}

// Sends one command of every timed kind in a single batch and checks that each raises its own
// event, in batch order, with its apply time and the command read from the text.
TEST(ServerModelEnvelope, AClientQueuesEveryTimedKindWithItsApplyTime) {
    LoopbackPlatform platform;
    struct Kind {
        const char* name;
        const char* event;
        std::string text;
    };
    // Has no comma at either end, so each row can place it first, in the middle or last among its
    // members. The number is too large for 32 bits, so a reader that narrows it would be caught.
    const std::string at = R"("applyTime":"1700000000777")";
    const std::vector<Kind> kinds = {
        {"PlaySoundCommand", EventNames::APPLY_PLAY_SOUND, R"({"name":"PlaySoundCommand","soundID":1,)" + at + "}"},
        {"AddSpriteCommand", EventNames::APPLY_ADD_SPRITE,
         R"({"name":"AddSpriteCommand","zSort":1,"userData":2,"spriteNum":3,)" + at +
             R"(,"spritePosX":1,"spritePosY":2})"},
        {"ElementPositionCorrectionCommand", EventNames::APPLY_ELEMENT_POSITION_CORRECTION,
         R"({"name":"ElementPositionCorrectionCommand","dataList":[],)" + at + "}"},
        {"ElementPropertyUpdateCommand", EventNames::APPLY_ELEMENT_PROPERTY_UPDATE,
         R"({"name":"ElementPropertyUpdateCommand","elementUID":1,"propertyName":"P","data":{"payload":[]},)" + at +
             "}"},
        {"ElementBodyUpdateCommand", EventNames::APPLY_ELEMENT_BODY_UPDATE,
         R"({"name":"ElementBodyUpdateCommand","angleDeg":999,"elementUID":1,"velocityX":1,"velocityY":1,"posX":1,)"
         R"("posY":1,"linearImpulseX":1,"linearImpulseY":1,)" +
             at + "}"},
        {"GameModeCommand", EventNames::APPLY_GAME_MODE_UPDATE,
         R"({"name":"GameModeCommand",)" + at + R"(,"gameModeAction":"countdown"})"},
        {"PlayerPropertyUpdateCommand", EventNames::APPLY_PLAYER_PROPERTY_UPDATE,
         R"({)" + at +
             R"(,"name":"PlayerPropertyUpdateCommand","operatorElementUID":1,"addVehicleAmmo":0,"addKeys":0,)"
             R"("addCoins":1,"addBooster":0,"addNpcKillCounter":0,"x":1,"y":2})"},
        {"TeleportCommand", EventNames::APPLY_TELEPORT,
         R"({"name":"TeleportCommand",)" + at + R"(,"elementsInNextLevel":[]})"},
        {"PickupCommand", EventNames::APPLY_PICKUP_OR_DOWN,
         R"({)" + at +
             R"(,"name":"PickupCommand","doPickup":1,"operatorElementUID":1,"x":0,"y":0,"pickupElementUID":2})"},
        {"NewElementCommand", EventNames::APPLY_ADD_NEW_ELEMENT,
         R"({)" + at + R"(,"name":"NewElementCommand","data":{"uid":3,"payload":[]}})"},
        {"MoveCommand", EventNames::APPLY_ELEMENT_CHANGE_BY_HOST,
         R"({"name":"MoveCommand","moveData":{"elementUID":1,"speed":1,"x":1,"y":1,"angle":1},)" + at + "}"},
        {"HitCommand", EventNames::APPLY_HIT,
         R"({)" + at +
             R"(,"name":"HitCommand","hpLeft":0,"hitType":3,"explosionSize":1,"operatorPosX":1,)"
             R"("operatorPosY":2,"elementWasHitPosX":3,"elementWasHitPosY":4,"elementUID":12})"},
        {"ElementRemoveCommand", EventNames::APPLY_REMOVE,
         R"({)" + at + R"(,"name":"ElementRemoveCommand","elementUID":33})"},
        {"EnterVehicleCommand", EventNames::APPLY_ENTER_VEHICLE,
         R"({"name":"EnterVehicleCommand","charUID":5,"vehicleUID":6,"lastAngle":0,"lastSpeed":0,)" + at + "}"},
        {"ExitVehicleCommand", EventNames::APPLY_EXIT_VEHICLE,
         R"({"name":"ExitVehicleCommand","charUID":5,"vehicleUID":6,"lastAngle":0,"lastSpeed":0,)" + at + "}"},
        {"FireStartCommand", EventNames::APPLY_FIRE_START,
         R"({)" + at +
             R"(,"name":"FireStartCommand","data":{"angle":1,"start":1,"wpnAngle":0,"x":0,"y":0,"elementUID":5}})"},
        {"UpdateWeaponCommand", EventNames::APPLY_UPDATE_WEAPON,
         R"({)" + at + R"(,"name":"UpdateWeaponCommand","data":{"weaponType":3,"ammo":2,"elementUID":7}})"},
        {"UpdateWeaponDirectionCommand", EventNames::APPLY_UPDATE_WEAPON_DIRECTION,
         R"({)" + at + R"(,"name":"UpdateWeaponDirectionCommand","angle":1,"elementUID":7})"},
        {"NpcUpdateCommand", EventNames::APPLY_NPC_UPDATE,
         R"({"name":"NpcUpdateCommand",)" + at +
             R"(,"boost":-1,"npcElementUID":40,"speed":0.5,"x":10,"y":20,)"
             R"("rotateAndAimAtElementUID":0,"rotateSlowlyToAngle":0,"rotateSlowlyToX":0,"rotateSlowlyToY":0,"fireState":-1})"},
        {"BoostSpeedCommand", EventNames::APPLY_BOOST_SPEED,
         R"({"name":"BoostSpeedCommand","elementUID":5,"start":1,"angle":1,"posX":2,"posY":3,)" + at + "}"},
        {"FallCommand", EventNames::APPLY_FALL,
         R"({"name":"FallCommand","elementUIDFall":5,"elementUIDDodge":6,"fallPosX":7,"fallPosY":8,)" + at + "}"},
    };
    std::vector<std::string> names;
    std::string batch = "[";
    for (const Kind& kind : kinds) {
        names.push_back(kind.event);
        // Every timed command ends with a comma; the ItemApplyCommand added after the loop closes
        // the array, so no comma is left dangling before the bracket.
        batch += kind.text + ",";
    }
    // This command carries no apply time, so it is kept out of `kinds` and checked separately: it
    // must still be queued, with the time 0.
    names.push_back(EventNames::APPLY_ITEM_APPLY);
    batch += R"({"name":"ItemApplyCommand","itemType":41,"operatorElementUID":3}])";
    EventRecorder events(names);
    connectedClient();
    receive(batch);
    // Has to stop the test on a mismatch, because the loop below pairs events and kinds by index.
    ASSERT_EQ(events.events().size(), kinds.size() + 1);
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        const game::test::RecordedEvent& event = events.events()[i];
        EXPECT_EQ(event.name, kinds[i].event);
        auto* apply = dynamic_cast<ApplyCommand*>(event.dataObject);
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->applyTime, 1700000000777);
        // A command from the host is held in the slot for server commands; the slot for commands
        // made on the client stays null.
        ASSERT_NE(apply->getCommandFromServer(), nullptr);
        EXPECT_EQ(apply->getCommand2ExecuteOnClient(), nullptr);
    }
    auto* item = dynamic_cast<ApplyCommand*>(events.events().back().dataObject);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->applyTime, 0);
    EXPECT_NE(dynamic_cast<ItemApplyCommand*>(item->getCommandFromServer()), nullptr);
}

// One bad command must not cost the batch its good ones. The two readable removals stand first and
// last, with everything unreadable in between.
TEST(ServerModelEnvelope, MalformedOrUnknownCommandsAreDroppedOneByOne) {
    LoopbackPlatform platform;
    tern::test::LogCapture log;
    EventRecorder events({EventNames::APPLY_REMOVE});
    connectedClient();
    receive(R"([{"name":"ElementRemoveCommand","applyTime":"1","elementUID":1},)"
            R"({"name":"ElementRemoveCommand","applyTime":"2","elementUID":"x"},)"
            R"({"name":"ElementRemoveCommand","applyTime":"3"},)"
            R"({"name":"MoveCommand","applyTime":"4"},)"
            R"({"name":"BogusCommand","applyTime":"5"},)"
            R"({"noName":1},7,"x",[],)"
            R"({"name":"ElementRemoveCommand","applyTime":"6","elementUID":2}])");
    ASSERT_EQ(events.count(EventNames::APPLY_REMOVE), 2u);
    // The second event must come from the last command, so its apply time is 6. The four counted
    // as nameless are the object without a name, the number, the string and the empty array.
    EXPECT_EQ(dynamic_cast<ApplyCommand*>(events.events()[1].dataObject)->applyTime, 6);
    // The unknown and the nameless are counted, and told in the frame's one line.
    EXPECT_TRUE(
        log.contains("4 commands without a name dropped, 1 commands of no known kind dropped, the last "
                     "\"BogusCommand\""));
    // Two removals are bad, one with a text for its uid and one without any. The fragment stops
    // after the member's name, where the lines for the two may differ.
    EXPECT_TRUE(log.contains("ElementRemoveCommand: member \"elementUID\""));
    EXPECT_TRUE(log.contains("MoveCommand: member \"moveData\" is missing"));
}

// A readable record replaces the one the client holds and is announced with an event. An
// unreadable one changes nothing and raises no event.
TEST(ServerModelEnvelope, MatchCommandsReplaceTheRecordAndBadOnesKeepIt) {
    LoopbackPlatform platform;
    EventRecorder events({EventNames::APPLY_MATCH_DATA});
    ServerModel* model = connectedClient();
    MatchData* sent = game::test::makeHostMatch();
    sent->updateState(MATCH_STATE_BEGINNING);
    MatchCommand* command = MatchCommand::create();
    command->setData(sent);
    // Sent as a single object, not in an array: a client takes both forms.
    receive(command->toString());
    ASSERT_NE(model->match().getArenaMatchData(), nullptr);
    // Host and client share a process here, so a different pointer shows that the record was built
    // from the text and is not the sender's object.
    EXPECT_NE(model->match().getArenaMatchData(), sent);
    EXPECT_TRUE(model->match().getArenaMatchData()->isBeginning());
    ASSERT_EQ(events.count(EventNames::APPLY_MATCH_DATA), 1u);
    // The event's command and the model hold the same record object, so listeners see what the
    // model has.
    EXPECT_EQ(dynamic_cast<MatchCommand*>(events.last(EventNames::APPLY_MATCH_DATA).dataObject)->getData(),
              model->match().getArenaMatchData());
    // Keeps the pointer, since an unchanged object is the proof that the bad record below was not
    // taken over, not even in part as a new one.
    MatchData* kept = model->match().getArenaMatchData();
    receive(R"({"name":"MatchCommand","data":{"matchState":"4"}})");
    EXPECT_EQ(model->match().getArenaMatchData(), kept);
    EXPECT_EQ(events.count(EventNames::APPLY_MATCH_DATA), 1u);
}

// The gamepad's name leads to its slot in the match, and the slot's `clientUID` names the
// connection the update goes to. No other client gets it, and nothing is added to the frame's
// broadcast.
TEST(ServerModelEnvelope, PlayerPropertyUpdatesGoToTheGamepadsClientOnly) {
    LoopbackPlatform platform;
    tern::test::LogCapture log;
    ServerModel* model = netModel();
    MatchData* match = game::test::makeHostMatch();
    model->startAsHost(match);
    PlayerSlotData* slot = match->joinPlayer(SLOT_TYPE_USER, "pad", -1);
    slot->clientUID = "3";
    PlayerPropertyUpdateCommand* command = PlayerPropertyUpdateCommand::create();
    command->operatorElementUID = 12;
    command->addCoins = 1;
    // No slot has this gamepad, so there is no client to send to: the update is dropped with a
    // line naming the element, 12. The count of one after the next send confirms that nothing left
    // here.
    model->hostSenders().sendPlayerPropertyUpdateFromHost("nobody", command);
    EXPECT_TRUE(log.contains("ServerModel::sendPlayerPropertyUpdateFromHost unknown client for char 12"));
    model->hostSenders().sendPlayerPropertyUpdateFromHost("pad", command);
    ASSERT_EQ(platform.count(bridge::kCppHostSendMessageToSingleClient), 1u);
    EXPECT_EQ(platform.last(bridge::kCppHostSendMessageToSingleClient).text("clientUID"), "3");
    // The first 16 characters are exactly the apply time member. It stays "0": an update to one
    // client is not given a time from the host's sequence.
    EXPECT_EQ(platform.last(bridge::kCppHostSendMessageToSingleClient).text("message").substr(0, 16),
              R"({"applyTime":"0")");
    tern::Vector<ElementData*> elements;
    // An element without properties must still be written into the map message, as an object with
    // an empty payload.
    elements.pushBack(ElementData::create());
    model->hostSenders().sendMapFromHost("3", 12.5f, "dmk-map-1-regular.tmx", elements);
    EXPECT_NE(platform.last(bridge::kCppHostSendMessageToSingleClient)
                  .text("message")
                  .find("\"elements\":[{\"payload\":[]}]"),
              std::string::npos);
    // Runs the frame that would send a batch, to show that neither the updates nor the map was
    // queued for everyone.
    netFrame();
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
}
