/*
 * Asks glibc to hand unused heap memory back to the system.
 */
#include "tern/platform/FreeMemory.h"

#include <malloc.h>

namespace tern {

void releaseFreeMemory() {
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
}

}  // namespace tern
