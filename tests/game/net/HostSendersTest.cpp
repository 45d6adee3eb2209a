// Headless: every host command kind the registry says the host sends comes from one of the host's
// senders, and its clients read what the sender wrote through the kind's row. A new row without its
// sender fails here.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "game/net/CommandData.h"
#include "game/net/CurrentMatch.h"
#include "game/net/ElementData.h"
#include "game/net/HostCommandRegistry.h"
#include "game/net/HostCommands.h"
#include "game/net/HostSenders.h"
#include "game/net/ServerModel.h"
#include "game/net/WireJson.h"
#include "rapidjson/document.h"
#include "support/game/GameClock.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "tern/base/AutoreleasePool.h"

using game::test::LoopbackPlatform;

namespace {

// The kinds of the commands the host sent since the last call, to everyone or to one client, each
// read back through its row.
std::set<std::string> sentKinds(LoopbackPlatform& platform) {
    game::test::netFrame();
    std::set<std::string> kinds;
    for (const char* way : {bridge::kCppHostBroadcastMessage, bridge::kCppHostSendMessageToSingleClient}) {
        for (const game::test::PlatformMessage& message : platform.named(way)) {
            const std::string text = message.text(bridge::param::kMessage);
            rapidjson::Document doc;
            EXPECT_TRUE(wire::parse(doc, text)) << text;
            std::vector<const rapidjson::Value*> commands;
            if (doc.IsArray()) {
                for (const rapidjson::Value& command : doc.GetArray()) commands.push_back(&command);
            } else {
                commands.push_back(&doc);
            }
            for (const rapidjson::Value* command : commands) {
                const char* name = command->IsObject() && command->HasMember("name") && (*command)["name"].IsString()
                                       ? (*command)["name"].GetString()
                                       : "";
                const HostCommandKind* kind = HostCommandRegistry::find(name);
                EXPECT_NE(kind, nullptr) << "a command the clients have no row for: " << text;
                if (!kind) continue;
                EXPECT_NE(kind->read(*command), nullptr) << text;
                kinds.insert(kind->name);
            }
        }
    }
    platform.clear();
    return kinds;
}

// The names of a batch's commands, a record as "MatchCommand <state> <team 1's score>".
std::vector<std::string> batchNames(const std::string& batch) {
    rapidjson::Document doc;
    std::vector<std::string> names;
    if (!wire::parse(doc, batch) || !doc.IsArray()) return {"unreadable"};
    for (const rapidjson::Value& command : doc.GetArray()) {
        std::string name = command["name"].GetString();
        if (name == "MatchCommand") {
            MatchCommand* record = MatchCommand::fromDocument(command);
            name += record ? " " + std::to_string(record->getData()->matchState) + " " +
                                 std::to_string(record->getData()->getScoreByTeam(1))
                           : " bad";
        }
        names.push_back(name);
    }
    return names;
}

}  // namespace

// The senders made alone, over a match of their own and the recording platform: the batch, its
// record once per state, the apply times and what closing forgets are the senders' own.
TEST(HostSenders, MadeAloneTheyBatchWhatTheirMatchHosts) {
    tern::AutoreleasePool pool;
    LoopbackPlatform platform;
    game::test::GameClock clock;
    game::test::HostedMatch match;
    match.setArenaMatchData(game::test::makeHostMatch());
    HostSenders senders(match);
    senders.sendPlaySoundFromHost(SOUND_AUDIENCE_GOAL);
    senders.sendMatchFromHost();
    match.getArenaMatchData()->setScoreByTeam(1, 4);
    senders.sendMatchFromHost();
    const size_t recordBytes = senders.lastRecordBytes();
    match.getArenaMatchData()->updateState(MATCH_STATE_LOADING);
    senders.sendMatchFromHost();
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 0u);
    senders.flushOutgoingHostData();
    ASSERT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
    const std::string batch = platform.last(bridge::kCppHostBroadcastMessage).text(bridge::param::kMessage);
    // The replaced record left with the newer score; its size is what the next one costs.
    EXPECT_EQ(batchNames(batch),
              (std::vector<std::string>{"PlaySoundCommand", "MatchCommand 1 4", "MatchCommand 2 4"}));
    EXPECT_GT(recordBytes, 0u);
    EXPECT_EQ(senders.lastRecordBytes(), recordBytes);
    // The sound took the first apply time; a record, taken on arrival, takes none.
    EXPECT_EQ(senders.getNextApplyTime(), clock.nowMs() + HostSenders::delayApply() + 1);
    // An empty frame sends nothing; closing drops what waits and the apply times handed out.
    senders.flushOutgoingHostData();
    senders.sendPlaySoundFromHost(SOUND_AUDIENCE_GOAL);
    senders.forgetConnections();
    senders.flushOutgoingHostData();
    EXPECT_EQ(platform.count(bridge::kCppHostBroadcastMessage), 1u);
    EXPECT_EQ(senders.getNextApplyTime(), clock.nowMs() + HostSenders::delayApply());
    EXPECT_EQ(senders.lastRecordBytes(), recordBytes);
}

// What clients' requests were charged for the batch goes out with it, "UID=BYTES" each: a batch split
// in two carries in each part no more than that part's size, in all no more than was charged; a frame
// that sends nothing leaves no charge for the next.
TEST(HostSenders, ABatchSaysWhatEachClientsRequestsWereChargedForIt) {
    tern::AutoreleasePool pool;
    LoopbackPlatform platform;
    game::test::HostedMatch match;
    match.setArenaMatchData(game::test::makeHostMatch());
    HostSenders senders(match);
    auto causes = [&] {
        std::vector<std::string> each;
        for (const game::test::PlatformMessage& message : platform.named(bridge::kCppHostBroadcastMessage))
            each.push_back(message.text(bridge::param::kCausedBy));
        platform.clear();
        return each;
    };
    // Two commands that do not fit one message.
    const std::string command = "\"" + std::string(wire::kMaxHostMessageBytes * 3 / 5, 'c') + "\"";
    senders.chargeBatch("3", 2 * command.size());
    senders.chargeBatch("2", 100);
    senders.chargeBatch("4", 0);
    senders.sendCommandToAllClientsViaHost(command);
    senders.sendCommandToAllClientsViaHost(command);
    senders.flushOutgoingHostData();
    const size_t part = command.size() + 2;  // with its brackets
    EXPECT_EQ(causes(),
              (std::vector<std::string>{"2=100 3=" + std::to_string(part - 100), "3=" + std::to_string(part)}));
    // Charged, but nothing sent: the charge goes with the frame.
    senders.chargeBatch("2", 100);
    senders.flushOutgoingHostData();
    senders.sendPlaySoundFromHost(SOUND_AUDIENCE_GOAL);
    senders.flushOutgoingHostData();
    EXPECT_EQ(causes(), (std::vector<std::string>{""}));
}

TEST(HostSenders, EveryKindTheHostSendsHasItsSender) {
    tern::AutoreleasePool pool;
    LoopbackPlatform platform(true);
    ServerModel* model = game::test::netModel();
    game::test::startLoopbackHost(game::test::makeHostMatch());
    model->sendMatchJoinRequestToHost("keyboard", -1);
    game::test::netFrame();
    game::test::netFrame();
    model->match().getArenaMatchData()->updateState(MATCH_STATE_RUNNING);
    sentKinds(platform);

    HostSenders* host = HostSenders::sharedInstance();
    ElementData* element = ElementData::create();
    tern::Vector<ElementData*> elements;
    elements.pushBack(element);
    MoveCommandData* move = MoveCommandData::create();
    FireStartData* fire = FireStartData::create();
    UpdateWeaponData* weapon = UpdateWeaponData::create();
    // Each sender once; several write the same kind.
    const std::vector<std::function<void()>> calls = {
        [&] { host->sendMatchFromHost(); },
        [&] { host->sendMatchToClient(LoopbackPlatform::kOwnClientUID); },
        [&] { host->sendPongCommandFromHost(LoopbackPlatform::kOwnClientUID, 3); },
        [&] { host->sendPauseFromHost(true); },
        [&] { host->sendPlaySoundFromHost(SOUND_AUDIENCE_GOAL); },
        [&] {
            host->sendAddSpriteFromHost(1, {10, 20}, 5, 0);
        },
        [&] { host->sendElementPositionCorrectionFromHost(elements); },
        [&] { host->sendElementPropertyUpdateFromHost(0, ElementProperties::VEHICLE_AMMO, 21, nullptr); },
        [&] {
            host->sendElementBodyUpdateFromHost(21, {10, 20}, {1, 0}, 90, 0);
        },
        [&] { host->sendGameModeUpdateFromHost(GameModeActions::COUNTDOWN, nullptr); },
        [&] { host->sendPlayerPropertyUpdateFromHost("keyboard", PlayerPropertyUpdateCommand::create()); },
        [&] { host->sendElementPickupCommandFromHost(21, 30); },
        [&] {
            host->sendElementPickdownCommandFromHost(21, 30, {10, 20});
        },
        [&] { host->sendNewElementFromHost(element, 0.0f); },
        [&] { host->sendMoveCommandFromHost(move); },
        [&] { host->sendHitFromHost(HitCommand::create()); },
        [&] { host->sendElementRemoveFromHost(21, 0.0f); },
        [&] { host->sendEnterVehicleFromHost(21, 22, 0.5f, 1.0f); },
        [&] { host->sendExitVehicleFromHost(21, 22, 0.5f, 1.0f); },
        [&] { host->sendFireStartCommandFromHost(fire); },
        [&] { host->sendUpdateWeaponCommandFromHost(weapon); },
        [&] { host->sendUpdateWeaponDirectionFromHost(21, 0.5f); },
        [&] { host->sendNpcUpdateFromHost(NpcUpdateCommand::create()); },
        [&] {
            host->sendBoostSpeedCommandFromHost(true, 21, 0.5f, {10, 20});
        },
        [&] {
            host->sendDodgeAndFallFromHost({10, 20}, 21, 0);
        },
        [&] { host->sendMapFromHost(LoopbackPlatform::kOwnClientUID, 0.0f, "pitch", elements); },
        [&] { host->sendAddNpcFromHost(1); },
        [&] { host->sendRemoveAllNpcsFromHost(1); },
    };
    std::set<std::string> sent;
    for (size_t i = 0; i < calls.size(); ++i) {
        calls[i]();
        const std::set<std::string> kinds = sentKinds(platform);
        EXPECT_FALSE(kinds.empty()) << "sender " << i << " sent nothing";
        sent.insert(kinds.begin(), kinds.end());
    }
    for (const HostCommandKind& kind : HostCommandRegistry::kinds()) {
        EXPECT_EQ(sent.count(kind.name) == 1, kind.sent == HostSent::BySenders) << kind.name;
    }
}
