#pragma once
// The relay links' times and shares: how often each end shows it is there, how long a silence or a
// missing greeting lasts before the link gives up, and how the relay connection's budget is shared.
#include <chrono>

namespace relaycost {

// Each end's network thread sends a keep-open frame this often, whatever the game's thread is doing
// (loading a map, a long frame): several fit into one silence.
constexpr std::chrono::milliseconds kKeepOpenInterval{2000};
// A relay, host or member heard from not at all for this long is gone: four keep-opens missed, and
// with a tick on top a client shows a stopped host as lost within about ten seconds.
constexpr std::chrono::milliseconds kSilence{8000};
// A member the host has not greeted this long after it began connecting gives up: the host greets from
// its network thread as soon as the relay announces the member, so only a lost host or relay takes it.
constexpr std::chrono::milliseconds kGreetingWait{8000};
// How often a link looks at its clock for the above; a small part of each.
constexpr std::chrono::milliseconds kTick{250};
// Frames read and written are summed up in one log line this often, not a line each (a ping a second
// each way would otherwise fill the log).
constexpr std::chrono::seconds kLogSummary{30};

}  // namespace relaycost
