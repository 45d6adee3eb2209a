/*
 * Passes platform messages on to the game until it is detached. The mutex is held through the
 * handover to the bridge, so once detach returns no later message of this reporter gets in. Text
 * from the host also counts against a byte limit, and passing it detaches the reporter after one
 * last error message.
 */
#include "native/platform/NativeReporter.h"

#include <jansson.h>

#include "game/base/PeerCosts.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/WireLimits.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"

static_assert(peercost::kHostBridgeBytes >= 2 * wire::kMaxTransportMessageBytes,
              "the longest messages a transport reads wait in the bridge without closing the connection");

void NativeReporter::send(const char* name, json_t* params) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_attached) {
        DesktopNativeHelper::sendMessage(name, params);
    } else {
        // The caller has handed over its reference, so a dropped message releases it here.
        json_decref(params);
    }
}

void NativeReporter::detach() {
    std::lock_guard<std::mutex> lock(_mutex);
    _attached = false;
}

bool NativeReporter::isAttached() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _attached;
}

bool NativeReporter::sendFromHost(const std::string& text) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_attached) return false;
    const size_t waiting = _queued->load();
    if (waiting + text.size() > peercost::kHostBridgeBytes) {
        _attached = false;
        nativeLog(
            "NativeReporter: %zu bytes of the host's messages wait for the game, more than %zu; connection closed",
            waiting + text.size(), peercost::kHostBridgeBytes);
        // Sent directly, because send would lock the same mutex again and _attached is already
        // false.
        DesktopNativeHelper::sendMessage(
            bridge::kNativeClientReceiveErrorFromHost,
            jsonParams({{bridge::param::kMessage, jsonText("the host sent more than the game took")},
                        {bridge::param::kReason, jsonText(bridge::kReasonHostSentTooMuch)}}));
        return false;
    }
    // Counted before the handover, since the game may take the message, and its bytes off the
    // count, at once.
    _queued->fetch_add(text.size());
    DesktopNativeHelper::sendCountedMessage(bridge::kNativeClientReceiveMessage,
                                            jsonParams({{bridge::param::kMessage, jsonText(text)}}), _queued,
                                            text.size());
    return true;
}
