/*
 * Keeps one DNS-SD service registered with Avahi through a single entry group. publish() records
 * what is wanted and adds the service at once if the client is running; otherwise onClientState()
 * adds it when the client reports that it runs. addService() fills and commits the group, and
 * onGroupState() then records the name once it is established, or takes another after a collision.
 * The group, the wanted flag and the names are used by both threads, so the public methods touch
 * them under the session's lock.
 */
#include "native/discovery/LocalAdressPublish.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

#include "native/discovery/AvahiSession.h"
#include "native/platform/DeviceName.h"
#include "native/platform/NativeLog.h"

namespace {

// DNS-SD labels hold at most 63 bytes; cut on a UTF-8 character boundary.
std::string serviceLabel(std::string name) {
    if (name.size() <= 63) return name;
    // name[cut] is the first byte left out; while it is a continuation byte (10xxxxxx), the cut
    // falls inside a character. With 62 ASCII bytes and a two-byte letter, 64 in all, the cut
    // moves from 63 to 62 and the whole letter goes.
    size_t cut = 63;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::string alternativeName(const std::string& name) {
    char* alternative = avahi_alternative_service_name(name.c_str());
    // Copied before Avahi's text is freed. "Host" becomes "Host #2", and "Host #2" becomes "Host
    // #3".
    std::string result = alternative ? alternative : name + " #2";
    avahi_free(alternative);
    return result;
}

}  // namespace

std::string avahiServiceType(const std::string& type) {
    if (!type.empty() && type.back() == '.') return type.substr(0, type.size() - 1);
    return type;
}

LocalAdressPublish::LocalAdressPublish(AvahiSession& session)
    : _session(session), _baseName(serviceLabel(deviceName())) {
    AvahiSession::Lock lock(session);
    _listenerId = session.addStateListener([this](AvahiClient* client, int state) { onClientState(client, state); });
}

LocalAdressPublish::~LocalAdressPublish() {
    {
        // The listener captures this, so it has to go before the object does. The inner scope
        // gives the lock back before stopPublish() takes it itself.
        AvahiSession::Lock lock(_session);
        _session.removeStateListener(_listenerId);
    }
    stopPublish();
}

void LocalAdressPublish::setServiceName(std::string name) {
    AvahiSession::Lock lock(_session);
    // Takes effect at the next publish(), which copies it to _name; a service already out keeps
    // its name.
    _baseName = serviceLabel(std::move(name));
}

void LocalAdressPublish::publish(const std::string& type, int port) {
    nativeLog("LocalAdressPublish publish");
    stopPublish();
    AvahiClient* client = _session.connect();
    // The flag is set and the client's state read under one lock: if the client began to run
    // earlier, the check below sees it; if it does so later, onClientState() finds _wanted set.
    AvahiSession::Lock lock(_session);
    _wanted = true;
    _type = avahiServiceType(type);
    _port = port;
    // A new publish tries the base name again, even if the last one ended on an alternative.
    _name = _baseName;
    if (client && avahi_client_get_state(client) == AVAHI_CLIENT_S_RUNNING) addService(client);
}

void LocalAdressPublish::stopPublish() {
    nativeLog("LocalAdressPublish stopPublish");
    AvahiSession::Lock lock(_session);
    _wanted = false;
    if (_group) avahi_entry_group_free(_group);
    _group = nullptr;
}

std::optional<std::string> LocalAdressPublish::getPublishedHostName() {
    AvahiSession::Lock lock(_session);
    return _publishedHostName;
}

void LocalAdressPublish::addService(AvahiClient* client) {
    if (_group == nullptr) {
        _group = avahi_entry_group_new(
            client,
            [](AvahiEntryGroup* group, AvahiEntryGroupState state, void* self) {
                static_cast<LocalAdressPublish*>(self)->onGroupState(group, int(state));
            },
            this);
        if (_group == nullptr) {
            nativeLog("LocalAdressPublish: local. %s %s cannot be published: %s", _type.c_str(), _name.c_str(),
                      avahi_strerror(avahi_client_errno(client)));
            return;
        }
    }
    // Set to a collision only to enter the loop. Names taken within the local daemon are reported
    // right here, those taken by other hosts later, through onGroupState(). After 20 collisions
    // the result is still negative, so the commit is skipped and the group freed.
    int result = AVAHI_ERR_COLLISION;
    for (int attempt = 0; attempt < 20 && result == AVAHI_ERR_COLLISION; ++attempt) {
        result =
            avahi_entry_group_add_service(_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                          _name.c_str(), _type.c_str(), nullptr, nullptr, uint16_t(_port), nullptr);
        if (result == AVAHI_ERR_COLLISION) _name = alternativeName(_name);
    }
    if (result >= 0) result = avahi_entry_group_commit(_group);
    if (result < 0) {
        nativeLog("LocalAdressPublish: local. %s %s cannot be published: %s", _type.c_str(), _name.c_str(),
                  avahi_strerror(result));
        avahi_entry_group_free(_group);
        _group = nullptr;
    }
}

void LocalAdressPublish::onClientState(AvahiClient* client, int state) {
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        if (_wanted && _group == nullptr) addService(client);
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host name changes; the service goes out again once the client runs.
        if (_group) avahi_entry_group_reset(_group);
        break;
    case AVAHI_CLIENT_FAILURE:
        _group = nullptr;  // freed with the client
        break;
    default:
        break;
    }
}

void LocalAdressPublish::onGroupState(AvahiEntryGroup* group, int state) {
    // A report from a group other than the current one says nothing about the service now wanted.
    if (group != _group) return;
    switch (state) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        _publishedHostName = _name;
        nativeLog("LocalAdressPublish published local. %s %s %d", _type.c_str(), _name.c_str(), _port);
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        _name = alternativeName(_name);
        // A reset empties the group but keeps it, so addService() fills the same one again under
        // the new name.
        avahi_entry_group_reset(_group);
        addService(avahi_entry_group_get_client(_group));
        break;
    case AVAHI_ENTRY_GROUP_FAILURE:
        nativeLog("LocalAdressPublish: local. %s %s failed: %s", _type.c_str(), _name.c_str(),
                  avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))));
        break;
    default:
        break;
    }
}
