#pragma once
// Whether the game's resources folder is there and whole, checked once before the window opens: a
// game started without it would show a black window and a log full of lookups that name no folder.
// The folder's manifest.txt lists every file the game reads ("file NAME" lines, found below
// "ipadhd/" or "common/").
#include <string>

namespace InstallCheck {

// Empty when every file of the manifest is there; else one sentence naming the folder the game
// looked in and what is missing from it.
std::string findProblem(const std::string& resourceRoot);

}  // namespace InstallCheck
