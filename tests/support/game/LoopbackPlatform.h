#pragma once
// Stands in for the platform side of the bridge in game tests: installed as the bridge's receiver,
// it records every message the game sends and injects platform messages into the bridge's queue
// (they run at the next NativeHelper::update, like real ones). In loopback mode it answers as a
// host that is its own client, in one process:
//   "cppHostStart"                      -> "nativeServerHostStarted" ("localhost:<port>", port)
//   "cppClientConnectToHost"            -> "nativeServerUserOpened" (client "1", from loopback) when
//                                          hosting, then "nativeClientReceiveOpenEventFromHost"
//   "cppHostBroadcastMessage"           -> "nativeClientReceiveMessage"
//   "cppHostSendMessageToSingleClient"  -> "nativeClientReceiveMessage" when addressed to client "1"
//   "cppClientSendToHost"               -> "nativeServerHostReceiveMessage" from client "1"
// Other clients exist only as the client UIDs a test injects requests with. Main thread only.
#include <string>
#include <vector>

#include "tern/base/Value.h"

namespace game::test {

struct PlatformMessage {
    std::string name;
    tern::Value params;  // none when the game sent none
    // A string parameter, or "" when there is none.
    std::string text(const char* key) const;
};

class LoopbackPlatform {
public:
    static constexpr const char* kOwnClientUID = "1";

    explicit LoopbackPlatform(bool loopback = false);
    // Removes itself as the receiver.
    ~LoopbackPlatform();
    LoopbackPlatform(const LoopbackPlatform&) = delete;
    LoopbackPlatform& operator=(const LoopbackPlatform&) = delete;

    const std::vector<PlatformMessage>& messages() const { return _messages; }
    std::vector<std::string> names() const;
    size_t count(const std::string& name) const;
    // The messages of that name, in order.
    std::vector<PlatformMessage> named(const std::string& name) const;
    // The last message of that name; fails the test when there is none.
    const PlatformMessage& last(const std::string& name) const;
    void clear() { _messages.clear(); }
    // In loopback mode the own client's next `count` requests that contain `part` are recorded but
    // lost on the way.
    void loseClientSends(int count, const std::string& part) {
        _lostClientSends = count;
        _lostPart = part;
    }
    int clientSendsStillToLose() const { return _lostClientSends; }

    // Queues a platform message for the game's next NativeHelper::update.
    static void inject(const std::string& name, tern::ValueMap params = {});
    // A request from `clientUID`, as the host's server reports it.
    static void injectRequest(const std::string& clientUID, const std::string& text);

private:
    void receive(const std::string& name, tern::Value params);
    void answer(const std::string& name, const PlatformMessage& message);

    bool _loopback = false;
    bool _hosting = false;
    int _lostClientSends = 0;
    std::string _lostPart;
    std::vector<PlatformMessage> _messages;
};

}  // namespace game::test
