// The wire form of ElementData.
#include "game/net/ElementData.h"

#include <cstring>

#include "game/base/GameLog.h"
#include "game/net/WireJson.h"

// Turns a record, with the records nested in its payload, into JSON text and back. write() appends
// to the caller's string and calls itself for each nested record. read() goes down a parsed value
// the same way, counting depth from 1, and a refusal at any depth makes the whole result null.
std::string ElementData::toString() const {
    std::string out;
    write(out);
    return out;
}

void ElementData::write(std::string& out) const {
    out += '{';
    for (const auto& [key, value] : _intValues) {
        wire::appendString(out, key);
        out += ':';
        wire::appendInt(out, value);
        // A comma may follow each entry because the payload member comes last, even when it is
        // empty: {"hp":5,"payload":[]}.
        out += ',';
    }
    for (const auto& [key, value] : _stringValues) {
        wire::appendString(out, key);
        out += ':';
        wire::appendString(out, value);
        out += ',';
    }
    out += "\"payload\":[";
    for (int64_t i = 0; i < _payload.size(); ++i) {
        if (i > 0) out += ',';
        _payload.at(i)->write(out);
    }
    out += "]}";
}

ElementData* ElementData::fromDocument(const rapidjson::Value& value) { return read(value, 1); }

ElementData* ElementData::read(const rapidjson::Value& value, int depth) {
    if (!value.IsObject()) {
        gameLog("ElementData: not an object");
        return nullptr;
    }
    // Parsed peer text never nests this deep; a document built another way is held to the same cap.
    if (depth > wire::kMaxDepth) {
        gameLog("ElementData: records nest deeper than %i", wire::kMaxDepth);
        return nullptr;
    }
    ElementData* data = create();
    if (!data) return nullptr;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        // Keys and strings end at their first NUL, as C strings.
        std::string key(it->name.GetString(), strnlen(it->name.GetString(), it->name.GetStringLength()));
        const rapidjson::Value& member = it->value;
        if (member.IsString()) {
            data->_stringValues[key] =
                std::string(member.GetString(), strnlen(member.GetString(), member.GetStringLength()));
        } else if (member.IsInt()) {
            // Only whole numbers that fit an int get here; 1.5 or 3000000000 falls through and the
            // record is refused.
            data->_intValues[key] = member.GetInt();
        } else if (key == "payload") {
            if (!member.IsArray()) {
                gameLog("ElementData: payload must be array");
                return nullptr;
            }
            for (auto& element : member.GetArray()) {
                // The outermost record has depth 1, so the records in its payload are read at 2
                // and theirs at 3. One refused element refuses the record around it as well.
                ElementData* nested = read(element, depth + 1);
                if (!nested) return nullptr;
                data->_payload.pushBack(nested);
            }
        } else {
            gameLog("ElementData: unknown type");
            return nullptr;
        }
    }
    return data;
}
