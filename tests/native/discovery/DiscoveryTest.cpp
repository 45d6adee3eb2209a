// Service publishing and browsing with a real Avahi daemon, and the game going on without one.
//
// The daemon test starts its own D-Bus bus and avahi-daemon (as root, on a private bus, so no system
// service is touched), or uses a daemon the system already runs; without avahi-daemon or the rights
// to start it, it is skipped with the reason; a daemon that starts and does not answer fails it.
#include <avahi-client/client.h>
#include <avahi-common/simple-watch.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>

#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "native/NativeTestSupport.h"
#include "native/app/WSHostAndClientApp.h"
#include "native/discovery/AvahiSession.h"
#include "native/discovery/LocalAdressBrowser.h"
#include "native/discovery/LocalAdressPublish.h"
#include "native/platform/NativeSettings.h"

extern char** environ;

using namespace native::test;

namespace {

const char* const kType = "_grubbletondribblemark._tcp.";

bool runs(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

pid_t start(const std::vector<std::string>& command, const std::string& logPath) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int result = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Whether an Avahi client can reach a running daemon now.
bool daemonAnswers() {
    AvahiSimplePoll* poll = avahi_simple_poll_new();
    int error = 0;
    AvahiClient* client = avahi_client_new(avahi_simple_poll_get(poll), AvahiClientFlags(0), nullptr, nullptr, &error);
    bool running = client && avahi_client_get_state(client) == AVAHI_CLIENT_S_RUNNING;
    if (client) avahi_client_free(client);
    avahi_simple_poll_free(poll);
    return running;
}

std::vector<std::string> localAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return addresses;
    for (ifaddrs* entry = all; entry; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof(text));
        addresses.push_back(text);
    }
    freeifaddrs(all);
    return addresses;
}

// A private D-Bus bus and avahi-daemon for one test, ended by their process ids.
class AvahiDaemon {
public:
    // Empty when the daemon runs; otherwise why it does not. A daemon this machine cannot run (not
    // installed, no rights) is a reason to skip; one that was started and does not answer is a fault.
    // The bus address must be settled before this process first talks to D-Bus, which reads it once.
    std::string start() {
        const char* avahi = "/usr/sbin/avahi-daemon";
        if (!std::filesystem::exists(avahi) || !std::filesystem::exists("/usr/bin/dbus-daemon")) {
            return "avahi-daemon or dbus-daemon is not installed (tools/install-deps.sh installs both)";
        }
        if (runs({avahi, "--check"})) {
            // The system's own daemon, on the system bus.
            _silent = !waitUntil(daemonAnswers);
            return _silent ? "the system's avahi-daemon does not answer on the system bus" : "";
        }
        if (geteuid() != 0) return "starting avahi-daemon on a private bus needs root";
        char pattern[] = "/tmp/tern-avahi-XXXXXX";
        _folder = mkdtemp(pattern);
        std::string bus = _folder + "/bus";
        std::ofstream(_folder + "/bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><listen>unix:path="
            << bus
            << "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
               "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n";
        std::ofstream(_folder + "/avahi.conf") << "[server]\nhost-name=tern-test-" << getpid()
                                               << "\nuse-ipv4=yes\nuse-ipv6=no\nenable-dbus=yes\n"
                                                  "[publish]\npublish-hinfo=no\npublish-workstation=no\n";
        _dbus = ::start({"/usr/bin/dbus-daemon", "--config-file=" + _folder + "/bus.conf", "--nofork"},
                        _folder + "/dbus.log");
        if (_dbus <= 0 || !waitUntil([&] { return std::filesystem::exists(bus); })) return "dbus-daemon did not start";
        setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
        _avahi = ::start({avahi, "--no-drop-root", "--no-chroot", "--no-rlimits", "-f", _folder + "/avahi.conf"},
                         _folder + "/avahi.log");
        if (_avahi <= 0 || !waitUntil(daemonAnswers)) {
            _silent = _avahi > 0;
            std::ifstream log(_folder + "/avahi.log");
            std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
            return "avahi-daemon did not start: " + text;
        }
        return "";
    }
    // Whether start found or started a daemon that then did not answer.
    bool silent() const { return _silent; }

    // Ends the daemon this test started; false for the system's own.
    bool stopAvahi() {
        if (_avahi <= 0) return false;
        stop(_avahi);
        _avahi = -1;
        return true;
    }

    ~AvahiDaemon() {
        stop(_avahi);
        stop(_dbus);
        if (!_folder.empty()) std::filesystem::remove_all(_folder);
    }

private:
    std::string _folder;
    pid_t _dbus = -1;
    pid_t _avahi = -1;
    bool _silent = false;
};

// Lists reported by the browser, from Avahi's thread.
struct Lists {
    std::mutex mutex;
    std::vector<std::vector<std::string>> all;
    LocalAdressBrowser::Completion completion() {
        return [this](const std::vector<std::string>& names) {
            std::lock_guard<std::mutex> lock(mutex);
            all.push_back(names);
        };
    }
    bool lastHas(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        return !all.empty() && std::find(all.back().begin(), all.back().end(), name) != all.back().end();
    }
    size_t size() {
        std::lock_guard<std::mutex> lock(mutex);
        return all.size();
    }
};

}  // namespace

TEST(Discovery, APublishedHostIsFoundByNameAndAddress) {
    AvahiDaemon daemon;
    std::string why = daemon.start();
    ASSERT_FALSE(daemon.silent()) << why;
    if (!why.empty()) GTEST_SKIP() << "discovery test skipped: " << why;

    AvahiSession session;
    LocalAdressPublish publisher(session);
    LocalAdressBrowser browser(session);
    const std::string name = "Bedroom " + std::to_string(getpid());
    publisher.setServiceName(name);
    publisher.publish(kType, 3000);
    ASSERT_TRUE(waitUntil([&] { return publisher.getPublishedHostName() == name; }));

    Lists lists;
    browser.listServers(kType, lists.completion());
    ASSERT_TRUE(waitUntil([&] { return lists.lastHas(name); }));
    std::optional<std::vector<std::string>> addresses = browser.getHostAdressListByName(name);
    ASSERT_TRUE(addresses && !addresses->empty());
    std::vector<std::string> local = localAddresses();
    bool seenLocal = false;
    for (const std::string& address : *addresses) {
        ASSERT_GT(address.size(), 5u);
        EXPECT_EQ(address.substr(address.size() - 5), ":3000") << address;
        std::string host = address.substr(0, address.size() - 5);
        seenLocal |= std::find(local.begin(), local.end(), host) != local.end();
    }
    EXPECT_TRUE(seenLocal) << addresses->front();

    // The host's own name is left out; once withdrawn the service leaves the list, its address stays.
    browser.ignoreHost(name);
    EXPECT_TRUE(browser.getCurrentServiceNameList().empty());
    browser.ignoreHost(std::string("someone else"));
    publisher.stopPublish();
    ASSERT_TRUE(waitUntil([&] { return lists.size() > 0 && !lists.lastHas(name); }));
    EXPECT_EQ(browser.getHostAdressListByName(name), addresses);
    browser.stopListener();

    // Through the receiver: the list reaches the game, and its own published name is left out.
    publisher.publish(kType, 3000);
    NativeMessages messages;
    NativeSettings::setLanBindAddress("127.0.0.1");
    WSHostAndClientApp app;
    app.getPublisher().setServiceName("Own " + std::to_string(getpid()));
    using tern::Value;
    using tern::ValueMap;
    sendMessageWithParams(bridge::kCppHostPublish,
                          Value(ValueMap{{"type", Value(kType)}, {"port", Value(3001)}, {"publish", Value(1)}}));
    ASSERT_TRUE(waitUntil([&] { return app.getPublisher().getPublishedHostName().has_value(); }));
    sendMessageWithParams(bridge::kCppClientLoadHostList,
                          Value(ValueMap{{"type", Value(kType)}, {"update", Value(1)}}));
    auto listed = [&](const NativeMessages& m) {
        for (const NativeMessage& message : m.named(bridge::kNativeClientReceiveHostList)) {
            const tern::ValueVector& hosts = message.params.at("hostList").asValueVector();
            if (std::any_of(hosts.begin(), hosts.end(), [&](const Value& host) { return host.asString() == name; })) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(messages.waitFor(listed));
    for (const NativeMessage& message : messages.named(bridge::kNativeClientReceiveHostList)) {
        EXPECT_EQ(message.get("operator"), "local-wifi");
        for (const Value& host : message.params.at("hostList").asValueVector()) {
            EXPECT_NE(host.asString(), "Own " + std::to_string(getpid()));
        }
    }

    // A publisher and a browser that are gone hear nothing more from the session's poll thread when
    // the daemon goes; the live ones hear of it.
    {
        LocalAdressPublish gonePublisher(session);
        LocalAdressBrowser goneBrowser(session);
        gonePublisher.setServiceName("Gone " + std::to_string(getpid()));
        gonePublisher.publish(kType, 3002);
        goneBrowser.listServers(kType, lists.completion());
        ASSERT_TRUE(waitUntil([&] { return gonePublisher.getPublishedHostName().has_value(); }));
    }
    NativeLogCapture log;
    if (!daemon.stopAvahi()) return;  // the system's own daemon is not stopped by a test
    EXPECT_TRUE(waitUntil([&] { return log.count("the Avahi daemon connection failed") >= 2; }));
}

TEST(Discovery, WithoutADaemonTheHostStartsAndTheLogSaysWhy) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tern-no-bus", 1);
    NativeLogCapture log;
    NativeMessages messages;
    NativeSettings::setLanBindAddress("127.0.0.1");
    WSHostAndClientApp app;
    using tern::Value;
    using tern::ValueMap;
    sendMessageWithParams(bridge::kCppHostStart,
                          Value(ValueMap{{"port", Value("0")}, {"onlineMultiplayer", Value(false)}}));
    for (int i = 0; i < 2; ++i) {
        sendMessageWithParams(bridge::kCppHostPublish, Value(ValueMap{{"type", Value(kType)},
                                                                      {"port", Value(3000)},
                                                                      {"publish", Value(true)},
                                                                      {"onlineMultiplayer", Value(false)}}));
    }
    sendMessageWithParams(bridge::kCppClientLoadHostList,
                          Value(ValueMap{{"type", Value(kType)}, {"update", Value(1)}}));
    ASSERT_TRUE(messages.waitForCount(bridge::kNativeServerHostStarted, 1));
    EXPECT_EQ(log.count("service discovery is off ("), 1);
    messages.settle();
    EXPECT_EQ(messages.count(bridge::kNativeClientReceiveHostList), 0u);
}
