#include "support/RefusedModes.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<int> refusing{0};  // the error each call fails with; 0 while none is refused
std::atomic<int> refused{0};
}  // namespace

// Linked into the test program, this definition takes the place of the C library's for every call
// the program makes.
extern "C" int fchmod(int fd, mode_t mode) {
    if (const int error = refusing.load()) {
        refused.fetch_add(1);
        errno = error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

namespace tern::test {

RefusedModes::RefusedModes(int error) { refusing.store(error); }

RefusedModes::~RefusedModes() { refusing.store(0); }

int RefusedModes::refusedCalls() { return refused.load(); }

}  // namespace tern::test
