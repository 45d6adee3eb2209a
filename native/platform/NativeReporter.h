#pragma once
// Sends one transport's native messages until the transport is detached from the game: once detach
// has returned, no further message of that transport reaches the bridge. A client's transport hands
// the host's texts over through sendFromHost, which bounds what waits in the bridge for the game.
// Any thread.
#include <cstddef>
#include <mutex>
#include <string>

#include "game/bridge/NativeHelper.h"

struct json_t;

class NativeReporter {
public:
    // Takes the reference to `params` (null for none).
    void send(const char* name, json_t* params);
    // One text of the host's as "nativeClientReceiveMessage", counted as waiting until the game's
    // frame takes it. When it would pass peercost::kHostBridgeBytes waiting, it is dropped, the game
    // is told "nativeClientReceiveErrorFromHost" with param::kReason bridge::kReasonHostSentTooMuch
    // (one line logged), and the reporter detaches; false then, and the transport closes its
    // connection without another word.
    bool sendFromHost(const std::string& text);
    // The bytes of the host's texts handed over and not yet taken by the game.
    size_t queuedBytes() const { return _queued->load(); }
    void detach();
    bool isAttached();

private:
    std::mutex _mutex;
    bool _attached = true;
    NativeHelper::QueuedBytes _queued = std::make_shared<std::atomic<size_t>>(0);
};
