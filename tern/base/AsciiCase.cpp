/*
 * Builds a copy with the case mapped byte by byte, so the result keeps the input's length.
 */
#include "tern/base/AsciiCase.h"

namespace tern {

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiToUpper(c);
    return out;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiToLower(c);
    return out;
}

}  // namespace tern
