/*
 * Keeps one Avahi client on a poll thread of its own and starts or replaces it on demand. connect
 * creates the thread once and the client when there is none or the last one failed; onClientState
 * notes a failure and passes each state on to the listeners. The client pointer, the failure flag
 * and the listeners are shared with the poll thread, so the poll's lock guards them.
 */
#include "native/discovery/AvahiSession.h"

#include <avahi-client/client.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include "native/platform/NativeLog.h"

// The poll is remembered here, so the destructor unlocks exactly what was locked, even if the
// session got its poll in between.
AvahiSession::Lock::Lock(AvahiSession& session) : _poll(session._poll) {
    if (_poll) avahi_threaded_poll_lock(_poll);
}

AvahiSession::Lock::~Lock() {
    if (_poll) avahi_threaded_poll_unlock(_poll);
}

AvahiSession::~AvahiSession() {
    if (_poll == nullptr) return;
    // Stopping the thread first means no callback can run during the frees, so no lock is needed.
    // The client uses the poll and must go before it.
    avahi_threaded_poll_stop(_poll);
    if (_client) avahi_client_free(_client);
    avahi_threaded_poll_free(_poll);
}

const AvahiPoll* AvahiSession::pollApi() const { return _poll ? avahi_threaded_poll_get(_poll) : nullptr; }

AvahiClient* AvahiSession::connect() {
    if (_poll == nullptr) {
        _poll = avahi_threaded_poll_new();
        if (_poll == nullptr || avahi_threaded_poll_start(_poll) < 0) {
            if (_poll) avahi_threaded_poll_free(_poll);
            _poll = nullptr;
            if (!_loggedOff) nativeLog("Discovery: service discovery is off: Avahi's poll thread cannot start");
            _loggedOff = true;
            _offReason = "no Avahi poll thread";
            return nullptr;
        }
    }
    Lock lock(*this);
    // The failure callback only marks the client. It is freed here, after the listeners have been
    // told.
    if (_client && _failed) {
        avahi_client_free(_client);
        _client = nullptr;
    }
    if (_client == nullptr) {
        _failed = false;
        int error = 0;
        // Avahi may call back before avahi_client_new returns, while _client is still null, so
        // listeners must use the client passed to them.
        _client = avahi_client_new(
            avahi_threaded_poll_get(_poll), AvahiClientFlags(0),
            [](AvahiClient* client, AvahiClientState state, void* session) {
                onClientState(client, int(state), session);
            },
            this, &error);
        if (_client == nullptr) {
            // Three failed attempts in a row log one line; the next success logs that discovery is
            // on again and rearms the message.
            if (!_loggedOff) {
                nativeLog(
                    "Discovery: service discovery is off (%s): hosts are neither published nor found on the "
                    "local network",
                    avahi_strerror(error));
            }
            _loggedOff = true;
            _offReason = avahi_strerror(error);
            return nullptr;
        }
        if (_loggedOff) nativeLog("Discovery: service discovery is on again");
        _loggedOff = false;
        _offReason.clear();
    }
    return _client;
}

int AvahiSession::addStateListener(StateListener listener) {
    _listeners.emplace_back(_nextListenerId, std::move(listener));
    return _nextListenerId++;
}

void AvahiSession::removeStateListener(int id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void AvahiSession::onClientState(AvahiClient* client, int state, void* data) {
    auto* session = static_cast<AvahiSession*>(data);
    if (state == AVAHI_CLIENT_FAILURE) {
        nativeLog("Discovery: service discovery is off: the Avahi daemon connection failed (%s)",
                  avahi_strerror(avahi_client_errno(client)));
        session->_loggedOff = true;
        session->_failed = true;
        session->_offReason = avahi_strerror(avahi_client_errno(client));
    }
    // The reason is stored before this loop because listeners read it through offReason. A
    // listener must not add or remove listeners here, as that would invalidate the iteration.
    for (const auto& [id, listener] : session->_listeners) listener(client, state);
}
