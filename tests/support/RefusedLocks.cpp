#include "support/RefusedLocks.h"

#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<bool> refusing{false};
std::atomic<int> refused{0};
}  // namespace

// Linked into the test program, this definition takes the place of the C library's for every call
// the program makes.
extern "C" int flock(int fd, int operation) {
    if (refusing.load()) {
        refused.fetch_add(1);
        errno = ENOLCK;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace tern::test {

RefusedLocks::RefusedLocks() { refusing.store(true); }

RefusedLocks::~RefusedLocks() { refusing.store(false); }

int RefusedLocks::refusedCalls() { return refused.load(); }

}  // namespace tern::test
