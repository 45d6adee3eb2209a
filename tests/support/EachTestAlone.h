#pragma once
// A test binary runs its tests one after another in one process, and each test must find the process
// as the first test found it. After each test, once its fixture is gone, the steps added here undo
// what the test may have left, and then the director still standing ends. The game's test binaries
// add the steps of the game folders they link (support/game/resets/). Before each test the random
// number generators start again from one fixed seed.
#include <functional>

namespace tern::test {

// The seed of the engine's shared generator and of rand() as each test starts.
constexpr unsigned kRandomSeed = 20061;

// Adds a step run after each test, while the director is still there. Steps added as `first` run
// before the others: what they set off (a closed connection's event, say) is undone by the others.
// Returns true, for use in a namespace-scope initializer.
bool afterEachTest(std::function<void()> step, bool first = false);

// The main of every test binary: Google Test with the steps above after each test.
int runAllTests(int argc, char** argv);

}  // namespace tern::test
