// Headless: every row of the host-command registry is complete: a reader and a writer, and either an
// event, an apply time and an executor's name (queued until then) or the network play's handler
// (taken at once). That the named executor runs the kind is MapCommandHandlerTest's (game/commands
// binds them). What a queued command is taken to hold covers what reading it keeps.
#include "game/net/HostCommandRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/base/PeerCosts.h"
#include "game/net/ApplyCommand.h"
#include "game/net/WireJson.h"
#include "support/LiveHeap.h"
#include "tern/base/AutoreleasePool.h"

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

// The queue bounds what a host's commands hold by what it takes each to hold (ApplyCommand::heldBytes,
// from its values and texts). For every way a command's text holds many values (records in a list,
// nested records, members of a record, long texts), what reading it keeps on the heap is no more.
TEST(HostCommandRegistry, WhatAQueuedCommandIsTakenToHoldCoversWhatReadingItKeeps) {
    // `count` copies of the part, comma-separated.
    auto repeat = [](size_t count, const std::function<std::string(size_t)>& part) {
        std::string text;
        for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + part(i);
        return text;
    };
    const size_t n = 20000;
    auto empty = [](size_t) { return std::string("{}"); };
    auto key = [](size_t i) { return "\"k" + std::to_string(i) + "\":" + std::to_string(i); };
    const std::string longText(40, 'x');
    auto text = [&longText](size_t i) {
        return "\"a-member-named-past-sso-" + std::to_string(i) + "\":\"" + longText + "\"";
    };
    auto nested = [](size_t) { return std::string(R"({"payload":[{"payload":[{}]}]})"); };
    struct Case {
        const char* what;
        const char* kind;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a correction's empty records", "ElementPositionCorrectionCommand",
         R"({"name":"ElementPositionCorrectionCommand","dataList":[)" + repeat(n, empty) + R"(],"applyTime":"5"})"},
        {"a correction's records of one member", "ElementPositionCorrectionCommand",
         R"({"name":"ElementPositionCorrectionCommand","dataList":[)" +
             repeat(n, [](size_t i) { return R"({"uid":)" + std::to_string(i) + "}"; }) + R"(],"applyTime":"5"})"},
        {"a new element's nested records", "NewElementCommand",
         R"({"applyTime":"5","name":"NewElementCommand","data":{"payload":[)" + repeat(n, nested) + "]}}"},
        {"a new element's members", "NewElementCommand",
         R"({"applyTime":"5","name":"NewElementCommand","data":{)" + repeat(n, key) + "}}"},
        {"a property record's long texts", "ElementPropertyUpdateCommand",
         R"({"name":"ElementPropertyUpdateCommand","elementUID":1,"propertyName":"p","data":{)" + repeat(n, text) +
             R"(},"applyTime":"5"})"},
        {"a game-mode record's members", "GameModeCommand",
         R"({"name":"GameModeCommand","data":{)" + repeat(n, key) + R"(},"applyTime":"5","gameModeAction":"x"})"},
        {"a teleport's records", "TeleportCommand",
         R"({"name":"TeleportCommand","applyTime":"5","elementsInNextLevel":[)" + repeat(n, nested) + "]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostCommandKind* kind = HostCommandRegistry::find(c.kind);
        ASSERT_NE(kind, nullptr);
        rapidjson::Document doc;
        ASSERT_TRUE(wire::parse(doc, c.message));
        const size_t before = tern::test::liveHeapBytes();
        ApplyCommand* command = HostCommandRegistry::readQueued(*kind, doc);
        ASSERT_NE(command, nullptr);
        const size_t kept = tern::test::liveHeapBytes() - before;
        EXPECT_GE(command->values, n);
        EXPECT_GE(command->heldBytes, kept) << command->values << " values";
        // Close enough to count an honest host's queue fairly.
        EXPECT_LE(command->heldBytes, 4 * kept) << command->values << " values";
        tern::PoolManager::getInstance()->getCurrentPool()->clear();
    }
}
