// Deleting a tree of 10,000 nodes while the autorelease pool still owes releases to 10,000 other
// objects, as when a scene is swapped in the middle of a busy frame: the cost of the last release
// of each node, whatever the pool holds.
#include <benchmark/benchmark.h>

#include "tern/base/AutoreleasePool.h"
#include "tern/scene/Node.h"

using namespace tern;

namespace {

constexpr int kNodes = 10000;
constexpr int kPooled = 10000;

void BM_DeleteNodesWithFullPool(benchmark::State& state) {
    // A pool of its own, so that the objects below stay pending for the whole run.
    AutoreleasePool pool("bench pool");
    for (int i = 0; i < kPooled; ++i) Node::create();

    for (auto _ : state) {
        state.PauseTiming();
        Node* root = nullptr;
        {
            // The tree's own autoreleases are paid here, before the timed part.
            AutoreleasePool building("tree pool");
            root = Node::create();
            root->retain();
            for (int i = 0; i < kNodes; ++i) root->addChild(Node::create());
        }
        state.ResumeTiming();
        root->release();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_DeleteNodesWithFullPool)->Unit(benchmark::kMillisecond);

}  // namespace
