#pragma once
// A wire record names its members once, in written order, in `template <class V> void fields(V& v)`;
// FieldWriter turns that list into the record's text and FieldReader reads a peer's object back
// through it. Every member is required with its kind unless the list says otherwise; the first one
// missing or of another kind fails the read with one log line (ObjectReader). Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/base/RetainedSetter.h"
#include "game/net/RecordMessage.h"
#include "game/net/WireJson.h"
#include "tern/base/Macros.h"
#include "tern/base/Vector.h"

namespace wire {

class FieldWriter {
public:
    // `name` is the value of the "name" member, for the records that carry one.
    explicit FieldWriter(const char* name) : _name(name) {}
    std::string finish() { return _writer.finish(); }

    void name() { _writer.text("name", _name); }
    // Enumerations too.
    void operator()(const char* key, int value) { _writer.integer(key, value); }
    void operator()(const char* key, int64_t value) { _writer.integer(key, value); }
    // `cut` changes the written value only.
    void operator()(const char* key, float value, float (*cut)(float) = nullptr) {
        _writer.number(key, cut ? cut(value) : value);
    }
    void operator()(const char* key, const std::string& value) { _writer.text(key, value); }
    // Strings or 32-bit integers.
    template <class Item>
    void operator()(const char* key, const std::vector<Item>& list) {
        std::string text;
        for (const Item& item : list) {
            if (!text.empty()) text += ',';
            if constexpr (std::is_same_v<Item, std::string>) {
                appendString(text, item);
            } else {
                appendInt(text, item);
            }
        }
        _writer.raw(key, "[" + text + "]");
    }
    template <class Record>
    void operator()(const char* key, const tern::Vector<Record*>& list) {
        std::string text;
        for (const Record* record : list) text += (text.empty() ? "" : ",") + record->toString();
        _writer.raw(key, "[" + text + "]");
    }
    // A 64-bit time as a string of digits.
    void time(const char* key, int64_t value) { _writer.time(key, value); }
    // 1 or 0.
    void flag(const char* key, bool value) { _writer.flag(key, value); }
    // Written only when set (1 or more); 0 writes nothing, as a peer without the member does.
    void optionalCount(const char* key, int value) {
        if (value > 0) _writer.integer(key, value);
    }
    void nonZeroFlag(const char* key, bool value) { _writer.flag(key, value); }
    // A message without its record writes the record's defaults.
    template <class Record>
    void record(const char* key, const RecordMessage<Record>& message) {
        const Record* data = message.getData();
        _writer.raw(key, data ? data->toString() : Record().toString());
    }
    // A record the message is never written without (a programming error otherwise).
    template <class Record>
    void carried(const char* key, const RecordMessage<Record>& message) {
        TN_ASSERT(message.getData(), "a message is written with the record it carries");
        record(key, message);
    }
    // A held record is written when set.
    template <class Record>
    void record(const char* key, const Record* held) {
        if (held) _writer.raw(key, held->toString());
    }
    template <class Record>
    void optional(const char* key, const RecordMessage<Record>& message) {
        record(key, message.getData());
    }
    template <class Record>
    void optional(const char* key, const Record* held) {
        record(key, held);
    }
    template <class Record>
    void everyList(const char* key, const tern::Vector<Record*>& list) {
        (*this)(key, list);
    }

private:
    const char* _name;
    ObjectWriter _writer;
};

class FieldReader {
public:
    // `kind` names the record in the log line.
    FieldReader(const rapidjson::Value& value, const char* kind) : _object(value), _reader(value, kind) {}
    bool ok() const { return _reader.ok(); }

    void name() {}
    // Within 32 bits.
    void operator()(const char* key, int& value) { value = _reader.integer(key); }
    void operator()(const char* key, int64_t& value) { value = _reader.integer64(key); }
    template <class Enum>
    requires std::is_enum_v<Enum>
    void operator()(const char* key, Enum& value) { value = Enum(_reader.integer(key)); }
    // Any number that fits a finite float.
    void operator()(const char* key, float& value, float (*)(float) = nullptr) { value = _reader.number(key); }
    void operator()(const char* key, std::string& value) { value = _reader.text(key); }
    template <class Item>
    void operator()(const char* key, std::vector<Item>& list) {
        const rapidjson::Value* array = _reader.array(key);
        if (!array) return;
        for (const rapidjson::Value& item : array->GetArray()) {
            if constexpr (std::is_same_v<Item, std::string>) {
                if (!item.IsString()) return _reader.fail(key, "holds something other than a string");
                list.emplace_back(item.GetString(), item.GetStringLength());
            } else {
                if (!item.IsInt()) return _reader.fail(key, "holds something other than a 32-bit integer");
                list.push_back(item.GetInt());
            }
        }
    }
    template <class Record>
    void operator()(const char* key, tern::Vector<Record*>& list) {
        if (const rapidjson::Value* array = _reader.array(key)) append(key, *array, list);
    }
    // Digits read like atoll.
    void time(const char* key, int64_t& value) { value = _reader.time(key); }
    // True only for 1.
    void flag(const char* key, bool& value) { value = _reader.integer(key) == 1; }
    // True for any integer other than 0.
    void nonZeroFlag(const char* key, bool& value) { value = _reader.integer(key) != 0; }
    // Absent: 0. Present: a 32-bit integer of 1 or more, else the read fails.
    void optionalCount(const char* key, int& value) {
        value = 0;
        if (!ok() || !_reader.has(key)) return;
        const int read = _reader.integer(key);
        if (ok() && read < 1) _reader.fail(key, "is not a count of 1 or more");
        if (ok()) value = read;
    }
    template <class Record>
    void record(const char* key, RecordMessage<Record>& message) {
        message.setData(readRecord<Record>(key));
    }
    template <class Record>
    void carried(const char* key, RecordMessage<Record>& message) {
        record(key, message);
    }
    // Retains the record read in place of the one held.
    template <class Record>
    void record(const char* key, Record*& held) {
        game::setRetained(held, readRecord<Record>(key));
    }
    // Read only when present.
    template <class Held>
    void optional(const char* key, Held& held) {
        if (ok() && _reader.has(key)) record(key, held);
    }
    // Every member named `key` may be absent or repeated; the records of each are appended in order.
    template <class Record>
    void everyList(const char* key, tern::Vector<Record*>& list) {
        if (!ok()) return;
        for (auto it = _object.MemberBegin(); ok() && it != _object.MemberEnd(); ++it) {
            if (std::string_view(it->name.GetString(), it->name.GetStringLength()) != key) continue;
            if (!it->value.IsArray()) _reader.fail(key, "is not an array");
            if (ok()) append(key, it->value, list);
        }
    }

private:
    template <class Record>
    Record* readRecord(const char* key) {
        const rapidjson::Value* object = _reader.object(key);
        Record* record = object ? Record::fromDocument(*object) : nullptr;
        if (object && !record) _reader.fail(key, "holds a record that cannot be read");
        return record;
    }
    template <class Record>
    void append(const char* key, const rapidjson::Value& array, tern::Vector<Record*>& list) {
        for (const rapidjson::Value& element : array.GetArray()) {
            Record* record = Record::fromDocument(element);
            if (!record) return _reader.fail(key, "holds a record that cannot be read");
            list.pushBack(record);
        }
    }

    const rapidjson::Value& _object;
    ObjectReader _reader;
};

// The record's text; `name` is the value of its "name" member, if it has one.
template <class Record>
std::string writeFields(const Record& record, const char* name = nullptr) {
    FieldWriter writer(name);
    // fields() hands out its members by reference for the reader's sake; the writer only reads them.
    const_cast<Record&>(record).fields(writer);
    return writer.finish();
}

// A new record read from a peer's object; null when a member is missing or of another kind.
template <class Record>
Record* readFields(const rapidjson::Value& value, const char* kind) {
    FieldReader reader(value, kind);
    Record* record = Record::create();
    record->fields(reader);
    return reader.ok() ? record : nullptr;
}

}  // namespace wire
