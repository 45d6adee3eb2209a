/*
 * Scales a whole-number draw down to a fraction (25000 gives 0.25) and seeds both generators
 * alike.
 */
#include "game/base/NumberUtils.h"

#include <cstdlib>

#include "tern/base/Random.h"

float NumberUtils::fRand_0_1() { return float(tern::RandomHelper::random_int(0, 100000)) / 100000.0f; }

void NumberUtils::setSeed(uint32_t seed) {
    tern::RandomHelper::getEngine().seed(seed);
    std::srand(seed);
}
