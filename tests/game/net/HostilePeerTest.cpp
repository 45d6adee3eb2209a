// Headless: a client sends 100,000 malformed, oversized, forged and out-of-order messages to a
// running host. The host keeps running and answering the honest client, no other player's slot or
// element is touched, and its live memory stays flat.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/base/QVEventDispatcher.h"
#include "game/net/ServerModel.h"
#include "support/game/EventRecorder.h"
#include "support/game/GameClock.h"
#include "support/game/HeadlessDirector.h"
#include "support/game/LoopbackPlatform.h"
#include "support/game/NetTestSupport.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of live heap bytes (its allocator keeps freed blocks a while).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using game::test::LoopbackPlatform;
using game::test::netFrame;

namespace {

constexpr const char* kHostile = "6";
constexpr const char* kHonest = "2";

size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The host logs a line for nearly every hostile message; they go nowhere while it lives.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        _saved = dup(1);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        close(devNull);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(_saved, 1);
        close(_saved);
    }

private:
    int _saved = -1;
};

// What the other players hold: every slot of a person other than the hostile client.
std::string othersSnapshot(MatchData* match) {
    std::string out;
    for (PlayerSlotData* slot : match->getAllSlots()) {
        if (slot->clientUID.empty() || slot->clientUID == kHostile) continue;
        out += slot->toString() + "\n";
    }
    return out;
}

// The elements the host's match layer was asked about, as it sees requests arrive.
class RequestLog {
public:
    RequestLog() {
        tern::EventDispatcher* dispatcher = game::test::headlessDirector()->getEventDispatcher();
        for (const char* name : {EventNames::REQUEST_ELEMENT_CHANGE_BY_CLIENT, EventNames::REQUEST_FIRE_START,
                                 EventNames::REQUEST_UPDATE_WEAPON, EventNames::REQUEST_UPDATE_WEAPON_DIRECTION,
                                 EventNames::REQUEST_BOOST_SPEED, EventNames::REQUEST_EXIT_VEHICLE,
                                 EventNames::REQUEST_PICKUP_OR_DOWN, EventNames::REQUEST_ITEM_APPLY}) {
            _listeners.push_back(dispatcher->addCustomEventListener(name, [this](tern::EventCustom* event) {
                tern::Ref* request = QVEventData::getDataFromEvent(event)->getDataObject();
                if (auto* move = dynamic_cast<MoveCommandRequest*>(request)) {
                    elements.push_back(move->getData()->elementUID);
                    // The match layer answers moves with host commands, as in play.
                    ServerModel::sharedInstance()->sendMoveCommandFromHost(move->getData());
                } else if (auto* fire = dynamic_cast<FireStartCommandRequest*>(request)) {
                    elements.push_back(fire->getData()->elementUID);
                } else if (auto* weapon = dynamic_cast<UpdateWeaponCommandRequest*>(request)) {
                    elements.push_back(weapon->getData()->elementUID);
                } else if (auto* direction = dynamic_cast<UpdateWeaponDirectionRequest*>(request)) {
                    elements.push_back(direction->elementUID);
                } else if (auto* boost = dynamic_cast<BoostSpeedCommandRequest*>(request)) {
                    elements.push_back(boost->elementUID);
                } else if (auto* exit = dynamic_cast<ExitVehicleCommandRequest*>(request)) {
                    elements.push_back(exit->vehicleUID);
                } else if (auto* pickup = dynamic_cast<PickupCommandRequest*>(request)) {
                    elements.push_back(pickup->operatorElementUID);
                } else if (auto* item = dynamic_cast<ItemApplyCommandRequest*>(request)) {
                    elements.push_back(item->operatorElementUID);
                }
            }));
        }
    }
    ~RequestLog() {
        for (auto* listener : _listeners) game::test::headlessDirector()->getEventDispatcher()->removeEventListener(listener);
    }

    std::vector<int> elements;

private:
    std::vector<tern::EventListenerCustom*> _listeners;
};

// The hostile client's repertoire; each entry makes one message text.
std::vector<std::function<std::string(std::mt19937&)>> hostileMessages(int otherSlotUid) {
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
        [](std::mt19937&) { return std::string("{\"name\":\"BoostSpeedCommandRequest\",\"elementUID\":66,\"start\":1,\"angle\":Infinity}"); },
        [](std::mt19937&) { return std::string("{\"name\":\"PlayerReadyCommand\",\"gamepadName\":\"\xff\xfe\"}"); },
        [](std::mt19937&) { return std::string("keepopen"); },
        [](std::mt19937&) { return std::string("[]"); },
        [](std::mt19937& rng) { return std::string(size_t(70000 + rng() % 1000), 'x'); },
        // Missing and mistyped members, huge numbers, unknown kinds.
        [](std::mt19937&) { return std::string(R"({"name":"MoveCommandRequest"})"); },
        [](std::mt19937&) { return std::string(R"({"name":"MoveCommandRequest","moveData":{"elementUID":"66"}})"); },
        [](std::mt19937&) {
            return std::string(R"({"name":"MoveCommandRequest","moveData":{"elementUID":66,"speed":1e300,"x":0,"y":0,"angle":0}})");
        },
        [](std::mt19937&) { return std::string(R"({"name":"MatchJoinRequest","slotUID":99999999999,"gamepadName":"e"})"); },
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
            return R"({"name":"UpdateWeaponCommandRequest","data":{"weaponType":)" +
                   std::to_string(rng() % 20) + R"(,"ammo":)" + std::to_string(int(rng() % 100) - 50) +
                   R"(,"elementUID":)" + someone(rng) + "}}";
        },
        [someone](std::mt19937& rng) { return R"({"angle":1,"name":"UpdateWeaponDirectionRequest","elementUID":)" + someone(rng) + "}"; },
        [someone](std::mt19937& rng) { return R"({"name":"BoostSpeedCommandRequest","elementUID":)" + someone(rng) + R"(,"start":1,"angle":1})"; },
        [someone](std::mt19937& rng) {
            return R"({"name":"ExitVehicleCommandRequest","vehicleUID":)" + someone(rng) + R"(,"lastAngle":0,"lastSpeed":0,"charUID":66})";
        },
        [someone](std::mt19937& rng) {
            return R"({"name":"PickupCommandRequest","doPickup":1,"operatorElementUID":)" + someone(rng) + R"(,"pickupElementUID":5})";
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
            return R"({"name":"MatchJoinRequest","slotUID":)" + slot + R"(,"gamepadName":"e)" + std::to_string(rng() % 50) + "\"}";
        },
        [](std::mt19937& rng) {
            const char* names[] = {"keyboard", "pad-a", "evil", "never-joined"};
            return std::string(R"({"name":"PlayerReadyCommand","gamepadName":")") + names[rng() % 4] + "\"}";
        },
        [slot](std::mt19937& rng) {
            return R"({"name":"MatchUpdateRequest","teamIndex":)" + std::to_string(rng() % 3) +
                   R"(,"slotData":{"type":0,"readyState":1,"gamepadName":"evil","clientUID":"2","charElementUID":12,)"
                   R"("prop":{"name":"owned","charAnimationStyle":5},"slotUid":)" + slot + "}}";
        },
        [](std::mt19937&) { return std::string(R"({"name":"MapCommandRequest","clientUID":"2"})"); },
        [](std::mt19937& rng) { return R"({"name":"PingCommandRequest","sequenceNum":)" + std::to_string(rng()) + "}"; },
        [](std::mt19937&) { return std::string(R"({"name":"MatchRequest"})"); },
    };
}

} // namespace

TEST(HostilePeer, HostSurvivesAHundredThousandBadMessages) {
    LoopbackPlatform platform(true);
    game::test::GameClock clock;
    RequestLog requests;
    ServerModel* model = game::test::netModel();
    game::test::TestOwnership world;
    model->setElementOwnership(&world);
    {
        tern::AutoreleasePool pool;
        game::test::startLoopbackHost(game::test::makeHostMatch());
        MatchData* match = model->getArenaMatchData();
        model->sendAddNpcFromHost(1);
        model->sendMatchJoinRequestToHost("keyboard", -1);
        LoopbackPlatform::injectRequest(kHonest, R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"pad-a"})");
        LoopbackPlatform::injectRequest(kHostile, R"({"name":"MatchJoinRequest","slotUID":-1,"gamepadName":"evil"})");
        for (int i = 0; i < 4; ++i) netFrame();
        match = model->getArenaMatchData();
        match->getSlotByGamepad("keyboard")->charElementUID = 11;
        match->getSlotByGamepad("pad-a")->charElementUID = 12;
        match->getSlotByGamepad("evil")->charElementUID = 66;
        world.steering = {{11, "keyboard"}, {12, "pad-a"}, {21, "pad-a"}, {66, "evil"}, {67, "evil"}};
        match->updateState(MATCH_STATE_RUNNING);
        model->sendMatchFromHost();
        for (int i = 0; i < 2; ++i) netFrame();
    }
    ASSERT_EQ(model->getArenaMatchData()->getTotalUsers(), 3);
    const std::string others = othersSnapshot(model->getArenaMatchData());
    const int otherSlotUid = model->getArenaMatchData()->getSlotByGamepad("pad-a")->slotUid;

    std::mt19937 rng(20240611);
    const auto repertoire = hostileMessages(otherSlotUid);
    size_t heapAfterWarmUp = 0;
    size_t largestBroadcast = 0;
    size_t honestAnswered = 0;
    const int kMessages = 100000;
    const int kPerFrame = 50;
    {
        QuietStdout quiet;
        for (int sent = 0; sent < kMessages; sent += kPerFrame) {
            tern::AutoreleasePool pool;
            for (int i = 0; i < kPerFrame; ++i) {
                LoopbackPlatform::injectRequest(kHostile, repertoire[rng() % repertoire.size()](rng));
            }
            // The honest client keeps playing.
            LoopbackPlatform::injectRequest(kHonest, R"({"name":"MoveCommandRequest","moveData":{"elementUID":12,)"
                                                     R"("speed":1,"x":0,"y":0,"angle":0}})");
            const size_t before = requests.elements.size();
            platform.clear();
            clock.advance(16);
            netFrame(0.016f);
            for (size_t i = before; i < requests.elements.size(); ++i) honestAnswered += requests.elements[i] == 12 ? 1 : 0;
            for (const auto& message : platform.named("cppHostBroadcastMessage")) {
                largestBroadcast = std::max(largestBroadcast, message.text("message").size());
            }
            if (sent == 20000) heapAfterWarmUp = liveHeapBytes();
        }
        netFrame();
    }

    EXPECT_TRUE(model->isHost());
    EXPECT_TRUE(model->hasConnection2Host());
    MatchData* match = model->getArenaMatchData();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(othersSnapshot(match), others);
    EXPECT_TRUE(match->isRunning());
    EXPECT_LE(match->gamepadNames.size(), 8u);
    EXPECT_EQ(honestAnswered, size_t(kMessages / kPerFrame));
    for (int element : requests.elements) EXPECT_TRUE(element == 12 || element == 66 || element == 67) << element;
    EXPECT_LT(largestBroadcast, 256u * 1024u);
    const size_t heapAtEnd = liveHeapBytes();
    EXPECT_LT(heapAtEnd, heapAfterWarmUp + 4u * 1024u * 1024u) << heapAfterWarmUp << " -> " << heapAtEnd;
}
