// One process, real sockets: the platform side hosts on a free loopback port, the network play is the
// host and its own client, and two more clients connect as plain WebSocket peers. They join, get
// their slots, report ready and the match begins; their requests become host commands, and every
// peer (the host's own client through the network play, the others from the text they receive)
// queues them in its own command queue and runs them at their apply times. All three must run the
// same sequence at the same apply times.
#include <gtest/gtest.h>

#include <jansson.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/base/EventNames.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/bridge/WireLimits.h"
#include "game/commands/MapCommandHandler.h"
#include "game/net/ClientRequests.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/HostCommands.h"
#include "game/net/ServerModel.h"
#include "game/net/WireJson.h"
#include "native/app/WSHostAndClientApp.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeSettings.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/HostilePeerSupport.h"
#include "support/game/NetTestSupport.h"
#include "support/game/StandInMatchLayer.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/RefPtr.h"
#include "tern/runtime/EventDispatcher.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// A client that is not this process's network play: a WebSocket connection whose reads and writes
// run on its own thread; received texts wait in an inbox for the test's frame.
class WirePeer {
public:
    ~WirePeer() {
        if (_thread.joinable()) {
            boost::asio::post(_io, [this] {
                beast::error_code ignored;
                _ws.next_layer().close(ignored);
            });
            _thread.join();
        }
    }
    bool connect(int port) {
        beast::error_code error;
        _ws.next_layer().connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), error);
        // Many small frames in a row: without this each waits for the previous one's delayed ACK.
        if (!error) _ws.next_layer().set_option(tcp::no_delay(true), error);
        if (!error) _ws.handshake("127.0.0.1:" + std::to_string(port), "/", error);
        if (error) return false;
        read();
        _thread = std::thread([this] { _io.run(); });
        return true;
    }
    void send(std::string text) {
        boost::asio::post(_io, [this, text = std::move(text)] {
            _outbox.push_back(text);
            if (_outbox.size() == 1) write();
        });
    }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::exchange(_inbox, {});
    }

private:
    void read() {
        _ws.async_read(_buffer, [this](beast::error_code error, size_t) {
            if (error) return;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _inbox.push_back(beast::buffers_to_string(_buffer.data()));
            }
            _buffer.consume(_buffer.size());
            read();
        });
    }
    void write() {
        _ws.text(true);
        _ws.async_write(boost::asio::buffer(_outbox.front()), [this](beast::error_code error, size_t) {
            _outbox.pop_front();
            if (!error && !_outbox.empty()) write();
        });
    }

    boost::asio::io_context _io;
    websocket::stream<tcp::socket> _ws{_io};
    beast::flat_buffer _buffer;
    std::deque<std::string> _outbox;  // the network thread's
    std::mutex _mutex;
    std::vector<std::string> _inbox;
    std::thread _thread;
};

// Writes every command it runs, as its wire text (which holds the apply time), into the peer's log.
template <class Command>
class LoggingExecutor : public DefaultApplyCommand {
public:
    explicit LoggingExecutor(std::vector<std::string>* applied)
        : DefaultApplyCommand("LoggingExecutor"), _applied(applied) {}
    void run(void* command) override {
        if (auto* typed = commandAs<Command>(command)) _applied->push_back(typed->toString());
    }

private:
    std::vector<std::string>* _applied;
};

// One peer's command queue with logging executors for the kinds the match below sends.
struct PeerQueue {
    explicit PeerQueue(tern::EventDispatcher* dispatcher = nullptr) {
        handler = MapCommandHandler::create({match}, dispatcher);
        handler->retain();
        bind<MoveCommand>(EventNames::APPLY_ELEMENT_CHANGE_BY_HOST);
        bind<FireStartCommand>(EventNames::APPLY_FIRE_START);
        bind<GameModeCommand>(EventNames::APPLY_GAME_MODE_UPDATE);
    }
    ~PeerQueue() {
        handler->removeAllCommandListeners();
        handler->release();
    }
    template <class Command>
    void bind(EventName<ApplyCommand*> eventName) {
        auto* executor = new LoggingExecutor<Command>(&applied);
        handler->addCommandListener(eventName, executor);
        executor->release();
    }
    size_t hash() const {
        size_t h = 14695981039346656037ull;
        for (const std::string& text : applied) {
            for (unsigned char c : text + "\n") h = (h ^ c) * 1099511628211ull;
        }
        return h;
    }

    // The peer's own match, which the logging executors never ask.
    CurrentMatch match;
    MapCommandHandler* handler = nullptr;
    std::vector<std::string> applied;
};

// A client peer: its connection, its own command queue (on a dispatcher of its own, so it never
// hears this process's network play) and the last match record it received.
struct RemotePeer {
    RemotePeer() : dispatcher(new tern::EventDispatcher()), queue(dispatcher) {}
    ~RemotePeer() { dispatcher->release(); }

    // Reads what arrived as the network play reads a host's batch.
    void pump() {
        for (const std::string& text : wire.take()) {
            largest = std::max(largest, text.size());
            rapidjson::Document doc;
            if (!wire::parse(doc, text)) continue;
            if (doc.IsArray()) {
                for (const rapidjson::Value& message : doc.GetArray()) take(message);
            } else {
                take(doc);
            }
        }
    }
    void take(const rapidjson::Value& message) {
        if (!message.IsObject() || !message.HasMember("name") || !message["name"].IsString()) return;
        const std::string_view name = message["name"].GetString();
        const HostCommandKind* kind = HostCommandRegistry::find(name);
        if (kind && kind->eventName) {
            if (ApplyCommand* command = HostCommandRegistry::readQueued(*kind, message))
                queue.handler->queueCommand(kind->eventName, command);
        } else if (name == MatchCommand::kName) {
            if (MatchCommand* command = MatchCommand::fromDocument(message)) {
                match = command->getData();
            }
        } else if (name == PongCommand::kName) {
            if (PongCommand* pong = PongCommand::fromDocument(message)) lastPong = pong->sequenceNum;
        }
    }

    tern::EventDispatcher* dispatcher;
    PeerQueue queue;
    WirePeer wire;
    tern::RefPtr<MatchData> match;
    int lastPong = -1;
    size_t largest = 0;  // the longest text received
};

std::string moveText(int elementUID, float speed, float angle) {
    auto* request = MoveCommandRequest::create();
    auto* data = MoveCommandData::create();
    data->elementUID = elementUID;
    data->speed = speed;
    data->angle = angle;
    data->pos = tern::Vec2(100.0f + float(elementUID), 200.0f);
    request->setData(data);
    return request->toString();
}

struct NetworkPlayTest : testing::Test {
    NetworkPlayTest() {
        game::test::headlessDirector();
        NativeSettings::setLanBindAddress("127.0.0.1");
        NativeSettings::setRelay({});
        app = std::make_unique<WSHostAndClientApp>();
        // The host starts on a port the system picks, so parallel tests never collide.
        NativeHelper::setPlatformReceiver([](const char* name, json_t* params) {
            if (std::string(name) == bridge::kCppHostStart && json_is_object(params)) {
                json_object_set_new(params, "port", json_string("0"));
            }
            DesktopNativeHelper::receiveCPPMessage(name, params);
        });
        model = game::test::netModel();
    }
    ~NetworkPlayTest() override {
        model->closeAllConnections();
        game::test::netFrame();
        app->shutdown();
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // One frame of every peer: the bridge and the network play, then the other clients' inboxes.
    void frame() {
        game::test::netFrame();
        for (RemotePeer* peer : {&a, &b}) peer->pump();
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    bool frameUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Hosts, connects the host's own client and both others; the port, or 0.
    int startHostAndConnect() {
        model->startAsHost(game::test::makeHostMatch());
        if (!frameUntil([&] { return !model->getCurrentHostName().empty(); })) return 0;
        const std::string host = model->getCurrentHostName();
        const int port = std::stoi(host.substr(host.rfind(':') + 1));
        model->connect2Host(host);
        if (!frameUntil([&] { return model->hasConnection2Host(); })) return 0;
        if (!a.wire.connect(port) || !b.wire.connect(port)) return 0;
        return port;
    }
    // Hosts with both clients connected and seats the host's keyboard, a's "pad-a" and b's "evil";
    // the first two get the characters 11 and 12. The record, or null.
    MatchData* seatThreePlayers() {
        if (startHostAndConnect() == 0) return nullptr;
        model->sendMatchJoinRequestToHost("keyboard", -1);
        a.wire.send(R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad-a"})");
        b.wire.send(R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"evil"})");
        if (!frameUntil([&] {
                return model->match().hasGamepadInSlot("keyboard") && model->match().hasGamepadInSlot("pad-a") &&
                       model->match().hasGamepadInSlot("evil");
            })) {
            return nullptr;
        }
        MatchData* match = model->match().getArenaMatchData();
        match->getSlotByGamepad("keyboard")->charElementUID = 11;
        match->getSlotByGamepad("pad-a")->charElementUID = 12;
        return match;
    }
    // Every queue runs what is due on the shared server clock.
    void runQueues() {
        for (PeerQueue* queue : {&own, &a.queue, &b.queue}) queue->handler->runCommands();
    }

    game::test::GameClock clock;
    std::unique_ptr<WSHostAndClientApp> app;
    ServerModel* model = nullptr;
    game::test::StandInMatchLayer matchLayer;
    PeerQueue own;  // the host's own client: fed by the network play's events
    RemotePeer a;
    RemotePeer b;
};

}  // namespace

TEST_F(NetworkPlayTest, ThreePeersJoinBeginAndRunTheSameCommandsAtTheSameTimes) {
    ASSERT_GT(startHostAndConnect(), 0);

    // Joins: the host's keyboard, a gamepad on each client; b asks for a slot of team 1.
    model->sendMatchJoinRequestToHost("keyboard", -1);
    ASSERT_TRUE(frameUntil([&] { return model->match().hasGamepadInSlot("keyboard"); }));
    const int wanted = model->match().getArenaMatchData()->getTeam1()->getSlotByIndex(2)->slotUid;
    a.wire.send(R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad-a"})");
    b.wire.send(R"({"name":"MatchJoinRequest","slotUID":)" + std::to_string(wanted) + R"(,"gamepadName":"pad-b"})");
    ASSERT_TRUE(frameUntil([&] {
        return b.match && b.match->getSlotByGamepad("pad-a") && b.match->getSlotByGamepad("pad-b") && a.match &&
               a.match->getSlotByGamepad("pad-b");
    }));
    MatchData* match = model->match().getArenaMatchData();
    PlayerSlotData* keyboard = match->getSlotByGamepad("keyboard");
    PlayerSlotData* padA = match->getSlotByGamepad("pad-a");
    PlayerSlotData* padB = match->getSlotByGamepad("pad-b");
    EXPECT_EQ(keyboard, match->getTeam0()->getSlotByIndex(0));
    EXPECT_EQ(padA, match->getTeam0()->getSlotByIndex(1));
    EXPECT_EQ(padB->slotUid, wanted);
    // Three connections, three clients, counted up.
    EXPECT_EQ(keyboard->clientUID, model->getHostClientUID());
    EXPECT_NE(padA->clientUID, keyboard->clientUID);
    EXPECT_NE(padB->clientUID, padA->clientUID);
    // The clients see the host's assignment.
    EXPECT_EQ(a.match->getSlotByGamepad("pad-b")->slotUid, wanted);
    EXPECT_EQ(b.match->getSlotByGamepad("pad-a")->clientUID, padA->clientUID);

    // Begin: the host's players are ready with the record; the clients report theirs.
    keyboard->setAsReady();
    keyboard->charElementUID = 11;
    padA->charElementUID = 12;
    padB->charElementUID = 13;
    match->updateState(MATCH_STATE_BEGINNING);
    model->hostSenders().sendMatchFromHost();
    ASSERT_TRUE(frameUntil([&] { return a.match->isBeginning() && b.match->isBeginning(); }));
    a.wire.send(R"({"name":"PlayerReadyCommand","gamepadName":"pad-a"})");
    b.wire.send(R"({"name":"PlayerReadyCommand","gamepadName":"pad-b"})");
    ASSERT_TRUE(frameUntil([&] { return a.match->isRunning() && b.match->isRunning(); }));
    EXPECT_TRUE(model->match().getArenaMatchData()->isRunning());

    // Play: rounds of requests from all three peers, some forged, each round in one frame of the
    // host; the clock moves on between rounds so that apply times interleave with the runs.
    size_t expectedMoves = 0;
    for (int round = 0; round < 20; ++round) {
        a.wire.send(moveText(12, 1.0f, float(round)));
        b.wire.send(moveText(13, 0.5f, float(round)));
        b.wire.send(moveText(11, 0.25f, float(round)));  // the host's character: refused
        a.wire.send(moveText(13, 0.25f, float(round)));  // b's character: refused
        model->clientSenders().sendFireStartRequestToHost(round % 2 == 0, 11, 90.0f, 0.0f);
        expectedMoves += 2;
        const size_t before = own.handler->getQueuedCommands().size() + own.applied.size();
        ASSERT_TRUE(
            frameUntil([&] { return own.handler->getQueuedCommands().size() + own.applied.size() >= before + 3; }));
        clock.advance(40);
        runQueues();
    }
    // Everything sent has arrived everywhere; then it all comes due.
    const size_t total = own.handler->getQueuedCommands().size() + own.applied.size();
    ASSERT_TRUE(frameUntil([&] {
        return a.queue.handler->getQueuedCommands().size() + a.queue.applied.size() >= total &&
               b.queue.handler->getQueuedCommands().size() + b.queue.applied.size() >= total;
    }));
    clock.advance(HostSenders::delayApply() + 1000);
    runQueues();

    ASSERT_EQ(own.applied.size(), 1 + expectedMoves + 20);  // the countdown, the moves, the fire changes
    EXPECT_EQ(a.queue.applied.size(), own.applied.size());
    EXPECT_EQ(b.queue.applied.size(), own.applied.size());
    EXPECT_EQ(a.queue.hash(), own.hash());
    EXPECT_EQ(b.queue.hash(), own.hash());
    EXPECT_EQ(a.queue.applied, own.applied);
    for (const std::string& text : own.applied) {
        EXPECT_EQ(text.find("\"elementUID\":11,\"speed\":0.25"), std::string::npos);
        EXPECT_EQ(text.find("\"elementUID\":13,\"speed\":0.25"), std::string::npos);
    }
}

// Client b turns hostile: 100,000 (sanitized: 20,000) malformed, oversized, forged and out-of-order messages over its
// socket, in chunks that each end with a ping whose answer says the host has read the chunk. The
// host keeps running and serving a, nobody else's slot changes, no command moves or fires anybody
// else's element, and the host's live heap stays flat.
TEST_F(NetworkPlayTest, AHostileClientChangesNobodyElsesSlotOrElement) {
    MatchData* match = seatThreePlayers();
    ASSERT_NE(match, nullptr);
    match->getSlotByGamepad("evil")->charElementUID = 66;
    match->updateState(MATCH_STATE_RUNNING);
    model->hostSenders().sendMatchFromHost();
    const std::string hostile = match->getSlotByGamepad("evil")->clientUID;
    auto others = [&] {
        std::string out;
        for (PlayerSlotData* slot : model->match().getArenaMatchData()->getAllSlots()) {
            if (!slot->clientUID.empty() && slot->clientUID != hostile) out += slot->toString() + "\n";
        }
        return out;
    };
    const std::string before = others();
    const int otherSlotUid = match->getSlotByGamepad("pad-a")->slotUid;

    // a's moves that reached the host's own client, queued or run.
    auto honestMoves = [&] {
        size_t count = 0;
        auto isHonest = [](const std::string& text) {
            return text.find(MoveCommand::kName) != std::string::npos &&
                   text.find("\"elementUID\":12,\"speed\":1,") != std::string::npos;
        };
        for (const std::string& text : own.applied) count += isHonest(text) ? 1 : 0;
        for (ApplyCommand* queued : own.handler->getQueuedCommands()) {
            auto* move = dynamic_cast<MoveCommand*>(queued->getCommandFromServer());
            count += move && isHonest(move->toString()) ? 1 : 0;
        }
        return count;
    };
    std::mt19937 rng(7);
    const auto repertoire = game::test::hostileMessages(otherSlotUid);
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    const int kMessages = 20000;  // sanitized builds are ten times slower; the suite's limit is 120 s
#else
    const int kMessages = 100000;
#endif
    const int kChunk = 500;
    const int kMarker = 2000000000;
    size_t heapAfterWarmUp = 0;
    // The clients' budgets of work run a second a chunk and a tenth a retry of the marker (static:
    // the model may read its clock until the next test resets it).
    static LimiterClock::time_point budgetNow;
    budgetNow = LimiterClock::now();
    model->intake().setBudgetClock([] { return budgetNow; });
    {
        game::test::QuietStdout quiet;
        for (int sent = 0, chunk = 0; sent < kMessages; sent += kChunk, ++chunk) {
            budgetNow += std::chrono::seconds(1);
            for (int i = 0; i < kChunk; ++i) {
                std::string text = repertoire[rng() % repertoire.size()](rng);
                // A text frame that is not UTF-8 ends the connection (below, last).
                if (std::any_of(text.begin(), text.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
                    text = "[]";
                }
                // So does one longer than a request: the longest that is read goes instead.
                if (text.size() > wire::kMaxRequestBytes) text.resize(wire::kMaxRequestBytes);
                b.wire.send(std::move(text));
            }
            const std::string marker =
                R"({"name":"PingCommandRequest","sequenceNum":)" + std::to_string(kMarker + chunk) + "}";
            b.wire.send(marker);
            a.wire.send(moveText(12, 1.0f, float(chunk)));
            // The host drops what a client sends past its budget of a frame, of work or of pongs,
            // the marker too when it comes at the tail of a flood: b asks again until it is answered.
            ASSERT_TRUE(frameUntil([&] {
                if (b.lastPong != kMarker + chunk) {
                    budgetNow += std::chrono::milliseconds(100);
                    b.wire.send(marker);
                }
                return b.lastPong == kMarker + chunk && honestMoves() == size_t(chunk + 1);
            })) << chunk;
            clock.advance(16);
            runQueues();
            if (sent == kMessages / 5) heapAfterWarmUp = game::test::liveHeapBytes();
        }
        clock.advance(1000);
        runQueues();
    }
    EXPECT_TRUE(model->match().isHost());
    EXPECT_TRUE(model->hasConnection2Host());
    ASSERT_NE(model->match().getArenaMatchData(), nullptr);
    EXPECT_TRUE(model->match().getArenaMatchData()->isRunning());
    EXPECT_EQ(others(), before);
    for (const std::string& text : own.applied) {
        const bool ofOthers = text.find("\"elementUID\":11,") != std::string::npos ||
                              text.find("\"elementUID\":12,") != std::string::npos;
        if (text.find(MoveCommand::kName) != std::string::npos && ofOthers) {
            EXPECT_NE(text.find("\"speed\":1,"), std::string::npos) << text;  // only a's own moves
        }
        if (text.find(FireStartCommand::kName) != std::string::npos) {
            EXPECT_FALSE(ofOthers) << text;
        }
    }
    EXPECT_EQ(honestMoves(), size_t(kMessages / kChunk));
    const size_t heapAtEnd = game::test::liveHeapBytes();
    EXPECT_LT(heapAtEnd, heapAfterWarmUp + 4u * 1024u * 1024u) << heapAfterWarmUp << " -> " << heapAtEnd;

    // Text that is not UTF-8 ends the hostile connection and frees its slot; a plays on.
    b.wire.send("{\"name\":\"\xff\xfe\"}");
    ASSERT_TRUE(frameUntil([&] { return !model->match().hasGamepadInSlot("evil"); }));
    EXPECT_EQ(others(), before);
    a.wire.send(moveText(12, 1.0f, 0.5f));
    EXPECT_TRUE(frameUntil([&] { return honestMoves() == size_t(kMessages / kChunk + 1); }));
}

// Client b sets a 30 KB name on its own slot and then moves its gamepad back and forth between two
// empty slots, 200 times in one message and 2,000 times in four more. The host sends nothing
// longer than a client reads, its own client stays connected, the match runs on and a still plays.
TEST_F(NetworkPlayTest, AJoinFloodWithALongNameLeavesTheMatchRunningForTheOthers) {
    MatchData* match = seatThreePlayers();
    ASSERT_NE(match, nullptr);
    match->updateState(MATCH_STATE_RUNNING);
    model->hostSenders().sendMatchFromHost();
    PlayerSlotData* evil = match->getSlotByGamepad("evil");
    const int emptyA = match->getTeam1()->getSlotByIndex(2)->slotUid;
    const int emptyB = match->getTeam1()->getSlotByIndex(3)->slotUid;

    auto* rename = MatchUpdateRequest::create();
    rename->teamIndex = match->getTeamIndexByGamepad("evil");
    PlayerSlotData* named = PlayerSlotData::create();
    named->slotUid = evil->slotUid;
    PlayerProperties* prop = PlayerProperties::create();
    prop->name = std::string(30000, 'n');
    prop->charAnimationStyle = evil->getPlayerProp()->charAnimationStyle;
    named->setPlayerProp(prop);
    rename->setSlotData(named);
    b.wire.send(rename->toString());
    auto joins = [&](int count) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) {
            text += (i ? "," : "") + std::string(R"({"name":"MatchJoinRequest","slotUID":)") +
                    std::to_string(i % 2 ? emptyA : emptyB) + R"(,"gamepadName":"evil"})";
        }
        return text + "]";
    };
    // Each message stays under a client request's cap, whatever the width of the slot ids.
    b.wire.send(joins(200));
    for (int i = 0; i < 4; ++i) b.wire.send(joins(500));
    b.wire.send(R"({"name":"PingCommandRequest","sequenceNum":77})");
    ASSERT_TRUE(frameUntil([&] { return b.lastPong == 77; }));

    // a still plays: its move, sent once the host has read the flood, comes back as a host command
    // to the host's own client and to a, after whatever the flood made the host send.
    a.wire.send(moveText(12, 1.0f, 0.25f));
    auto hasMove = [](const PeerQueue& queue) {
        for (ApplyCommand* queued : queue.handler->getQueuedCommands()) {
            auto* move = dynamic_cast<MoveCommand*>(queued->getCommandFromServer());
            if (move && move->getData()->elementUID == 12) return true;
        }
        return false;
    };
    EXPECT_TRUE(frameUntil([&] { return hasMove(own) && hasMove(a.queue); }));
    EXPECT_TRUE(model->match().isHost());
    EXPECT_TRUE(model->hasConnection2Host());
    ASSERT_NE(model->match().getArenaMatchData(), nullptr);
    EXPECT_TRUE(model->match().getArenaMatchData()->isRunning());
    EXPECT_LE(a.largest, wire::kMaxHostMessageBytes);
    EXPECT_LE(b.largest, wire::kMaxHostMessageBytes);
    ASSERT_TRUE(a.match);
    PlayerSlotData* seen = a.match->getSlotByGamepad("evil");
    ASSERT_NE(seen, nullptr);
    EXPECT_LE(seen->getPlayerProp()->name.size(), wire::kMaxPlayerNameBytes);
}
