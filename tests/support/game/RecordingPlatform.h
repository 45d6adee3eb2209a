#pragma once
// Stands in for the platform side of the native bridge: installed as the bridge's platform receiver,
// it records every message the game sends, and injects platform messages into the bridge's queue
// (they run at the next NativeHelper::update, like real ones). In loopback mode it also answers the
// way a host that is its own client would, all in one process:
//   "cppHostStart"                      -> "nativeServerHostStarted" ("localhost:<port>", port)
//   "cppClientConnectToHost"            -> "nativeServerUserOpened" (client "1", loopback) when a host
//                                          runs, then "nativeClientReceiveOpenEventFromHost"
//   "cppHostBroadcastMessage"           -> "nativeClientReceiveMessage"
//   "cppHostSendMessageToSingleClient"  -> "nativeClientReceiveMessage" when the client is "1"
//   "cppClientSendToHost"               -> "nativeServerHostReceiveMessage" from client "1"
// Main thread only.
#include <string>
#include <vector>

#include "tern/base/Value.h"

namespace game::test {

struct PlatformMessage {
    std::string name;
    tern::Value params;  // none when the game sent none
};

class RecordingPlatform {
public:
    static constexpr const char* kOwnClientUID = "1";

    explicit RecordingPlatform(bool loopback = false);
    // Removes itself as the receiver.
    ~RecordingPlatform();
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;

    void setLoopback(bool loopback) { _loopback = loopback; }

    const std::vector<PlatformMessage>& messages() const { return _messages; }
    std::vector<std::string> names() const;
    size_t count(const std::string& name) const;
    // The last message of that name; fails the test when there is none.
    const PlatformMessage& last(const std::string& name) const;
    void clear() { _messages.clear(); }

    // Queues a platform message for the game's next NativeHelper::update.
    static void inject(const std::string& name, tern::ValueMap params = {});

private:
    void receive(const std::string& name, tern::Value params);
    void answer(const std::string& name, const tern::Value& params);

    bool _loopback = false;
    bool _hosting = false;
    std::vector<PlatformMessage> _messages;
};

}  // namespace game::test
