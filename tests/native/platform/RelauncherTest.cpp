// Restarting the program: its own executable, its own arguments, no shell, the same process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "native/platform/DeviceName.h"
#include "native/platform/Relauncher.h"

namespace {

std::string temporaryFolder() {
    char pattern[] = "/tmp/tern-relaunch-XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    return made ? made : "/tmp";
}

// A copy started by the restart test, before any test runs: its first run notes its process id,
// leaves a descriptor open (as the game leaves its listening socket) and restarts in place; the run
// after the restart notes its id, its arguments, its executable and whether that descriptor is still
// open, and leaves with code 7.
const bool restartProbe = [] {
    const char* folder = std::getenv("TERN_RESTART_PROBE");
    if (folder == nullptr) return false;
    const std::string first = std::string(folder) + "/first";
    const std::string second = std::string(folder) + "/second";
    if (!std::filesystem::exists(first)) {
        // High up, where nothing the second run opens before its check lands.
        const int kept = fcntl(open("/dev/null", O_RDONLY), F_DUPFD, 300);
        std::ofstream(first) << getpid() << ' ' << kept << '\n';
        Relauncher::requestRestart();
        (void)Relauncher::restartIfRequested();
        std::_Exit(3);
    }
    int kept = -1;
    pid_t firstPid = 0;
    std::ifstream(first) >> firstPid >> kept;
    {
        std::ofstream file(second + ".part");
        file << getpid() << '\n' << (fcntl(kept, F_GETFD) >= 0 ? "kept open" : "closed") << '\n';
        for (const std::string& argument : Relauncher::ownArguments()) file << argument << '\n';
        file << std::filesystem::read_symlink("/proc/self/exe").string() << '\n';
    }
    std::filesystem::rename(second + ".part", second);
    std::_Exit(7);
}();

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Relauncher, RestartsInPlaceSoTheStarterStillWaitsForIt) {
    std::string folder = temporaryFolder();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string odd = folder + "/a b;touch pwned";
    std::vector<std::string> arguments = {self, odd, "$(touch pwned)"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    setenv("TERN_RESTART_PROBE", folder.c_str(), 1);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ);
    unsetenv("TERN_RESTART_PROBE");
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code of the restarted program reaches the one that started the first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    pid_t firstPid = 0;
    std::ifstream(folder + "/first") >> firstPid;
    EXPECT_EQ(firstPid, child);
    std::string expected = std::to_string(child) + "\nclosed\n";
    for (const std::string& argument : arguments) expected += argument + '\n';
    expected += self + '\n';
    EXPECT_EQ(readFile(folder + "/second"), expected);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));
    std::filesystem::remove_all(folder);
}

TEST(Relauncher, NothingAskedNothingStarted) {
    EXPECT_EQ(Relauncher::ownArguments(), ::testing::internal::GetArgvs());
    EXPECT_FALSE(Relauncher::isRestartRequested());
    EXPECT_FALSE(Relauncher::restartIfRequested());
}

TEST(DeviceName, PrettyNameFirstThenTheHostName) {
    std::string folder = temporaryFolder();
    struct Case {
        const char* file;
        const char* name;  // null: the host name
    };
    const std::vector<Case> cases = {
        {"PRETTY_HOSTNAME=\"Kitchen \\\"PC\\\"\"\n", "Kitchen \"PC\""},
        {"CHASSIS=laptop\nPRETTY_HOSTNAME='Bedroom Mac'\n", "Bedroom Mac"},
        {"PRETTY_HOSTNAME=\n", nullptr},
        {nullptr, nullptr},
    };
    char host[256] = {};
    gethostname(host, sizeof(host) - 1);
    for (const Case& c : cases) {
        std::string path = folder + "/machine-info";
        std::filesystem::remove(path);
        if (c.file) std::ofstream(path) << c.file;
        EXPECT_EQ(deviceName(path), c.name ? c.name : host) << (c.file ? c.file : "(no file)");
    }
    std::filesystem::remove_all(folder);
}
