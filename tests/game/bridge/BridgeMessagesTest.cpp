// The bridge's names are what the other side of the bridge answers to: each one's text is pinned.
#include <gtest/gtest.h>

#include "game/bridge/BridgeMessages.h"

// Holds each bridge constant against a text written out by hand, so that changing a text in the
// header fails here instead of going unnoticed until the other side stops answering. One table
// lists message names, parameter keys and fixed values alike, and a single loop compares them.
TEST(BridgeMessages, EveryNameKeepsItsText) {
    // One row pairs a constant with the text it must have. Both are plain C strings, so the rows
    // need no copies and the table can mix names from bridge and bridge::param.
    struct Case {
        const char* constant;
        // Spelled out as a literal and not built from the constant or its identifier: a text
        // derived from the constant would change along with it, and the comparison would still
        // hold.
        const char* text;
    };
    // A name is pinned only by having its row here, so a new constant needs one as well. Spelling
    // counts as it stands, "secundary" and "keepopen_client" included: tidying a text means
    // changing both sides of the bridge together.
    const Case cases[] = {
        {bridge::kCppHostStart, "cppHostStart"},
        {bridge::kCppHostPublish, "cppHostPublish"},
        {bridge::kCppHostBroadcastMessage, "cppHostBroadcastMessage"},
        {bridge::kCppHostSendMessageToSingleClient, "cppHostSendMessageToSingleClient"},
        {bridge::kCppClientLoadHostList, "cppClientLoadHostList"},
        {bridge::kCppClientConnectToHost, "cppClientConnectToHost"},
        {bridge::kCppClientSendToHost, "cppClientSendToHost"},
        {bridge::kCppCloseAllConnections, "cppCloseAllConnections"},
        {bridge::kCppQuitApp, "cppQuitApp"},
        {bridge::kCppRequestDeviceData, "cppRequestDeviceData"},
        {bridge::kNativeClientReceiveHostList, "nativeClientReceiveHostList"},
        {bridge::kNativeClientReceiveOpenEventFromHost, "nativeClientReceiveOpenEventFromHost"},
        {bridge::kNativeClientReceiveErrorFromHost, "nativeClientReceiveErrorFromHost"},
        {bridge::kNativeClientReceiveCloseEventFromHost, "nativeClientReceiveCloseEventFromHost"},
        {bridge::kNativeClientReceiveMessage, "nativeClientReceiveMessage"},
        {bridge::kNativeServerHostReceiveMessage, "nativeServerHostReceiveMessage"},
        {bridge::kNativeServerHostStarted, "nativeServerHostStarted"},
        {bridge::kNativeServerHostStopped, "nativeServerHostStopped"},
        {bridge::kNativeServerHostError, "nativeServerHostError"},
        {bridge::kNativeServerUserOpened, "nativeServerUserOpened"},
        {bridge::kNativeServerUserClosed, "nativeServerUserClosed"},
        {bridge::kNativeServerUserError, "nativeServerUserError"},
        {bridge::kNativeServerUserLag, "nativeServerUserLag"},
        {bridge::kNativeReceiveDeviceData, "nativeReceiveDeviceData"},
        {bridge::kNativeReceiveDesktopGamepadAdded, "nativeReceiveDesktopGamepadAdded"},
        {bridge::kNativeReceiveDesktopGamepadRemoved, "nativeReceiveDesktopGamepadRemoved"},
        {bridge::kNativeReceiveDesktopGamepadJoystick, "nativeReceiveDesktopGamepadJoystick"},
        {bridge::kNativeReceiveDesktopGamepadButtons, "nativeReceiveDesktopGamepadButtons"},
        {bridge::param::kMessage, "message"},
        {bridge::param::kClientUID, "clientUID"},
        {bridge::param::kLoopback, "loopback"},
        {bridge::param::kIpOrServiceName, "ipOrServiceName"},
        {bridge::param::kPort, "port"},
        {bridge::param::kOnlineMultiplayer, "onlineMultiplayer"},
        {bridge::param::kType, "type"},
        {bridge::param::kPublish, "publish"},
        {bridge::param::kUpdate, "update"},
        {bridge::param::kHostList, "hostList"},
        {bridge::param::kOperator, "operator"},
        {bridge::param::kRestart, "restart"},
        {bridge::param::kName, "name"},
        {bridge::param::kGamepadName, "gamepadName"},
        {bridge::param::kAngleDeg, "angleDeg"},
        {bridge::param::kStrength, "strength"},
        {bridge::param::kButton, "button"},
        {bridge::param::kPress, "press"},
        {bridge::param::kLagMs, "lagMs"},
        {bridge::kReasonTooSlow, "tooSlow"},
        {bridge::kHostListFromLan, "local-wifi"},
        {bridge::kHostListFromRelay, "online"},
        {bridge::kButtonPrimary, "primary"},
        {bridge::kButtonSecundary, "secundary"},
        {bridge::kButtonStart, "start"},
        {bridge::kButtonSelect, "select"},
        {bridge::kKeepOpen, "keepopen"},
        {bridge::kKeepOpenClient, "keepopen_client"},
        {bridge::kKeepOpenServer, "keepopen_server"},
    };
    // Compares the characters, case included, and not the addresses, so "keepOpen" would not pass
    // for "keepopen". EXPECT rather than ASSERT lets the loop go on after a mismatch, and one run
    // shows all the texts that differ.
    for (const Case& c : cases) EXPECT_STREQ(c.constant, c.text);
}
