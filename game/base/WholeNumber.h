#pragma once
// The one reader of whole numbers typed by a person (environment settings, a program's arguments).
#include <optional>

// The number `text` writes, from `lowest` to `highest`, with nothing after it (strtol's form: leading
// spaces and a sign allowed); nothing for a null text or anything else.
std::optional<long> parseWholeNumber(const char* text, long lowest, long highest);
