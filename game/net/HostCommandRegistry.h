#pragma once
// Every kind of message the host sends its clients, one row each: its name, its reader and writer,
// and what a client does with it on receipt. A queued kind posts its "EVENT_APPLY_" event with an
// ApplyCommand, and the map's command queue runs it at its apply time through the executor its row
// names, which game/commands binds to the kind (MapCommandHandler, above this folder, so the row
// names it and the binding is checked against the name); the client's session (ClientSession) takes
// the others at once. Every peer reads what its host sends through here, and so does anything else
// that holds a host's batch text (a test peer, a benchmark). Main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/base/EventName.h"
#include "rapidjson/fwd.h"

class ApplyCommand;
class ClientSession;

namespace tern {
class Ref;
}

// Whether the host's senders (HostSenders::send...FromHost) write the kind, or the clients read it
// though no part of the game sends it.
enum class HostSent { BySenders, Never };

struct HostCommandKind {
    const char* name;
    // The command (autoreleased), or null when it cannot be read (the reader logs why).
    tern::Ref* (*read)(const rapidjson::Value& doc);
    std::string (*write)(const tern::Ref* command);
    // A queued kind: the event it is posted with, its apply time (ms on the server clock) and the
    // class name of the executor that runs it.
    EventName<ApplyCommand*> eventName;
    int64_t (*applyTime)(const tern::Ref* command);
    const char* executor;
    // A kind the client's session takes at once, from the message as it came.
    void (ClientSession::*take)(const rapidjson::Value& doc);
    HostSent sent;
};

class HostCommandRegistry {
public:
    static std::span<const HostCommandKind> kinds();
    // The row of that name, or null.
    static const HostCommandKind* find(std::string_view name);
    // The message as its command wrapped with its apply time and what it holds (autoreleased); null
    // for a kind that is not queued or a message its reader refuses.
    static ApplyCommand* readQueued(const HostCommandKind& kind, const rapidjson::Value& doc);
};
