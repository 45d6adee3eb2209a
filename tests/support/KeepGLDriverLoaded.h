#pragma once
// Mesa's DRI driver keeps two small blocks past context teardown, reachable only from its own
// data. glfwTerminate unloads the driver, after which LeakSanitizer reports them as leaks with frames
// it cannot name. Under ASan the tests that end GLFW pin the driver in memory, so the blocks stay
// reachable and leak checking stays on for everything of ours.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace tern::test {

inline void keepGLDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && std::strstr(name, "_dri.so")) {
                // The extra reference is never dropped: RTLD_NODELETE keeps the module mapped.
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

}  // namespace tern::test
