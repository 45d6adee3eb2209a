/*
 * Reads a whole decimal number with strtol and accepts it only when the entire text was used and
 * the value lies in range.
 */
#include "game/base/WholeNumber.h"

#include <cerrno>
#include <cstdlib>

std::optional<long> parseWholeNumber(const char* text, long lowest, long highest) {
    if (!text) return std::nullopt;
    // strtol sets errno on overflow but never clears it.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < lowest || value > highest) return std::nullopt;
    return value;
}
