#pragma once
// Publishes the host's match on the local network as a DNS-SD service over multicast DNS (Avahi),
// under the computer's name; when another service has that name Avahi's alternative is taken. Main
// thread; Avahi's outcome arrives on its poll thread and is only logged: clients simply do not find a
// service that failed to publish.
#include <optional>
#include <string>

struct AvahiClient;
struct AvahiEntryGroup;
class AvahiSession;

class LocalAdressPublish {
public:
    explicit LocalAdressPublish(AvahiSession& session);
    ~LocalAdressPublish();

    // The name to publish under (the device name by default).
    void setServiceName(std::string name);
    // Withdraws any published service, then publishes `type` ("_name._tcp.") on `port` in "local.".
    void publish(const std::string& type, int port);
    void stopPublish();
    // The name under which the last successful publish went out; kept after withdrawing; null before.
    std::optional<std::string> getPublishedHostName();

private:
    void addService(AvahiClient* client);
    void onClientState(AvahiClient* client, int state);
    void onGroupState(AvahiEntryGroup* group, int state);

    AvahiSession& _session;
    int _listenerId = 0;
    // Shared with Avahi's poll thread under the session's lock:
    AvahiEntryGroup* _group = nullptr;
    bool _wanted = false;
    std::string _type;
    int _port = 0;
    std::string _baseName;
    std::string _name;  // differs from the base name after a collision
    std::optional<std::string> _publishedHostName;
};

// "_x._tcp." as Avahi takes it: without the final dot.
std::string avahiServiceType(const std::string& type);
