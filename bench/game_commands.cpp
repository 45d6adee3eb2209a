// The host-command queue: a client's queueing and running of one 200-command batch, and a host
// command from the host's send to its run on a client: the platform side hosts on a loopback
// port and the network play is the host and its own client over that socket, as in every match. Each
// iteration sends one command, then pumps frames without pause (the bridge, the network play and the
// command queue) until the command has run. "arrival_ms" is the part until the command sits in the
// client's queue; the rest is the apply delay the host schedules ahead of its clock.
#include <benchmark/benchmark.h>

#include <jansson.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "game/base/EventNames.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/commands/MapCommandHandler.h"
#include "game/net/HostCommands.h"
#include "game/net/ServerModel.h"
#include "native/app/WSHostAndClientApp.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeSettings.h"
#include "support/game/NetTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

namespace {

using Clock = std::chrono::steady_clock;

class CountingExecutor : public DefaultApplyCommand {
public:
    CountingExecutor() : DefaultApplyCommand("CountingExecutor") {}
    void run(void*) override { ++ran; }
    int ran = 0;
};

// Pumps until `done` or 5 s; false when it never held.
template <class Done>
bool frameUntil(Done done) {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > end) return false;
        game::test::netFrame();
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

MatchData* twoTeams() {
    MatchData* match = game::test::makeHostMatch();
    match->updateState(MATCH_STATE_RUNNING);
    return match;
}

void BM_HostCommandToAppliedOnLoopbackClient(benchmark::State& state) {
    tern::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    NativeSettings::setLanBindAddress("127.0.0.1");
    auto app = std::make_unique<WSHostAndClientApp>();
    NativeHelper::setPlatformReceiver([](const char* name, json_t* params) {
        if (std::string(name) == bridge::kCppHostStart && json_is_object(params)) {
            json_object_set_new(params, "port", json_string("0"));
        }
        DesktopNativeHelper::receiveCPPMessage(name, params);
    });
    ServerModel* model = ServerModel::sharedInstance();
    model->registerNativeCallbacks("NativeBinder", nullptr);
    model->startAsHost(twoTeams());
    if (!frameUntil([&] { return !model->getCurrentHostName().empty(); })) {
        state.SkipWithError("the host did not start");
        return;
    }
    model->connect2Host(model->getCurrentHostName());
    if (!frameUntil([&] { return model->hasConnection2Host(); })) {
        state.SkipWithError("the host's own client did not connect");
        return;
    }
    MapCommandHandler* handler = MapCommandHandler::create({model->match()});
    handler->retain();
    auto* executor = new CountingExecutor();
    handler->addCommandListener(EventNames::APPLY_PLAY_SOUND, executor);

    double arrivalMs = 0.0;
    for (auto _ : state) {
        const int before = executor->ran;
        const auto sent = Clock::now();
        auto arrived = sent;
        bool queued = false;
        model->hostSenders().sendPlaySoundFromHost(SoundID(1));
        while (executor->ran == before) {
            game::test::netFrame();
            if (!queued && !handler->getQueuedCommands().empty()) {
                queued = true;
                arrived = Clock::now();
            }
            handler->runCommands();
            tern::PoolManager::getInstance()->getCurrentPool()->clear();
            if (Clock::now() - sent > std::chrono::seconds(5)) {
                state.SkipWithError("a command never ran");
                break;
            }
        }
        const auto ran = Clock::now();
        if (!queued) arrived = ran;
        state.SetIterationTime(std::chrono::duration<double>(ran - sent).count());
        arrivalMs += std::chrono::duration<double, std::milli>(arrived - sent).count();
    }
    state.counters["arrival_ms"] = benchmark::Counter(arrivalMs, benchmark::Counter::kAvgIterations);

    handler->removeAllCommandListeners();
    handler->release();
    executor->release();
    model->closeAllConnections();
    game::test::netFrame();
    app->shutdown();
}
// 200 commands arrive in one batch (apply times spread over 10 ms, some equal), are queued, and run
// together once due.
void BM_ClientQueuesAndRunsTwoHundredCommands(benchmark::State& state) {
    auto* dispatcher = new tern::EventDispatcher();
    // A peer of its own: its match is none of the network play's.
    CurrentMatch match;
    MapCommandHandler* handler = MapCommandHandler::create({match}, dispatcher);
    dispatcher->release();
    handler->retain();
    auto* executor = new CountingExecutor();
    handler->addCommandListener(EventNames::APPLY_PLAY_SOUND, executor);
    tern::Vector<ApplyCommand*> batch;
    for (int i = 0; i < 200; ++i) {
        PlaySoundCommand* command = PlaySoundCommand::create();
        command->soundID = i;
        batch.pushBack(ApplyCommand::create(int64_t((i * 37) % 10), command));
    }
    for (auto _ : state) {
        for (ApplyCommand* command : batch) handler->queueCommand(EventNames::APPLY_PLAY_SOUND, command);
        handler->runCommands();  // every apply time lies in the past of the real server clock
    }
    if (executor->ran != int(state.iterations()) * 200) state.SkipWithError("not every command ran");
    handler->removeAllCommandListeners();
    handler->release();
    executor->release();
}
BENCHMARK(BM_ClientQueuesAndRunsTwoHundredCommands)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_HostCommandToAppliedOnLoopbackClient)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
