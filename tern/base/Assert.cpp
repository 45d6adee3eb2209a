#include "tern/base/Macros.h"

#include <cstdio>
#include <cstdlib>

#include "tern/base/Log.h"

namespace tern {

// Weak so that the script-engine manager can take the hook over when it is linked in.
__attribute__((weak)) bool tn_assert_script_compatible(const char* /*msg*/) { return false; }

namespace detail {
void assertFailed(const char* condition, const char* msg, const char* file, int line) {
    if (msg && *msg && !tn_assert_script_compatible(msg)) log("Assert failed: %s", msg);
    // The stop report goes to stderr as well, so that it survives a redirected standard output.
    std::fprintf(stderr, "%s:%d: assertion failed: %s%s%s\n", file, line, condition, msg && *msg ? ": " : "",
                 msg ? msg : "");
    std::fflush(stderr);
    std::abort();
}
}  // namespace detail
}  // namespace tern
