#pragma once
// The platform side's settings. Main thread; objects read them when they start. The program sets the
// relay and the LAN port from its environment (EnvironmentSettings); tests set the others.
#include <chrono>
#include <string>

#include "game/base/LagBounds.h"

struct RelayAddress {
    std::string host;  // empty: not set, online play cannot connect
    int port = 3001;
};

class NativeSettings {
public:
    // Every setting as a new process has it.
    static void reset();

    // The relay server of online play. No address is built in.
    static RelayAddress getRelay();
    static void setRelay(RelayAddress relay);

    // The address the LAN server listens on; empty: every local interface.
    static std::string getLanBindAddress();
    static void setLanBindAddress(std::string address);
    // The port the LAN server listens on instead of the game's own (0: any free port, the one taken
    // is published); -1, the default: the game's port.
    static int getLanPort();
    static void setLanPort(int port);

    // How long a peer of the LAN server has, from its connecting on, to send its first message; then
    // it is closed. The host's own client has no such limit.
    static std::chrono::milliseconds getJoinTimeout();
    static void setJoinTimeout(std::chrono::milliseconds timeout);
    // How long an address keeps its age among the LAN server's places after its last connection
    // closed: one that comes back within it is as old as when it first came (ConnectionPlaces).
    static std::chrono::milliseconds getSlotlessGrace();
    static void setSlotlessGrace(std::chrono::milliseconds grace);
    // How long a connection of the LAN server keeps its place against newcomers after it opened; by
    // default peercost::kLanNewcomerGrace.
    static std::chrono::milliseconds getNewcomerGrace();
    static void setNewcomerGrace(std::chrono::milliseconds grace);

    // How long a connection's end, LAN or relay, waits on a peer that sends nothing before it reports
    // the connection lost; by default peercost::kSilenceTimeout.
    static std::chrono::milliseconds getSilenceTimeout();
    static void setSilenceTimeout(std::chrono::milliseconds timeout);

    // How long a host's connection that closes goes on writing its last message and its goodbye; by
    // default peercost::kHostGoodbyeFlush.
    static std::chrono::milliseconds getGoodbyeFlush();
    static void setGoodbyeFlush(std::chrono::milliseconds flush);
    // The bounds of a connection's lag (LagWatch), read by each end as it opens; by default the game's.
    static LagBounds getLagBounds();
    static void setLagBounds(const LagBounds& bounds);

    // How often the room list is asked for again.
    static std::chrono::milliseconds getRoomListInterval();
    static void setRoomListInterval(std::chrono::milliseconds interval);
};
