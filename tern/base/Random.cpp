#include "tern/base/Random.h"

#include <cstdlib>

namespace tern {

std::mt19937& RandomHelper::getEngine() {
    static std::random_device seedSource("/dev/urandom");
    static std::mt19937 engine(seedSource());
    return engine;
}

float rand_0_1() {
    // 2147483648.0f is RAND_MAX (2147483647) rounded to float, so the top draws give exactly 1.0.
    return static_cast<float>(std::rand()) / 2147483648.0f;
}

}  // namespace tern
