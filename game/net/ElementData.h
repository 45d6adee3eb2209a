#pragma once
// The record of one world element apart from its node and body: named integers, named strings and
// nested records (a vehicle's record holds its driver's, a character's the element it carries).
// Real numbers are kept in the integer map in fixed point, value x 10000. The host builds records
// from live elements to announce them; clients rebuild elements from them. Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "rapidjson/fwd.h"
#include "tern/base/Ref.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

class ElementData : public tern::Ref {
public:
    // Both maps are walked in ascending byte-wise key order, which is the order of the wire form.
    using IntValues = std::map<std::string, int32_t>;
    using StringValues = std::map<std::string, std::string>;

    // An empty record, autoreleased.
    static ElementData* create();

    // The fixed keys: "uid", "type", "z", "x"/"y", "angle", "ttl". Setters replace earlier values.
    void setElementUID(int uid);
    void setType(int type);
    void setZSort(int z);
    // Each coordinate times 10000, rounded half away from zero.
    void setPos(const tern::Vec2& pos);
    void setAngle(float angle);
    // Seconds times 10000, truncated; -1 (no time to live) for the largest float or a negative time.
    void setTTL(float seconds);

    // The fixed-key getters read a missing key as 0 and add it with 0.
    int getElementUID();
    int getType();
    tern::Vec2 getPos();
    // The largest float when the stored value is -1.
    float getTTL();

    // A key already present is a programming error of the writer ("key already exists").
    void addElementValue(const char* key, int value);
    // A missing key is a programming error ("key not present"); records from peers are asked with
    // hasValue or getValueOr first.
    int getValue(const char* key) const;
    bool hasValue(const char* key) const;
    int getValueOr(const char* key, int fallback) const;
    // Stores key + "_x" and key + "_y" in fixed point; the bare key must not be an integer entry.
    void addVec2ElementValue(const char* key, const tern::Vec2& value);
    // Reads key + "_x" and key + "_y" (a missing one reads 0 and is added with 0).
    tern::Vec2 getVec2Value(const char* key);

    void addElementValueString(const char* key, std::string value);
    bool hasString(const char* key) const;
    // A missing key is a programming error ("key not present").
    const std::string& getString(const char* key) const;

    // Appends and retains a nested record (null is a programming error).
    void addPayload(ElementData* data);
    bool hasPayload() const { return !_payload.empty(); }
    int getPayloadCount() const { return int(_payload.size()); }
    // The index must lie within the payload.
    ElementData* getPayload(int index) const { return _payload.at(index); }

    const IntValues& getIntValues() const { return _intValues; }
    const StringValues& getStringValues() const { return _stringValues; }

    // The wire form: {"int":1,...,"string":"text",...,"payload":[...]}, compact, keys in order.
    std::string toString() const;
    // A new autoreleased record from a parsed JSON object, or null (with a log line) when the value is
    // not an object, a member is neither a string nor a 32-bit integer (except an array under
    // "payload"), or the records nest deeper than the wire allows.
    static ElementData* fromDocument(const rapidjson::Value& value);

    // Fixed point: v x 10000 in single precision, rounded half away from zero, saturated to the
    // 32-bit range (not a number gives 0); and back.
    static int32_t toFixed(float value);
    static float fromFixed(int32_t stored) { return float(stored) / 10000.0f; }

private:
    int32_t& intEntry(const std::string& key) { return _intValues[key]; }
    static ElementData* read(const rapidjson::Value& value, int depth);
    void write(std::string& out) const;

    IntValues _intValues;
    StringValues _stringValues;
    tern::Vector<ElementData*> _payload;  // retained, in the order added
};
