#pragma once
// Case mapping and character classes of ASCII alone, whatever locale the process runs in: the
// <cctype> functions follow LC_CTYPE, under which "i" need not become "I" (Turkish maps it to a
// dotted capital). Bytes outside A-Z and a-z stay as they are, so UTF-8 text passes through whole.
#include <string>
#include <string_view>

namespace tern {

constexpr char asciiToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char asciiToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiAlnum(char c) { return isAsciiAlpha(c) || isAsciiDigit(c); }
constexpr bool isAsciiControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);

}  // namespace tern
