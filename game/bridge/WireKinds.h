#pragma once
// The names of request kinds that a transport tells apart in a client's text without reading it as a
// request: the game's requests take their names from here, so that the two never drift apart.

namespace wire {

// A client's ask for a seat; the LAN server keeps the asker's place a while (ConnectionPlaces).
inline constexpr const char* kJoinRequestName = "MatchJoinRequest";

}  // namespace wire
