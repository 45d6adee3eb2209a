// Headless: the host's handling of clients' requests: slot assignment, readiness, slot updates and
// the element requests, each only for the sender's own slots and elements. Each test runs in its
// own process (the model is a process singleton).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/PeerLogScope.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "game/net/ServerModel.h"
#include "support/LogCapture.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"

using game::test::EventRecorder;
using game::test::LoopbackPlatform;
using game::test::netFrame;
using game::test::netModel;

namespace {

// A host whose own client is connected; no loopback, so the record stays the object set here.
ServerModel* hostWith(MatchData* match) {
    ServerModel* model = netModel();
    if (!model->match().isHost()) {
        model->startAsHost(match);
        LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
        netFrame();
    }
    model->match().setArenaMatchData(match);
    return model;
}

// Slots from one letter each, team 0's four then team 1's: '.' empty, 'n' computer player, 'h' a
// person of client "2", 'o' a person of client "3"; a person's gamepad is its letter, team and index.
MatchData* layout(const std::string& slots) {
    MatchData* match = game::test::makeHostMatch();
    for (int i = 0; i < 8; ++i) {
        PlayerSlotData* slot = match->getTeamByIndex(i / 4)->getSlotByIndex(i % 4);
        const char c = slots[size_t(i)];
        if (c == 'n') slot->type = SLOT_TYPE_NPC;
        if (c == 'h' || c == 'o') {
            slot->type = SLOT_TYPE_USER;
            slot->gamepadName = std::string(1, c) + std::to_string(i / 4) + std::to_string(i % 4);
            slot->clientUID = c == 'h' ? "2" : "3";
            match->addGamepadIfAbsent(slot->gamepadName);
        }
    }
    return match;
}

// The layout back as letters, with 'a' for the gamepad "a".
std::string letters(MatchData* match) {
    std::string out;
    for (PlayerSlotData* slot : match->getAllSlots()) {
        if (slot->isEmpty()) {
            out += '.';
        } else if (slot->isNpc()) {
            out += 'n';
        } else {
            out += slot->gamepadName.empty() ? '?' : slot->gamepadName[0];
        }
    }
    return out;
}

std::string joinText(const std::string& gamepad, int slotUID) {
    MatchJoinRequest* request = MatchJoinRequest::create();
    request->gamepadName = gamepad;
    request->slotUID = slotUID;
    return request->toString();
}

}  // namespace

TEST(ServerModelRequests, JoinAssignsSlotsByTheHostsRules) {
    LoopbackPlatform platform;
    struct Case {
        const char* what;
        std::string before;
        std::string gamepad;
        int wanted;  // index 0..7 of the wanted slot, -1 any, 99 a UID no slot has
        std::string after;
        bool sent;
    };
    const std::vector<Case> cases = {
        {"any slot, all empty", "........", "a", -1, "a.......", true},
        {"any slot, team 0 full", "oooo....", "a", -1, "ooooa...", true},
        {"wanted empty slot", "........", "a", 6, "......a.", true},
        {"wanted slot of a computer player", "......n.", "a", 6, "......a.", true},
        // A join that finds no slot changes no slot: no computer player goes for it, and a move keeps
        // the gamepad where it was.
        {"wanted slot of another person", "o...n...", "a", 0, "o...n...", false},
        {"all full, one computer player", "ooooooon", "a", -1, "oooooooa", true},
        // Seats are shared: a machine holding more than half the seats gives up one.
        {"all full of one other client's people", "oooooooo", "a", -1, "oooooooa", true},
        {"all full, the wanted slot of that client", "oooooooo", "a", 2, "ooaooooo", true},
        {"all full, a slot UID no slot has", "oooooooo", "a", 99, "oooooooo", false},
        {"all full, shared evenly with the joining client", "hhhhoooo", "a", -1, "hhhhoooo", false},
        {"own gamepad asks again and moves", "h.......", "h00", 5, ".....h..", true},
        {"own gamepad's move finds no slot", "h......o", "h00", 7, "h......o", false},
        {"unknown slot UID", ".n......", "a", 99, ".n......", false},
        {"unknown slot UID, all full with a computer player", "ooooooon", "a", 99, "ooooooon", false},
        {"own gamepad's move to an unknown slot UID", "h.n.....", "h00", 99, "h.n.....", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchData* match = layout(c.before);
        ServerModel* model = hostWith(match);
        int slotUID = c.wanted;
        if (c.wanted >= 0 && c.wanted < 8)
            slotUID = match->getTeamByIndex(c.wanted / 4)->getSlotByIndex(c.wanted % 4)->slotUid;
        if (c.wanted == 99) slotUID = 99999;
        platform.clear();
        LoopbackPlatform::injectRequest("2", joinText(c.gamepad, slotUID));
        netFrame();
        EXPECT_EQ(letters(model->match().getArenaMatchData()), c.after);
        EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), c.sent ? 1u : 0u);
        // A join that found no seat is answered to the joiner alone, so that it can say the match is full.
        const std::vector<game::test::PlatformMessage> toOne =
            platform.named(bridge::kCppHostSendMessageToSingleClient);
        ASSERT_EQ(toOne.size(), c.sent ? 0u : 1u);
        if (!c.sent) {
            EXPECT_EQ(toOne[0].text(bridge::param::kClientUID), "2");
            EXPECT_NE(toOne[0].text(bridge::param::kMessage).find("\"MatchCommand\""), std::string::npos);
        }
        PlayerSlotData* joined = match->getSlotByGamepad(c.gamepad);
        if (c.sent) {
            ASSERT_NE(joined, nullptr);
            EXPECT_EQ(joined->clientUID, "2");
        }
        // A gamepad takes part while it holds a slot, and only then.
        EXPECT_EQ(match->getGamepadIndex(c.gamepad) != -1, joined != nullptr);
    }
}

TEST(ServerModelRequests, JoinRefusesEmptyNamesAndOtherClientsGamepads) {
    LoopbackPlatform platform;
    game::test::GameClock clock;
    tern::test::LogCapture log;
    MatchData* match = layout("o.......");
    hostWith(match);
    // A second apart, so that each refusal has its line.
    for (const std::string& text :
         {joinText("o00", -1), joinText("", -1), joinText("o00", match->getTeam1()->getSlotByIndex(0)->slotUid)}) {
        LoopbackPlatform::injectRequest("2", text);
        netFrame();
        clock.advance(1000);
    }
    EXPECT_EQ(letters(match), "o.......");
    EXPECT_EQ(match->getTeam0()->getSlotByIndex(0)->clientUID, "3");
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    EXPECT_EQ(log.count("another client holds it"), 2);
    EXPECT_EQ(log.count("no name"), 1);
}

TEST(ServerModelRequests, ReadinessOnlyForTheSendersOwnSlots) {
    LoopbackPlatform platform;
    EventRecorder events({EventNames::APPLY_PLAYER_READY});
    MatchData* match = layout("ho......");
    hostWith(match);
    for (const char* gamepad : {"o01", "nobody", "", "h00"}) {
        PlayerReadyCommand* ready = PlayerReadyCommand::create();
        ready->gamepadName = gamepad;
        LoopbackPlatform::injectRequest("2", ready->toString());
    }
    netFrame();
    EXPECT_TRUE(match->getSlotByGamepad("h00")->isReady());
    EXPECT_FALSE(match->getSlotByGamepad("o01")->isReady());
    EXPECT_EQ(events.count(EventNames::APPLY_PLAYER_READY), 1u);
    EXPECT_EQ(events.last(EventNames::APPLY_PLAYER_READY).dataObject, nullptr);
}

TEST(ServerModelRequests, SlotUpdatesChangeOnlyTheSendersLookAndName) {
    LoopbackPlatform platform;
    MatchData* match = layout("ho......");
    hostWith(match);
    PlayerSlotData* own = match->getSlotByGamepad("h00");
    own->charElementUID = 21;
    PlayerSlotData* other = match->getSlotByGamepad("o01");
    auto updateText = [](int teamIndex, int slotUid) {
        MatchUpdateRequest* request = MatchUpdateRequest::create();
        request->teamIndex = teamIndex;
        PlayerSlotData* slot = PlayerSlotData::create();
        slot->slotUid = slotUid;
        slot->type = SLOT_TYPE_EMPTY;
        slot->clientUID = "3";
        slot->gamepadName = "o01";
        slot->readyState = 1;
        slot->charElementUID = 99;
        PlayerStats* stats = PlayerStats::create();
        stats->totalGoals = 50;
        slot->setPlayerStats(stats);
        PlayerProperties* prop = PlayerProperties::create();
        prop->name = "Zed";
        prop->charAnimationStyle = STYLE_RAVTOK;
        slot->setPlayerProp(prop);
        request->setSlotData(slot);
        return request->toString();
    };
    LoopbackPlatform::injectRequest("2", updateText(0, other->slotUid));
    LoopbackPlatform::injectRequest("2", updateText(5, own->slotUid));
    LoopbackPlatform::injectRequest("2", updateText(1, own->slotUid));
    netFrame();
    EXPECT_EQ(match->getTeam0()->getSlotByIndex(1), other);
    EXPECT_EQ(other->getPlayerProp()->name, "player");
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    LoopbackPlatform::injectRequest("2", updateText(0, own->slotUid));
    netFrame();
    PlayerSlotData* updated = match->getTeam0()->getSlotByIndex(0);
    EXPECT_NE(updated, own);
    EXPECT_EQ(updated->getPlayerProp()->name, "Zed");
    EXPECT_EQ(updated->getPlayerProp()->charAnimationStyle, STYLE_RAVTOK);
    EXPECT_EQ(updated->type, SLOT_TYPE_USER);
    EXPECT_EQ(updated->clientUID, "2");
    EXPECT_EQ(updated->gamepadName, "h00");
    EXPECT_EQ(updated->readyState, -1);
    EXPECT_EQ(updated->charElementUID, 21);
    EXPECT_EQ(updated->getPlayerStats()->totalGoals, 0);
    EXPECT_EQ(letters(match), "ho......");
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
}

// What a client's request makes the host write to everyone is charged to it in the batch that carries
// it (bridge::param::kCausedBy): a seated player's rename of its slot, answered with the record to
// everyone; a record asked for goes to the asker alone, and charges no batch.
TEST(ServerModelRequests, WhatARequestMakesTheHostSendEveryoneIsChargedToItsSender) {
    LoopbackPlatform platform;
    MatchData* match = layout("ho......");
    hostWith(match);
    auto rename = [&](const std::string& name) {
        MatchUpdateRequest* request = MatchUpdateRequest::create();
        request->teamIndex = 0;
        PlayerSlotData* slot = PlayerSlotData::create();
        slot->slotUid = match->getSlotByGamepad("h00")->slotUid;
        PlayerProperties* prop = PlayerProperties::create();
        prop->name = name;
        prop->charAnimationStyle = STYLE_RAVTOK;
        slot->setPlayerProp(prop);
        request->setSlotData(slot);
        return request->toString();
    };
    // Once, so that the record's size is known.
    LoopbackPlatform::injectRequest("2", rename("Abe"));
    netFrame();
    ASSERT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
    platform.clear();

    LoopbackPlatform::injectRequest("2", rename("Bea"));
    LoopbackPlatform::injectRequest("3", R"({"name":"MatchRequest"})");
    netFrame();
    ASSERT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
    const std::string record = platform.last(bridge::kCppHostSendMessageToSingleClient).text("message");
    EXPECT_EQ(platform.last(bridge::kCppHostBroadcastMessage).text(bridge::param::kCausedBy),
              "2=" + std::to_string(record.size()));
}

TEST(ServerModelRequests, ElementRequestsOnlyForWhatTheSenderSteers) {
    LoopbackPlatform platform;
    MatchData* match = layout("ho......");
    match->getSlotByGamepad("h00")->charElementUID = 21;
    match->getSlotByGamepad("o01")->charElementUID = 31;
    ServerModel* model = hostWith(match);
    game::test::TestOwnership world;
    world.steering = {{21, 21}, {22, 21}, {31, 31}, {32, 31}};

    struct Kind {
        const char* event;
        std::function<std::string(int)> text;
    };
    const std::vector<Kind> kinds = {
        {EventNames::REQUEST_UPDATE_WEAPON_DIRECTION,
         [](int uid) {
             auto* r = UpdateWeaponDirectionRequest::create();
             r->elementUID = uid;
             return r->toString();
         }},
        {EventNames::REQUEST_EXIT_VEHICLE,
         [](int uid) {
             auto* r = ExitVehicleCommandRequest::create();
             r->vehicleUID = uid;
             r->charUID = 21;
             return r->toString();
         }},
        {EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT,
         [](int uid) {
             auto* r = MoveCommandRequest::create();
             auto* data = MoveCommandData::create();
             data->elementUID = uid;
             r->setData(data);
             return r->toString();
         }},
        {EventNames::REQUEST_FIRE_START,
         [](int uid) {
             auto* r = FireStartCommandRequest::create();
             auto* data = FireStartData::create();
             data->elementUID = uid;
             r->setData(data);
             return r->toString();
         }},
        {EventNames::REQUEST_UPDATE_WEAPON,
         [](int uid) {
             auto* r = UpdateWeaponCommandRequest::create();
             auto* data = UpdateWeaponData::create();
             data->elementUID = uid;
             data->weaponType = WEAPON_SIMPLE_1;
             data->ammo = 10;
             r->setData(data);
             return r->toString();
         }},
        {EventNames::REQUEST_PICKUP_OR_DOWN,
         [](int uid) {
             auto* r = PickupCommandRequest::create();
             r->operatorElementUID = uid;
             r->doPickup = 1;
             return r->toString();
         }},
        {EventNames::REQUEST_ITEM_APPLY,
         [](int uid) {
             auto* r = ItemApplyCommandRequest::create();
             r->operatorElementUID = uid;
             r->itemType = 41;
             return r->toString();
         }},
        {EventNames::REQUEST_BOOST_SPEED,
         [](int uid) {
             auto* r = BoostSpeedCommandRequest::create();
             r->elementUID = uid;
             return r->toString();
         }},
    };
    struct Owner {
        const char* what;
        bool installed;
        int uid;
        bool accepted;
    };
    const std::vector<Owner> owners = {
        {"own character", true, 21, true},
        {"vehicle the own character drives", true, 22, true},
        {"another player's character", true, 31, false},
        {"another player's vehicle", true, 32, false},
        {"an element nobody steers", true, 50, false},
        {"record only: own character", false, 21, true},
        {"record only: own vehicle unknown", false, 22, false},
        {"record only: another player's character", false, 31, false},
        {"record only: no character", false, -1, false},
    };
    for (const Owner& owner : owners) {
        model->intake().setElementOwnership(owner.installed ? &world : nullptr);
        if (owner.uid == -1) match->getSlotByGamepad("h00")->charElementUID = -1;
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(owner.what) + " / " + kind.event);
            EventRecorder events({kind.event});
            LoopbackPlatform::injectRequest("2", kind.text(owner.uid));
            netFrame();
            EXPECT_EQ(events.count(kind.event), owner.accepted ? 1u : 0u);
        }
    }
}

TEST(ServerModelRequests, WeaponUpdatesNeedATableWeaponAndAmmunition) {
    LoopbackPlatform platform;
    MatchData* match = layout("h.......");
    match->getSlotByGamepad("h00")->charElementUID = 21;
    hostWith(match);
    struct Case {
        int weaponType;
        int ammo;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {WEAPON_SIMPLE_1, 10, true},
        {WEAPON_DYNAMITE_LAYER, 0, true},
        {WEAPON_NONE, 0, true},
        {11, 10, false},
        {14, 10, false},
        {0, 10, false},
        {99, 1, false},
        {WEAPON_SIMPLE_1, -1, false},
    };
    for (const Case& c : cases) {
        EventRecorder events({EventNames::REQUEST_UPDATE_WEAPON});
        auto* request = UpdateWeaponCommandRequest::create();
        auto* data = UpdateWeaponData::create();
        data->elementUID = 21;
        data->weaponType = c.weaponType;
        data->ammo = c.ammo;
        request->setData(data);
        LoopbackPlatform::injectRequest("2", request->toString());
        netFrame();
        EXPECT_EQ(events.count(EventNames::REQUEST_UPDATE_WEAPON), c.accepted ? 1u : 0u)
            << c.weaponType << " " << c.ammo;
    }
}

// A client asks to stand (0) or run (1); any other speed would outrun the physics' own limits.
TEST(ServerModelRequests, MovesAndVehicleExitsOnlyAtARelativeSpeed) {
    LoopbackPlatform platform;
    game::test::GameClock clock;
    tern::test::LogCapture log;
    MatchData* match = layout("h.......");
    match->getSlotByGamepad("h00")->charElementUID = 21;
    hostWith(match);
    struct Case {
        float speed;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {0.0f, true}, {1.0f, true}, {0.5f, true}, {1.0001f, false}, {3e38f, false}, {-1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EventRecorder events({EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT, EventNames::REQUEST_EXIT_VEHICLE});
        auto* move = MoveCommandRequest::create();
        auto* data = MoveCommandData::create();
        data->elementUID = 21;
        data->speed = c.speed;
        move->setData(data);
        auto* exit = ExitVehicleCommandRequest::create();
        exit->vehicleUID = 21;
        exit->lastSpeed = c.speed;
        // A second apart, so that each refusal has its line.
        LoopbackPlatform::injectRequest("2", move->toString());
        netFrame();
        clock.advance(1000);
        LoopbackPlatform::injectRequest("2", exit->toString());
        netFrame();
        clock.advance(1000);
        EXPECT_EQ(events.count(EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT), c.accepted ? 1u : 0u);
        EXPECT_EQ(events.count(EventNames::REQUEST_EXIT_VEHICLE), c.accepted ? 1u : 0u);
    }
    // Refused for the speed, not for whose the character is.
    EXPECT_EQ(log.count("who does not steer it"), 0);
    EXPECT_EQ(log.count("with speed"), 6);
}

// Seats are taken on the team selection only: a join in any later state changes no slot, and a
// computer player keeps its place in the running match.
TEST(ServerModelRequests, JoinsOnlyWhileTheMatchIsPrepared) {
    LoopbackPlatform platform;
    game::test::GameClock clock;
    tern::test::LogCapture log;
    const std::vector<int> states = {MATCH_STATE_LOADING, MATCH_STATE_BEGINNING, MATCH_STATE_RUNNING,
                                     MATCH_STATE_PAUSED, MATCH_STATE_TIMEOUT};
    for (int state : states) {
        SCOPED_TRACE(state);
        MatchData* match = layout("h..n....");
        match->updateState(state);
        hostWith(match);
        platform.clear();
        LoopbackPlatform::injectRequest("4", joinText("a", match->getTeam0()->getSlotByIndex(3)->slotUid));
        LoopbackPlatform::injectRequest("2", joinText("h00", -1));
        netFrame();
        clock.advance(1000);
        EXPECT_EQ(letters(match), "h..n....");
        EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    }
    EXPECT_EQ(log.count("not while the match is being prepared; refused"), 2 * int(states.size()));
}

// A flood of requests in one frame, as separate messages or as one array, is cut at the budget of a
// frame: the flood costs the log a few lines (one saying how many were dropped), another client's
// request still goes through, and the next frame the flooding client is heard again.
TEST(ServerModelRequests, AFloodIsCutAtTheBudgetOfAFrame) {
    LoopbackPlatform platform;
    game::test::GameClock clock;
    tern::test::LogCapture log;
    MatchData* match = layout("ho......");
    match->getSlotByGamepad("h00")->charElementUID = 21;
    match->getSlotByGamepad("o01")->charElementUID = 31;
    hostWith(match);
    // The budgets refill on the test's clock: each case starts with them full.
    netModel()->intake().setBudgetClock(
        [&] { return LimiterClock::time_point(std::chrono::milliseconds(clock.nowMs())); });
    auto move = [](int uid) {
        auto* request = MoveCommandRequest::create();
        auto* data = MoveCommandData::create();
        data->elementUID = uid;
        request->setData(data);
        return request->toString();
    };
    const size_t budget = HostIntake::kMaxRequestsPerClientPerFrame;
    std::string array = "[";
    for (size_t i = 0; i < 500; ++i) array += (i ? "," : "") + move(21);
    array += "]";
    struct Case {
        const char* what;
        std::function<void()> flood;
        size_t taken;
    };
    const std::vector<Case> cases = {
        {"separate messages",
         [&] {
             for (int i = 0; i < 5000; ++i) LoopbackPlatform::injectRequest("2", move(21));
         },
         budget},
        {"bad messages first",
         [&] {
             for (int i = 0; i < 5000; ++i) LoopbackPlatform::injectRequest("2", "[1]");
             LoopbackPlatform::injectRequest("2", move(21));
         },
         0},
        // The message counts once and each request in it once more.
        {"one array", [&] { LoopbackPlatform::injectRequest("2", array); }, budget - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventRecorder events({EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT});
        clock.advance(60000);
        log.clear();
        c.flood();
        LoopbackPlatform::injectRequest("3", move(31));
        netFrame();
        std::vector<int> moved;
        for (const auto& event : events.events()) {
            moved.push_back(static_cast<MoveCommandRequest*>(event.dataObject)->getData()->elementUID);
        }
        EXPECT_EQ(std::count(moved.begin(), moved.end(), 21), std::ptrdiff_t(c.taken));
        EXPECT_EQ(std::count(moved.begin(), moved.end(), 31), 1);
        EXPECT_GE(log.count("client 2"), 1);
        // Its own allowance, and the one line a second on what all clients had dropped.
        EXPECT_LE(log.count("client 2"), PeerLogScope::kLinesPerPeerPerSecond + 1);
        EXPECT_EQ(log.count("of them from client 2: "), 1);
        EXPECT_EQ(log.count(" past the " + std::to_string(budget) + " of a frame"), 1);
        events.clear();
        LoopbackPlatform::injectRequest("2", move(21));
        netFrame();
        EXPECT_EQ(events.count(EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT), 1u);
    }
}

TEST(ServerModelRequests, MapAndPingAnswerTheConnectionTheyCameFrom) {
    LoopbackPlatform platform;
    EventRecorder events({EventNames::REQUEST_MAP_BY_CLIENT});
    hostWith(layout("ho......"));
    LoopbackPlatform::injectRequest("3", R"({"name":"MapCommandRequest","clientUID":"2"})");
    LoopbackPlatform::injectRequest("3", R"({"name":"PingCommandRequest","sequenceNum":7})");
    netFrame();
    ASSERT_EQ(events.count(EventNames::REQUEST_MAP_BY_CLIENT), 1u);
    MapCommandRequest* request = events.payload(EventNames::REQUEST_MAP_BY_CLIENT);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->clientUID, "3");
    ASSERT_EQ(platform.count(bridge::kCppHostSendMessageToSingleClient), 1u);
    EXPECT_EQ(platform.last(bridge::kCppHostSendMessageToSingleClient).text("clientUID"), "3");
    EXPECT_EQ(platform.last(bridge::kCppHostSendMessageToSingleClient).text("message"),
              R"({"name":"PongCommand","sequenceNum":7})");
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
}

TEST(ServerModelRequests, ComputerPlayersComeAndGoByTeam) {
    LoopbackPlatform platform;
    MatchData* match = layout("nnnh....");
    ServerModel* model = hostWith(match);
    EXPECT_FALSE(model->match().canStartHost());
    model->hostSenders().sendAddNpcFromHost(0);
    model->hostSenders().sendAddNpcFromHost(1);
    model->hostSenders().sendAddNpcFromHost(7);
    EXPECT_EQ(letters(match), "nnnhn...");
    EXPECT_TRUE(model->match().canStartHost());
    model->hostSenders().sendRemoveAllNpcsFromHost(0);
    model->hostSenders().sendRemoveAllNpcsFromHost(1);
    EXPECT_EQ(letters(match), "...h....");
    netFrame();
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
}

// The record a client asks for goes to it alone, once a frame however often it asks: fifty requests
// add nothing to what every other client receives (written to everyone, each cost every reader the
// whole record). A client takes such a record on arrival, as it takes one in a batch.
TEST(ServerModelRequests, AskedForRecordsGoToTheAskerAlone) {
    LoopbackPlatform platform;
    ServerModel* model = hostWith(layout("h......."));
    for (int i = 0; i < 50; ++i) LoopbackPlatform::injectRequest("3", R"({"name":"MatchRequest"})");
    netFrame();
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    const auto sent = platform.named(bridge::kCppHostSendMessageToSingleClient);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back().text("clientUID"), "3");
    const std::string record = sent.back().text("message");
    const std::string hostRecord = model->match().getArenaMatchData()->toString();
    model->closeAllConnections();

    EventRecorder events({EventNames::APPLY_MATCH_DATA});
    model->connect2Host("host:3000");
    LoopbackPlatform::inject(bridge::kNativeClientReceiveOpenEventFromHost);
    LoopbackPlatform::inject(bridge::kNativeClientReceiveMessage, {{"message", tern::Value(record)}});
    netFrame();
    EXPECT_EQ(events.count(EventNames::APPLY_MATCH_DATA), 1u);
    ASSERT_NE(model->match().getArenaMatchData(), nullptr);
    EXPECT_EQ(model->match().getArenaMatchData()->toString(), hostRecord);
    model->closeAllConnections();
}

// What a peer names travels in every record the host sends: names longer than the caps, looks no
// team wears and every join of a message after its first are refused.
TEST(ServerModelRequests, PeerChosenNamesLooksAndRepeatedJoinsAreBounded) {
    LoopbackPlatform platform;
    game::test::GameClock clock;
    tern::test::LogCapture log;
    auto update = [](int slotUid, const std::string& name, int style) {
        MatchUpdateRequest* request = MatchUpdateRequest::create();
        request->teamIndex = 0;
        PlayerSlotData* slot = PlayerSlotData::create();
        slot->slotUid = slotUid;
        PlayerProperties* prop = PlayerProperties::create();
        prop->name = name;
        prop->charAnimationStyle = CharAnimationStyle(style);
        slot->setPlayerProp(prop);
        request->setSlotData(slot);
        return request->toString();
    };
    struct Case {
        const char* what;
        std::function<std::string(int slotUid)> text;
        std::string after;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"gamepad name at the cap", [](int) { return joinText(std::string(wire::kMaxGamepadNameBytes, 'g'), -1); },
         "hg......", "player"},
        {"gamepad name past the cap",
         [](int) { return joinText(std::string(wire::kMaxGamepadNameBytes + 1, 'g'), -1); }, "h.......", "player"},
        {"player name at the cap",
         [&](int uid) { return update(uid, std::string(wire::kMaxPlayerNameBytes, 'n'), STYLE_RAVTOK); }, "h.......",
         std::string(wire::kMaxPlayerNameBytes, 'n')},
        {"a 30 KB player name", [&](int uid) { return update(uid, std::string(30000, 'n'), STYLE_RAVTOK); }, "h.......",
         "player"},
        {"a look no team wears", [&](int uid) { return update(uid, "x", STYLE_UNDEFINED); }, "h.......", "player"},
        {"the referee's look", [&](int uid) { return update(uid, "x", STYLE_REFEREE); }, "h.......", "player"},
        {"200 joins in one message",
         [](int uid) {
             std::string text = "[";
             for (int i = 0; i < 200; ++i) text += (i ? "," : "") + joinText("a", uid + 1 + i % 2);
             return text + "]";
         },
         "ha......", "player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchData* match = layout("h.......");
        hostWith(match);
        // Slot UIDs count up as the slots are made: team 0's slots 1 and 2 follow slot 0.
        PlayerSlotData* own = match->getTeam0()->getSlotByIndex(0);
        LoopbackPlatform::injectRequest("2", c.text(own->slotUid));
        log.clear();
        clock.advance(1000);
        netFrame();
        EXPECT_EQ(letters(match), c.after);
        EXPECT_EQ(match->getTeam0()->getSlotByIndex(0)->getPlayerProp()->name, c.name);
        EXPECT_EQ(match->getTeam0()->getSlotByIndex(0)->getPlayerProp()->charAnimationStyle,
                  c.name == "player" ? STYLE_REICH : STYLE_RAVTOK);
    }
    EXPECT_TRUE(log.contains("200 joins in one message from client 2; all but the first refused"));
}

// Steering follows the slot that holds the character and the connection in it, not the gamepad
// name: a client that moves its gamepad out of its character's slot leaves the character to nobody
// (it is removed, as a leaving player's is), and a later connection joining under that name gets
// nothing of it.
TEST(ServerModelRequests, AGamepadNameTakenOverDoesNotSteerTheCharacterItOnceHad) {
    LoopbackPlatform platform;
    EventRecorder events({EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT, EventNames::REQUEST_REMOVE_PLAYER});
    MatchData* match = layout("hoooooo.");
    match->getSlotByGamepad("h00")->charElementUID = 2601;
    ServerModel* model = hostWith(match);
    game::test::TestOwnership world;
    world.steering = {{2601, 2601}};
    model->intake().setElementOwnership(&world);
    auto move = [] {
        auto* request = MoveCommandRequest::create();
        auto* data = MoveCommandData::create();
        data->elementUID = 2601;
        request->setData(data);
        return request->toString();
    };
    struct Step {
        const char* what;
        const char* client;
        std::string text;
        size_t moves;
        size_t removals;
    };
    const std::vector<Step> steps = {
        {"the owner steers its character", "2", move(), 1, 0},
        {"another connection does not", "4", move(), 0, 0},
        // Asking again empties its slot (the character goes) and seats it anew, without a character.
        {"the owner moves its gamepad", "2", joinText("h00", -1), 0, 1},
        {"the owner no longer steers the old character", "2", move(), 0, 0},
        // The owner's game leaves (no text: its connection closes); the gamepad's name is free.
        {"the owner's game leaves", "2", "", 0, 1},
        {"a newcomer joins under the name", "4", joinText("h00", -1), 0, 0},
        {"the newcomer gets nothing of the character", "4", move(), 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        events.clear();
        if (step.text.empty()) {
            LoopbackPlatform::inject(bridge::kNativeServerUserClosed,
                                     {{bridge::param::kClientUID, tern::Value(step.client)}});
        } else {
            LoopbackPlatform::injectRequest(step.client, step.text);
        }
        netFrame();
        EXPECT_EQ(events.count(EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT), step.moves);
        EXPECT_EQ(events.count(EventNames::REQUEST_REMOVE_PLAYER), step.removals);
    }
    PlayerSlotData* taken = match->getSlotByGamepad("h00");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->clientUID, "4");
    EXPECT_EQ(taken->charElementUID, -1);
    model->intake().setElementOwnership(nullptr);
}

// A slot a player leaves shows the look it had while empty, not the player's choice.
TEST(ServerModelRequests, AnEmptiedSlotGetsItsEmptyLookBack) {
    LoopbackPlatform platform;
    MatchData* match = layout("........");
    hostWith(match);
    PlayerSlotData* first = match->getTeam0()->getSlotByIndex(0);
    LoopbackPlatform::injectRequest("2", joinText("a", first->slotUid));
    netFrame();
    MatchUpdateRequest* request = MatchUpdateRequest::create();
    request->teamIndex = 0;
    PlayerSlotData* chosen = PlayerSlotData::create();
    chosen->slotUid = first->slotUid;
    PlayerProperties* prop = PlayerProperties::create();
    prop->name = "Zed";
    prop->charAnimationStyle = STYLE_RAVTOK;
    chosen->setPlayerProp(prop);
    request->setSlotData(chosen);
    LoopbackPlatform::injectRequest("2", request->toString());
    netFrame();
    ASSERT_EQ(match->getTeam0()->getSlotByIndex(0)->getPlayerProp()->name, "Zed");
    struct Case {
        const char* what;
        std::function<void()> empty;
    };
    const std::vector<Case> cases = {
        {"the player's connection closes",
         [] {
             LoopbackPlatform::inject(bridge::kNativeServerUserClosed, {{"clientUID", tern::Value("2")}});
         }},
        {"the player's gamepad moves on",
         [&] { LoopbackPlatform::injectRequest("2", joinText("a", match->getTeam1()->getSlotByIndex(0)->slotUid)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackPlatform::injectRequest("2", joinText("a", first->slotUid));
        netFrame();
        match->getTeam0()->getSlotByIndex(0)->getPlayerProp()->name = "Zed";
        match->getTeam0()->getSlotByIndex(0)->getPlayerProp()->charAnimationStyle = STYLE_RAVTOK;
        c.empty();
        netFrame();
        PlayerSlotData* slot = match->getTeam0()->getSlotByIndex(0);
        EXPECT_TRUE(slot->isEmpty());
        EXPECT_EQ(slot->getPlayerProp()->name, "player");
        EXPECT_EQ(slot->getPlayerProp()->charAnimationStyle, STYLE_REICH);
    }
}

// Whatever a client floods the host with, three seconds of it cost the log a few short lines a
// second, and no fewer: the flood's own lines, each second's first with the count of those left
// out. Joins that move a gamepad from slot to slot (each rewrites the record), junk, readiness with
// a long name from a client without a seat, and connections opening and closing, each under a new
// client.
TEST(ServerModelRequests, AFloodCostsTheLogAFewShortLinesASecond) {
    LoopbackPlatform platform;
    game::test::GameClock clock;
    tern::test::LogCapture log;
    netModel()->intake().setBudgetClock(
        [&] { return LimiterClock::time_point(std::chrono::milliseconds(clock.nowMs())); });
    int sent = 0;
    struct Case {
        const char* what;
        std::function<void(MatchData*)> send;
        const char* line;  // one of the flood's own
        const char* peer;  // whom its lines count against; null: none are the peer's
    };
    const std::vector<Case> cases = {
        {"joins from slot to slot",
         [&](MatchData* match) {
             const int slot = match->getTeam1()->getSlotByIndex(sent % 4)->slotUid;
             LoopbackPlatform::injectRequest("6", joinText("evil", slot));
         },
         "join of gamepad \"evil\" from client 6 seated in slot", "6"},
        {"junk", [&](MatchData*) { LoopbackPlatform::injectRequest("6", "{\"name\":" + std::to_string(sent)); },
         "message refused", "6"},
        {"readiness of a long name",
         [&](MatchData*) {
             LoopbackPlatform::injectRequest(
                 "6", R"({"name":"PlayerReadyCommand","gamepadName":")" + std::string(60000, 'g') + "\"}");
         },
         "for players from clients without a seat", nullptr},
        {"requests of no known kind",
         [&](MatchData*) { LoopbackPlatform::injectRequest("6", "{\"name\":\"x" + std::to_string(sent) + "\"}"); },
         "of no known kind, the last \"x", nullptr},
        {"connections",
         [&](MatchData*) {
             const std::string client = "c" + std::to_string(sent);
             LoopbackPlatform::inject(bridge::kNativeServerUserOpened,
                                      {{bridge::param::kClientUID, tern::Value(client)}});
             LoopbackPlatform::inject(bridge::kNativeServerUserClosed,
                                      {{bridge::param::kClientUID, tern::Value(client)}});
         },
         "onNativeServerUserOpened", "(connections)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchData* match = layout("h.......");
        hostWith(match);
        clock.advance(1000);
        log.clear();
        // Three seconds of frames, ten messages each.
        for (int frame = 0; frame < 180; ++frame) {
            for (int i = 0; i < 10; ++i, ++sent) c.send(match);
            clock.advance(16);
            netFrame();
        }
        size_t bytes = 0;
        for (const std::string& line : log.lines()) bytes += line.size();
        // The peer's allowance and the line on dropped requests, each second.
        const size_t most = 3 * (PeerLogScope::kLinesPerPeerPerSecond + 1);
        EXPECT_LE(log.lines().size(), most);
        EXPECT_LE(bytes, most * (PeerLogScope::kMaxLineBytes + 100));
        EXPECT_GE(log.count(c.line), 1);
        // The second and third seconds each begin with the count of the last one's left out (requests
        // dropped unread are summed up apart).
        if (c.peer) {
            EXPECT_GE(log.count(std::string("lines about ") + c.peer + " left out since the last"), 2);
        }
    }
}

// Connections without a seat, opening and closing one a frame (a flood within one frame would hide
// a record written once a frame), make the host write no record to everyone: their coming and going
// changes none. A seated player leaving does change it, and everyone is sent the record.
TEST(ServerModelRequests, OnlyALeavingPlayerMakesTheHostWriteTheRecordToEveryone) {
    LoopbackPlatform platform;
    struct Case {
        const char* what;
        std::string client;  // of each connection; empty: a new one each frame
        int frames;
        size_t records;
    };
    const std::vector<Case> cases = {
        {"connections without a seat", "", 100, 0},
        {"a seated player leaving", "3", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostWith(layout("ho......"));
        netFrame();
        platform.clear();
        for (int frame = 0; frame < c.frames; ++frame) {
            const std::string client = c.client.empty() ? "c" + std::to_string(frame) : c.client;
            LoopbackPlatform::inject(bridge::kNativeServerUserOpened,
                                     {{bridge::param::kClientUID, tern::Value(client)}});
            LoopbackPlatform::injectRequest(client, R"({"name":"PingCommandRequest","sequenceNum":1})");
            netFrame();
            LoopbackPlatform::inject(bridge::kNativeServerUserClosed,
                                     {{bridge::param::kClientUID, tern::Value(client)}});
            netFrame();
        }
        size_t records = 0;
        for (const game::test::PlatformMessage& sent : platform.named(bridge::kCppHostBroadcastMessage)) {
            records += sent.text(bridge::param::kMessage).find("\"MatchCommand\"") != std::string::npos;
        }
        EXPECT_EQ(records, c.records);
    }
}

// Why a player left is always in the log, however many connections came and went before it within the
// same second: the lines about connections have a gate, the one about a seated player's leaving none,
// and the peer's own words in it stay on one line.
TEST(ServerModelRequests, ASeatedPlayersLeavingIsLoggedPastTheConnectionsGate) {
    LoopbackPlatform platform;
    game::test::GameClock clock;
    tern::test::LogCapture log;
    netModel()->intake().setBudgetClock(
        [&] { return LimiterClock::time_point(std::chrono::milliseconds(clock.nowMs())); });
    struct Case {
        const char* what;
        std::string slots;
        const char* report;
        std::string why;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"closed", "ho......", bridge::kNativeServerUserClosed, "going away",
         "client 3, which held 1 seat, left: going away"},
        {"failed", "hoo.....", bridge::kNativeServerUserError, "Connection reset by peer",
         "client 3, which held 2 seats, left: Connection reset by peer"},
        {"in the peer's words", "ho......", bridge::kNativeServerUserClosed, "bye\n12:00:00:000 | forged",
         "client 3, which held 1 seat, left: bye?12:00:00:000 | forged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostWith(layout(c.slots));
        clock.advance(1000);
        log.clear();
        for (int i = 0; i < 40; ++i) {
            const std::string client = "c" + std::to_string(i);
            LoopbackPlatform::inject(bridge::kNativeServerUserOpened,
                                     {{bridge::param::kClientUID, tern::Value(client)}});
            LoopbackPlatform::inject(bridge::kNativeServerUserClosed,
                                     {{bridge::param::kClientUID, tern::Value(client)}});
        }
        LoopbackPlatform::inject(
            c.report, {{bridge::param::kClientUID, tern::Value("3")}, {bridge::param::kMessage, tern::Value(c.why)}});
        netFrame();
        EXPECT_EQ(log.count(c.line), 1);
        EXPECT_EQ(netModel()->match().getArenaMatchData()->getSeatsOfClient("3"), 0);
    }
}
