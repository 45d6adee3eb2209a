// Headless: every row of the host-command registry is complete: a reader and a writer, and either an
// event, an apply time and an executor's name (queued until then) or the network play's handler
// (taken at once). That the named executor runs the kind is MapCommandHandlerTest's (game/commands
// binds them).
#include "game/net/HostCommandRegistry.h"

#include <gtest/gtest.h>

TEST(HostCommandRegistry, EveryRowIsQueuedOrTakenAtOnce) {
    ASSERT_FALSE(HostCommandRegistry::kinds().empty());
    for (const HostCommandKind& kind : HostCommandRegistry::kinds()) {
        SCOPED_TRACE(kind.name ? kind.name : "(no name)");
        ASSERT_NE(kind.name, nullptr);
        EXPECT_EQ(HostCommandRegistry::find(kind.name), &kind) << "a name of two rows";
        EXPECT_NE(kind.read, nullptr);
        EXPECT_NE(kind.write, nullptr);
        EXPECT_EQ(kind.eventName != nullptr, kind.applyTime != nullptr);
        EXPECT_EQ(kind.eventName != nullptr, kind.executor != nullptr);
        EXPECT_NE(kind.eventName != nullptr, kind.take != nullptr);
    }
}
