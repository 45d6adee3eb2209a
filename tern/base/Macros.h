#pragma once
// Engine-wide macros: the assertion, reference-count helpers and the two-phase create.
//
// TN_ASSERT is for programming errors only (a broken invariant, a caller's contract). It logs
// "Assert failed: %s" with its message and stops the program in every build type. Data from a file
// or a peer is never checked with it: readers test the data and drop what does not fit.

#include <cstdint>

namespace tern {
// What index lookups return when they find nothing.
inline constexpr int64_t TN_INVALID_INDEX = -1;

// Offers the message to an installed script engine; true when it took the message.
bool tn_assert_script_compatible(const char* msg);
namespace detail {
[[noreturn]] void assertFailed(const char* condition, const char* msg, const char* file, int line);
}
}  // namespace tern

#define TN_ASSERT(cond, msg)                                                         \
    do {                                                                             \
        if (!(cond)) ::tern::detail::assertFailed(#cond, (msg), __FILE__, __LINE__); \
    } while (0)

#define TN_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)
#define TN_SAFE_DELETE_ARRAY(p) \
    do {                        \
        delete[](p);            \
        (p) = nullptr;          \
    } while (0)
#define TN_SAFE_FREE(p)    \
    do {                   \
        if (p) {           \
            free(p);       \
            (p) = nullptr; \
        }                  \
    } while (0)
#define TN_SAFE_RELEASE(p)  \
    do {                    \
        if (p) {            \
            (p)->release(); \
        }                   \
    } while (0)
#define TN_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)
#define TN_SAFE_RETAIN(p)  \
    do {                   \
        if (p) {           \
            (p)->retain(); \
        }                  \
    } while (0)
#define TN_BREAK_IF(cond) \
    if (cond) break

// The two-phase create: allocate, init, autorelease on success, delete and return null on failure.
#define CREATE_FUNC(__TYPE__)            \
    static __TYPE__* create() {          \
        __TYPE__* pRet = new __TYPE__(); \
        if (pRet && pRet->init()) {      \
            pRet->autorelease();         \
            return pRet;                 \
        }                                \
        delete pRet;                     \
        return nullptr;                  \
    }
