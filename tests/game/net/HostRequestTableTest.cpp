// Headless: what a client's requests may make the host do. Every kind of the request table by the
// sender's standing and budget, map and ping floods, honest play against the budgets, and the seats
// one client may hold. The clients' budgets run on a clock the tests hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/PeerCosts.h"
#include "game/base/PeerLogScope.h"
#include "game/bridge/BridgeMessages.h"
#include "game/net/RequestRegistry.h"
#include "game/net/ServerModel.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "support/game/RequestSamples.h"

using game::test::EventRecorder;
using game::test::LoopbackPlatform;
using game::test::netFrame;
using game::test::netModel;

namespace {

// The events that hand a request's work to the match layer (the registry's), and the one a model's
// own answer posts (readiness, for the start flow).
std::vector<std::string> workEvents() {
    std::vector<std::string> names = {EventNames::APPLY_PLAYER_READY};
    for (const hostrequests::Kind& kind : RequestRegistry::kinds()) {
        if (kind.eventName) names.push_back(kind.eventName);
    }
    return names;
}

// A match being prepared: client "2" holds team 0's first slot with the gamepad "h00" and the
// character 21, and team 1's first slot is a computer player's.
MatchData* seatedLayout() {
    MatchData* match = game::test::makeHostMatch();
    PlayerSlotData* own = match->getTeam0()->getSlotByIndex(0);
    own->type = SLOT_TYPE_USER;
    own->clientUID = "2";
    own->gamepadName = "h00";
    own->charElementUID = 21;
    match->addGamepadIfAbsent("h00");
    match->getTeam1()->getSlotByIndex(0)->type = SLOT_TYPE_NPC;
    return match;
}

// A host of seatedLayout() whose clients' budgets run on `now`, held by the test.
class HostRequestTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        model->intake().setBudgetClock([this] { return now; });
        host(seatedLayout());
    }
    void TearDown() override { model->intake().setBudgetClock(nullptr); }

    void host(MatchData* record) {
        match = record;
        if (!model->match().isHost()) {
            model->startAsHost(match);
            LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
            netFrame();
        }
        model->match().setArenaMatchData(match);
    }
    // What the host did in the frame: events for the match layer and messages it sent.
    size_t work() const {
        size_t done = platform.count(bridge::kCppHostBroadcastMessage) +
                      platform.count(bridge::kCppHostSendMessageToSingleClient);
        for (const std::string& name : workEvents()) done += events.count(name);
        return done;
    }
    // Requests from the client until one finds its budget spent to the last byte.
    void spendBudgetOf(const std::string& client) {
        std::string array = "[";
        for (int i = 0; i < 200; ++i) array += std::string(i ? "," : "") + R"({"name":"MatchRequest"})";
        array += "]";
        for (int frame = 0; frame < 1000; ++frame) {
            const uint64_t before = model->intake().requestTally().overBudget;
            LoopbackPlatform::injectRequest(client, array);
            netFrame();
            if (model->intake().requestTally().overBudget - before == 200) return;
        }
        FAIL() << "the budget of client " << client << " never ran out";
    }
    void advance(std::chrono::milliseconds ms) {
        now += ms;
        clock.advance(ms.count());
    }

    LoopbackPlatform platform;
    game::test::GameClock clock;
    EventRecorder events{workEvents()};
    ServerModel* model = netModel();
    MatchData* match = nullptr;
    LimiterClock::time_point now = LimiterClock::time_point(std::chrono::hours(1));
};

// The transport's report of a connection opened from a machine; an empty group names none.
void openFrom(const std::string& client, const std::string& group) {
    tern::ValueMap params{{bridge::param::kClientUID, tern::Value(client)}};
    if (!group.empty()) params[bridge::param::kPeerGroup] = tern::Value(group);
    LoopbackPlatform::inject(bridge::kNativeServerUserOpened, params);
}

std::string arrayOf(const std::string& request, int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + request;
    return text + "]";
}

// One request of each kind as the game's own client sends it, for client "2"'s player.
std::map<std::string, std::string> honestRequests(MatchData* match) {
    return game::test::requestSamples(21, "h00", match->getTeam0()->getSlotByIndex(0)->slotUid);
}

}  // namespace

// Every kind of the table: a connection without a seat may only join, ask for the record or the map
// (to watch a full match) and ping; a seated client's honest request is answered; a client whose budget is spent gets
// nothing done, whatever it asks. The table holds every kind the game's client sends, no other.
TEST_F(HostRequestTableTest, EveryKindByTheSendersStandingAndBudget) {
    ASSERT_EQ(RequestRegistry::kinds().size(), honestRequests(match).size());
    const std::vector<std::string> beforeASeat = {MatchJoinRequest::kName, MatchRequest::kName,
                                                  MapCommandRequest::kName, PingCommandRequest::kName};
    struct Sender {
        const char* what;
        const char* client;
        bool spent;
    };
    const std::vector<Sender> senders = {
        {"a connection without a seat", "4", false},
        {"the seated client", "2", false},
        {"the seated client, its budget spent", "2", true},
    };
    for (const hostrequests::Kind& kind : RequestRegistry::kinds()) {
        ASSERT_EQ(honestRequests(match).count(kind.name), 1u) << kind.name;
        const bool open = std::find(beforeASeat.begin(), beforeASeat.end(), kind.name) != beforeASeat.end();
        EXPECT_EQ(kind.needs == hostrequests::Needs::Connection, open) << kind.name;
        EXPECT_TRUE(kind.eventName != nullptr || kind.answer != nullptr) << kind.name;
        for (const Sender& sender : senders) {
            SCOPED_TRACE(std::string(kind.name) + " / " + sender.what);
            host(seatedLayout());
            const std::string text = honestRequests(match).at(kind.name);
            if (sender.spent) spendBudgetOf(sender.client);
            // A second later for each: the sender's pongs and maps are not what is counted here.
            advance(std::chrono::seconds(sender.spent ? 0 : 30));
            platform.clear();
            events.clear();
            const HostIntake::RequestTally before = model->intake().requestTally();
            LoopbackPlatform::injectRequest(sender.client, text);
            netFrame();
            const HostIntake::RequestTally& after = model->intake().requestTally();
            const bool answered = !sender.spent && (open || std::string(sender.client) == "2");
            EXPECT_EQ(after.answered - before.answered, answered ? 1u : 0u);
            EXPECT_EQ(work() > 0, answered);
            EXPECT_EQ(after.seatless - before.seatless, !sender.spent && !answered ? 1u : 0u);
            EXPECT_EQ(after.overBudget - before.overBudget, sender.spent ? 1u : 0u);
            // A budget spent in one frame comes back with time.
            if (sender.spent) advance(std::chrono::seconds(30));
        }
    }
}

// One array of 256 map requests used to build 256 maps, and eight connections eight times that: a
// client is answered the maps of its allowance, one more each ten seconds, whether it holds a seat or
// only watches. Pings come back at most at the pong rate, however many arrive.
TEST_F(HostRequestTableTest, MapAndPingFloodsAreAnsweredAtTheirRates) {
    const std::string map = R"({"name":"MapCommandRequest"})";
    const std::string ping = R"({"name":"PingCommandRequest","sequenceNum":3})";
    const auto burst = [](double n) { return size_t(n); };
    struct Step {
        const char* what;
        std::vector<std::string> clients;
        std::string text;
        int64_t afterMs;
        size_t maps;
        size_t pongs;
    };
    const std::vector<Step> steps = {
        {"256 maps in one array", {"2"}, arrayOf(map, 256), 0, burst(peercost::kMapBurstPerClient), 0},
        {"again a second later", {"2"}, arrayOf(map, 256), 1000, 0, 0},
        {"again ten seconds later", {"2"}, arrayOf(map, 256), 10000, 1, 0},
        {"from connections without a seat",
         {"4", "5", "6", "7"},
         arrayOf(map, 256),
         0,
         4 * burst(peercost::kMapBurstPerClient),
         0},
        {"200 pings from each of four connections",
         {"4", "5", "6", "7"},
         arrayOf(ping, 200),
         0,
         0,
         4 * burst(peercost::kPongBurstPerClient)},
        {"again a second later",
         {"4", "5", "6", "7"},
         arrayOf(ping, 200),
         1000,
         0,
         4 * burst(peercost::kPongsPerClientPerSecond)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        advance(std::chrono::milliseconds(step.afterMs));
        platform.clear();
        events.clear();
        for (const std::string& client : step.clients) LoopbackPlatform::injectRequest(client, step.text);
        netFrame();
        EXPECT_EQ(events.count(EventNames::REQUEST_MAP_BY_CLIENT), step.maps);
        EXPECT_EQ(platform.count(bridge::kCppHostSendMessageToSingleClient), step.pongs);
    }
}

// What the game's own client sends in twenty seconds of play, with the most players one machine seats
// (all eight): a move and an aim for each player every frame, a shot and a weapon change each
// second, a ping each fifth of a second, one join each, the map once and readiness. None of it
// finds the budget spent.
TEST_F(HostRequestTableTest, HonestPlayNeverReachesTheBudgets) {
    host(game::test::makeHostMatch());
    for (int i = 0; i < 8; ++i) {
        MatchJoinRequest* join = MatchJoinRequest::create();
        join->gamepadName = "pad" + std::to_string(i);
        LoopbackPlatform::injectRequest("2", join->toString());
    }
    netFrame();
    ASSERT_EQ(match->getSeatsOfClient("2"), 8);
    for (int i = 0; i < 8; ++i) match->getSlotByGamepad("pad" + std::to_string(i))->charElementUID = 100 + i;
    const std::map<std::string, std::string> samples = honestRequests(match);
    auto forPlayer = [](std::string text, int i) {
        const std::string uid = "\"elementUID\":21";
        const size_t at = text.find(uid);
        if (at != std::string::npos) text.replace(at, uid.size(), "\"elementUID\":" + std::to_string(100 + i));
        return text;
    };
    match->updateState(MATCH_STATE_RUNNING);
    const HostIntake::RequestTally before = model->intake().requestTally();
    size_t sent = 0;
    LoopbackPlatform::injectRequest("2", samples.at(MapCommandRequest::kName));
    ++sent;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        for (int i = 0; i < 8; ++i) {
            LoopbackPlatform::injectRequest("2", forPlayer(samples.at(MoveCommandRequest::kName), i));
            LoopbackPlatform::injectRequest("2", forPlayer(samples.at(UpdateWeaponDirectionRequest::kName), i));
            sent += 2;
            if (frame % 60 == i) {
                LoopbackPlatform::injectRequest("2", forPlayer(samples.at(FireStartCommandRequest::kName), i));
                LoopbackPlatform::injectRequest("2", forPlayer(samples.at(UpdateWeaponCommandRequest::kName), i));
                sent += 2;
            }
        }
        if (frame % 12 == 0) {
            LoopbackPlatform::injectRequest("2", samples.at(PingCommandRequest::kName));
            ++sent;
        }
        advance(std::chrono::milliseconds(16));
        netFrame();
    }
    const HostIntake::RequestTally& after = model->intake().requestTally();
    EXPECT_EQ(after.overBudget - before.overBudget, 0u);
    EXPECT_EQ(after.seatless - before.seatless, 0u);
    EXPECT_EQ(after.answered - before.answered, sent);
}

// One connection seating gamepad after gamepad (taking the computer players' seats too, as any
// person may) keeps no newcomer out: a client's join that finds no free seat takes one of a machine
// holding more than half the seats. No client holds more seats than one machine has players, however
// many a match has.
TEST_F(HostRequestTableTest, OneClientCannotHoldTheSeatsOthersAskFor) {
    tern::test::LogCapture log;
    struct Join {
        std::string client;
        std::string gamepad;
    };
    auto joinAll = [&](const std::vector<Join>& joins) {
        for (const Join& j : joins) {
            MatchJoinRequest* join = MatchJoinRequest::create();
            join->gamepadName = j.gamepad;
            LoopbackPlatform::injectRequest(j.client, join->toString());
            advance(std::chrono::milliseconds(300));
            netFrame();
        }
    };
    std::vector<Join> hog;
    for (int i = 0; i < 8; ++i) hog.push_back({"6", "hog-" + std::to_string(i)});
    joinAll(hog);
    EXPECT_EQ(match->getSeatsOfClient("6"), 7);
    EXPECT_EQ(match->getTotalNpcs(), 0);
    joinAll({{"7", "real"}, {"8", "late"}});
    EXPECT_EQ(match->getSeatsOfClient("7"), 1);
    EXPECT_EQ(match->getSeatsOfClient("8"), 1);
    EXPECT_EQ(match->getSeatsOfClient("6"), 5);
    EXPECT_EQ(match->getSeatsOfClient("2"), 1);
    // The two slots last in order, each of the hog's.
    EXPECT_EQ(match->getGamepadIndex("hog-5"), -1);
    EXPECT_EQ(match->getGamepadIndex("hog-4"), -1);
    EXPECT_EQ(log.count("from client 6, whose machine held"), 2);
    // The hog seats one more: no other machine holds more than half.
    joinAll({{"6", "hog-9"}});
    EXPECT_EQ(match->getSeatsOfClient("6"), 5);

    // A match of two teams of ten: one client seats seventeen at most.
    MatchData* big = game::test::makeHostMatch(10);
    host(big);
    std::vector<Join> many;
    for (int i = 0; i < 20; ++i) many.push_back({"6", "pad-" + std::to_string(i)});
    log.clear();
    joinAll(many);
    EXPECT_EQ(big->getSeatsOfClient("6"), MatchData::kMaxPlayersPerMachine);
    EXPECT_EQ(log.count("as many as one machine has players"), 3);
}

// Seats count by machine, however many connections it opens. Six connections of one address, each
// seating one gamepad, give seats to newcomers of other machines until they hold half; the newcomer
// then finding none is told so alone, with the record. Twenty connections of one machine seat no more
// players than one machine has.
TEST_F(HostRequestTableTest, SeatsAreSharedByMachineNotByConnection) {
    tern::test::LogCapture log;
    auto join = [&](const std::string& client, const std::string& gamepad) {
        MatchJoinRequest* request = MatchJoinRequest::create();
        request->gamepadName = gamepad;
        LoopbackPlatform::injectRequest(client, request->toString());
        advance(std::chrono::milliseconds(300));
        netFrame();
    };
    auto seatsOf = [&](int first, int count) {
        int seats = 0;
        for (int i = first; i < first + count; ++i) seats += match->getSeatsOfClient(std::to_string(i));
        return seats;
    };
    // Client 2 holds a seat and a computer player another; six are free.
    for (int i = 30; i < 36; ++i) openFrom(std::to_string(i), "10.0.0.9");
    netFrame();
    for (int i = 30; i < 36; ++i) join(std::to_string(i), "hog-" + std::to_string(i));
    ASSERT_EQ(seatsOf(30, 6), 6);
    struct Step {
        std::string client;
        bool seated;
        int hogSeats;
    };
    const std::vector<Step> steps = {
        {"40", true, 6},   // the computer player's seat
        {"41", true, 5},   // 6 of the 8 seats: one given up
        {"42", true, 4},   // 5 of 8
        {"43", false, 4},  // half: kept
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.client);
        openFrom(step.client, "10.0.1." + step.client);
        platform.clear();
        join(step.client, "pad-" + step.client);
        EXPECT_EQ(match->getSeatsOfClient(step.client), step.seated ? 1 : 0);
        EXPECT_EQ(seatsOf(30, 6), step.hogSeats);
        const std::vector<game::test::PlatformMessage> toOne =
            platform.named(bridge::kCppHostSendMessageToSingleClient);
        ASSERT_EQ(toOne.size(), step.seated ? 0u : 1u);
        if (!step.seated) {
            EXPECT_EQ(toOne[0].text(bridge::param::kClientUID), step.client);
            EXPECT_NE(toOne[0].text(bridge::param::kMessage).find("\"MatchCommand\""), std::string::npos);
        }
    }
    EXPECT_EQ(log.count("whose machine held"), 2);

    host(game::test::makeHostMatch(10));
    for (int i = 100; i < 120; ++i) openFrom(std::to_string(i), "10.0.0.7");
    netFrame();
    log.clear();
    for (int i = 100; i < 120; ++i) join(std::to_string(i), "pad-" + std::to_string(i));
    EXPECT_EQ(seatsOf(100, 20), MatchData::kMaxPlayersPerMachine);
    EXPECT_EQ(log.count("as many as one machine has players"), 3);
}

// A connection closed and opened again from the same machine finds its group's budgets as it left
// them: its maps, pongs and work come back at their rates, not with the new connection. Another
// machine has its own, and an honest client that drops once still gets its map.
TEST_F(HostRequestTableTest, ClosingAndOpeningAgainRefillsNothing) {
    const std::string map = R"({"name":"MapCommandRequest"})";
    const std::string ping = R"({"name":"PingCommandRequest","sequenceNum":3})";
    const std::string record = R"({"name":"MatchRequest"})";
    enum class Counted { Maps, Pongs, Answered };
    struct Case {
        const char* what;
        const char* firstGroup;  // as the transport names it; "" names none
        const char* secondGroup;
        std::string first;  // "" spends the whole budget of work
        std::string second;
        int64_t afterMs;  // from the close to the second connection's request
        Counted counted;
        size_t expected;
    };
    const auto burst = [](double n) { return size_t(n); };
    const std::vector<Case> cases = {
        {"maps: the machine again at once", "10.0.0.5", "10.0.0.5", arrayOf(map, 256), arrayOf(map, 256), 0,
         Counted::Maps, 0},
        {"maps: the machine again ten seconds on", "10.0.0.5", "10.0.0.5", arrayOf(map, 256), arrayOf(map, 256), 10000,
         Counted::Maps, 1},
        {"maps: another machine", "10.0.0.5", "10.0.0.6", arrayOf(map, 256), arrayOf(map, 256), 0, Counted::Maps,
         burst(peercost::kMapBurstPerClient)},
        {"maps: an IPv6 network's other address", "2001:db8::/64", "2001:db8::/64", arrayOf(map, 256),
         arrayOf(map, 256), 0, Counted::Maps, 0},
        {"maps: connections that name no group count alone", "", "", arrayOf(map, 256), arrayOf(map, 256), 0,
         Counted::Maps, burst(peercost::kMapBurstPerClient)},
        {"honest: a map, a drop, the map again", "10.0.0.5", "10.0.0.5", map, map, 0, Counted::Maps, 1},
        {"pongs: the machine again at once", "10.0.0.5", "10.0.0.5", arrayOf(ping, 200), arrayOf(ping, 200), 0,
         Counted::Pongs, 0},
        {"pongs: the machine again a second on", "10.0.0.5", "10.0.0.5", arrayOf(ping, 200), arrayOf(ping, 200), 1000,
         Counted::Pongs, burst(peercost::kPongsPerClientPerSecond)},
        {"work: the machine again at once", "10.0.0.5", "10.0.0.5", "", record, 0, Counted::Answered, 0},
        {"work: another machine", "10.0.0.5", "10.0.0.6", "", record, 0, Counted::Answered, 1},
    };
    int next = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host(seatedLayout());
        model->intake().setBudgetClock([this] { return now; });
        const std::string first = std::to_string(next++);
        const std::string second = std::to_string(next++);
        openFrom(first, c.firstGroup);
        netFrame();
        if (c.first.empty()) {
            spendBudgetOf(first);
        } else {
            LoopbackPlatform::injectRequest(first, c.first);
            netFrame();
        }
        LoopbackPlatform::inject(bridge::kNativeServerUserClosed, {{bridge::param::kClientUID, tern::Value(first)}});
        netFrame();
        advance(std::chrono::milliseconds(c.afterMs));
        openFrom(second, c.secondGroup);
        netFrame();
        platform.clear();
        events.clear();
        const uint64_t answered = model->intake().requestTally().answered;
        LoopbackPlatform::injectRequest(second, c.second);
        netFrame();
        const size_t counted = c.counted == Counted::Maps ? events.count(EventNames::REQUEST_MAP_BY_CLIENT)
                               : c.counted == Counted::Pongs
                                   ? platform.count(bridge::kCppHostSendMessageToSingleClient)
                                   : size_t(model->intake().requestTally().answered - answered);
        EXPECT_EQ(counted, c.expected);
    }
}

// A client whose join found every seat taken waits for the match like the others: when it begins,
// its map request is answered, so that it can watch; its further requests for maps only at their rate.
TEST_F(HostRequestTableTest, AClientTheFullMatchLeftWithoutASeatGetsTheMapToWatch) {
    host(game::test::makeHostMatch());
    const int seats = int(match->getAllSlots().size());
    for (int i = 0; i <= seats; ++i) {
        MatchJoinRequest* join = MatchJoinRequest::create();
        join->gamepadName = "pad" + std::to_string(i);
        LoopbackPlatform::injectRequest(std::to_string(10 + i), join->toString());
    }
    netFrame();
    const std::string late = std::to_string(10 + seats);
    ASSERT_EQ(match->getTotalUsers(), seats);
    ASSERT_EQ(match->getSeatsOfClient(late), 0);
    match->updateState(MATCH_STATE_BEGINNING);
    struct Step {
        std::string text;
        size_t maps;
    };
    const std::string map = R"({"name":"MapCommandRequest"})";
    const std::vector<Step> steps = {
        {map, 1},
        {arrayOf(map, 256), size_t(peercost::kMapBurstPerClient) - 1},
    };
    for (const Step& step : steps) {
        events.clear();
        LoopbackPlatform::injectRequest(late, step.text);
        netFrame();
        EXPECT_EQ(events.count(EventNames::REQUEST_MAP_BY_CLIENT), step.maps);
    }
}

// The transport names every address of an IPv6 /64 one machine, so the games of a LAN whose machines
// share the host's /64 are one group: four of them each take a seat, get their match's map and have
// every ping of the game's LAN rate answered, as four machines of their own would. One connection
// more of the group gives no more than its own allowance.
TEST_F(HostRequestTableTest, TheGamesOfAFewMachinesOfOneIPv6NetworkAllPlay) {
    host(game::test::makeHostMatch());
    const std::vector<std::string> games = {"40", "41", "42", "43"};
    for (const std::string& client : games) openFrom(client, "fd31::/64");
    netFrame();
    for (const std::string& client : games) {
        MatchJoinRequest* join = MatchJoinRequest::create();
        join->gamepadName = "pad-" + client;
        LoopbackPlatform::injectRequest(client, join->toString());
        advance(std::chrono::milliseconds(300));
        netFrame();
        EXPECT_EQ(match->getSeatsOfClient(client), 1) << client;
    }
    advance(std::chrono::seconds(30));  // the lobby, until the host starts the match
    match->updateState(MATCH_STATE_BEGINNING);
    events.clear();
    for (const std::string& client : games) LoopbackPlatform::injectRequest(client, R"({"name":"MapCommandRequest"})");
    netFrame();
    EXPECT_EQ(events.count(EventNames::REQUEST_MAP_BY_CLIENT), games.size());
    const std::string ping = R"({"name":"PingCommandRequest","sequenceNum":3})";
    platform.clear();
    size_t pings = 0;
    for (int tick = 0; tick < 50; ++tick) {
        for (const std::string& client : games) LoopbackPlatform::injectRequest(client, ping);
        pings += games.size();
        advance(std::chrono::milliseconds(200));
        netFrame();
    }
    EXPECT_EQ(platform.count(bridge::kCppHostSendMessageToSingleClient), pings);
    // A fifth connection of the group floods its pings: the group's allowance grows by one connection's.
    openFrom("44", "fd31::/64");
    netFrame();
    advance(std::chrono::seconds(10));
    platform.clear();
    LoopbackPlatform::injectRequest("44", arrayOf(ping, 200));
    netFrame();
    EXPECT_EQ(platform.count(bridge::kCppHostSendMessageToSingleClient), 5 * size_t(peercost::kPongBurstPerClient));
}

// A request whose answer goes to every connection costs its sender that answer once for each, and
// what each connection reads of such answers is held to the share of the seats the sender holds: alone,
// a seated client's moves, aims, slot updates and joins run out at that share; with 56 more connections
// open, at its budget of work, several times sooner; what is answered to it alone (the record it asks
// for, maps, pongs) costs the same however many others read.
TEST_F(HostRequestTableTest, AnAnswerToEveryoneCostsTheSenderOncePerConnection) {
    const int kReaders = 56;
    auto answeredUntilSpent = [&](const std::string& text) {
        advance(std::chrono::seconds(60));
        const uint64_t answered = model->intake().requestTally().answered;
        for (int frame = 0; frame < 100; ++frame) {
            const uint64_t overBudget = model->intake().requestTally().overBudget;
            for (int i = 0; i < 200; ++i) LoopbackPlatform::injectRequest("2", text);
            netFrame();
            if (model->intake().requestTally().overBudget > overBudget) break;
        }
        return model->intake().requestTally().answered - answered;
    };
    for (const hostrequests::Kind& kind : RequestRegistry::kinds()) {
        SCOPED_TRACE(kind.name);
        host(seatedLayout());
        // The record written once, as the host writes it on every change: both runs are charged its
        // size, not that of an earlier kind's record.
        model->hostSenders().sendMatchFromHost();
        netFrame();
        const std::string text = honestRequests(match).at(kind.name);
        const uint64_t alone = answeredUntilSpent(text);
        for (int i = 0; i < kReaders; ++i) {
            LoopbackPlatform::inject(bridge::kNativeServerUserOpened,
                                     {{bridge::param::kClientUID, tern::Value("r" + std::to_string(i))},
                                      {bridge::param::kPeerGroup, tern::Value("10.0.1." + std::to_string(i))}});
        }
        netFrame();
        const uint64_t withReaders = answeredUntilSpent(text);
        ASSERT_GT(alone, 0u);
        if (kind.fanOut == hostrequests::FanOut::Everyone) {
            EXPECT_LE(withReaders * 5, alone) << alone << " answered alone, " << withReaders << " with readers";
            // Alone, each reader reads no more than the seat's share of such answers.
            if (kind.cost == hostrequests::Cost::Element) {
                EXPECT_LE(double(alone) * peercost::kElementRequestBytes, peercost::kFanOutByteBurstPerSeat);
            }
        } else {
            EXPECT_EQ(withReaders, alone);
        }
        for (int i = 0; i < kReaders; ++i) {
            LoopbackPlatform::inject(bridge::kNativeServerUserClosed,
                                     {{bridge::param::kClientUID, tern::Value("r" + std::to_string(i))}});
        }
        netFrame();
    }
}
