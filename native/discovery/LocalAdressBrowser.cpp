#include "native/discovery/LocalAdressBrowser.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/HostNames.h"
#include "native/discovery/AvahiSession.h"
#include "native/discovery/LocalAdressPublish.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"

namespace {

std::string instanceKey(int interface, int protocol) {
    return std::to_string(interface) + "/" + std::to_string(protocol);
}

// "192.0.2.5:3000", "[fd00::5]:3000" or, for a link-local address, "[fe80::5%eth0]:3000".
std::string addressText(const AvahiAddress* address, int interface, uint16_t port) {
    char text[AVAHI_ADDRESS_STR_MAX] = {};
    avahi_address_snprint(text, sizeof(text), address);
    if (address->proto == AVAHI_PROTO_INET) return std::string(text) + ":" + std::to_string(port);
    std::string host = text;
    const uint8_t* bytes = address->data.ipv6.address;
    char interfaceName[IF_NAMESIZE] = {};
    if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80 && if_indextoname(unsigned(interface), interfaceName)) {
        host += std::string("%") + interfaceName;
    }
    return "[" + host + "]:" + std::to_string(port);
}

// Tells the game whether the LAN's matches can be found: its list says so instead of "none found".
void reportDiscoveryState(const std::string& offReason) {
    DesktopNativeHelper::sendMessage(bridge::kNativeClientReceiveDiscoveryState,
                                     jsonParams({{bridge::param::kReason, jsonText(offReason)}}));
}

}  // namespace

LocalAdressBrowser::LocalAdressBrowser(AvahiSession& session) : _session(session) {
    AvahiSession::Lock lock(session);
    _listenerId = session.addStateListener([this](AvahiClient*, int state) { onClientState(state); });
}

LocalAdressBrowser::~LocalAdressBrowser() {
    AvahiSession::Lock lock(_session);
    _session.removeStateListener(_listenerId);
    stopLocked();
}

void LocalAdressBrowser::ignoreHost(const std::optional<std::string>& name) {
    AvahiSession::Lock lock(_session);
    _services.ignore(name);
}

void LocalAdressBrowser::listServers(const std::string& type, Completion completion) {
    nativeLog("LocalAdressBrowser listServers start");
    AvahiClient* client = _session.connect();
    AvahiSession::Lock lock(_session);
    stopLocked();
    _callbackComplete = std::move(completion);
    reportDiscoveryState(_session.offReason());
    if (client == nullptr) return;
    _type = type;
    (void)startBrowser();
}

bool LocalAdressBrowser::startBrowser() {
    AvahiClient* client = _session.client();
    if (client == nullptr) return false;
    _serviceBrowser = avahi_service_browser_new(
        client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, avahiServiceType(_type).c_str(), nullptr, AvahiLookupFlags(0),
        [](AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
           const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* self) {
            static_cast<LocalAdressBrowser*>(self)->onBrowse(interface, protocol, int(event), name, type, domain);
        },
        this);
    if (_serviceBrowser == nullptr) {
        nativeLog("LocalAdressBrowser: browsing for %s failed: %s", _type.c_str(),
                  avahi_strerror(avahi_client_errno(client)));
    }
    return _serviceBrowser != nullptr;
}

void LocalAdressBrowser::stopListener() {
    nativeLog("LocalAdressBrowser stopListener");
    AvahiSession::Lock lock(_session);
    stopLocked();
}

std::optional<std::vector<std::string>> LocalAdressBrowser::getHostAdressListByName(const std::string& name) {
    AvahiSession::Lock lock(_session);
    return _services.addresses(name);
}

std::vector<std::string> LocalAdressBrowser::getCurrentServiceNameList() {
    AvahiSession::Lock lock(_session);
    return _services.names();
}

void LocalAdressBrowser::recordResolved(const std::string& name, const std::string& instance,
                                        const std::vector<std::string>& addresses) {
    AvahiSession::Lock lock(_session);
    noteLanHostName(name);
    if (!_services.resolved(name, instance, addresses)) return refuseName();
    dispatchFoundHostList();
}

void LocalAdressBrowser::stopLocked() {
    if (_serviceBrowser) avahi_service_browser_free(_serviceBrowser);
    _serviceBrowser = nullptr;
    for (auto& [key, resolver] : _resolvers) avahi_service_resolver_free(resolver);
    _resolvers.clear();
    if (_timer) _session.pollApi()->timeout_free(_timer);
    _timer = nullptr;
    _lookups.clear();
    _services.clearFound();
    _callbackComplete = nullptr;
}

void LocalAdressBrowser::refuseName() {
    // Logged the 1st, 2nd, 4th... time: a flood of names costs the log little.
    ++_refusedNames;
    if ((_refusedNames & (_refusedNames - 1)) == 0) {
        nativeLog("LocalAdressBrowser: more than %zu services announced; %u names left out", ServiceList::kMaxNames,
                  _refusedNames);
    }
}

void LocalAdressBrowser::dispatchFoundHostList() {
    if (_callbackComplete) _callbackComplete(_services.names());
}

void LocalAdressBrowser::onClientState(int state) {
    if (state != AVAHI_CLIENT_FAILURE) return;
    if (_callbackComplete) reportDiscoveryState(_session.offReason());
    // The client frees its browsers and resolvers; the game keeps the last list it got.
    _serviceBrowser = nullptr;
    _resolvers.clear();
    if (_timer) _session.pollApi()->timeout_free(_timer);
    _timer = nullptr;
    _lookups.clear();
    _services.clearFound();
    _callbackComplete = nullptr;
}

void LocalAdressBrowser::armTimer() {
    const AvahiPoll* api = _session.pollApi();
    if (api == nullptr) return;
    const auto due = _lookups.nextDue();
    if (!due) {
        if (_timer) api->timeout_update(_timer, nullptr);
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - ServiceLookups::Clock::now());
    struct timeval when;
    avahi_elapse_time(&when, unsigned(std::max<int64_t>(0, wait.count())), 0);
    if (_timer) {
        api->timeout_update(_timer, &when);
        return;
    }
    _timer = api->timeout_new(
        api, &when,
        [](AvahiTimeout*, void* self) {
            auto* browser = static_cast<LocalAdressBrowser*>(self);
            browser->_lookups.poll(ServiceLookups::Clock::now());
            browser->armTimer();
        },
        this);
}

void LocalAdressBrowser::onBrowse(int interface, int protocol, int event, const char* name, const char* type,
                                  const char* domain) {
    const ServiceLookups::Service service{name ? name : "", interface, protocol, type ? type : "",
                                          domain ? domain : ""};
    const auto now = ServiceLookups::Clock::now();
    switch (event) {
    case AVAHI_BROWSER_NEW:
        _lookups.announced(service, now);
        armTimer();
        break;
    case AVAHI_BROWSER_REMOVE: {
        _lookups.withdrawn(service.key(), now);
        armTimer();
        if (_services.removed(service.name, instanceKey(interface, protocol))) dispatchFoundHostList();
        break;
    }
    case AVAHI_BROWSER_FAILURE:
        nativeLog("LocalAdressBrowser: browsing failed: %s",
                  avahi_strerror(avahi_client_errno(avahi_service_browser_get_client(_serviceBrowser))));
        stopLocked();
        break;
    default:
        break;
    }
}

bool LocalAdressBrowser::startLookup(const ServiceLookups::Service& service) {
    AvahiClient* client = _session.client();
    if (client == nullptr) return false;
    AvahiServiceResolver* resolver = avahi_service_resolver_new(
        client, service.interface, service.protocol, service.name.c_str(), service.type.c_str(), service.domain.c_str(),
        AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0),
        [](AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol, AvahiResolverEvent event,
           const char* name, const char*, const char*, const char*, const AvahiAddress* address, uint16_t port,
           AvahiStringList*, AvahiLookupResultFlags, void* self) {
            static_cast<LocalAdressBrowser*>(self)->onResolved(resolver, interface, protocol, int(event), name, address,
                                                               port);
        },
        this);
    if (resolver == nullptr) return false;
    _resolvers[service.key()] = resolver;
    return true;
}

void LocalAdressBrowser::cancelLookup(const ServiceLookups::Service& service) {
    auto resolver = _resolvers.find(service.key());
    if (resolver == _resolvers.end()) return;
    avahi_service_resolver_free(resolver->second);
    _resolvers.erase(resolver);
}

void LocalAdressBrowser::rebrowse() {
    nativeLog("LocalAdressBrowser: the flood of services is down; browsing afresh");
    if (_serviceBrowser) avahi_service_browser_free(_serviceBrowser);
    _serviceBrowser = nullptr;
    (void)startBrowser();
}

void LocalAdressBrowser::onResolved(AvahiServiceResolver* resolver, int interface, int protocol, int event,
                                    const char* name, const void* address, uint16_t port) {
    const std::string instance = instanceKey(interface, protocol);
    const std::string key = std::string(name ? name : "") + '\n' + instance;
    auto pending = _resolvers.find(key);
    if (pending == _resolvers.end() || pending->second != resolver) return;
    _resolvers.erase(pending);
    avahi_service_resolver_free(resolver);
    const auto now = ServiceLookups::Clock::now();
    bool changed = true;
    if (event == AVAHI_RESOLVER_FOUND && address != nullptr) {
        _lookups.resolved(key, now);
        noteLanHostName(name ? name : "");
        if (!_services.resolved(name, instance,
                                {addressText(static_cast<const AvahiAddress*>(address), interface, port)})) {
            refuseName();
        }
    } else {
        const bool forgotten = _lookups.failed(key, now);
        // Logged the 1st, 2nd, 4th... time: services that never resolve cost the log little.
        ++_failedLookups;
        if ((_failedLookups & (_failedLookups - 1)) == 0) {
            nativeLog("LocalAdressBrowser: %s could not be resolved%s (%u lookups failed)", name ? name : "",
                      forgotten ? "; given up" : "; tried again later", _failedLookups);
        }
        changed = _services.removed(name ? name : "", instance);
    }
    armTimer();
    if (changed) dispatchFoundHostList();
}
