#pragma once
// Every request a client may send the host, one row each: how it is read and written and a sample of
// it as the game's own client sends it; what its sender must be; the element it must steer and the
// check of its values; what answering costs the host, on which of the sender's counts, and to whom
// the answer goes; and what the host does with it (an event for the match layer, the model's own
// answer, or the one then the other). The host reads every request through this table
// (HostIntake::executeRequestCommandByHost), and the tests and the fuzz target take their kinds from
// it, so that a new kind comes with its cost and its checks and is tried everywhere; a row left
// incomplete fails tests/game/net/RequestRegistryTest.cpp, and one whose sender is missing
// ClientSendersTest. Main thread only.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "rapidjson/fwd.h"

class HostIntake;
class QVEventDispatcher;

namespace tern {
class Ref;
}

namespace hostrequests {

// The event a kind's request is posted under for the host's match layer, and the post that hands
// the request over as its own class (what the name's listeners read it as). A row makes it from the
// name, which must be declared with that class as its payload.
class RequestEvent {
public:
    using Post = void (*)(QVEventDispatcher& events, const char* name, tern::Ref* request);
    constexpr RequestEvent(std::nullptr_t = nullptr) {}
    constexpr RequestEvent(const char* eventName, Post poster) : name(eventName), _post(poster) {}

    void post(QVEventDispatcher& events, tern::Ref* request) const { _post(events, name, request); }
    constexpr operator const char*() const { return name; }
    operator std::string() const { return name; }
    friend bool operator==(const RequestEvent& event, std::nullptr_t) { return event.name == nullptr; }

    const char* name = nullptr;

private:
    Post _post = nullptr;
};

// A row that names none of an enumeration's values holds Unset, which the registry's test refuses.

// What the sender must be for the host to do more than count the request.
enum class Needs {
    Unset,
    Connection,  // anyone connected: what the game's client sends before it holds a seat
    Seat,        // a client whose player holds a seat of the match
};

// What answering costs the host for each connection it writes the answer to, in bytes of the
// sender's budget of work (peercost).
enum class Cost {
    Unset,
    Element,  // one host command about an element
    Record,   // the match record
    Map,      // the whole map
    Pong,     // one short answer
};

// The count a sender's answers of the kind are also held to, beside the bytes.
enum class Rate {
    Unset,
    Bytes,  // the bytes alone
    Maps,   // the maps a client is answered
    Pongs,  // the pongs a client is answered
};

// To whom the host writes the answer, which the cost is charged for.
enum class FanOut {
    Unset,
    Sender,    // the sender alone: the cost once
    Everyone,  // every connection, the host's own included: the cost once per connection open
};

// Who in the game writes and sends the kind.
enum class SentBy {
    Unset,
    Senders,  // a ClientSenders::send...ToHost
    Session,  // ClientSession, which waits for the answer
    Nobody,   // a kind the host reads that no part of the game sends
};

// The player a sample request is for.
struct SamplePlayer {
    int elementUID = 0;   // the element it steers
    std::string gamepad;  // its gamepad
    int slotUid = 0;      // its slot (in team 0)
};

struct Kind {
    const char* name;
    // The request (autoreleased), or null when it cannot be read (the reader logs why).
    tern::Ref* (*read)(const rapidjson::Value& doc);
    std::string (*write)(const tern::Ref* request);
    // The request as the game's own client sends it for `player`; a join is of a new gamepad, "pad".
    std::string (*sample)(const SamplePlayer& player);
    Needs needs;
    // The element the sender must steer; null for kinds that name none.
    int (*element)(const tern::Ref* request);
    // Whether its values are ones the game's own clients send (a refusal is logged); null: any.
    bool (*allowed)(const tern::Ref* request, const std::string& clientUID);
    Cost cost;
    Rate rate;
    FanOut fanOut;
    // The model's own answer, first; null for none.
    void (HostIntake::*answer)(const std::string& clientUID, tern::Ref* request);
    // Then the event posted with the request for the host's match layer; null for none.
    RequestEvent eventName;
    SentBy sentBy;
};

}  // namespace hostrequests

class RequestRegistry {
public:
    static std::span<const hostrequests::Kind> kinds();
    // The row of that name, or null.
    static const hostrequests::Kind* find(std::string_view name);
};
