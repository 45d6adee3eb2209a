/*
 * Turns Avahi's browse events into a list of match names for the game. listServers starts a
 * browse; onBrowse passes each announcement to _lookups, which decides when startLookup runs; the
 * resolver's answer comes to onResolved, which updates _services and reports the names. A single
 * timer, set again by armTimer after each change, wakes _lookups for its next due work. All of
 * this state is shared with the poll thread, so the public operations take the session's lock,
 * while the private methods expect it to be held.
 */
#include "native/discovery/LocalAdressBrowser.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>

#include <algorithm>
#include <chrono>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/HostNames.h"
#include "native/discovery/AvahiSession.h"
#include "native/discovery/LocalAdressPublish.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"

namespace {

// Tells the game whether the LAN's matches can be found: its list says so instead of "none found".
void reportDiscoveryState(const std::string& offReason) {
    // An empty reason tells the game that discovery works.
    DesktopNativeHelper::sendMessage(bridge::kNativeClientReceiveDiscoveryState,
                                     jsonParams({{bridge::param::kReason, jsonText(offReason)}}));
}

}  // namespace

LocalAdressBrowser::LocalAdressBrowser(AvahiSession& session) : _session(session) {
    AvahiSession::Lock lock(session);
    // The listener is added under the lock because the poll thread may already be running, and in
    // the constructor's body, when all members it can reach exist.
    _listenerId = session.addStateListener([this](AvahiClient*, int state) { onClientState(state); });
}

LocalAdressBrowser::~LocalAdressBrowser() {
    AvahiSession::Lock lock(_session);
    // Removing the listener and ending the browse under one lock leaves no gap in which the poll
    // thread could call into a half-ended browser.
    _session.removeStateListener(_listenerId);
    stopLocked();
}

void LocalAdressBrowser::ignoreHost(const std::optional<std::string>& name) {
    AvahiSession::Lock lock(_session);
    _services.ignore(name);
}

void LocalAdressBrowser::listServers(const std::string& type, Completion completion) {
    nativeLog("LocalAdressBrowser listServers start");
    // connect takes the lock itself, so it must come before the Lock below.
    AvahiClient* client = _session.connect();
    AvahiSession::Lock lock(_session);
    // This also clears the old completion, so the new one must be stored after it.
    stopLocked();
    _callbackComplete = std::move(completion);
    reportDiscoveryState(_session.offReason());
    // The completion stays stored while discovery is off, so a host added through recordResolved
    // is still reported.
    if (client == nullptr) return;
    _type = type;
    (void)startBrowser();
}

bool LocalAdressBrowser::startBrowser() {
    AvahiClient* client = _session.client();
    if (client == nullptr) return false;
    // With no interface or protocol given, one match can be announced several times, for example
    // over IPv4 and IPv6 on the same network card. This is why results are kept by name and
    // instance.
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
    // A name that finds no room is only counted, and no list is sent.
    if (!_services.resolved(name, instance, addresses)) return refuseName();
    dispatchFoundHostList();
}

void LocalAdressBrowser::stopLocked(bool clientFreedThem) {
    // A client that failed frees its browsers and resolvers itself.
    if (_serviceBrowser && !clientFreedThem) avahi_service_browser_free(_serviceBrowser);
    _serviceBrowser = nullptr;
    // Ending resolvers that went with the failed client would free them twice, so they are only
    // forgotten.
    if (clientFreedThem) {
        _resolvers.forgetAll();
    } else {
        _resolvers.endAll();
    }
    // The timer belongs to the poll and not to the client, so it is freed even after the client
    // failed. Its existence implies that pollApi is not null.
    if (_timer) _session.pollApi()->timeout_free(_timer);
    _timer = nullptr;
    _lookups.clear();
    _services.clearFound();
    _callbackComplete = nullptr;
}

void LocalAdressBrowser::refuseName() {
    if (_refusedNames.add()) {
        nativeLog("LocalAdressBrowser: more than %zu services announced; %llu names left out", ServiceList::kMaxNames,
                  static_cast<unsigned long long>(_refusedNames.count()));
    }
}

void LocalAdressBrowser::dispatchFoundHostList() {
    // The completion runs with the session's lock held, so it must not call operations of this
    // class that take the lock.
    if (_callbackComplete) _callbackComplete(_services.names());
}

void LocalAdressBrowser::onClientState(int state) {
    if (state != AVAHI_CLIENT_FAILURE) return;
    // A stored completion shows that the game asked for a list and wants to hear of the failure.
    // The report must come before stopLocked, which clears it.
    if (_callbackComplete) reportDiscoveryState(_session.offReason());
    // The game keeps the last list it got.
    stopLocked(true);
}

void LocalAdressBrowser::armTimer() {
    const AvahiPoll* api = _session.pollApi();
    if (api == nullptr) return;
    const auto due = _lookups.nextDue();
    if (!due) {
        // A null time switches the timer off but keeps it for the next armTimer.
        if (_timer) api->timeout_update(_timer, nullptr);
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - ServiceLookups::Clock::now());
    struct timeval when;
    // Work that is overdue fires at once: 250 ms ahead waits 250 ms, while 40 ms late gives -40
    // and is raised to 0. Without the limit, the cast to unsigned would turn -40 into a wait of
    // many days.
    avahi_elapse_time(&when, unsigned(std::max<int64_t>(0, wait.count())), 0);
    if (_timer) {
        api->timeout_update(_timer, &when);
        return;
    }
    _timer = api->timeout_new(
        api, &when,
        [](AvahiTimeout*, void* self) {
            auto* browser = static_cast<LocalAdressBrowser*>(self);
            // poll may start lookups and so move the next due time; the timer fires once for each
            // setting and is therefore set again afterwards.
            browser->_lookups.poll(ServiceLookups::Clock::now());
            browser->armTimer();
        },
        this);
}

void LocalAdressBrowser::onBrowse(int interface, int protocol, int event, const char* name, const char* type,
                                  const char* domain) {
    // Avahi passes null texts with some events, such as a failure, and a std::string must not be
    // built from null.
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
        // One instance has gone, but the match may still be reachable through another; the list is
        // sent only when removed reports a change.
        if (_services.removed(service.name, service.instance())) dispatchFoundHostList();
        break;
    }
    case AVAHI_BROWSER_FAILURE:
        nativeLog("LocalAdressBrowser: browsing failed: %s",
                  avahi_strerror(avahi_client_errno(avahi_service_browser_get_client(_serviceBrowser))));
        // The error text above is read through the browser, so the browser is freed only now.
        stopLocked();
        break;
    default:
        break;
    }
}

bool LocalAdressBrowser::startLookup(const ServiceLookups::Service& service) {
    return _resolvers.start(_session.client(), service);
}

void LocalAdressBrowser::cancelLookup(const ServiceLookups::Service& service) { _resolvers.end(service.key()); }

void LocalAdressBrowser::rebrowse() {
    nativeLog("LocalAdressBrowser: the flood of services is down; browsing afresh");
    // Only the browser is replaced: a new one announces the services present again, while the
    // names found and the completion stay.
    if (_serviceBrowser) avahi_service_browser_free(_serviceBrowser);
    _serviceBrowser = nullptr;
    (void)startBrowser();
}

void LocalAdressBrowser::onResolved(const ServiceResolvers::Answer& answer) {
    const ServiceLookups::Service& service = answer.service;
    const std::string instance = service.instance();
    const auto now = ServiceLookups::Clock::now();
    // An answer with an address always sends the list; a failed one sends it only if dropping the
    // instance changed it.
    bool changed = true;
    if (answer.address) {
        _lookups.resolved(service.key(), now);
        noteLanHostName(service.name);
        if (!_services.resolved(service.name, instance, {*answer.address})) refuseName();
    } else {
        const bool forgotten = _lookups.failed(service.key(), now);
        if (_failedLookups.add()) {
            nativeLog("LocalAdressBrowser: %s could not be resolved%s (%llu lookups failed)", service.name.c_str(),
                      forgotten ? "; given up" : "; tried again later",
                      static_cast<unsigned long long>(_failedLookups.count()));
        }
        changed = _services.removed(service.name, instance);
    }
    // The answer has changed what _lookups has due, so the timer must follow before the game is
    // told.
    armTimer();
    if (changed) dispatchFoundHostList();
}
