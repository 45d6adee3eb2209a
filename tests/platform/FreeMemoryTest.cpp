// Freed memory in the middle of the heap goes back to the system when asked, not before.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tern/platform/FreeMemory.h"

// The test needs glibc's own heap: a sanitizer's allocator or another libc keeps its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TERN_TEST_GLIBC_HEAP 1
#endif

namespace {

#ifdef TERN_TEST_GLIBC_HEAP
long residentBytesOfThisProcess() {
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}
#endif

}  // namespace

TEST(FreeMemory, FreedBlocksInsideTheHeapLeaveTheProcessOnlyWhenReleased) {
#ifndef TERN_TEST_GLIBC_HEAP
    GTEST_SKIP() << "a sanitizer's allocator or another libc keeps its own heap";
#else
    // The heap settings of the desktop view: blocks this size come from the heap and a free top
    // under 64 MB stays.
    ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024), 1);
    ASSERT_EQ(mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024), 1);
    // Every other block is freed: each freed one lies between blocks in use, never at the top of its
    // heap, whichever heap the allocator takes them from (a heap that other tests have used may not be
    // the one the program began with, and its top is not always handed back).
    constexpr size_t kBlock = 512 * 1024;
    constexpr size_t kTotal = 48 * 1024 * 1024;
    std::vector<void*> blocks;
    for (size_t at = 0; at < kTotal; at += kBlock) {
        void* block = std::malloc(kBlock);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, kBlock);
        blocks.push_back(block);
    }
    for (size_t i = 0; i < blocks.size(); i += 2) std::free(blocks[i]);
    const long kept = residentBytesOfThisProcess();
    tern::releaseFreeMemory();
    const long released = residentBytesOfThisProcess();
    for (size_t i = 1; i < blocks.size(); i += 2) std::free(blocks[i]);
    ASSERT_GT(kept, 0);
    EXPECT_LT(released, kept - long(kTotal / 4)) << "kept " << kept << " bytes, then " << released;
    (void)mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    (void)mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}
