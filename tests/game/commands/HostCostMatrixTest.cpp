// One process, real sockets: a host on a loopback port with its own client and an honest client
// "a", and 1, 8 or as many more connections as the server takes, reading what the host sends or
// never reading. Each connection joins, then floods the host with one array of 100 requests of each
// kind in turn. What the host does is counted, never timed: the maps it would build, the pongs it
// sends and the bytes it hands the transport stay within what the peers' budgets allow (their clock
// is held, so nothing refills during a flood), and a's move still comes through each time.
// The fan-out column: a asks, frame after frame, for 100 requests of each kind while 56 connections
// only read; what the host writes to the readers on a's behalf stays within a's budget.
#include <gtest/gtest.h>

#include <jansson.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/net/RequestRegistry.h"
#include "game/net/ServerModel.h"
#include "native/app/WSHostAndClientApp.h"
#include "native/lan/WSServer.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeSettings.h"
#include "support/game/EventRecorder.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/HostilePeerSupport.h"
#include "support/game/NetTestSupport.h"
#include "support/game/RequestSamples.h"
#include "tern/base/AutoreleasePool.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// A connection whose texts are written from the test's thread. A reading one takes in whatever the
// host sent at each frame of the test (as bytes: nothing here looks at them); one never reading
// leaves it all to pile up.
class FloodPeer {
public:
    ~FloodPeer() {
        beast::error_code ignored;
        _ws.next_layer().close(ignored);
    }
    // From 127.0.0.<host>: each flooder a machine of its own, whose budgets are its own (one machine's
    // connections share theirs, which a flood of eight would spend at the transport).
    bool connect(int port, int host, bool reading) {
        beast::error_code error;
        tcp::socket& socket = _ws.next_layer();
        socket.open(tcp::v4(), error);
        if (!error) {
            socket.bind(tcp::endpoint(boost::asio::ip::make_address("127.0.0." + std::to_string(host)), 0), error);
        }
        if (!error) socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), error);
        if (!error) _ws.handshake("127.0.0.1:" + std::to_string(port), "/", error);
        if (error) return false;
        _ws.text(true);
        _reading = reading;
        return true;
    }
    void send(const std::string& text) {
        beast::error_code ignored;
        _ws.write(boost::asio::buffer(text), ignored);
    }
    void read() {
        if (!_reading) return;
        tcp::socket& socket = _ws.next_layer();
        beast::error_code error;
        char bytes[64 * 1024];
        while (!error && socket.available(error) > 0) socket.read_some(boost::asio::buffer(bytes), error);
    }
    bool reading() const { return _reading; }

private:
    boost::asio::io_context _io;
    websocket::stream<tcp::socket> _ws{_io};
    bool _reading = false;
};

std::string arrayOf(const std::string& request, int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + request;
    return text + "]";
}

// What the host handed its transport: every message, broadcasts apart, and what went to each
// client alone.
struct HostOutput {
    size_t pongs = 0;
    size_t bytes = 0;
    size_t broadcastBytes = 0;
    std::map<std::string, size_t> singleBytes;  // by client UID
};

struct Cell {
    int connections;
    bool reading;
};

// The most connections a flood may open beside the host's own client and a.
constexpr int kMostFlooders = int(WSServer::kMaxConnections) - 2;
// Requests in each flood: every kind's array of them from one connection stays inside what the
// transport lets one peer send in a burst (peercost::kByteBurst), whatever the machine's speed.
constexpr int kFloodLength = 100;
// The fan-out column: readers beside the host's own client, a and room for a newcomer.
constexpr int kReaders = 56;

LimiterClock::time_point budgetNow;
HostOutput output;

// The host of one cell: its transport on a free loopback port, its own client seated with
// "keyboard", a seated with "pad-a" and steering element 12, the clients' budgets on budgetNow.
class HostCostMatrix : public ::testing::Test {
protected:
    void SetUp() override {
        game::test::headlessDirector();
        budgetNow = LimiterClock::now();
    }

    void startHost() {
        NativeSettings::setLanBindAddress("127.0.0.1");
        NativeSettings::setRelay({});
        app = std::make_unique<WSHostAndClientApp>();
        output = {};
        NativeHelper::setPlatformReceiver([](const char* name, json_t* params) {
            const std::string message = name;
            if (message == bridge::kCppHostStart && json_is_object(params)) {
                json_object_set_new(params, "port", json_string("0"));
            }
            const bool broadcast = message == bridge::kCppHostBroadcastMessage;
            if ((broadcast || message == bridge::kCppHostSendMessageToSingleClient) && json_is_object(params)) {
                const char* text = json_string_value(json_object_get(params, bridge::param::kMessage));
                const char* client = json_string_value(json_object_get(params, bridge::param::kClientUID));
                const std::string sent = text ? text : "";
                output.bytes += sent.size();
                if (broadcast) {
                    output.broadcastBytes += sent.size();
                } else {
                    output.singleBytes[client ? client : ""] += sent.size();
                }
                if (sent.find("\"PongCommand\"") != std::string::npos) ++output.pongs;
            }
            DesktopNativeHelper::receiveCPPMessage(name, params);
        });
        model->intake().setBudgetClock([] { return budgetNow; });
        model->startAsHost(game::test::makeHostMatch());
        ASSERT_TRUE(pump([&] { return !model->getCurrentHostName().empty(); }));
        const std::string host = model->getCurrentHostName();
        port = std::stoi(host.substr(host.rfind(':') + 1));
        model->connect2Host(host);
        ASSERT_TRUE(pump([&] { return model->hasConnection2Host(); }));
        model->sendMatchJoinRequestToHost("keyboard", -1);
        a = std::make_unique<FloodPeer>();
        ASSERT_TRUE(a->connect(port, 1, true));
        peers.push_back(a.get());
        a->send(R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad-a"})");
    }
    // a holds its seat and steers element 12; its samples are for that player.
    std::map<std::string, std::string> seatA() {
        MatchData* match = model->match().getArenaMatchData();
        PlayerSlotData* own = match->getSlotByGamepad("pad-a");
        own->charElementUID = 12;
        aUID = own->clientUID;
        return game::test::requestSamples(12, "pad-a", own->slotUid);
    }
    void TearDown() override {
        peers.clear();
        flooders.clear();
        a.reset();
        model->closeAllConnections();
        game::test::netFrame();
        if (app) app->shutdown();
        app.reset();
        NativeHelper::setPlatformReceiver(nullptr);
        model->intake().setBudgetClock(nullptr);
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Frames of the host, with every reading peer taking in what came, until `done`.
    bool pump(const std::function<bool()>& done) {
        // A hang's limit, never a measure.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            game::test::netFrame();
            for (FloodPeer* peer : peers) peer->read();
            tern::PoolManager::getInstance()->getCurrentPool()->clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Requests read (or dropped past a frame's count) since the tally `before`.
    uint64_t readSince(const HostIntake::RequestTally& before) const {
        const HostIntake::RequestTally& t = model->intake().requestTally();
        return t.read + t.pastFrame - before.read - before.pastFrame;
    }
    // `count` connections from 127.0.0.2 on, each a machine of its own.
    void connectFlooders(int count, bool reading) {
        for (int i = 0; i < count; ++i) {
            flooders.push_back(std::make_unique<FloodPeer>());
            peers.push_back(flooders.back().get());
            ASSERT_TRUE(flooders.back()->connect(port, 2 + i, reading));
        }
    }

    game::test::QuietStdout quiet;
    ServerModel* model = game::test::netModel();
    std::unique_ptr<WSHostAndClientApp> app;
    int port = 0;
    std::unique_ptr<FloodPeer> a;
    std::string aUID;
    std::vector<std::unique_ptr<FloodPeer>> flooders;
    std::vector<FloodPeer*> peers;
};

// The match layer's answer to each element request: one host command about the element, to
// everyone, as IngameLayer answers a move.
game::test::ElementRequestListener::Take answerWithAMove() {
    return [](const hostrequests::Kind& kind, tern::Ref* request) {
        MoveCommandData* move = MoveCommandData::create();
        move->elementUID = kind.element(request);
        move->speed = 1.0f;
        ServerModel::sharedInstance()->hostSenders().sendMoveCommandFromHost(move);
    };
}

}  // namespace

TEST_F(HostCostMatrix, WhatFloodsCostTheHostStaysWithinThePeersBudgets) {
    std::vector<Cell> cells;
    for (int connections : {1, 8, kMostFlooders}) {
        for (bool reading : {true, false}) cells.push_back({connections, reading});
    }
    for (const Cell& cell : cells) {
        SCOPED_TRACE(std::to_string(cell.connections) + (cell.reading ? " reading" : " never reading"));
        startHost();
        if (HasFatalFailure()) return;
        connectFlooders(cell.connections, cell.reading);
        for (int i = 0; i < cell.connections; ++i) {
            flooders[size_t(i)]->send(R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"f)" +
                                      std::to_string(i) + "\"}");
        }
        // Every join read (those of the flooders that find no seat too).
        const uint64_t joins = uint64_t(cell.connections) + 2;
        ASSERT_TRUE(pump([&] {
            const HostIntake::RequestTally& t = model->intake().requestTally();
            return model->match().hasGamepadInSlot("pad-a") && t.read + t.pastFrame >= joins;
        }));
        const std::map<std::string, std::string> samples = seatA();
        EXPECT_LE(model->match().getArenaMatchData()->getTotalUsers() - 2, cell.connections);

        game::test::EventRecorder events(
            {EventNames::REQUEST_MAP_BY_CLIENT, EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT});
        for (const hostrequests::Kind& kind : RequestRegistry::kinds()) {
            SCOPED_TRACE(kind.name);
            // Every budget full again, then held still through the flood.
            budgetNow += std::chrono::seconds(60);
            events.clear();
            output = {};
            const HostIntake::RequestTally before = model->intake().requestTally();
            const std::string flood = arrayOf(samples.at(kind.name), kFloodLength);
            for (auto& flooder : flooders) flooder->send(flood);
            a->send(samples.at(MoveCommandRequest::kName));
            // Of a message's joins only the first is read.
            const int perFlood = std::string(kind.name) == MatchJoinRequest::kName ? 1 : kFloodLength;
            const uint64_t expected = uint64_t(cell.connections) * uint64_t(perFlood) + 1;
            ASSERT_TRUE(pump([&] {
                return readSince(before) >= expected && events.count(EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT) >= 1;
            }));
            game::test::netFrame();  // the frame's batch goes out
            const size_t peerCount = size_t(cell.connections) + 1;
            // Seated or watching, each its allowance of maps.
            EXPECT_LE(events.count(EventNames::REQUEST_MAP_BY_CLIENT),
                      peerCount * size_t(peercost::kMapBurstPerClient));
            EXPECT_LE(output.pongs, peerCount * size_t(peercost::kPongBurstPerClient));
            EXPECT_LE(double(output.bytes), double(peerCount) * peercost::kHostByteBurstPerClient);
            // a's move is its own: of the moves, only it steers an element.
            size_t moves = 0;
            for (const auto& event : events.events())
                moves += event.name == EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT;
            EXPECT_EQ(moves, 1u);
        }
        TearDown();
    }
}

// One asker and 56 readers, then 2: a sends 100 requests of each kind, one a frame (a flood inside
// one frame would hide a record written once a frame), while the others only read. What the host
// writes to the readers on a's behalf, a broadcast counted once for each of them, stays within a's
// budget, which the held clock never refills: an answer to everyone is charged for every connection it
// goes to, and the record a asks for goes to a alone. And what each reader reads on a's behalf stays
// within the share of a reader's link one seat has, however few the readers (with two, a's budget of
// work alone would let each read a hundred KB of records).
TEST_F(HostCostMatrix, WhatOneAskerMakesTheHostWriteToOthersStaysWithinItsBudget) {
    for (const int readers : {kReaders, 2}) {
        SCOPED_TRACE(std::to_string(readers) + " readers");
        startHost();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pump(
            [&] { return model->match().hasGamepadInSlot("pad-a") && model->match().hasGamepadInSlot("keyboard"); }));
        const HostIntake::RequestTally before = model->intake().requestTally();
        connectFlooders(readers, true);
        // Each says something at once, as the game's client does: the server closes a connection that
        // stays silent after opening.
        for (auto& reader : flooders) reader->send(R"({"name":"PingCommandRequest","sequenceNum":1})");
        ASSERT_TRUE(pump([&] { return readSince(before) >= uint64_t(readers); }));
        const std::map<std::string, std::string> samples = seatA();
        game::test::ElementRequestListener answers(answerWithAMove());
        const std::string own = model->getHostClientUID();
        for (const hostrequests::Kind& kind : RequestRegistry::kinds()) {
            SCOPED_TRACE(kind.name);
            budgetNow += std::chrono::seconds(60);
            game::test::netFrame();
            output = {};
            for (int i = 0; i < kFloodLength; ++i) {
                // Now and then each reader says something the host answers with nothing, as a client's
                // pings keep it heard: the server closes a connection silent for longer than its timeout.
                const HostIntake::RequestTally tallyBefore = model->intake().requestTally();
                uint64_t sent = 1;
                if (i % 20 == 0) {
                    for (auto& reader : flooders) reader->send(R"({"name":"StillReading"})");
                    sent += uint64_t(readers);
                }
                a->send(samples.at(kind.name));
                ASSERT_TRUE(pump([&] { return readSince(tallyBefore) >= sent; }));
            }
            game::test::netFrame();  // the frame's batch goes out
            size_t toReaders = output.broadcastBytes * size_t(readers);
            for (const auto& [client, bytes] : output.singleBytes) {
                if (client != aUID && client != own) toReaders += bytes;
            }
            EXPECT_LE(double(toReaders), peercost::kHostByteBurstPerClient);
            // And each reader reads no more on a's behalf than the share of one seat.
            EXPECT_LE(double(output.broadcastBytes), peercost::kFanOutByteBurstPerSeat);
        }
        TearDown();
    }
}
