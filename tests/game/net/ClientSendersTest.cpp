// Headless: every request kind the registry says the game sends comes from one of the client's
// senders, as the row says, and the host reads what the sender wrote through the kind's row. A new
// row without its sender fails here. The senders and the session are made alone, over a match of
// their own, without the network play.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/base/QVEventDispatcher.h"
#include "game/bridge/BridgeMessages.h"
#include "game/net/ClientSenders.h"
#include "game/net/ClientSession.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/RequestRegistry.h"
#include "game/net/WireJson.h"
#include "rapidjson/document.h"
#include "support/game/LoopbackPlatform.h"
#include "tern/base/AutoreleasePool.h"

using hostrequests::Kind;
using hostrequests::SentBy;

TEST(ClientSenders, EveryKindTheGameSendsHasItsSender) {
    tern::AutoreleasePool pool;
    game::test::LoopbackPlatform platform;
    CurrentMatch match;
    QVEventDispatcher events;
    events.initWithTarget(&events);
    ClientSenders clientSenders;
    ClientSession clientSession(match, events);
    ClientSenders* senders = &clientSenders;
    ClientSession* session = &clientSession;
    MoveCommandData* move = MoveCommandData::create();
    move->elementUID = 21;
    move->speed = 1.0f;
    // Each sender once (the move's stop and the pick-down are the move's and the pickup's kinds).
    const std::vector<std::pair<SentBy, std::function<void()>>> calls = {
        {SentBy::Senders, [&] { senders->sendPlayerReadyToHost("pad", 1); }},
        {SentBy::Senders, [&] { senders->sendUpdateWeaponDirectionToHost(21, 0.5f); }},
        {SentBy::Senders, [&] { senders->sendExitVehicleRequestToHost(21, 22, 0.5f, 1.0f); }},
        {SentBy::Senders, [&] { senders->sendMoveCommandRequestToHost(move); }},
        {SentBy::Senders, [&] { senders->sendMoveStopCommandRequestToHost(21); }},
        {SentBy::Senders, [&] { senders->sendFireStartRequestToHost(true, 21, 0.5f, 0.5f); }},
        {SentBy::Senders, [&] { senders->sendUpdateWeaponRequestToHost(21, 2, 10); }},
        {SentBy::Senders, [&] { senders->sendElementPickupRequestToHost(21, 30); }},
        {SentBy::Senders, [&] { senders->sendElementPickdownRequestToHost(21, 30); }},
        {SentBy::Senders, [&] { senders->sendItemApplyRequestToHost(21, 1); }},
        {SentBy::Senders, [&] { senders->sendBoostSpeedRequestToHost(true, 21, 0.5f); }},
        {SentBy::Senders, [&] { senders->sendMatchRequestToHost(); }},
        {SentBy::Session, [&] { session->sendMapRequestToHost(); }},
        {SentBy::Session, [&] { session->sendPingRequestToHost(); }},
        {SentBy::Session, [&] { session->sendMatchJoinRequestToHost("pad", -1); }},
    };
    std::map<std::string, SentBy> sent;
    for (const auto& [by, call] : calls) {
        platform.clear();
        call();
        ASSERT_EQ(platform.count(bridge::kCppClientSendToHost), 1u);
        const std::string text = platform.last(bridge::kCppClientSendToHost).text(bridge::param::kMessage);
        SCOPED_TRACE(text);
        rapidjson::Document doc;
        ASSERT_TRUE(wire::parse(doc, text));
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("name") && doc["name"].IsString());
        const Kind* kind = RequestRegistry::find(doc["name"].GetString());
        ASSERT_NE(kind, nullptr) << "a request the host has no row for";
        EXPECT_EQ(kind->sentBy, by);
        EXPECT_NE(kind->read(doc), nullptr);
        sent[kind->name] = by;
    }
    for (const Kind& kind : RequestRegistry::kinds()) {
        EXPECT_EQ(sent.count(kind.name) == 1, kind.sentBy != SentBy::Nobody) << kind.name;
    }
    // The map request's tries, the pings and the seats asked go with a connection never opened.
    session->close();
}
