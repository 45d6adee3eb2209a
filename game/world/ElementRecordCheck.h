#pragma once
// The check of an element record before anything is built from it. Records come from peers, so a
// record a kind cannot be built from safely is refused: an unknown kind, a key its kind reads that is
// missing, a UID of 0 or less for an element layer, an unregistered character style, a speed out of
// range, an index into a kind's pictures or sizes out of range, a size of 0 or less, a character's
// gamepad name longer than a join's, payload nested more than two deep. The kinds' own checks (ElementKindEntry::check)
// use the helpers below.
#include <initializer_list>
#include <string>

class ElementData;

namespace ElementRecordCheck {

// A record, the records in its payload and theirs: no deeper.
inline constexpr int kMaxPayloadDepth = 2;
// The largest element UID (its projectile block must fit an int).
inline constexpr int kMaxUID = 2147483647 - 100;
// Speeds and base speeds (m/s, or multipliers) a record may carry.
inline constexpr float kMaxSpeed = 100.0f;

// True when the record and its payload may be built; false with the reason in `why`.
bool check(ElementData* data, std::string& why);
// The same, logging a refused record with its kind and UID.
bool checkAndLog(ElementData* data);

// Helpers for the kinds' checks; each sets `why` and answers false on the first failure.
bool requireInts(ElementData* data, std::initializer_list<const char*> keys, std::string& why);
bool requireRange(ElementData* data, const char* key, int lo, int hi, std::string& why);
// A fixed-point value (x 10000) within [lo, hi].
bool requireFixedRange(ElementData* data, const char* key, float lo, float hi, std::string& why);
// The two entries key + "_x" and key + "_y".
bool requireVec2(ElementData* data, const char* key, std::string& why);
bool requireString(ElementData* data, const char* key, std::string& why);
// A registered character look (1, 2, 5 or 6).
bool isRegisteredStyle(int style);

}  // namespace ElementRecordCheck
