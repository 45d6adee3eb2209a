#pragma once

#include <boost/beast/websocket/stream_base.hpp>
#include <chrono>

#include "game/base/PeerCosts.h"

// Sets a LAN stream's keep-alive for a silence: Beast pings a peer it has heard nothing from for half
// the idle timeout (peercost::lanKeepAlive; the interval has no setting of its own) and ends the
// pending read with a timeout after all of it.
inline void setKeepAlive(boost::beast::websocket::stream_base::timeout& timeouts, std::chrono::milliseconds silence) {
    timeouts.idle_timeout = silence;
    timeouts.keep_alive_pings = true;
}
