#pragma once
// The process-wide random engine: a Mersenne Twister seeded once from /dev/urandom, so its
// sequence differs from run to run. Draws take no lock: main thread only.
// rand_0_1 is a separate stream, the C library's rand(), which nothing seeds: the same every run.
#include <random>
#include <utility>

namespace tern {

class RandomHelper {
public:
    // Built on first use; a concurrent first call still builds it once.
    static std::mt19937& getEngine();

    // Uniform over [min, max], both included. Bounds given the wrong way round are swapped.
    template <typename T>
    static T random_int(T min, T max) {
        static_assert(std::is_integral_v<T>, "random_int draws integers");
        if (min > max) std::swap(min, max);
        std::uniform_int_distribution<T> dist(min, max);
        return dist(getEngine());
    }
};

// random_int on the shared engine.
template <typename T>
inline T random(T min, T max) {
    return RandomHelper::random_int<T>(min, max);
}

// From 0 to 1, both included, drawn from rand().
float rand_0_1();

}  // namespace tern
