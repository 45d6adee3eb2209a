#pragma once
// Every request a client may send the host, in one table: how it is read, the element its sender
// must steer, the check of its values, what answering it costs the host, what it posts or runs,
// and what its sender must be before the host does any work for it. The host reads every request
// through the table (ServerModel::requestKinds), so a new kind comes with its cost and its checks.
#include <string>

#include "rapidjson/fwd.h"

class ServerModel;

namespace tern {
class Ref;
}

namespace hostrequests {

// What the sender must be for the host to do more than count the request.
enum class Needs {
    Connection,  // anyone connected: what the game's client sends before it holds a seat
    Seat,        // a client whose player holds a seat of the match
};

// What answering costs the host (in its budget per peer, peercost).
enum class Cost {
    Element,  // an event for the match layer, at most a host command to everyone
    Record,   // the match record written again for everyone
    Map,      // the whole map built and written to the sender
    Pong,     // one short answer to the sender
};

struct Kind {
    const char* name;
    // The request (autoreleased), or null when it cannot be read (the reader logs why).
    tern::Ref* (*read)(const rapidjson::Value& doc);
    // The element the sender must steer; null for kinds that name none.
    int (*element)(tern::Ref* request);
    // Whether its values are ones the game's own clients send (a refusal is logged); null: any.
    bool (*allowed)(tern::Ref* request, const std::string& clientUID);
    Cost cost;
    // The event posted with the request; null for the kinds the model answers itself.
    const char* eventName;
    // The model's own answer; null for the kinds that post their event.
    void (ServerModel::*answer)(const std::string& clientUID, tern::Ref* request);
    Needs needs;
};

}  // namespace hostrequests
