#pragma once
// The game's random draws. Every draw of the game goes through fRand_0_1 or the engine's
// RandomHelper, so one seed makes a run repeatable. Main thread only.
#include <cstdint>

class NumberUtils {
public:
    // random_int(0, 100000) / 100000 in single precision: 0 to 1, both included, in steps of 0.00001.
    static float fRand_0_1();
    // Seeds the engine's shared generator and the C library's rand() (particles draw from it).
    static void setSeed(uint32_t seed);
};
