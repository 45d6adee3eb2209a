#pragma once
// The host commands every peer queues until their apply time: which "EVENT_APPLY_" event each
// message name posts, and the reading of one such message into its ApplyCommand. The network play
// reads every received batch through here; anything else that holds a host's batch text (a test
// peer, a benchmark) reads it the same way.
#include <string_view>

#include "rapidjson/fwd.h"

class ApplyCommand;

namespace hostcommands {

// The event a queued host message posts, or null for a name that is not queued (the match record,
// the map, the pong, unknown names).
const char* queuedEventName(std::string_view messageName);
// The message as its command, wrapped with its apply time (autoreleased); null when the name is not
// queued or the message's reader refuses it (the reader logs why).
ApplyCommand* readQueued(const rapidjson::Value& doc, std::string_view messageName);

}  // namespace hostcommands
