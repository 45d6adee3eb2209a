#pragma once
// The names both ends of the native bridge agree on: the messages, the parameter keys that both the
// game and the platform side read or write, and the few parameter values both compare. Spelled here
// once, so that a message renamed on one side cannot go silently unanswered on the other.

namespace bridge {

// Game to platform.
inline constexpr const char* kCppHostStart = "cppHostStart";
inline constexpr const char* kCppHostPublish = "cppHostPublish";
// To every client; param::kCausedBy may say which clients' requests made the host write what.
inline constexpr const char* kCppHostBroadcastMessage = "cppHostBroadcastMessage";
inline constexpr const char* kCppHostSendMessageToSingleClient = "cppHostSendMessageToSingleClient";
// The clients whose players hold slots of the hosted match (param::kClientUIDs), each once for each
// slot its players hold, sent as it changes.
inline constexpr const char* kCppHostSlotHolders = "cppHostSlotHolders";
inline constexpr const char* kCppClientLoadHostList = "cppClientLoadHostList";
inline constexpr const char* kCppClientConnectToHost = "cppClientConnectToHost";
inline constexpr const char* kCppClientSendToHost = "cppClientSendToHost";
inline constexpr const char* kCppCloseAllConnections = "cppCloseAllConnections";
inline constexpr const char* kCppQuitApp = "cppQuitApp";
inline constexpr const char* kCppRequestDeviceData = "cppRequestDeviceData";

// Platform to game: the client's connection to a host.
inline constexpr const char* kNativeClientReceiveHostList = "nativeClientReceiveHostList";
inline constexpr const char* kNativeClientReceiveOpenEventFromHost = "nativeClientReceiveOpenEventFromHost";
inline constexpr const char* kNativeClientReceiveErrorFromHost = "nativeClientReceiveErrorFromHost";
inline constexpr const char* kNativeClientReceiveCloseEventFromHost = "nativeClientReceiveCloseEventFromHost";
inline constexpr const char* kNativeClientReceiveMessage = "nativeClientReceiveMessage";
// Platform to game: whether the LAN's matches can be found, at each start of a host list and when the
// discovery daemon goes; param::kReason says why it is off ("" while it is on).
inline constexpr const char* kNativeClientReceiveDiscoveryState = "nativeClientReceiveDiscoveryState";
// Platform to game: the host's server.
inline constexpr const char* kNativeServerHostReceiveMessage = "nativeServerHostReceiveMessage";
inline constexpr const char* kNativeServerHostStarted = "nativeServerHostStarted";
inline constexpr const char* kNativeServerHostStopped = "nativeServerHostStopped";
inline constexpr const char* kNativeServerHostError = "nativeServerHostError";
inline constexpr const char* kNativeServerUserOpened = "nativeServerUserOpened";
inline constexpr const char* kNativeServerUserClosed = "nativeServerUserClosed";
inline constexpr const char* kNativeServerUserError = "nativeServerUserError";
// How far a player's link lags behind what the host sends it (param::kLagMs, whole seconds of it past
// peercost::kLagNotice, 0 once it no longer lags), as it changes; param::kClientUID names the player,
// or is absent for the host's link to the relay, which carries every member.
inline constexpr const char* kNativeServerUserLag = "nativeServerUserLag";
// Platform to game: the device and its gamepads.
inline constexpr const char* kNativeReceiveDeviceData = "nativeReceiveDeviceData";
inline constexpr const char* kNativeReceiveDesktopGamepadAdded = "nativeReceiveDesktopGamepadAdded";
inline constexpr const char* kNativeReceiveDesktopGamepadRemoved = "nativeReceiveDesktopGamepadRemoved";
inline constexpr const char* kNativeReceiveDesktopGamepadJoystick = "nativeReceiveDesktopGamepadJoystick";
inline constexpr const char* kNativeReceiveDesktopGamepadButtons = "nativeReceiveDesktopGamepadButtons";

// Parameter keys.
namespace param {
inline constexpr const char* kMessage = "message";
inline constexpr const char* kClientUID = "clientUID";
// Client UIDs separated by spaces.
inline constexpr const char* kClientUIDs = "clientUIDs";
inline constexpr const char* kLoopback = "loopback";
// With a message to every client: "UID=BYTES" separated by spaces, the bytes of the message each
// client's own requests made the host write.
inline constexpr const char* kCausedBy = "causedBy";
// With an opened connection: who shares its budgets on the host (its machine, as far as the address
// tells); absent, the connection counts alone.
inline constexpr const char* kPeerGroup = "peerGroup";
inline constexpr const char* kIpOrServiceName = "ipOrServiceName";
inline constexpr const char* kPort = "port";
inline constexpr const char* kOnlineMultiplayer = "onlineMultiplayer";
inline constexpr const char* kType = "type";
inline constexpr const char* kPublish = "publish";
inline constexpr const char* kUpdate = "update";
inline constexpr const char* kHostList = "hostList";
inline constexpr const char* kOperator = "operator";
inline constexpr const char* kReason = "reason";
inline constexpr const char* kRestart = "restart";
inline constexpr const char* kName = "name";
inline constexpr const char* kGamepadName = "gamepadName";
inline constexpr const char* kAngleDeg = "angleDeg";
inline constexpr const char* kStrength = "strength";
inline constexpr const char* kButton = "button";
inline constexpr const char* kPress = "press";
inline constexpr const char* kLagMs = "lagMs";
}  // namespace param

// param::kReason of a client's connection error: the host's messages piled up unread in the bridge
// past what the platform side holds for the game (peercost::kHostBridgeBytes), and the transport
// closed the connection.
inline constexpr const char* kReasonHostSentTooMuch = "hostSentTooMuch";
// param::kMessage of a client's close event when its host closed on purpose (it left the match or
// quit): the reason of a LAN host's close, and the last frame a relay host sends its room.
inline constexpr const char* kReasonHostLeft = "hostLeft";
// The link lagged too far behind the match for too long (peercost::kLagLetGo): the reason of a LAN
// host's close and of the frame a relay sends before it lets a member go, a client's close message
// then; param::kReason of the host's report of the player it let go, and of its own relay link's end.
inline constexpr const char* kReasonTooSlow = "tooSlow";

// Where a host list came from (param::kOperator).
inline constexpr const char* kHostListFromLan = "local-wifi";
inline constexpr const char* kHostListFromRelay = "online";

// The gamepad buttons the platform reports.
inline constexpr const char* kButtonPrimary = "primary";
inline constexpr const char* kButtonSecundary = "secundary";
inline constexpr const char* kButtonStart = "start";
inline constexpr const char* kButtonSelect = "select";

// Keep-alive texts a transport may deliver as a message; the game drops them.
inline constexpr const char* kKeepOpen = "keepopen";
inline constexpr const char* kKeepOpenClient = "keepopen_client";
inline constexpr const char* kKeepOpenServer = "keepopen_server";

}  // namespace bridge
