#pragma once
// Lists the matches announced on the local network: browses for services of a type in "local.",
// resolves each one found, and reports the current list of names through the completion each time it
// changes (on Avahi's poll thread). Addresses are kept by name, also after the browse ends, so that a
// chosen name can be turned into an address to connect to. Which services are resolved and when is
// ServiceLookups' choice, so that a flood of announcements cannot hide a host. Main thread for the
// operations.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/base/RateLimiter.h"
#include "native/discovery/ServiceList.h"
#include "native/discovery/ServiceLookups.h"
#include "native/discovery/ServiceResolvers.h"

struct AvahiClient;
struct AvahiServiceBrowser;
struct AvahiTimeout;
class AvahiSession;

class LocalAdressBrowser : private ServiceLookups::Driver {
public:
    using Completion = std::function<void(const std::vector<std::string>& names)>;

    explicit LocalAdressBrowser(AvahiSession& session);
    ~LocalAdressBrowser() override;

    // The name left out of reported lists; null keeps the earlier one.
    void ignoreHost(const std::optional<std::string>& name);
    // Ends any browse (its completion is not called again) and starts a fresh one.
    void listServers(const std::string& type, Completion completion);
    // Ends the browse and forgets what it found; the addresses by name stay.
    void stopListener();
    // "address:port" texts ("[v6]:port" for IPv6) of the named service, or null when it was never seen.
    std::optional<std::vector<std::string>> getHostAdressListByName(const std::string& name);
    std::vector<std::string> getCurrentServiceNameList();

    // Records one resolved instance (an interface and protocol) of a service and reports the list;
    // the resolver's own path, open to callers that learn of a host otherwise.
    void recordResolved(const std::string& name, const std::string& instance,
                        const std::vector<std::string>& addresses);

private:
    // Under the session's lock:
    // Ends the browse and forgets what it found; `clientFreedThem` when a failed client took its
    // browser and resolvers with it.
    void stopLocked(bool clientFreedThem = false);
    bool startBrowser();
    void dispatchFoundHostList();
    void refuseName();
    void armTimer();
    void onClientState(int state);
    void onBrowse(int interface, int protocol, int event, const char* name, const char* type, const char* domain);
    void onResolved(const ServiceResolvers::Answer& answer);
    // ServiceLookups' driver:
    bool startLookup(const ServiceLookups::Service& service) override;
    void cancelLookup(const ServiceLookups::Service& service) override;
    void rebrowse() override;

    AvahiSession& _session;
    int _listenerId = 0;
    // Shared with Avahi's poll thread under the session's lock:
    AvahiServiceBrowser* _serviceBrowser = nullptr;
    std::string _type;               // of the browse under way
    AvahiTimeout* _timer = nullptr;  // the next retry
    ServiceLookups _lookups{*this};
    ServiceResolvers _resolvers{[this](const ServiceResolvers::Answer& answer) { onResolved(answer); }};
    ServiceList _services;
    Completion _callbackComplete;
    // A flood of names, or of services that never resolve, costs the log a line each time it doubles.
    DoublingCount _refusedNames;
    DoublingCount _failedLookups;
};
