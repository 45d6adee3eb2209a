#pragma once
// The bytes the process's heap holds for live blocks, as its allocator counts them: glibc's, or the
// address sanitizer's, which keeps freed blocks a while but no longer counts them.
#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace tern::test {

inline size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace tern::test
