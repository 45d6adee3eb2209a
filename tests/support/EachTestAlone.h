#pragma once
// A test binary runs its tests one after another in one process, and each test must find the process
// as the first test found it. After each test, once its fixture is gone, the steps added here undo
// what the test may have left (in reverse order of adding), and then the director still standing ends.
// Test support headers add the step of their area when they are included (see afterEachTest below).
#include <functional>

namespace tern::test {

// Adds a step run after each test. Returns true, so that a header can add its step through an inline
// variable's initializer: `inline const bool kReset = afterEachTest(&resetArea);`.
bool afterEachTest(std::function<void()> step);

// The main of every test binary: Google Test with the steps above after each test.
int runAllTests(int argc, char** argv);

} // namespace tern::test
