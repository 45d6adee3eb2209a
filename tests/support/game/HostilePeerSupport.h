#pragma once
// Helpers of the hostile-peer tests: the process's live heap, a quiet stdout, and the hostile
// client's repertoire.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/LiveHeap.h"

namespace game::test {

using tern::test::liveHeapBytes;

// The host logs a line for nearly every hostile message; they go nowhere while it lives. A failed
// check's report, which the test framework writes to standard output too, still reaches it.
class QuietStdout : public testing::EmptyTestEventListener {
public:
    QuietStdout() {
        std::fflush(stdout);
        _saved = dup(1);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        close(devNull);
        testing::UnitTest::GetInstance()->listeners().Append(this);
    }
    ~QuietStdout() override {
        testing::UnitTest::GetInstance()->listeners().Release(this);
        std::fflush(stdout);
        dup2(_saved, 1);
        close(_saved);
    }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed() || _saved < 0) return;
        dprintf(_saved, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                result.summary());
    }

private:
    int _saved = -1;
};

// What a hostile client sends a host: malformed and oversized text, missing and mistyped members,
// huge and non-finite numbers, unknown kinds, host commands sent the wrong way, requests naming
// other players' elements (11, 12, 21 and others), gamepads and the slot `otherSlotUid`, and
// requests out of their order. Each entry makes one message text from the generator.
inline std::vector<std::function<std::string(std::mt19937&)>> hostileMessages(int otherSlotUid) {
    auto pick = [](std::mt19937& rng, std::vector<int> values) {
        return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
    };
    auto someone = [pick](std::mt19937& rng) { return std::to_string(pick(rng, {11, 12, 21, 66, 67, -1, 0, 99999})); };
    const std::string slot = std::to_string(otherSlotUid);
    return {
        // Malformed text.
        [](std::mt19937&) { return std::string("{\"name\":\"MoveCommandRequest\",\"moveData\":{\"elementUID\":12"); },
        [](std::mt19937&) { return std::string(100, '[') + std::string(100, ']'); },
        [](std::mt19937&) { return std::string(5000, '{'); },
        [](std::mt19937&) { return std::string("{\"name\":\"PingCommandRequest\",\"sequenceNum\":1e999}"); },
        [](std::mt19937&) { return std::string("{\"name\":\"PingCommandRequest\",\"sequenceNum\":NaN}"); },
        [](std::mt19937&) {
            return std::string(
                "{\"name\":\"BoostSpeedCommandRequest\",\"elementUID\":66,\"start\":1,\"angle\":Infinity}");
        },
        [](std::mt19937&) { return std::string("{\"name\":\"PlayerReadyCommand\",\"gamepadName\":\"\xff\xfe\"}"); },
        [](std::mt19937&) { return std::string("keepopen"); },
        [](std::mt19937&) { return std::string("[]"); },
        [](std::mt19937& rng) { return std::string(size_t(70000 + rng() % 1000), 'x'); },
        // Missing and mistyped members, huge numbers, unknown kinds.
        [](std::mt19937&) { return std::string(R"({"name":"MoveCommandRequest"})"); },
        [](std::mt19937&) { return std::string(R"({"name":"MoveCommandRequest","moveData":{"elementUID":"66"}})"); },
        [](std::mt19937&) {
            return std::string(
                R"({"name":"MoveCommandRequest","moveData":{"elementUID":66,"speed":1e300,"x":0,"y":0,"angle":0}})");
        },
        [](std::mt19937&) {
            return std::string(R"({"name":"MatchJoinRequest","slotUID":99999999999,"gamepadName":"e"})");
        },
        [](std::mt19937&) { return std::string(R"({"name":"FireStartCommandRequest","data":[1,2]})"); },
        [](std::mt19937&) { return std::string(R"({"name":"UpdateWeaponCommandRequest","data":{"weaponType":3}})"); },
        [](std::mt19937&) { return std::string(R"({"name":"MatchUpdateRequest","teamIndex":0,"slotData":{}})"); },
        [](std::mt19937&) { return std::string(R"({"name":"TotallyNewRequest"})"); },
        [](std::mt19937&) { return std::string(R"({"name":7})"); },
        [](std::mt19937&) { return std::string(R"([1,"x",null,{"name":"MatchRequest"},{"nam":"x"}])"); },
        // Host commands sent the wrong way.
        [](std::mt19937&) { return std::string(R"({"name":"MatchCommand","data":{}})"); },
        [](std::mt19937&) { return std::string(R"({"name":"PongCommand","sequenceNum":3})"); },
        // Forged: other players' elements, gamepads and slots.
        [someone](std::mt19937& rng) {
            return R"({"name":"MoveCommandRequest","moveData":{"elementUID":)" + someone(rng) +
                   R"(,"speed":4,"x":1,"y":2,"angle":1}})";
        },
        [someone](std::mt19937& rng) {
            return R"({"name":"FireStartCommandRequest","data":{"angle":1,"start":1,"wpnAngle":0,"x":0,"y":0,"elementUID":)" +
                   someone(rng) + "}}";
        },
        [someone](std::mt19937& rng) {
            return R"({"name":"UpdateWeaponCommandRequest","data":{"weaponType":)" + std::to_string(rng() % 20) +
                   R"(,"ammo":)" + std::to_string(int(rng() % 100) - 50) + R"(,"elementUID":)" + someone(rng) + "}}";
        },
        [someone](std::mt19937& rng) {
            return R"({"angle":1,"name":"UpdateWeaponDirectionRequest","elementUID":)" + someone(rng) + "}";
        },
        [someone](std::mt19937& rng) {
            return R"({"name":"BoostSpeedCommandRequest","elementUID":)" + someone(rng) + R"(,"start":1,"angle":1})";
        },
        [someone](std::mt19937& rng) {
            return R"({"name":"ExitVehicleCommandRequest","vehicleUID":)" + someone(rng) +
                   R"(,"lastAngle":0,"lastSpeed":0,"charUID":66})";
        },
        [someone](std::mt19937& rng) {
            return R"({"name":"PickupCommandRequest","doPickup":1,"operatorElementUID":)" + someone(rng) +
                   R"(,"pickupElementUID":5})";
        },
        [someone](std::mt19937& rng) {
            return R"({"name":"ItemApplyCommandRequest","itemType":41,"operatorElementUID":)" + someone(rng) + "}";
        },
        [](std::mt19937& rng) {
            const char* names[] = {"keyboard", "pad-a", "", "evil"};
            return std::string(R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":")") + names[rng() % 4] + "\"}";
        },
        // Joins under ever new names: into free slots, then moves onto another player's slot.
        [](std::mt19937& rng) {
            return R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"e)" + std::to_string(rng() % 50) + "\"}";
        },
        [slot](std::mt19937& rng) {
            return R"({"name":"MatchJoinRequest","slotUID":)" + slot + R"(,"gamepadName":"e)" +
                   std::to_string(rng() % 50) + "\"}";
        },
        [](std::mt19937& rng) {
            const char* names[] = {"keyboard", "pad-a", "evil", "never-joined"};
            return std::string(R"({"name":"PlayerReadyCommand","gamepadName":")") + names[rng() % 4] + "\"}";
        },
        [slot](std::mt19937& rng) {
            return R"({"name":"MatchUpdateRequest","teamIndex":)" + std::to_string(rng() % 3) +
                   R"(,"slotData":{"type":0,"readyState":1,"gamepadName":"evil","clientUID":"2","charElementUID":12,)"
                   R"("prop":{"name":"owned","charAnimationStyle":5},"slotUid":)" +
                   slot + "}}";
        },
        [](std::mt19937&) { return std::string(R"({"name":"MapCommandRequest","clientUID":"2"})"); },
        [](std::mt19937& rng) {
            return R"({"name":"PingCommandRequest","sequenceNum":)" + std::to_string(rng()) + "}";
        },
        [](std::mt19937&) { return std::string(R"({"name":"MatchRequest"})"); },
    };
}

}  // namespace game::test
