// Custom-event delivery: the game posts all of its model events as named custom events, so one
// dispatch among many registered names is the common case.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"

using namespace tern;

namespace {

constexpr int kNames = 300;

// A dispatcher with one listener under each of 300 names shaped like the game's event names.
struct ThreeHundredNames {
    ThreeHundredNames() {
        dispatcher->setEnabled(true);
        for (int i = 0; i < kNames; ++i) {
            names.push_back("LevelModel EVENT_UI_" + std::to_string(i));
            dispatcher->addCustomEventListener(names.back(),
                                               [this](EventCustom* e) { hits += e->getUserData() != nullptr; });
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ~ThreeHundredNames() { dispatcher->release(); }

    EventDispatcher* dispatcher = new EventDispatcher();
    std::vector<std::string> names;
    int64_t hits = 0;
};

void BM_DispatchCustomEventOneListenerAmong300Names(benchmark::State& state) {
    ThreeHundredNames world;
    const std::string& name = world.names[kNames / 2];
    int payload = 0;
    for (auto _ : state) world.dispatcher->dispatchCustomEvent(name, &payload);
    if (world.hits != static_cast<int64_t>(state.iterations())) state.SkipWithError("listener not reached");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchCustomEventOneListenerAmong300Names);

// The director's way: one event object built once and dispatched every frame.
void BM_DispatchReusedCustomEventAmong300Names(benchmark::State& state) {
    ThreeHundredNames world;
    EventCustom event(world.names[kNames / 2]);
    int payload = 0;
    event.setUserData(&payload);
    for (auto _ : state) world.dispatcher->dispatchEvent(&event);
    if (world.hits != static_cast<int64_t>(state.iterations())) state.SkipWithError("listener not reached");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchReusedCustomEventAmong300Names);

// A name nobody listens to still costs a lookup and the after-dispatch pass.
void BM_DispatchCustomEventWithoutListener(benchmark::State& state) {
    ThreeHundredNames world;
    const std::string name = "LevelModel EVENT_NOBODY_LISTENS";
    for (auto _ : state) world.dispatcher->dispatchCustomEvent(name, nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchCustomEventWithoutListener);

}  // namespace
