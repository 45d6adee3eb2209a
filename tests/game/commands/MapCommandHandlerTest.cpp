// Headless: the host-command queue with a recording stand-in executor: the order in which commands
// run (by apply time, equal times in order of arrival however the frames cut the stream), what is
// due, what removing the listeners drops, malformed events, and an executor that takes the handler
// down while it runs.
#include "game/commands/MapCommandHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/PeerCosts.h"
#include "game/base/TimeUtil.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "game/commands/CommandsTestSupport.h"
#include "game/net/CurrentMatch.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/HostCommands.h"
#include "game/net/ServerModel.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/HostilePeerSupport.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

namespace {

constexpr EventName<ApplyCommand*> kEvent = EventNames::APPLY_HIT;
constexpr EventName<ApplyCommand*> kOtherEvent = EventNames::APPLY_FALL;

// The command the stand-in runs: a number to recognise it by.
struct Tagged : tern::Ref {
    static constexpr const char* kName = "Tagged";
    static Tagged* create(int id) {
        auto* tagged = new Tagged();
        tagged->id = id;
        tagged->autorelease();
        return tagged;
    }
    int id = 0;
};

// Records the ids it runs; an optional action runs after recording.
class RecordingExecutor : public DefaultApplyCommand {
public:
    explicit RecordingExecutor(std::vector<int>* ran) : DefaultApplyCommand("RecordingExecutor"), _ran(ran) {}
    void run(void* command) override {
        auto* tagged = commandAs<Tagged>(command);
        if (!tagged) return;
        _ran->push_back(tagged->id);
        if (onRun) onRun(tagged->id);
    }
    std::function<void(int)> onRun;

private:
    std::vector<int>* _ran;
};

struct MapCommandHandlerTest : testing::Test {
    MapCommandHandlerTest() { game::test::headlessDirector(); }
    // The match the handler's executors ask; this process hosts none.
    CurrentMatch match;
    void TearDown() override { tern::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // A started handler with one stand-in bound to kEvent; the test holds one reference.
    MapCommandHandler* makeHandler(std::vector<int>* ran, RecordingExecutor** executor = nullptr,
                                   ClientIntake* intake = nullptr) {
        MapCommandHandler* handler = MapCommandHandler::create({match, nullptr, nullptr, intake});
        handler->retain();
        auto* recorder = new RecordingExecutor(ran);
        handler->addCommandListener(kEvent, recorder);
        recorder->release();
        if (executor) *executor = recorder;
        return handler;
    }
    // A started handler with a stand-in bound to every queued kind, leaving the host through `intake`.
    MapCommandHandler* makeHandlerOfEveryKind(std::vector<int>* ran, ClientIntake* intake) {
        MapCommandHandler* handler = MapCommandHandler::create({match, nullptr, nullptr, intake});
        handler->retain();
        for (const HostCommandKind& kind : HostCommandRegistry::kinds()) {
            if (!kind.eventName) continue;
            auto* recorder = new RecordingExecutor(ran);
            handler->addCommandListener(kind.eventName, recorder);
            recorder->release();
        }
        return handler;
    }
    // As the network play posts a received command; `heldBytes` is what it is taken to hold.
    static void receive(int id, int64_t applyTime, EventName<ApplyCommand*> event = kEvent, size_t heldBytes = 0) {
        ApplyCommand* command = ApplyCommand::create(applyTime, Tagged::create(id));
        command->heldBytes = heldBytes;
        ServerModel::sharedInstance()->dispatchApplyCommand(event, command);
    }
    int64_t now() const { return TimeUtil::msNowServer(); }

    game::test::GameClock clock;
    tern::test::LogCapture log;
};

}  // namespace

TEST_F(MapCommandHandlerTest, DueCommandsRunInApplyTimeOrderAndTheRestWait) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int64_t>> received;  // id, apply time relative to now
        int64_t runAt;                                  // relative to now
        std::vector<int> ran;
        size_t left;
    };
    const std::vector<Case> cases = {
        {"empty queue", {}, 1000, {}, 0},
        {"received out of order", {{3, 300}, {1, 100}, {2, 200}}, 300, {1, 2, 3}, 0},
        {"due exactly now", {{1, 100}}, 100, {1}, 0},
        {"one millisecond early", {{1, 100}}, 99, {}, 1},
        {"one due, one later", {{1, 100}, {2, 500}}, 300, {1}, 1},
        {"already late on arrival", {{1, -5000}}, 0, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> ran;
        MapCommandHandler* handler = makeHandler(&ran);
        const int64_t start = now();
        for (const auto& [id, at] : c.received) receive(id, start + at);
        clock.advance(c.runAt);
        handler->runCommands();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(size_t(handler->getQueuedCommands().size()), c.left);
        handler->removeAllCommandListeners();
        handler->release();
    }
}

// A host that sends commands for later fills no client's memory: past its bound the queue drops the
// one due last, with one line a second, and a command due now still finds its place.
TEST_F(MapCommandHandlerTest, AFullQueueDropsTheCommandDueLast) {
    std::vector<int> ran;
    MapCommandHandler* handler = makeHandler(&ran);
    std::vector<std::string> left;
    handler->setLeaveHost([&left](const std::string& why) { left.push_back(why); });
    const int64_t start = now();
    const int64_t later = peercost::kMaxApplyAheadMs / 2;
    const size_t bound = peercost::kMaxQueuedHostCommands;
    for (size_t i = 0; i < bound + 100; ++i) receive(int(i), start + later + int64_t(i));
    EXPECT_EQ(size_t(handler->getQueuedCommands().size()), bound);
    EXPECT_EQ(handler->getQueuedCommands().back()->applyTime, start + later + int64_t(bound - 1));
    EXPECT_EQ(log.count("commands wait for their apply times"), 1);
    receive(-1, start + 10);
    EXPECT_EQ(size_t(handler->getQueuedCommands().size()), bound);
    clock.advance(10);
    handler->runCommands();
    EXPECT_EQ(ran, std::vector<int>{-1});
    clock.advance(1000);
    receive(-2, start + later + int64_t(bound) + 5);
    receive(-3, start + later + int64_t(bound) + 6);
    EXPECT_EQ(log.count("commands wait for their apply times"), 2);
    EXPECT_TRUE(log.contains("101 due last dropped: more than 8192 commands wait")) << log.text().substr(0, 2000);
    EXPECT_TRUE(left.empty());
    handler->removeAllCommandListeners();
    handler->release();
}

// What the waiting commands hold is bounded as their number is: past the queue's bytes the one due
// last is dropped, a command due now still finds its place and what has run no longer counts. The
// drops count by what they held: a host is left once a queue's worth of its commands was dropped,
// whether it cut them into many small commands or a few large ones.
TEST_F(MapCommandHandlerTest, WhatTheQueuedCommandsHoldIsBounded) {
    const size_t bound = peercost::kMaxQueuedHostCommandBytes;
    const size_t countsOne = bound / peercost::kHostRecordsPastBoundsAtMost;
    for (const size_t held : {size_t(4096), bound / 8}) {
        SCOPED_TRACE(held);
        log.clear();
        std::vector<int> ran;
        MapCommandHandler* handler = makeHandler(&ran);
        std::vector<std::string> left;
        handler->setLeaveHost([&left](const std::string& why) { left.push_back(why); });
        const int64_t start = now();
        const int64_t later = peercost::kMaxApplyAheadMs / 2;
        const size_t fits = bound / held;
        ASSERT_LT(fits, peercost::kMaxQueuedHostCommands);
        int64_t at = start + later;
        for (size_t i = 0; i < fits; ++i) receive(int(i), at++, kEvent, held);
        EXPECT_EQ(size_t(handler->getQueuedCommands().size()), fits);
        EXPECT_EQ(handler->queuedBytes(), fits * held);
        EXPECT_FALSE(log.contains("dropped"));
        receive(-1, start + 10, kEvent, held);
        EXPECT_EQ(size_t(handler->getQueuedCommands().size()), fits);
        EXPECT_EQ(handler->getQueuedCommands().back()->applyTime, at - 2);
        EXPECT_TRUE(log.contains("1 due last dropped: the commands waiting for their apply times held more than 16 MB"))
            << log.text().substr(0, 2000);
        clock.advance(10);
        handler->runCommands();
        EXPECT_EQ(ran, std::vector<int>{-1});
        EXPECT_EQ(handler->queuedBytes(), (fits - 1) * held);
        receive(-2, at++, kEvent, held);
        EXPECT_EQ(handler->queuedBytes(), fits * held);
        // Each one more for later is dropped, and counts by what it held.
        const size_t counts = std::max<size_t>(1, held / countsOne);
        size_t dropped = 1;
        while ((dropped + 1) * counts <= peercost::kHostRecordsPastBoundsAtMost) {
            receive(-3, at++, kEvent, held);
            ++dropped;
        }
        EXPECT_TRUE(left.empty()) << dropped;
        receive(-4, at++, kEvent, held);
        EXPECT_EQ(left.size(), 1u);
        EXPECT_EQ(handler->queuedBytes(), fits * held);
        handler->removeAllCommandListeners();
        EXPECT_EQ(handler->queuedBytes(), 0u);
        handler->release();
    }
}

// Apply times no clock gives: those too far ahead are dropped on arrival (nothing keeps them for the
// life of the map), those in the past run at once, and neither end of the 64 bits breaks the order.
TEST_F(MapCommandHandlerTest, AbsurdApplyTimesNeitherWaitForEverNorBreakTheOrder) {
    const int64_t ahead = peercost::kMaxApplyAheadMs;
    struct Case {
        const char* what;
        bool fromNow;  // the time is relative to the server clock
        int64_t at;
        bool waits;
        bool runsAtOnce;
    };
    const std::vector<Case> cases = {
        {"the last 64-bit millisecond", false, INT64_MAX, false, false},
        {"just past the longest wait", true, ahead + 1, false, false},
        {"the longest wait", true, ahead, true, false},
        {"the first 64-bit millisecond", false, INT64_MIN, false, true},
        {"before 1970", false, -1, false, true},
        {"1970", false, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        std::vector<int> ran;
        MapCommandHandler* handler = makeHandler(&ran);
        handler->setLeaveHost([](const std::string&) {});
        receive(1, c.fromNow ? now() + c.at : c.at);
        EXPECT_EQ(handler->getQueuedCommands().size(), c.waits || c.runsAtOnce ? 1 : 0);
        EXPECT_EQ(log.contains("dropped for apply times more than 600 s ahead"), !c.waits && !c.runsAtOnce);
        handler->runCommands();
        EXPECT_EQ(ran.size(), c.runsAtOnce ? 1u : 0u);
        EXPECT_EQ(handler->getQueuedCommands().size(), c.waits ? 1 : 0);
        handler->removeAllCommandListeners();
        handler->release();
    }

    // Late ones run in the order of their times, then the ones due now in arrival order.
    std::vector<int> ran;
    MapCommandHandler* handler = makeHandler(&ran);
    handler->setLeaveHost([](const std::string&) {});
    const int64_t start = now();
    receive(1, start);
    receive(2, INT64_MAX);
    receive(3, -1);
    receive(4, INT64_MIN);
    receive(5, start);
    receive(6, start + 1);
    handler->runCommands();
    EXPECT_EQ(ran, (std::vector<int>{4, 3, 1, 5}));
    clock.advance(1);
    handler->runCommands();
    EXPECT_EQ(ran.back(), 6);
    EXPECT_TRUE(handler->getQueuedCommands().empty());
    handler->removeAllCommandListeners();
    handler->release();
}

// Thousands of commands due at one moment run a frame's share a frame, in their order, their apply
// times as they were; records that add to the world run a few a frame of that share.
TEST_F(MapCommandHandlerTest, AFrameRunsItsShareOfTheDueCommandsAndTheRestLater) {
    struct Case {
        const char* what;
        EventName<ApplyCommand*> event;
        size_t perFrame;
    };
    const Case cases[] = {
        {"commands", kEvent, peercost::kHostCommandsRunPerFrame},
        {"records of new elements", EventNames::APPLY_ADD_NEW_ELEMENT, peercost::kHostElementRecordsPerFrame},
        {"effect sprites", EventNames::APPLY_ADD_SPRITE, peercost::kHostElementRecordsPerFrame},
        {"weapon changes", EventNames::APPLY_UPDATE_WEAPON, peercost::kHostWeaponChangesPerFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> ran;
        MapCommandHandler* handler = makeHandler(&ran);
        std::vector<int> others;
        if (c.event != kEvent) {
            auto* other = new RecordingExecutor(&others);
            handler->addCommandListener(c.event, other);
            other->release();
        }
        const int64_t at = now() + 100;
        const size_t count = 2 * c.perFrame + 5;
        for (size_t i = 0; i < count; ++i) receive(int(i), at, c.event);
        // Behind them, due at the same moment: an ordinary command waits its turn.
        if (c.event != kEvent) receive(-1, at);
        clock.advance(500);
        std::vector<size_t> perFrame;
        std::vector<int>& theirs = c.event == kEvent ? ran : others;
        for (int frame = 0; frame < 4; ++frame) {
            const size_t before = theirs.size();
            if (frame == 2 && c.event != kEvent) {
                EXPECT_TRUE(ran.empty());
                ASSERT_FALSE(handler->getQueuedCommands().empty());
                EXPECT_EQ(handler->getQueuedCommands().back()->applyTime, at);
            }
            handler->runCommands();
            perFrame.push_back(theirs.size() - before);
        }
        EXPECT_EQ(perFrame, (std::vector<size_t>{c.perFrame, c.perFrame, 5, 0}));
        std::vector<int> expected;
        for (size_t i = 0; i < count; ++i) expected.push_back(int(i));
        EXPECT_EQ(theirs, expected);
        if (c.event != kEvent) {
            EXPECT_EQ(ran, std::vector<int>{-1});
        }
        EXPECT_TRUE(handler->getQueuedCommands().empty());
        handler->removeAllCommandListeners();
        handler->release();
    }
}

// A host that keeps on past the bounds is left as one that sent too much: the joining game's screen
// says so. A few drops are only counted.
TEST_F(MapCommandHandlerTest, AHostThatKeepsOnPastTheBoundsIsLeft) {
    game::test::LoopbackPlatform platform;
    ServerModel* model = game::test::joinLoopbackHost();
    ASSERT_TRUE(model->hasConnection2Host());
    game::test::EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
    std::vector<int> ran;
    // The queue leaves through the intake it was handed.
    MapCommandHandler* handler = makeHandler(&ran, nullptr, &model->clientIntake());
    const int64_t far = now() + peercost::kMaxApplyAheadMs + 1;
    for (size_t i = 0; i < peercost::kHostRecordsPastBoundsAtMost; ++i) receive(int(i), far);
    game::test::netFrame();
    EXPECT_TRUE(model->hasConnection2Host());
    receive(-1, far);
    game::test::netFrame();
    EXPECT_FALSE(model->hasConnection2Host());
    ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
    EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(ServerModel::HOST_SENT_TOO_MUCH));
    EXPECT_TRUE(log.contains("dropped past this game's bounds; the host sent too much"));
    handler->removeAllCommandListeners();
    handler->release();
}

namespace {

// `count` copies of `part`, comma-separated.
std::string copies(size_t count, const std::string& part) {
    std::string text;
    text.reserve(count * (part.size() + 1));
    for (size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        text += part;
    }
    return text;
}

// A host's batch of one command, `before` and `after` its list of as many parts `part(i)` as the
// longest message holds.
std::string oneCommandBatch(const std::string& before, const std::function<std::string(size_t)>& part,
                            const std::string& after) {
    const size_t room = wire::kMaxHostMessageBytes - before.size() - after.size() - 2;
    std::string list;
    for (size_t i = 0;; ++i) {
        const std::string next = (i ? "," : "") + part(i);
        if (list.size() + next.size() > room) break;
        list += next;
    }
    return "[" + before + list + after + "]";
}
std::function<std::string(size_t)> always(std::string part) {
    return [part = std::move(part)](size_t) { return part; };
}

// A host's batch of as many copies of `command` as the longest message holds.
std::string batchOf(const std::string& command) {
    return "[" + copies((wire::kMaxHostMessageBytes - 2) / (command.size() + 1), command) + "]";
}

}  // namespace

// The hoarding host of the attack round: four times a second a message of about a megabyte, of
// commands due 590 s ahead whose records cost a game more once read than their text (an empty record
// holds some 150 bytes). However it cuts them (a third of a million records in one command, commands
// of just under a command's bound, nested records, members of one record, long texts, thousands of
// small commands), the game leaves it with THE HOST SENT TOO MUCH within 30 messages, and holds no
// more than a few dozen MB on the way (a message used to keep 52 MB until its apply time).
TEST_F(MapCommandHandlerTest, AHostHoardingRecordsForLaterIsLeftBeforeItFillsTheGamesMemory) {
    game::test::LoopbackPlatform platform;
    const std::string at = R"("applyTime":")" + std::to_string(now() + 590 * 1000) + R"(")";
    const size_t underTheBound = peercost::kMaxHostCommandValues - 4;
    const std::string longText(4000, 'x');
    struct Case {
        const char* what;
        std::string batch;
    };
    const std::vector<Case> cases = {
        {"a correction of a third of a million empty records",
         oneCommandBatch(R"({"name":"ElementPositionCorrectionCommand","dataList":[)", always("{}"), "]," + at + "}")},
        {"corrections of just under a command's bound",
         batchOf(R"({"name":"ElementPositionCorrectionCommand","dataList":[)" + copies(underTheBound, "{}") + "]," +
                 at + "}")},
        {"a new element's record of nested records",
         oneCommandBatch("{" + at + R"(,"name":"NewElementCommand","data":{"payload":[)", always(R"({"payload":[{}]})"),
                         "]}}")},
        {"a game-mode record of a hundred thousand members",
         oneCommandBatch(R"({"name":"GameModeCommand","data":{)",
                         [](size_t i) { return "\"k" + std::to_string(i) + "\":1"; },
                         "}," + at + R"(,"gameModeAction":"x"})")},
        {"property records of long texts",
         batchOf(R"({"name":"ElementPropertyUpdateCommand","elementUID":1,"propertyName":"p","data":{"s":")" +
                 longText + R"("},)" + at + "}")},
        {"moves for later, thousands a message",
         batchOf(R"({"name":"MoveCommand","moveData":{"elementUID":900001,"speed":1.5,"x":1,"y":2,"angle":3,)"
                 R"("requestNumber":7},)" +
                 at + "}")},
    };
    const size_t limit = 2 * peercost::kMaxQueuedHostCommandBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.batch.size(), wire::kMaxHostMessageBytes);
        ServerModel* model = game::test::joinLoopbackHost();
        ASSERT_TRUE(model->hasConnection2Host());
        game::test::EventRecorder events({EventNames::CONNECTION_TO_HOST_LOST});
        std::vector<int> ran;
        MapCommandHandler* handler = makeHandlerOfEveryKind(&ran, &model->clientIntake());
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
        const size_t before = game::test::liveHeapBytes();
        size_t most = 0;
        int sent = 0;
        // A frame reads one such message: one arrives each frame, a quarter second apart.
        while (sent < 30 && model->hasConnection2Host() && most <= limit) {
            game::test::LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage,
                                                 {{"message", tern::Value(c.batch)}});
            ++sent;
            game::test::netFrame();
            handler->runCommands();
            tern::PoolManager::getInstance()->getCurrentPool()->clear();
            const size_t heap = game::test::liveHeapBytes();
            most = std::max(most, heap > before ? heap - before : 0);
            clock.advance(250);
        }
        EXPECT_FALSE(model->hasConnection2Host()) << sent << " messages";
        ASSERT_EQ(events.count(EventNames::CONNECTION_TO_HOST_LOST), 1u);
        EXPECT_EQ(events.last(EventNames::CONNECTION_TO_HOST_LOST).intValue, int(ServerModel::HOST_SENT_TOO_MUCH));
        EXPECT_LE(most, limit) << sent << " messages";
        EXPECT_TRUE(ran.empty());
        std::printf("%s: left after %d messages, the heap grew %zu KB at most\n", c.what, sent, most / 1024);
        handler->removeAllCommandListeners();
        handler->release();
    }
}

// Every peer receives the host's stream in the same order, but its frames cut it differently: the
// queue is sorted at other moments. Equal apply times must still run in the order of arrival.
TEST_F(MapCommandHandlerTest, EqualApplyTimesRunInArrivalOrderWhateverTheInterleaving) {
    // Apply times (ms after the stream's start) from four values, mixed.
    std::vector<std::pair<int, int64_t>> stream;
    for (int i = 0; i < 48; ++i) stream.emplace_back(i, 10 * ((i * 7 + i / 5) % 4));
    std::vector<std::pair<int, int64_t>> sorted = stream;
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.second < b.second; });
    std::vector<int> expected;
    for (const auto& [id, at] : sorted) expected.push_back(id);

    // Chunk sizes of the arrival: all at once, in frames of 5, one by one with a re-sort each time.
    std::vector<std::vector<int>> runs;
    for (size_t chunk : {size_t(48), size_t(5), size_t(1)}) {
        std::vector<int> ran;
        MapCommandHandler* handler = makeHandler(&ran);
        const int64_t base = now() + 1000;
        for (size_t i = 0; i < stream.size(); ++i) {
            receive(stream[i].first, base + stream[i].second);
            if ((i + 1) % chunk == 0) {
                handler->sortCommands2runByTime();
                handler->runCommands();  // a frame before anything is due
            }
        }
        clock.advance(1100);
        handler->runCommands();
        runs.push_back(ran);
        handler->removeAllCommandListeners();
        handler->release();
    }
    EXPECT_EQ(runs[0], expected);
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(runs[2], runs[0]);
}

TEST_F(MapCommandHandlerTest, RemovingTheListenersDropsQueuedCommandsAndLaterEvents) {
    std::vector<int> ran;
    MapCommandHandler* handler = makeHandler(&ran);
    receive(1, now() + 100);
    receive(2, now() + 200);
    handler->removeAllCommandListeners();
    EXPECT_TRUE(handler->getQueuedCommands().empty());
    EXPECT_FALSE(handler->isListening());
    receive(3, now());
    clock.advance(1000);
    handler->runCommands();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(handler->getQueuedCommands().empty());
    handler->release();
}

TEST_F(MapCommandHandlerTest, MalformedEventsAreDroppedWithALogLine) {
    std::vector<int> ran;
    MapCommandHandler* handler = makeHandler(&ran);
    ServerModel::sharedInstance()->dispatchEvent(kEvent, nullptr);
    ServerModel::sharedInstance()->dispatchApplyCommand(kEvent, ApplyCommand::create(now(), nullptr));
    tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEvent);
    EXPECT_TRUE(handler->getQueuedCommands().empty());
    EXPECT_EQ(log.count("MapCommandHandler: EVENT_APPLY_HIT without a command; dropped"), 3);
    // A command of another class reaches the executor, which refuses it.
    ServerModel::sharedInstance()->dispatchApplyCommand(kEvent,
                                                        ApplyCommand::create(now(), ApplyCommand::create(0, nullptr)));
    handler->runCommands();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(log.contains("RecordingExecutor: not a Tagged; dropped"));
    handler->removeAllCommandListeners();
    handler->release();
}

// Another object than the command, posted untyped under the command's name, is a programming error.
TEST_F(MapCommandHandlerTest, AnUntypedObjectUnderACommandNameStopsTheProgram) {
    std::vector<int> ran;
    MapCommandHandler* handler = makeHandler(&ran);
    EXPECT_DEATH(ServerModel::sharedInstance()->dispatchEvent(std::string(kEvent), Tagged::create(9)),
                 "EVENT_APPLY_HIT carries an untyped payload");
    handler->removeAllCommandListeners();
    handler->release();
}

TEST_F(MapCommandHandlerTest, ACommandArrivingDuringThePassRunsInItWhenDue) {
    std::vector<int> ran;
    RecordingExecutor* executor = nullptr;
    MapCommandHandler* handler = makeHandler(&ran, &executor);
    const int64_t start = now();
    executor->onRun = [&](int id) {
        if (id == 1) {
            receive(2, start);       // due: runs in this pass
            receive(3, start + 50);  // not due: waits
        }
    };
    receive(1, start);
    handler->runCommands();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(handler->getQueuedCommands().size(), 1);
    handler->removeAllCommandListeners();
    handler->release();
}

// A command whose effect ends the match: the owner removes the listeners and lets go of the handler
// while the handler is still running it.
TEST_F(MapCommandHandlerTest, AnExecutorThatTakesTheHandlerDownEndsThePassSafely) {
    setGameDetailLog(true);  // read: the handler's destructor
    std::vector<int> ran;
    RecordingExecutor* executor = nullptr;
    MapCommandHandler* handler = makeHandler(&ran, &executor);
    tern::PoolManager::getInstance()->getCurrentPool()->clear();  // the test's reference is the only one
    executor->onRun = [&](int id) {
        if (id != 2) return;
        handler->removeAllCommandListeners();
        handler->release();
        EXPECT_FALSE(log.contains("MapCommandHandler - destructor"));
    };
    for (int id : {1, 2, 3, 4}) receive(id, now());
    handler->runCommands();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.count("MapCommandHandler - destructor"), 1);
}

TEST_F(MapCommandHandlerTest, ARunStartedFromAnExecutorDoesNothing) {
    std::vector<int> ran;
    RecordingExecutor* executor = nullptr;
    MapCommandHandler* handler = makeHandler(&ran, &executor);
    executor->onRun = [&](int) { handler->runCommands(); };
    receive(1, now());
    receive(2, now());
    handler->runCommands();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.count("runCommands called while running; ignored"), 2);
    handler->removeAllCommandListeners();
    handler->release();
}

TEST_F(MapCommandHandlerTest, EachEventNameReachesItsOwnExecutor) {
    std::vector<int> ran;
    std::vector<int> otherRan;
    MapCommandHandler* handler = makeHandler(&ran);
    auto* other = new RecordingExecutor(&otherRan);
    handler->addCommandListener(kOtherEvent, other);
    other->release();
    receive(1, now(), kEvent);
    receive(2, now(), kOtherEvent);
    handler->runCommands();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(otherRan, std::vector<int>{2});
    EXPECT_EQ(handler->getExecutor(kOtherEvent), other);
    EXPECT_EQ(other->getEventName(), kOtherEvent);
    handler->removeAllCommandListeners();
    handler->release();
}

TEST_F(MapCommandHandlerTest, SelfTestOfTheOrderingLeavesTheQueueEmpty) {
    MapCommandHandler* handler = MapCommandHandler::create({match});
    handler->testSorting();
    EXPECT_TRUE(handler->getQueuedCommands().empty());
}

namespace {
using RegistryTest = game::test::CommandsTest;
}  // namespace

TEST_F(RegistryTest, StartingOnAWorldBindsEveryKindToItsExecutor) {
    // Every kind the host queues runs through the executor its row names, and no executor waits for a
    // kind the host does not queue.
    int queued = 0;
    for (const HostCommandKind& kind : HostCommandRegistry::kinds()) {
        if (!kind.eventName) continue;
        SCOPED_TRACE(kind.name);
        ++queued;
        DefaultApplyCommand* executor = handler->getExecutor(kind.eventName);
        ASSERT_NE(executor, nullptr);
        EXPECT_STREQ(executor->getClassName(), kind.executor);
        EXPECT_EQ(executor->getWorld(), static_cast<qvGameWorld*>(world));
        EXPECT_EQ(executor->getPlayerExistance(), &players);
    }
    // Started again only after the listeners are removed.
    EXPECT_DEATH(handler->startCommandListeners(world, &players), "MapCommandHandler as already predefined commands");
    handler->removeAllCommandListeners();
    EXPECT_EQ(log.count("destructor"), queued);
    handler->startCommandListeners(world, &players);
    EXPECT_TRUE(handler->isListening());
}

// The way every peer gets its commands: the host's batch text reaches the network play, which posts
// each command's event; the queue holds them until their apply times and the executors change the
// world.
TEST_F(RegistryTest, AHostsBatchReachesTheExecutorsAtItsApplyTimes) {
    game::test::LoopbackPlatform platform;
    ServerModel* model = game::test::joinLoopbackHost();
    ASSERT_TRUE(model->hasConnection2Host());

    PlayerCharacterElement* p = player({300, 300});
    MoveCommand* move = MoveCommand::create();
    MoveCommandData* data = MoveCommandData::create();
    data->elementUID = p->getElementUID();
    data->pos = tern::Vec2(300, 300);
    data->speed = 2.0f;
    data->angle = 1.0f;
    move->setData(data);
    move->applyTime = TimeUtil::msNowServer() + 100;
    PlaySoundCommand* sound = PlaySoundCommand::create();
    sound->soundID = 36;
    sound->applyTime = TimeUtil::msNowServer() + 50;
    game::test::LoopbackPlatform::inject(
        bridge::kNativeClientReceiveMessage,
        {{"message", tern::Value("[" + move->toString() + "," + sound->toString() + "]")}});
    game::test::netFrame();
    EXPECT_EQ(handler->getQueuedCommands().size(), 2);
    handler->runCommands();
    EXPECT_TRUE(sounds().empty());
    clock.advance(50);
    handler->runCommands();
    EXPECT_EQ(sounds(), std::vector<int>{36});
    EXPECT_EQ(p->getCurrentSpeed(), 0.0f);
    clock.advance(50);
    handler->runCommands();
    EXPECT_NEAR(p->getCurrentSpeed(), 2.0f, 1e-5f);
    EXPECT_TRUE(handler->getQueuedCommands().empty());
    model->closeAllConnections();
}
