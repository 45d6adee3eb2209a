#pragma once
// A file system that keeps no permissions, as FAT through FUSE: while a RefusedModes lives, every
// fchmod() of this program fails with the error given. The binary that uses it calls fchmod through
// this file's own definition, which passes the call on otherwise. Main thread only.
namespace tern::test {

class RefusedModes {
public:
    explicit RefusedModes(int error);
    ~RefusedModes();
    RefusedModes(const RefusedModes&) = delete;
    RefusedModes& operator=(const RefusedModes&) = delete;

    // The fchmod calls refused so far.
    static int refusedCalls();
};

}  // namespace tern::test
