// The network play's hot paths: one host frame with 8 players (their commands written into the
// batch and the batch handed to the platform), a client reading and dispatching a batch of 200
// host commands, and the host's batch at its limits (a join flood, a frame past what a client
// reads). The platform side drops what it is given; one listener takes the queued kinds as the
// host-command queue would.
#include <benchmark/benchmark.h>
#include <jansson.h>

#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/bridge/NativeHelper.h"
#include "game/bridge/WireLimits.h"
#include "game/net/ServerModel.h"
#include "support/game/NetTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"
#include "tern/scene/Director.h"

namespace {

constexpr int kPlayers = 8;

// Every slot a user's, with its gamepad, client and character.
MatchData* eightPlayerMatch() {
    MatchData* match = game::test::makeHostMatch();
    for (int index : {0, 1}) {
        TeamSlots* team = match->getTeamByIndex(index);
        for (int i = 0; i < 4; ++i) {
            PlayerSlotData* slot = team->playerSlotList.at(i);
            slot->type = SLOT_TYPE_USER;
            slot->gamepadName = "pad-" + std::to_string(index * 4 + i);
            slot->clientUID = std::to_string(2 + index * 4 + i);
            slot->charElementUID = 100 + index * 4 + i;
            slot->setPlayerProp(PlayerProperties::createWithTestValues());
        }
    }
    match->updateState(MATCH_STATE_RUNNING);
    return match;
}

ServerModel* benchHost() {
    static ServerModel* model = nullptr;
    if (model) return model;
    NativeHelper::setPlatformReceiver([](const char*, json_t*) {});
    model = ServerModel::sharedInstance();
    model->startAsHost(eightPlayerMatch());
    model->onNativeClientReceiveOpenEventFromHost(nullptr, tern::Value());
    tern::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    return model;
}

// A busy frame: every player moves, fires and changes weapon direction, a computer player steers
// for each, and the positions of all of them are corrected.
void hostFrame(ServerModel* model) {
    tern::Vector<ElementData*> corrections;
    for (int i = 0; i < kPlayers; ++i) {
        MoveCommandData* move = MoveCommandData::create();
        move->elementUID = 100 + i;
        move->pos = tern::Vec2(120.5f * float(i), 640.25f);
        move->speed = 2.1f;
        move->angle = 1.5707963f;
        model->hostSenders().sendMoveCommandFromHost(move);
        FireStartData* fire = FireStartData::create();
        fire->elementUID = 100 + i;
        fire->start = true;
        fire->angle = 33.3f;
        model->hostSenders().sendFireStartCommandFromHost(fire);
        model->hostSenders().sendUpdateWeaponDirectionFromHost(100 + i, 0.75f);
        NpcUpdateCommand* npc = NpcUpdateCommand::create();
        npc->npcElementUID = 200 + i;
        npc->speed = 0.5f;
        npc->position = tern::Vec2(300.0f, 400.0f + float(i));
        model->hostSenders().sendNpcUpdateFromHost(npc);
        ElementData* record = ElementData::create();
        record->setElementUID(100 + i);
        record->setPos(tern::Vec2(120.5f * float(i), 640.25f));
        corrections.pushBack(record);
    }
    model->hostSenders().sendElementPositionCorrectionFromHost(corrections);
    model->hostSenders().flushOutgoingHostData();
}

void BM_HostFrameEightPlayers(benchmark::State& state) {
    ServerModel* model = benchHost();
    for (auto _ : state) {
        tern::AutoreleasePool pool;
        hostFrame(model);
    }
    state.SetLabel("33 commands per frame");
}
BENCHMARK(BM_HostFrameEightPlayers)->Unit(benchmark::kMicrosecond);

// 200 commands of the kinds a running match sends most.
std::string twoHundredCommands() {
    std::string batch = "[";
    for (int i = 0; i < 200; ++i) {
        if (i > 0) batch += ',';
        const std::string at = std::to_string(1700000000100LL + i);
        switch (i % 5) {
        case 0:
            batch += R"({"name":"MoveCommand","moveData":{"elementUID":)" + std::to_string(100 + i % 8) +
                     R"(,"speed":2.1,"x":120,"y":640,"angle":1.5708},"applyTime":")" + at + "\"}";
            break;
        case 1:
            batch += R"({"name":"NpcUpdateCommand","applyTime":")" + at +
                     R"(","boost":-1,"npcElementUID":201,"speed":0.5,"x":300,"y":401,"rotateAndAimAtElementUID":0,)"
                     R"("rotateSlowlyToAngle":0,"rotateSlowlyToX":0,"rotateSlowlyToY":0,"fireState":-1})";
            break;
        case 2:
            batch +=
                R"({"applyTime":")" + at +
                R"(","name":"FireStartCommand","data":{"angle":33.3,"start":1,"wpnAngle":0,"x":0,"y":0,"elementUID":101}})";
            break;
        case 3:
            batch +=
                R"({"name":"ElementBodyUpdateCommand","angleDeg":999,"elementUID":35,"velocityX":1.5,"velocityY":-2,)"
                R"("posX":123456,"posY":123456,"linearImpulseX":123456,"linearImpulseY":123456,"applyTime":")" +
                at + "\"}";
            break;
        default:
            batch += R"({"name":"ElementPositionCorrectionCommand","dataList":[{"uid":101,"x":1205000,"y":6402500,)"
                     R"("payload":[]},{"uid":102,"x":2410000,"y":6402500,"payload":[]}],"applyTime":")" +
                     at + "\"}";
            break;
        }
    }
    return batch + "]";
}

void BM_ClientReadsAndDispatchesTwoHundredCommands(benchmark::State& state) {
    ServerModel* model = benchHost();
    int64_t queued = 0;
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    std::vector<tern::EventListenerCustom*> listeners;
    for (const char* name :
         {EventNames::APPLY_ELEMENT_CHANGE_BY_HOST, EventNames::APPLY_NPC_UPDATE, EventNames::APPLY_FIRE_START,
          EventNames::APPLY_ELEMENT_BODY_UPDATE, EventNames::APPLY_ELEMENT_POSITION_CORRECTION}) {
        listeners.push_back(dispatcher->addCustomEventListener(name, [&queued](tern::EventCustom*) { ++queued; }));
    }
    tern::ValueMap params;
    params["message"] = tern::Value(twoHundredCommands());
    const tern::Value message(params);
    for (auto _ : state) {
        tern::AutoreleasePool pool;
        model->onNativeClientReceiveMessage(nullptr, message);
    }
    for (auto* listener : listeners) dispatcher->removeEventListener(listener);
    if (queued != int64_t(state.iterations()) * 200) state.SkipWithError("not every command was dispatched");
}
BENCHMARK(BM_ClientReadsAndDispatchesTwoHundredCommands)->Unit(benchmark::kMicrosecond);

// A client that holds one slot sends one message of 200 joins moving its gamepad back and forth
// between two empty slots; the host handles it and flushes its frame. Bytes sent per message are
// counted as the platform receives them.
void BM_HostAnswersAJoinFlood(benchmark::State& state) {
    ServerModel* model = benchHost();
    MatchData* match = game::test::makeHostMatch();
    PlayerSlotData* held = match->joinPlayer(SLOT_TYPE_USER, "evil", -1);
    held->clientUID = "9";
    match->addGamepadIfAbsent("evil");
    model->match().setArenaMatchData(match);
    const int slotA = match->getTeam1()->getSlotByIndex(2)->slotUid;
    const int slotB = match->getTeam1()->getSlotByIndex(3)->slotUid;
    std::string flood = "[";
    for (int i = 0; i < 200; ++i) {
        flood += (i ? "," : "") + std::string(R"({"name":"MatchJoinRequest","slotUID":)") +
                 std::to_string(i % 2 ? slotA : slotB) + R"(,"gamepadName":"evil"})";
    }
    flood += "]";
    tern::ValueMap params;
    params["message"] = tern::Value(flood);
    params["clientUID"] = tern::Value("9");
    const tern::Value message(params);
    static int64_t sentBytes = 0;
    NativeHelper::setPlatformReceiver([](const char*, json_t* sent) {
        if (json_t* text = json_object_get(sent, "message")) sentBytes += int64_t(json_string_length(text));
    });
    sentBytes = 0;
    for (auto _ : state) {
        tern::AutoreleasePool pool;
        model->onNativeServerHostReceiveMessage(nullptr, message);
        model->hostSenders().flushOutgoingHostData();
    }
    NativeHelper::setPlatformReceiver([](const char*, json_t*) {});
    state.counters["bytes_out_per_message"] = double(sentBytes) / double(state.iterations());
    state.counters["bytes_in_per_message"] = double(flood.size());
    model->match().setArenaMatchData(eightPlayerMatch());
}
BENCHMARK(BM_HostAnswersAJoinFlood)->Unit(benchmark::kMicrosecond);

// A frame whose commands fill the batch past what a client reads: 2 x the limit in 1 KB commands,
// flushed as three arrays.
void BM_HostFlushesABatchTwiceTheLimit(benchmark::State& state) {
    ServerModel* model = benchHost();
    const std::string head = R"({"name":"PlaySoundCommand","pad":")";
    const std::string command = head + std::string(1024 - head.size() - 2, 'a') + "\"}";
    const size_t count = 2 * wire::kMaxHostMessageBytes / command.size();
    static int64_t messages = 0;
    NativeHelper::setPlatformReceiver([](const char*, json_t*) { ++messages; });
    messages = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) model->hostSenders().sendCommandToAllClientsViaHost(command);
        model->hostSenders().flushOutgoingHostData();
    }
    NativeHelper::setPlatformReceiver([](const char*, json_t*) {});
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(count * command.size()));
    state.counters["messages_per_flush"] = double(messages) / double(state.iterations());
}
BENCHMARK(BM_HostFlushesABatchTwiceTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace
