#include "tern/base/Vector.h"

#include <random>

namespace tern::detail {

// TODO: draw from RandomHelper's shared engine once the foundation's random generator is in the
// tree; until then the containers keep their own engine, seeded the same way.
int randomIndex(int upper) {
    if (upper <= 0) return 0;
    static std::mt19937 engine = [] {
        std::random_device device("/dev/urandom");
        return std::mt19937(device());
    }();
    return std::uniform_int_distribution<int>(0, upper)(engine);
}

} // namespace tern::detail
