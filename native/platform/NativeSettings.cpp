/*
 * Keeps the platform's settings in one process-wide record, which the getters copy from and the
 * setters overwrite one field at a time. A reader holds a copy, so a later change reaches it only
 * if it asks again. Values are stored as given, and what an empty address or a negative port means
 * is left to the reader.
 */
#include "native/platform/NativeSettings.h"

#include "game/base/PeerCosts.h"

namespace {

// Each setting's default, written once: a new process starts with these, and reset() brings them back.
struct Values {
    RelayAddress relay;
    std::string lanBindAddress;
    // Zero cannot stand for "not set" here, since it already asks for any free port.
    int lanPort = -1;
    std::chrono::milliseconds roomListInterval{5000};
    std::chrono::milliseconds joinTimeout{5000};
    std::chrono::milliseconds slotlessGrace{5000};
    std::chrono::milliseconds newcomerGrace = peercost::kLanNewcomerGrace;
    std::chrono::milliseconds silenceTimeout = peercost::kSilenceTimeout;
    std::chrono::milliseconds goodbyeFlush = peercost::kHostGoodbyeFlush;
    LagBounds lagBounds;
};
// Made on first use, so that a reader running before main (a static initialiser) finds the defaults.
Values& values() {
    // The language makes this first construction thread-safe; later reads and writes through the
    // reference are not synchronised.
    static Values held;
    return held;
}

}  // namespace

// Assigns a fresh record over the old one, so a relay or LAN port set at start-up goes too and has
// to be set again.
void NativeSettings::reset() { values() = Values(); }
RelayAddress NativeSettings::getRelay() { return values().relay; }
void NativeSettings::setRelay(RelayAddress address) { values().relay = std::move(address); }
std::string NativeSettings::getLanBindAddress() { return values().lanBindAddress; }
void NativeSettings::setLanBindAddress(std::string address) { values().lanBindAddress = std::move(address); }
int NativeSettings::getLanPort() { return values().lanPort; }
void NativeSettings::setLanPort(int port) { values().lanPort = port; }
std::chrono::milliseconds NativeSettings::getRoomListInterval() { return values().roomListInterval; }
void NativeSettings::setRoomListInterval(std::chrono::milliseconds interval) { values().roomListInterval = interval; }
std::chrono::milliseconds NativeSettings::getJoinTimeout() { return values().joinTimeout; }
void NativeSettings::setJoinTimeout(std::chrono::milliseconds timeout) { values().joinTimeout = timeout; }
std::chrono::milliseconds NativeSettings::getSlotlessGrace() { return values().slotlessGrace; }
void NativeSettings::setSlotlessGrace(std::chrono::milliseconds grace) { values().slotlessGrace = grace; }
std::chrono::milliseconds NativeSettings::getNewcomerGrace() { return values().newcomerGrace; }
void NativeSettings::setNewcomerGrace(std::chrono::milliseconds grace) { values().newcomerGrace = grace; }
std::chrono::milliseconds NativeSettings::getSilenceTimeout() { return values().silenceTimeout; }
// A relay link copies the timeout when it is made: set to 2000 ms while a room is open, it counts
// from the next ProxyServer::start.
void NativeSettings::setSilenceTimeout(std::chrono::milliseconds timeout) { values().silenceTimeout = timeout; }
// ProxyServer::stop reads this as it closes, so a change still reaches a room already open.
std::chrono::milliseconds NativeSettings::getGoodbyeFlush() { return values().goodbyeFlush; }
void NativeSettings::setGoodbyeFlush(std::chrono::milliseconds flush) { values().goodbyeFlush = flush; }
LagBounds NativeSettings::getLagBounds() { return values().lagBounds; }
void NativeSettings::setLagBounds(const LagBounds& bounds) { values().lagBounds = bounds; }
