#include "native/platform/NativeSettings.h"

#include "game/base/PeerCosts.h"

namespace {
RelayAddress relay;
std::string lanBindAddress;
int lanPort = -1;
std::chrono::milliseconds roomListInterval{5000};
std::chrono::milliseconds joinTimeout{5000};
std::chrono::milliseconds slotlessGrace{5000};
std::chrono::milliseconds newcomerGrace = peercost::kLanNewcomerGrace;
std::chrono::milliseconds silenceTimeout = peercost::kSilenceTimeout;
}  // namespace

RelayAddress NativeSettings::getRelay() { return relay; }
void NativeSettings::setRelay(RelayAddress address) { relay = std::move(address); }
std::string NativeSettings::getLanBindAddress() { return lanBindAddress; }
void NativeSettings::setLanBindAddress(std::string address) { lanBindAddress = std::move(address); }
int NativeSettings::getLanPort() { return lanPort; }
void NativeSettings::setLanPort(int port) { lanPort = port; }
std::chrono::milliseconds NativeSettings::getRoomListInterval() { return roomListInterval; }
void NativeSettings::setRoomListInterval(std::chrono::milliseconds interval) { roomListInterval = interval; }
std::chrono::milliseconds NativeSettings::getJoinTimeout() { return joinTimeout; }
void NativeSettings::setJoinTimeout(std::chrono::milliseconds timeout) { joinTimeout = timeout; }
std::chrono::milliseconds NativeSettings::getSlotlessGrace() { return slotlessGrace; }
void NativeSettings::setSlotlessGrace(std::chrono::milliseconds grace) { slotlessGrace = grace; }
std::chrono::milliseconds NativeSettings::getNewcomerGrace() { return newcomerGrace; }
void NativeSettings::setNewcomerGrace(std::chrono::milliseconds grace) { newcomerGrace = grace; }
std::chrono::milliseconds NativeSettings::getSilenceTimeout() { return silenceTimeout; }
void NativeSettings::setSilenceTimeout(std::chrono::milliseconds timeout) { silenceTimeout = timeout; }
