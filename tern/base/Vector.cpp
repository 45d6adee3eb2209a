#include "tern/base/Vector.h"

#include "tern/base/Random.h"

namespace tern::detail {

int randomIndex(int upper) { return RandomHelper::random_int<int>(0, upper); }

}  // namespace tern::detail
