#pragma once
// What every wire message class shares: create(), the writer toString() and the reader
// fromDocument(), all three from the class's kName and its one list of members in fields()
// (WireFields.h). A message class derives from WireMessage<Itself> (WireMessage<Itself,
// RecordMessage<Record>> when it carries a record) and declares only its name and its members.
#include <string>

#include "game/net/RecordMessage.h"
#include "game/net/WireFields.h"
#include "rapidjson/fwd.h"
#include "tern/base/Create.h"
#include "tern/base/Ref.h"

template <class Message, class Base = tern::Ref>
class WireMessage : public Base {
public:
    // A new message with the class's defaults, autoreleased.
    static Message* create() { return tern::autoreleasedOrNull(new Message(), true); }
    // The compact text: no white space, the members in their fixed order.
    std::string toString() const { return wire::writeFields(static_cast<const Message&>(*this), Message::kName); }
    // A new message (autoreleased) read from a peer's object; null, with one log line, when a
    // required member is missing or of another kind.
    static Message* fromDocument(const rapidjson::Value& value) {
        return wire::readFields<Message>(value, Message::kName);
    }
};

namespace wire {

// A message or record of the class, read or written through its base: the columns of the registries'
// rows, one pair of functions for every kind.
template <class Message>
tern::Ref* readAs(const rapidjson::Value& value) {
    return Message::fromDocument(value);
}

template <class Message>
std::string writeAs(const tern::Ref* message) {
    return static_cast<const Message*>(message)->toString();
}

}  // namespace wire
