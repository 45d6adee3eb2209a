#pragma once
// The service browser's lookups under way: one Avahi resolver per service instance, freed after its
// one answer. Avahi hands an answer's strings out of the resolver's own memory, freed with it, so the
// answer is read whole before its resolver goes, and what the owner is told names the service as the
// lookup began, in strings of its own. Not locked: its owner guards it (the session's lock).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "native/discovery/ServiceLookups.h"

struct AvahiAddress;
struct AvahiClient;
struct AvahiServiceResolver;

class ServiceResolvers {
public:
    // A lookup's answer; its resolver is freed by then.
    struct Answer {
        ServiceLookups::Service service;
        // "192.0.2.5:3000", "[fd00::5]:3000" or "[fe80::5%eth0]:3000"; none when the lookup failed.
        std::optional<std::string> address;
    };
    using Handler = std::function<void(const Answer& answer)>;
    // What starts and frees a resolver: Avahi's, or a network a test plays. A resolver that starts
    // answers through answer(), on the poll thread under the lock.
    struct Avahi {
        std::function<AvahiServiceResolver*(AvahiClient* client, const ServiceLookups::Service& service,
                                            ServiceResolvers& owner)>
            start;
        std::function<void(AvahiServiceResolver* resolver)> free;
    };
    static Avahi avahiResolvers();

    explicit ServiceResolvers(Handler handler, Avahi avahi = avahiResolvers());
    ServiceResolvers(const ServiceResolvers&) = delete;
    ServiceResolvers& operator=(const ServiceResolvers&) = delete;

    // False when no lookup could start (no client, or Avahi refused).
    bool start(AvahiClient* client, const ServiceLookups::Service& service);
    // Ends the lookup of that service key, if one is under way; its answer never comes.
    void end(const std::string& key);
    void endAll();
    // The client failed and freed its resolvers itself: they are only forgotten.
    void forgetAll() { _pending.clear(); }
    size_t size() const { return _pending.size(); }

    // One resolver's answer, with what Avahi handed over. The resolver is freed, then the handler
    // told; an answer from a resolver not under way is ignored.
    void answer(AvahiServiceResolver* resolver, int interface, int protocol, bool found, const char* name,
                const AvahiAddress* address, uint16_t port);

private:
    struct Pending {
        AvahiServiceResolver* resolver;
        ServiceLookups::Service service;
    };

    Handler _handler;
    Avahi _avahi;
    std::map<std::string, Pending> _pending;  // by service key
};
