#pragma once
// Mesa's software driver keeps two small blocks past context teardown, reachable only from its own
// data. Ending GLFW unloads the driver, after which LeakSanitizer reports those blocks as leaks with
// frames it cannot name; and a module with thread-local storage unloaded before the exit check can
// leave a stale slot that LeakSanitizer's thread scan trips over. Programs and tests built with
// AddressSanitizer call pinLoadedModules once a window is open, so the driver stays loaded and leak
// checking stays on for everything else.

namespace tern {

// Under AddressSanitizer, keeps every shared object loaded so far mapped until exit; otherwise does
// nothing.
void pinLoadedModules();

}  // namespace tern
