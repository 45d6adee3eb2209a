#pragma once
// Whether a peer's text is the game's join request, read as the host reads it (wire::parse, then the
// members of a join): one JSON value, nesting at most wire::kMaxDepth deep, valid UTF-8; an object, or
// an array holding one, whose first "name" is the join's kind, first "slotUID" an int and first
// "gamepadName" a string of 1 to kMaxGamepadNameBytes bytes.
//
// Read as events by RapidJSON's recursive reader, in place on a copy: its document, its iterative
// reader and its copied strings each build on an internal stack that starts as a null pointer, and the
// first push adds an offset to it (undefined behaviour, which the sanitizers stop on). The recursion is
// bounded by the nesting cap.
#include <string_view>

bool isJoinRequestText(std::string_view text);
