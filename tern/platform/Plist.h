#pragma once
// XML property lists (version 1.0) to and from trees of tern::Value. FileUtils reads and writes
// property-list files through these; they keep no state and are safe on any thread.
//
// Reading: dict -> map, array -> vector, string -> string, integer -> integer (saturated to 32 bits),
// real -> double, true/false -> boolean, date and data -> none. Anything malformed rejects the
// whole document. Writing: byte, integer and unsigned -> integer, float and double -> real (shortest
// text that reads back exactly, always with "." as the decimal point), boolean, string, vector and
// map; a none value, an int-keyed map or a string holding a zero byte cannot be written.
#include <cstddef>
#include <string>

#include "tern/base/Value.h"

namespace tern::plist {

enum class Reading {
    Lenient,  // integers saturate to 32 bits, date and data read as none
    // Only what serialize writes back as it was: an integer beyond 32 bits, a <date> or a <data>
    // rejects the whole document.
    WritableBack,
};

// Parses a whole document into root. False for anything that is not a well-formed property list,
// with the reason in error (when given); root is left unchanged then.
bool parse(const char* bytes, size_t size, Value& root, std::string* error = nullptr,
           Reading reading = Reading::Lenient);

// Serialises a document whose top-level object is the map (dictionary) or the vector (array).
// Dictionary keys are written in byte order. False, with the reason in error, when the tree
// cannot be written.
bool serialize(const ValueMap& dict, std::string& out, std::string* error = nullptr);
bool serialize(const ValueVector& array, std::string& out, std::string* error = nullptr);

}  // namespace tern::plist
