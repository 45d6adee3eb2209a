// One seeded match seen by three peers over real loopback sockets: the host (with its own client)
// and two more clients, each a process of its own because the network play, the models and the
// director are one per process. Each client builds its world from the host's snapshot and then only
// follows the host's commands. At the end all three must hold the same scores, the same result table
// (row by row, as the result screen lists it) and the same elements at the same places, within what a
// position correction leaves alone. In the steady part of the match each peer logs under a line a
// second, the game's and the platform side's lines together, at the default settings.
//
// The processes run in lockstep on the same test clock: before each frame a peer waits until every
// batch the host flushed in earlier frames has reached it, which a real network delivers well within
// the apply delay. The host tells each client, through a pipe, how many batches that is.
#include <gtest/gtest.h>
#include <jansson.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/base/EventNames.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/elements/DefaultElementLayer.h"
#include "game/hud/GameOverLayer.h"
#include "game/match/MatchRoles.h"
#include "game/match/MatchSimulation.h"
#include "game/world/MapLayer.h"
#include "native/app/WSHostAndClientApp.h"
#include "native/platform/DesktopNativeHelper.h"
#include "native/platform/NativeLog.h"
#include "native/platform/NativeSettings.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "tern/base/RefPtr.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerCustom.h"

namespace game::test {
namespace {

constexpr int kClients = 2;
// How long a peer waits for another before it gives up (a hang, never a measure).
constexpr int kPatienceMs = 30000;
// A position correction leaves an element closer than this where it is.
constexpr float kCorrectionTolerance = 20.0f;

// One direction of a pipe between two of the processes; whole 64-bit numbers travel on it.
struct Channel {
    int fds[2] = {-1, -1};
    bool open() { return pipe(fds) == 0; }
    int readEnd() const { return fds[0]; }
    int writeEnd() const { return fds[1]; }
    // Closes both ends but the one given (-1: both).
    void keepOnly(int fd) {
        for (int& end : fds) {
            if (end != fd) closeFd(end);
        }
    }
    bool put(int64_t value) const { return write(fds[1], &value, sizeof(value)) == ssize_t(sizeof(value)); }
    bool putText(const std::string& text) const {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    // Waits for the next number; false when the other side is gone or silent for too long.
    bool get(int64_t& value) const {
        if (!readable(kPatienceMs)) return false;
        return read(fds[0], &value, sizeof(value)) == ssize_t(sizeof(value));
    }
    bool readable(int timeoutMs) const {
        pollfd p{fds[0], POLLIN, 0};
        return poll(&p, 1, timeoutMs) == 1;
    }
    // Everything until the other side closes, or stays silent for `patienceMs`.
    std::string getText(int patienceMs) const {
        std::string text;
        char buffer[4096];
        while (readable(patienceMs)) {
            const ssize_t n = read(fds[0], buffer, sizeof(buffer));
            if (n <= 0) break;
            text.append(buffer, size_t(n));
        }
        return text;
    }

private:
    static void closeFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

// A peer's platform side: the real receiver, hosting on a port the system picks, and a count of the
// host's batches that this peer's network play has taken in (counting starts at zero when asked).
class RealTransport {
public:
    RealTransport() {
        NativeSettings::setLanBindAddress("127.0.0.1");
        NativeSettings::setRelay({});
        _app = std::make_unique<WSHostAndClientApp>();
        NativeHelper::setPlatformReceiver([this](const char* name, json_t* params) {
            const std::string message = name;
            if (message == bridge::kCppHostStart && json_is_object(params)) {
                json_object_set_new(params, "port", json_string("0"));
            } else if (message == bridge::kCppHostBroadcastMessage) {
                ++flushed;
            }
            DesktopNativeHelper::receiveCPPMessage(name, params);
        });
        // The network play's own handler runs behind the counter.
        ServerModel* model = netModel();
        NativeSelector take = NativeHelper::getSelectorByName(bridge::kNativeClientReceiveMessage);
        NativeHelper::removeSelectorsInGroup("NativeBinder");
        NativeHelper::addSelector(
            "MatchPeers", bridge::kNativeClientReceiveMessage,
            [this, take](tern::Node* node, tern::Value params) {
                if (params.getType() == tern::Value::Type::MAP) {
                    auto it = params.asValueMap().find("message");
                    if (it != params.asValueMap().end() && it->second.getType() == tern::Value::Type::STRING &&
                        it->second.asString().starts_with("[")) {
                        ++received;
                    }
                }
                take(node, std::move(params));
            },
            nullptr);
        model->registerNativeCallbacks("NativeBinder", nullptr);
    }
    ~RealTransport() {
        NativeHelper::setPlatformReceiver(nullptr);
        _app->shutdown();
    }

    // Runs the platform's callbacks until `done`; false after too long.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            NativeHelper::update(0.0f);
            usleep(100);
        }
        return true;
    }

    std::unique_ptr<WSHostAndClientApp> _app;
    int64_t flushed = 0;   // batches this process's host sent
    int64_t received = 0;  // batches this process's client took in
};

// What a peer holds at the end, as text: the scores and state, then one line per element.
std::string describe(IngameLayer* layer) {
    std::ostringstream out;
    MatchData* match = ServerModel::sharedInstance()->match().getArenaMatchData();
    out << "score " << (match ? match->getScoreByTeam(0) : -1) << " " << (match ? match->getScoreByTeam(1) : -1)
        << " state " << (match ? match->matchState : -1) << "\n";
    // The result table as the result screen lists it: the first side's row, then the second's.
    if (match) {
        const int first = GameOverLayer::firstTeamIndex(match);
        for (int team : {first, 1 - first}) {
            out << "row team" << team;
            for (const std::string& cell : GameOverLayer::getRowValues(match, team)) {
                if (!cell.empty()) out << " " << cell;
            }
            out << "\n";
        }
    }
    if (!layer || !layer->getMap()) return out.str();
    for (DefaultElementLayer* element : layer->getMap()->getAllElementsLayers()) {
        // Debris flies apart with every peer's own draws.
        if (element->getType() == ELEMENT_DEBRIS) continue;
        const tern::Vec2 pos = element->getPosition();
        out << "element " << element->getElementUID() << " " << int(element->getType()) << " " << pos.x << " " << pos.y
            << "\n";
    }
    return out.str();
}

// The lines a peer logs while one lives, the game's and the platform side's, over the frames it is
// told of; reported as "loglines N seconds S".
class SteadyLog {
public:
    SteadyLog() {
        nativeLines() = 0;
        setNativeLogSink([](const char*) { ++nativeLines(); });
    }
    ~SteadyLog() { setNativeLogSink(nullptr); }
    SteadyLog(const SteadyLog&) = delete;
    SteadyLog& operator=(const SteadyLog&) = delete;

    void frame(int ms) { _ms += ms; }
    std::string report() const {
        return "loglines " + std::to_string(_game.lines().size() + nativeLines()) + " seconds " +
               std::to_string(_ms / 1000) + "\n";
    }

private:
    static std::atomic<size_t>& nativeLines() {
        static std::atomic<size_t> lines{0};
        return lines;
    }
    tern::test::LogCapture _game;
    int _ms = 0;
};

// The steady part of a run: after the spawns and the first moves, until shortly before the whistle.
bool isSteady(int frame, int frames) { return frame >= frames / 4 && frame < frames * 7 / 8; }

struct PeerState {
    int score0 = -1;
    int score1 = -1;
    int state = -1;
    std::vector<std::string> rows;  // the result table's rows, first side first
    int logLines = -1;              // in the steady part, over as many seconds
    int steadySeconds = 0;
    struct Element {
        int kind = 0;
        tern::Vec2 pos;
    };
    std::map<int, Element> elements;  // by UID

    static PeerState parse(const std::string& text) {
        PeerState peer;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.starts_with("row ")) peer.rows.push_back(line.substr(4));
        }
        std::istringstream in(text);
        std::string word;
        while (in >> word) {
            if (word == "score") {
                in >> peer.score0 >> peer.score1 >> word >> peer.state;
            } else if (word == "loglines") {
                in >> peer.logLines >> word >> peer.steadySeconds;
            } else if (word == "element") {
                int uid = 0;
                Element element;
                in >> uid >> element.kind >> element.pos.x >> element.pos.y;
                peer.elements[uid] = element;
            }
        }
        return peer;
    }
};

struct Pipes {
    Channel toClient[kClients];    // the port, the clock, then each frame's batch count
    Channel fromClient[kClients];  // ready after the snapshot
    Channel result[kClients + 1];  // the host's, then the clients'
    Channel release;               // the host may go once everybody has reported
    bool open() {
        for (Channel* c : all()) {
            if (!c->open()) return false;
        }
        return true;
    }
    // Each process keeps the ends it uses: a reader then sees the end of a text once its writer
    // closes, and a write to a peer that is gone fails at once.
    void keep(const std::vector<int>& ends) {
        for (Channel* c : all()) {
            int kept = -1;
            for (int end : ends) {
                if (end == c->readEnd() || end == c->writeEnd()) kept = end;
            }
            c->keepOnly(kept);
        }
    }
    std::vector<Channel*> all() {
        std::vector<Channel*> list;
        for (int i = 0; i < kClients; ++i) list.insert(list.end(), {&toClient[i], &fromClient[i]});
        for (Channel& c : result) list.push_back(&c);
        list.push_back(&release);
        return list;
    }
};

// A peer gives up: says where, for the test's output, and ends its process with a failure.
int stopped(const char* peer, const char* step) {
    std::fprintf(stderr, "%s stopped: %s\n", peer, step);
    return 1;
}

struct PeerRun {
    // Two kills land after the whistle in this match: counted by the host alone, they would set its
    // result table apart from the clients'.
    uint32_t seed = 18;
    int frames = 0;
    int64_t timeoutMs = 0;
};

// The host: the seeded match of computer players and the referee, hosted on a real socket.
int runHost(Pipes& pipes, const PeerRun& run) {
    std::vector<int> ends = {pipes.result[0].writeEnd(), pipes.release.readEnd()};
    for (int i = 0; i < kClients; ++i)
        ends.insert(ends.end(), {pipes.toClient[i].writeEnd(), pipes.fromClient[i].readEnd()});
    pipes.keep(ends);

    std::unique_ptr<RealTransport> transport;  // outlives the match, which closes its connections
    MatchSimulation sim;
    sim.seed = run.seed;
    int64_t port = 0;
    sim.startHost = [&](MatchData* match) {
        transport = std::make_unique<RealTransport>();
        ServerModel* model = ServerModel::sharedInstance();
        model->startAsHost(match);
        if (!transport->pumpUntil([&] { return !model->getCurrentHostName().empty(); })) return false;
        const std::string host = model->getCurrentHostName();
        port = std::stoll(host.substr(host.rfind(':') + 1));
        model->connect2Host(host);
        return transport->pumpUntil([&] { return model->hasConnection2Host(); });
    };
    if (!sim.start("nnn.", "nnn.", run.timeoutMs)) return stopped("host", "hosting the match");
    ServerModel* model = ServerModel::sharedInstance();
    // The clients' budgets refill on the match's clock, on which they ping: the frames run faster
    // than the wall clock.
    model->intake().setBudgetClock(
        [&] { return LimiterClock::time_point(std::chrono::milliseconds(sim.clock.nowMs())); });
    // The host answers a map request only for a client that holds a seat: each client gets an
    // empty one as it connects, for a player who only watches (it has no character).
    NativeSelector opened = NativeHelper::getSelectorByName(bridge::kNativeServerUserOpened);
    NativeHelper::removeSelectorsInGroup("NativeBinder");
    NativeHelper::addSelector(
        "MatchPeers", bridge::kNativeServerUserOpened,
        [opened, model](tern::Node* node, tern::Value params) {
            opened(node, params);
            if (params.getType() != tern::Value::Type::MAP) return;
            const tern::ValueMap& map = params.asValueMap();
            auto uid = map.find(bridge::param::kClientUID);
            auto loopback = map.find(bridge::param::kLoopback);
            if (uid == map.end() || (loopback != map.end() && loopback->second.asInt() != 0)) return;
            for (PlayerSlotData* slot : model->match().getArenaMatchData()->getAllSlots()) {
                if (!slot->isEmpty()) continue;
                slot->type = SLOT_TYPE_USER;
                slot->clientUID = uid->second.asString();
                slot->gamepadName = "watcher-" + slot->clientUID;
                break;
            }
        },
        nullptr);
    model->registerNativeCallbacks("NativeBinder", nullptr);

    // The clients join and take their snapshots of the same world; nothing is flushed meanwhile, so
    // every batch from here on reaches all three peers.
    for (Channel& client : pipes.toClient) {
        if (!client.put(port) || !client.put(sim.clock.nowMs())) return stopped("host", "inviting a client");
    }
    for (Channel& client : pipes.fromClient) {
        if (!transport->pumpUntil([&] { return client.readable(0); }))
            return stopped("host", "waiting for a client's snapshot");
    }
    const int64_t before = transport->flushed;
    model->hostSenders().sendMatchFromHost();
    model->update(0.0f);

    std::unique_ptr<SteadyLog> steady;
    std::string steadyReport;
    for (int frame = 0; frame < run.frames; ++frame) {
        if (isSteady(frame, run.frames) && !steady) steady = std::make_unique<SteadyLog>();
        if (!isSteady(frame, run.frames) && steady) {
            steadyReport = steady->report();
            steady.reset();
        }
        const int64_t due = transport->flushed;
        for (Channel& client : pipes.toClient) {
            if (!client.put(due - before)) return stopped("host", "a client is gone");
        }
        if (!transport->pumpUntil([&] { return transport->received >= due; }))
            return stopped("host", "its own client lags");
        model->update(1.0f / 60.0f);
        sim.clock.runFrames(1, 16);
        if (steady) steady->frame(16);
    }
    if (!pipes.result[0].putText(describe(sim.layer) + steadyReport)) return stopped("host", "reporting");
    pipes.result[0].keepOnly(-1);
    int64_t go = 0;
    pipes.release.get(go);
    return 0;
}

// A client: joins, builds its world from the host's snapshot and follows the host's commands.
int runClient(Pipes& pipes, int index, const PeerRun& run) {
    pipes.keep(
        {pipes.toClient[index].readEnd(), pipes.fromClient[index].writeEnd(), pipes.result[index + 1].writeEnd()});
    const Channel& fromHost = pipes.toClient[index];

    TempFolder folder{true};
    GameClock clock;
    installHeadlessResources();
    TimeUtil::setCurTime(0.0f);
    GlobalLevelModel::sharedInstance();
    NumberUtils::setSeed(run.seed + 1 + uint32_t(index));
    static HeadlessApplication application;
    tern::Scene* scene = tern::Scene::create();
    tern::Director::getInstance()->runWithScene(scene);
    clock.runFrames(1);

    int64_t port = 0;
    int64_t hostNow = 0;
    if (!fromHost.get(port) || !fromHost.get(hostNow)) return stopped("client", "no invitation");
    clock.advance(hostNow - clock.nowMs());
    RealTransport transport;
    ServerModel* model = ServerModel::sharedInstance();
    model->connect2Host("127.0.0.1:" + std::to_string(port));
    if (!transport.pumpUntil([&] { return model->hasConnection2Host(); })) return stopped("client", "connecting");

    tern::RefPtr<MapData> snapshot;
    tern::EventDispatcher* dispatcher = tern::Director::getInstance()->getEventDispatcher();
    tern::EventListenerCustom* listener =
        dispatcher->addCustomEventListener(EventNames::APPLY_INIT_MAP_FROM_HOST, [&](tern::EventCustom* event) {
            auto* command = dynamic_cast<MapCommand*>(QVEventData::getDataFromEvent(event)->getDataObject());
            if (command) snapshot = command->getData();
            transport.received = 0;  // the batches that count come after the snapshot
        });
    model->sendMapRequestToHost();
    if (!transport.pumpUntil([&] { return snapshot.get() != nullptr; }))
        return stopped("client", "waiting for the snapshot");
    dispatcher->removeEventListener(listener);
    IngameLayer* layer = IngameLayer::createWithExistingLevelFromHost(
        MatchRoles::of(*ServerModel::sharedInstance(), GameModels::shared()), tern::Size(1600, 900), snapshot.get());
    if (!layer) return stopped("client", "building its world");
    scene->addChild(layer);
    if (!pipes.fromClient[index].put(1)) return stopped("client", "the host is gone");

    std::unique_ptr<SteadyLog> steady;
    std::string steadyReport;
    for (int frame = 0; frame < run.frames; ++frame) {
        if (isSteady(frame, run.frames) && !steady) steady = std::make_unique<SteadyLog>();
        if (!isSteady(frame, run.frames) && steady) {
            steadyReport = steady->report();
            steady.reset();
        }
        int64_t due = 0;
        if (!fromHost.get(due)) return stopped("client", "the host stopped");
        if (!transport.pumpUntil([&] { return transport.received >= due; }))
            return stopped("client", "batches missing");
        model->update(1.0f / 60.0f);
        clock.runFrames(1, 16);
        if (steady) steady->frame(16);
    }
    if (!pipes.result[index + 1].putText(describe(layer) + steadyReport)) return stopped("client", "reporting");
    return 0;
}

// Each peer is this test's body again, in a program of its own (a forked child could find a lock
// another thread held at the fork), told its role and the descriptors of every pipe.
constexpr const char* kPeerVariable = "TERN_TEST_MATCH_PEER";

std::string describePeer(int role, Pipes& pipes) {
    std::string told = std::to_string(role);
    for (Channel* c : pipes.all()) told += " " + std::to_string(c->readEnd()) + " " + std::to_string(c->writeEnd());
    return told;
}

// The peer's process: its part, then its end.
[[noreturn]] void runPeer(const char* told, const PeerRun& run) {
    std::istringstream in(told);
    int role = -1;
    Pipes pipes;
    in >> role;
    for (Channel* c : pipes.all()) in >> c->fds[0] >> c->fds[1];
    if (!in || role < 0 || role > kClients) _exit(stopped("a peer", "reading its part"));
    const int code = role == 0 ? runHost(pipes, run) : runClient(pipes, role - 1, run);
    std::fflush(stdout);
    _exit(code);
}

// Runs the three peers; the host's state first, then the clients'. Empty texts for peers that failed.
std::vector<std::string> runPeers(const PeerRun& run) {
    if (const char* told = std::getenv(kPeerVariable)) runPeer(told, run);
    // A peer that stopped early has closed its ends: writing to them must fail, not end the test.
    signal(SIGPIPE, SIG_IGN);
    Pipes pipes;
    if (!pipes.open()) return {};
    std::vector<pid_t> pids;
    for (int role = 0; role <= kClients; ++role)
        pids.push_back(tern::test::startCurrentTestInChild({{kPeerVariable, describePeer(role, pipes)}}));
    std::vector<int> ends = {pipes.release.writeEnd()};
    for (Channel& result : pipes.result) ends.push_back(result.readEnd());
    pipes.keep(ends);
    std::vector<std::string> states;
    // A peer reports only after its whole run, which takes longer than a step's patience in slow
    // (sanitized, loaded) builds; one that stops closes its end at once.
    for (Channel& result : pipes.result) states.push_back(result.getText(int(run.timeoutMs)));
    pipes.release.put(1);
    pipes.release.keepOnly(-1);
    for (size_t i = 0; i < pids.size(); ++i) {
        EXPECT_GT(pids[i], 0) << "a peer could not be started";
        // Every peer has reported or given up by now: it only has to end.
        EXPECT_EQ(tern::test::waitForChild(pids[i], std::chrono::minutes(1)), 0)
            << (i == 0 ? "the host" : "a client") << " failed";
    }
    return states;
}

TEST(MatchPeersTest, HostAndTwoClientsEndTheSeededMatchWithTheSameScoresAndPlaces) {
    PeerRun run;
    // 16 ms frames past the time-out, and past the cooldown of a goal just before it.
    run.frames = 125000 / 16;
    run.timeoutMs = 115000;
    const std::vector<std::string> states = runPeers(run);
    ASSERT_EQ(states.size(), size_t(kClients + 1));
    const PeerState host = PeerState::parse(states[0]);
    ASSERT_GE(host.score0, 0) << states[0];
    EXPECT_GE(host.score0 + host.score1, 1);
    EXPECT_EQ(host.state, MATCH_STATE_TIMEOUT);
    EXPECT_EQ(host.rows.size(), 2u) << states[0];
    EXPECT_FALSE(host.elements.empty());
    std::string logged;
    for (int i = 0; i <= kClients; ++i) {
        const PeerState peer = PeerState::parse(states[size_t(i)]);
        const std::string who = i == 0 ? "the host" : "client " + std::to_string(i);
        EXPECT_GT(peer.steadySeconds, 60) << who;
        EXPECT_LT(peer.logLines, peer.steadySeconds) << who << " logs a line a second or more";
        logged += " " + std::to_string(peer.logLines) + "/" + std::to_string(peer.steadySeconds) + " s";
    }
    for (int i = 1; i <= kClients; ++i) {
        const PeerState client = PeerState::parse(states[size_t(i)]);
        EXPECT_EQ(client.score0, host.score0) << "client " << i;
        EXPECT_EQ(client.score1, host.score1) << "client " << i;
        EXPECT_EQ(client.state, host.state) << "client " << i;
        // Every peer shows the host's result table at the whistle, row by row.
        EXPECT_EQ(client.rows, host.rows) << "client " << i;
        for (const auto& [uid, element] : host.elements) {
            auto it = client.elements.find(uid);
            if (it == client.elements.end()) {
                ADD_FAILURE() << "client " << i << " lacks element " << uid << " of kind " << element.kind;
                continue;
            }
            EXPECT_EQ(it->second.kind, element.kind) << "element " << uid;
            EXPECT_LE(it->second.pos.distance(element.pos), kCorrectionTolerance)
                << "client " << i << " element " << uid << " of kind " << element.kind << " at " << it->second.pos.x
                << "," << it->second.pos.y << " on the host at " << element.pos.x << "," << element.pos.y;
        }
        for (const auto& [uid, element] : client.elements) {
            EXPECT_TRUE(host.elements.count(uid))
                << "client " << i << " holds element " << uid << " of kind " << element.kind << " the host does not";
        }
    }
    std::printf("score=%i:%i elements=%zu steady log lines (host, clients):%s\n", host.score0, host.score1,
                host.elements.size(), logged.c_str());
}

}  // namespace
}  // namespace game::test
