#pragma once
// The small records that host commands and client requests carry in place of loose members: the
// game-mode update's named integers, a fire start or stop, a weapon change and a move. Each is one
// JSON object inside its message, written by toString and read by fromDocument, which returns null
// (with a log line) for a record it cannot read. The game-mode record takes any names, each an
// integer; the other three name their members once, in fields() (WireFields.h), which both the writer
// and the reader follow. Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "game/net/CommandNames.h"
#include "rapidjson/fwd.h"
#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"

// The record of a game-mode update: integers under the keys of GameModeKeys. A received record keeps
// whatever names it came with.
class GameModeData : public tern::Ref {
public:
    static GameModeData* create();

    // Adding a key twice is a programming error of the sender ("key already exists").
    void addElementValue(GameModeKey key, int value);
    // A missing key is a programming error ("key not present"); received records are asked with
    // hasValue first.
    int getValue(GameModeKey key) const;
    bool hasValue(GameModeKey key) const;
    const std::map<std::string, int32_t>& getValues() const { return _values; }

    // The entries in key order, closed by "somethingelse":0.
    std::string toString() const;
    // Every member must be a 32-bit integer ("unknown type" otherwise); "somethingelse" is read too.
    static GameModeData* fromDocument(const rapidjson::Value& value);

private:
    std::map<std::string, int32_t> _values;
};

// Fire start or stop of one element.
class FireStartData : public tern::Ref {
public:
    static FireStartData* create();

    std::string toString() const;
    static FireStartData* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("angle", angle);
        v.nonZeroFlag("start", start);
        v("wpnAngle", wpnAngle);
        v("x", pos.x);
        v("y", pos.y);
        v("elementUID", elementUID);
    }

    int elementUID = 0;
    float angle = 0.0f;
    float wpnAngle = 0.0f;
    bool start = false;
    tern::Vec2 pos;  // (0, 0) in a client's request
};

// A weapon change: the element, the weapon kind number (WeaponType) and its ammunition.
class UpdateWeaponData : public tern::Ref {
public:
    static UpdateWeaponData* create();

    std::string toString() const;
    static UpdateWeaponData* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("weaponType", weaponType);
        v("ammo", ammo);
        v("elementUID", elementUID);
    }

    int weaponType = 0;
    int ammo = 0;
    int elementUID = 0;
};

// A change of an element's movement.
class MoveCommandData : public tern::Ref {
public:
    static MoveCommandData* create();

    // Speed and angle are cut to four decimals (through a 32-bit count of ten-thousandths,
    // saturated), the position rounded to whole numbers.
    std::string toString() const;
    static MoveCommandData* fromDocument(const rapidjson::Value& value);
    template <class V>
    void fields(V& v) {
        v("elementUID", elementUID);
        v("speed", speed, cutToFourDecimals);
        v("x", pos.x, roundToWhole);
        v("y", pos.y, roundToWhole);
        v("angle", angle, cutToFourDecimals);
        v.optionalCount("requestNumber", requestNumber);
    }

    // The greatest request number; the one after it is 1 again.
    static constexpr int kMaxRequestNumber = 0x7fffffff;

    int elementUID = 0;
    tern::Vec2 pos;
    float speed = 0.0f;
    float angle = 0.0f;
    // A client numbers its move requests and the host's answer carries the number back, so that the
    // client knows which request an answer settles. 0: none (a move of the host's own, or a peer that
    // numbers nothing), which is left out of the text.
    int requestNumber = 0;

private:
    static float cutToFourDecimals(float value);
    static float roundToWhole(float value);
};
