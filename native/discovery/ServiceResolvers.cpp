/*
 * Maps each service key to the Avahi resolver working on it and turns the resolver's callback into
 * one call of the handler. start() records the resolver, and answer() matches the callback to that
 * record, builds the address text, frees the resolver and reports. end() and endAll() free
 * resolvers without a report. A resolver is freed by whichever of these removes its record.
 */
#include "native/discovery/ServiceResolvers.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <net/if.h>

#include <utility>

namespace {

// "192.0.2.5:3000", "[fd00::5]:3000" or, for a link-local address, "[fe80::5%eth0]:3000".
std::string addressText(const AvahiAddress* address, int interface, uint16_t port) {
    char text[AVAHI_ADDRESS_STR_MAX] = {};
    avahi_address_snprint(text, sizeof(text), address);
    if (address->proto == AVAHI_PROTO_INET) return std::string(text) + ":" + std::to_string(port);
    std::string host = text;
    const uint8_t* bytes = address->data.ipv6.address;
    char interfaceName[IF_NAMESIZE] = {};
    // Link-local means fe80::/10, so only the top two bits of the second byte count: febf::
    // matches, fec0:: does not. Such an address is ambiguous without its interface; if the index
    // has no name, the text goes out without one.
    if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80 && if_indextoname(unsigned(interface), interfaceName)) {
        host += std::string("%") + interfaceName;
    }
    return "[" + host + "]:" + std::to_string(port);
}

}  // namespace

ServiceResolvers::Avahi ServiceResolvers::avahiResolvers() {
    auto start = [](AvahiClient* client, const ServiceLookups::Service& service, ServiceResolvers& owner) {
        // Avahi's C callback can capture nothing, so the owner travels as the user pointer and
        // must stay at its address while a resolver lives.
        return avahi_service_resolver_new(
            client, service.interface, service.protocol, service.name.c_str(), service.type.c_str(),
            service.domain.c_str(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0),
            [](AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol, AvahiResolverEvent event,
               const char* name, const char*, const char*, const char*, const AvahiAddress* address, uint16_t port,
               AvahiStringList*, AvahiLookupResultFlags, void* resolvers) {
                static_cast<ServiceResolvers*>(resolvers)->answer(resolver, interface, protocol,
                                                                  event == AVAHI_RESOLVER_FOUND, name, address, port);
            },
            &owner);
    };
    return {start, [](AvahiServiceResolver* resolver) { avahi_service_resolver_free(resolver); }};
}

ServiceResolvers::ServiceResolvers(Handler handler, Avahi avahi)
    : _handler(std::move(handler)), _avahi(std::move(avahi)) {}

bool ServiceResolvers::start(AvahiClient* client, const ServiceLookups::Service& service) {
    if (client == nullptr) return false;
    AvahiServiceResolver* resolver = _avahi.start(client, service, *this);
    if (resolver == nullptr) return false;
    // answer() rebuilds this key from the callback's name, interface and protocol, so the service
    // has to carry the values Avahi will report.
    _pending[service.key()] = {resolver, service};
    return true;
}

void ServiceResolvers::end(const std::string& key) {
    auto pending = _pending.find(key);
    if (pending == _pending.end()) return;
    _avahi.free(pending->second.resolver);
    _pending.erase(pending);
}

void ServiceResolvers::endAll() {
    for (auto& [key, pending] : _pending) _avahi.free(pending.resolver);
    _pending.clear();
}

void ServiceResolvers::answer(AvahiServiceResolver* resolver, int interface, int protocol, bool found, const char* name,
                              const AvahiAddress* address, uint16_t port) {
    // Everything Avahi handed over is read here, before the resolver and its strings go.
    const std::string key = ServiceLookups::Service{name ? name : "", interface, protocol, "", ""}.key();
    auto pending = _pending.find(key);
    // The pointer is compared as well, since the same key may by now belong to a newer lookup.
    if (pending == _pending.end() || pending->second.resolver != resolver) return;
    Answer answer{std::move(pending->second.service), std::nullopt};
    if (found && address != nullptr) answer.address = addressText(address, interface, port);
    // The record and the resolver go before the handler runs, so the handler can start a lookup
    // for the same key without this code then erasing it.
    _pending.erase(pending);
    _avahi.free(resolver);
    _handler(answer);
}
