#pragma once
// Mesa's DRI driver keeps two small blocks past context teardown, reachable only from its own
// data. glfwTerminate unloads the driver, after which LeakSanitizer reports them as leaks with frames
// it cannot name; and a module with thread-local storage unloaded before the exit check can leave a
// stale slot that LeakSanitizer's thread scan trips over. Under ASan the tests that end GLFW pin
// every module loaded once the window is open (the driver and what it brought in), so the blocks
// stay reachable and leak checking stays on for everything of ours.
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace tern::test {

inline void keepGLDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    // Names first: the loader's list is locked while it is walked.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // The extra references are never dropped: RTLD_NODELETE keeps each module mapped.
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace tern::test
