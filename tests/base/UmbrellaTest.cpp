// The umbrella header compiles on its own.
#include "tern/tern.h"

#include <gtest/gtest.h>

TEST(Umbrella, Compiles) { SUCCEED(); }
