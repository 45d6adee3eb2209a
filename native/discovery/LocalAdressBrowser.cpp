#include "native/discovery/LocalAdressBrowser.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <net/if.h>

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
    _serviceBrowser = avahi_service_browser_new(
        client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, avahiServiceType(type).c_str(), nullptr, AvahiLookupFlags(0),
        [](AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
           const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* self) {
            static_cast<LocalAdressBrowser*>(self)->onBrowse(interface, protocol, int(event), name, type, domain);
        },
        this);
    if (_serviceBrowser == nullptr) {
        nativeLog("LocalAdressBrowser: browsing for %s failed: %s", type.c_str(),
                  avahi_strerror(avahi_client_errno(client)));
    }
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
    for (auto& [key, pending] : _pending) avahi_service_resolver_free(pending.resolver);
    _pending.clear();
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
    _pending.clear();
    _services.clearFound();
    _callbackComplete = nullptr;
}

void LocalAdressBrowser::onBrowse(int interface, int protocol, int event, const char* name, const char* type,
                                  const char* domain) {
    std::string instance = instanceKey(interface, protocol);
    std::string key = std::string(name ? name : "") + '\n' + instance;
    switch (event) {
    case AVAHI_BROWSER_NEW: {
        if (_pending.count(key)) return;
        // As many lookups at once as names listed: a flood of announcements costs no more.
        if (_pending.size() >= ServiceList::kMaxNames) return refuseName();
        AvahiServiceResolver* resolver = avahi_service_resolver_new(
            avahi_service_browser_get_client(_serviceBrowser), interface, protocol, name, type, domain,
            AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0),
            [](AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol, AvahiResolverEvent event,
               const char* name, const char*, const char*, const char*, const AvahiAddress* address, uint16_t port,
               AvahiStringList*, AvahiLookupResultFlags, void* self) {
                static_cast<LocalAdressBrowser*>(self)->onResolved(resolver, interface, protocol, int(event), name,
                                                                   address, port);
            },
            this);
        if (resolver) _pending[key] = {resolver, name, instance};
        break;
    }
    case AVAHI_BROWSER_REMOVE: {
        nativeLog("LocalAdressBrowser removeService");
        auto pending = _pending.find(key);
        if (pending != _pending.end()) {
            avahi_service_resolver_free(pending->second.resolver);
            _pending.erase(pending);
        }
        _services.removed(name, instance);
        nativeLog("LocalAdressBrowser removeService found %zu, pending %zu", _services.names().size(), _pending.size());
        dispatchFoundHostList();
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

void LocalAdressBrowser::onResolved(AvahiServiceResolver* resolver, int interface, int protocol, int event,
                                    const char* name, const void* address, uint16_t port) {
    std::string instance = instanceKey(interface, protocol);
    std::string key = std::string(name ? name : "") + '\n' + instance;
    auto pending = _pending.find(key);
    if (pending == _pending.end() || pending->second.resolver != resolver) return;
    _pending.erase(pending);
    if (event == AVAHI_RESOLVER_FOUND && address != nullptr) {
        noteLanHostName(name ? name : "");
        if (!_services.resolved(name, instance,
                                {addressText(static_cast<const AvahiAddress*>(address), interface, port)})) {
            refuseName();
        }
    } else {
        nativeLog("LocalAdressBrowser: %s could not be resolved", name ? name : "");
        _services.removed(name ? name : "", instance);
    }
    avahi_service_resolver_free(resolver);
    dispatchFoundHostList();
}
