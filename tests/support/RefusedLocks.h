#pragma once
// A file system that keeps no locks, as a network share whose lock service does not answer: while a
// RefusedLocks lives, every flock() of this program fails with ENOLCK. The binary that uses it calls
// flock through this file's own definition, which passes the call on otherwise. Main thread only.
namespace tern::test {

class RefusedLocks {
public:
    RefusedLocks();
    ~RefusedLocks();
    RefusedLocks(const RefusedLocks&) = delete;
    RefusedLocks& operator=(const RefusedLocks&) = delete;

    // The flock calls refused so far.
    static int refusedCalls();
};

}  // namespace tern::test
