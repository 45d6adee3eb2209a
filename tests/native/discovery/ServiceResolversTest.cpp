// The browser's lookups against a stand-in for Avahi's resolvers that, as Avahi does, answers with
// strings of the resolver's own and frees them with it: an answer read after its resolver is freed
// shows under AddressSanitizer, and in any build as a name the lookups never started.
#include "native/discovery/ServiceResolvers.h"

#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class FakeAvahi {
public:
    ServiceResolvers::Avahi resolvers() {
        return {[this](AvahiClient*, const ServiceLookups::Service& service, ServiceResolvers&) {
                    auto* resolver = new Resolver{service.name, service.interface, service.protocol};
                    _live.insert(resolver);
                    return reinterpret_cast<AvahiServiceResolver*>(resolver);
                },
                [this](AvahiServiceResolver* handle) {
                    auto* resolver = reinterpret_cast<Resolver*>(handle);
                    ASSERT_EQ(_live.erase(resolver), 1u) << "freed twice, or never started";
                    // Overwritten first, so that a build without ASan sees a late read too.
                    resolver->name.assign(resolver->name.size(), '#');
                    delete resolver;
                }};
    }

    // The resolver's answer as Avahi's callback hands it over: the name is the resolver's own copy.
    void answer(ServiceResolvers& resolvers, AvahiServiceResolver* handle, bool found) {
        auto* resolver = reinterpret_cast<Resolver*>(handle);
        AvahiAddress address{};
        avahi_address_parse("192.0.2.5", AVAHI_PROTO_INET, &address);
        resolvers.answer(handle, resolver->interface, resolver->protocol, found, resolver->name.c_str(),
                         found ? &address : nullptr, 3000);
    }

    AvahiServiceResolver* any() const { return reinterpret_cast<AvahiServiceResolver*>(*_live.begin()); }
    size_t live() const { return _live.size(); }

private:
    struct Resolver {
        std::string name;
        int interface;
        int protocol;
    };
    std::set<Resolver*> _live;
};

// Stands for the client: the lookups only pass it on.
char clientStandIn;
AvahiClient* const kClient = reinterpret_cast<AvahiClient*>(&clientStandIn);

}  // namespace

// Found or not, the owner hears the service's name and instance after the resolver is freed, with
// the address when it was found; a failed name is one the owner can take off its list.
TEST(ServiceResolvers, AnAnswerIsReadBeforeItsResolverIsFreed) {
    struct Case {
        bool found;
        const char* address;  // or null
    };
    for (const Case& c : {Case{true, "192.0.2.5:3000"}, Case{false, nullptr}}) {
        SCOPED_TRACE(c.found);
        FakeAvahi avahi;
        std::vector<ServiceResolvers::Answer> answers;
        ServiceResolvers resolvers([&](const ServiceResolvers::Answer& answer) { answers.push_back(answer); },
                                   avahi.resolvers());
        // Longer than a string keeps within itself: the name has storage of its own.
        const ServiceLookups::Service service{"Living room game of the Smiths", 2, 0, "_grubbletondribblemark._tcp",
                                              "local"};
        ASSERT_TRUE(resolvers.start(kClient, service));
        avahi.answer(resolvers, avahi.any(), c.found);

        EXPECT_EQ(avahi.live(), 0u);
        EXPECT_EQ(resolvers.size(), 0u);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].service.key(), service.key());
        EXPECT_EQ(answers[0].address.value_or("(none)"), c.address ? c.address : "(none)");
    }
}
