// Restarting the program: its own executable, its own arguments, no shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "NativeTestSupport.h"
#include "native/DeviceName.h"
#include "native/Relauncher.h"

using native::test::waitUntil;

namespace {

// Tests Relauncher and deviceName against real processes and real files in scratch folders. The
// relaunch test starts a second copy of this test program, told apart by an environment variable:
// a static initializer in the copy writes its arguments and executable path to the file named
// there and exits. The test waits for that file and compares it with its own arguments and
// executable.
std::string temporaryFolder() {
    char pattern[] = "/tmp/tern-relaunch-XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    return made ? made : "/tmp";
}

// A copy started by the relaunch test writes down how it was started and leaves before any test runs.
const bool relaunchProbe = [] {
    const char* probe = std::getenv("TERN_RELAUNCH_PROBE");
    if (probe == nullptr) return false;
    {
        std::ofstream file(std::string(probe) + ".part");
        for (const std::string& argument : Relauncher::ownArguments()) file << argument << '\n';
        file << std::filesystem::read_symlink("/proc/self/exe").string() << '\n';
    }
    // The inner scope has closed the stream by now, and the test waits for the final name, so it
    // can't read a half-written report.
    std::filesystem::rename(std::string(probe) + ".part", probe);
    std::_Exit(0);
}();

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Relauncher, ArgumentsAreTakenLiterally) {
    std::string folder = temporaryFolder();
    // A shell would split this at the space and run "touch pwned" after the semicolon; taken
    // literally it is one file name.
    std::string odd = folder + "/a b;touch pwned";
    ASSERT_TRUE(Relauncher::spawnDetached("/usr/bin/touch", {"touch", odd}, std::chrono::milliseconds(0)));
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(odd); }));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));
    std::filesystem::remove_all(folder);
}

TEST(Relauncher, StartsItsOwnExecutableWithItsOwnArguments) {
    std::vector<std::string> arguments = Relauncher::ownArguments();
    EXPECT_EQ(arguments, ::testing::internal::GetArgvs());
    std::string folder = temporaryFolder();
    std::string probe = folder + "/started";
    setenv("TERN_RELAUNCH_PROBE", probe.c_str(), 1);
    ASSERT_TRUE(Relauncher::relaunchSelf());
    // The copy inherited the variable when it was started; left set, later children of this
    // process would inherit it too.
    unsetenv("TERN_RELAUNCH_PROBE");
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(probe); }));
    std::string expected;
    for (const std::string& argument : arguments) expected += argument + '\n';
    expected += std::filesystem::read_symlink("/proc/self/exe").string() + '\n';
    EXPECT_EQ(readFile(probe), expected);
    std::filesystem::remove_all(folder);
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
    // One byte less than the buffer keeps the last zero, so even a cut-off name is terminated.
    gethostname(host, sizeof(host) - 1);
    for (const Case& c : cases) {
        std::string path = folder + "/machine-info";
        // Without this, the case that has no file would read the one left by the case before.
        std::filesystem::remove(path);
        if (c.file) std::ofstream(path) << c.file;
        EXPECT_EQ(deviceName(path), c.name ? c.name : host) << (c.file ? c.file : "(no file)");
    }
    std::filesystem::remove_all(folder);
}
