#pragma once
// Included by a fuzz target that needs no set-up of its own. The inputs it refuses log lines that
// nobody reads here, and writing them costs more than the reading: logging is off from the start.
#include "tern/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tern::setLogEnabled(false);
    return 0;
}
