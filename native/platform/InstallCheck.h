#pragma once
// Whether the game's resources folder is there and whole, checked once before the window opens: a
// game started without it would show a black window and a log full of lookups that name no folder,
// or play with a sheet's texture missing and its labels in a fallback face. The folder's
// manifest.txt lists every file the game reads ("file NAME" lines, found below "ipadhd/" or
// "common/"); each sprite sheet among them names its texture and each tile map the pictures of its
// tilesets, which must be there too. Pictures and fonts are read far enough to know they are whole:
// a PNG to its last chunk with every chunk's checksum, a JPEG to its end marker, a font's every
// table within the file and every printable ASCII character drawn by FreeType.
#include <string>

namespace InstallCheck {

// Empty when every file of the manifest, and every picture its sheets and maps name, is there and
// whole; else one sentence naming the folder the game looked in and what is missing from it or
// damaged in it.
std::string findProblem(const std::string& resourceRoot);

}  // namespace InstallCheck
