// Headless: the console's command tree, its help listing and its text helpers, written to one end of
// a socket pair.
#include "tern/console/Console.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

using namespace tern;

namespace {

using Utility = Console::Utility;

// Two connected stream sockets: console code writes to one end and the test reads the other. An
// end set to -1 is already closed.
class Pair {
public:
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, _fds), 0); }
    ~Pair() {
        if (_fds[0] >= 0) ::close(_fds[0]);
        if (_fds[1] >= 0) ::close(_fds[1]);
    }
    int writer() const { return _fds[0]; }
    int reader() const { return _fds[1]; }
    void closeReader() {
        ::close(_fds[1]);
        // Without this the destructor would close the same number again, and by then it could
        // belong to another open file.
        _fds[1] = -1;
    }
    // Everything written so far.
    std::string read() {
        std::string text;
        // The zero timeout makes this return what has arrived without waiting. That is enough
        // where the writing call has already returned on the same thread.
        pollfd p{_fds[1], POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            char buf[4096];
            ssize_t n = ::recv(_fds[1], buf, sizeof(buf), 0);
            if (n <= 0) break;
            text.append(buf, size_t(n));
        }
        return text;
    }

private:
    int _fds[2] = {-1, -1};
};

// The first word of the arguments decides: a sub-command's name runs its handler, "help" or "-h"
// prints the listing, and other words go to the command's own handler. The handler gets the whole
// argument string, its own name included.
TEST(ConsoleCommand, DispatchGoesBySubCommandHelpOrOwnHandler) {
    std::vector<std::string> calls;
    // Notes who was called and with what as one string, such as "on:on now please".
    auto recorder = [&calls](const char* who) {
        return [&calls, who](int, const std::string& args) { calls.push_back(std::string(who) + ":" + args); };
    };
    Console::Command command("cmd", "the command", recorder("own"));
    command.addSubCommand({"on", "switch on", recorder("on")});
    command.addSubCommand({"quiet", "no handler"});
    Pair pair;

    // The leading blank in " on" makes the first word empty, so no sub-command matches. "helpful"
    // is not "help". "quiet" does match, and having no handler it calls nothing, not even the
    // command's own handler.
    const struct {
        const char* args;
        const char* call;  // null: nothing is called
    } cases[] = {
        {"on", "on:on"},    {"on now please", "on:on now please"},
        {" on", "own: on"}, {"helpful", "own:helpful"},
        {"off", "own:off"}, {"", "own:"},
        {"quiet", nullptr},
    };
    for (const auto& c : cases) {
        calls.clear();
        command.commandGeneric(pair.writer(), c.args);
        if (c.call) {
            ASSERT_EQ(calls.size(), 1u) << c.args;
            EXPECT_EQ(calls[0], c.call);
        } else {
            EXPECT_TRUE(calls.empty()) << c.args;
        }
    }
    // Choosing a handler writes nothing to the client by itself.
    EXPECT_EQ(pair.read(), "");

    calls.clear();
    command.commandGeneric(pair.writer(), "-h");
    // Words after "help" are ignored, so the listing is the same as for "-h".
    command.commandGeneric(pair.writer(), "help me");
    EXPECT_TRUE(calls.empty());
    const std::string help = "the command\n\ton\t\t\tswitch on\n\tquiet\t\t\tno handler\n";
    EXPECT_EQ(pair.read(), help + help);

    // Without a handler, an unknown word does nothing; without help or sub-commands, help says nothing.
    Console::Command bare("bare", "");
    bare.commandGeneric(pair.writer(), "x");
    bare.commandGeneric(pair.writer(), "help");
    EXPECT_EQ(pair.read(), "");
}

TEST(ConsoleCommand, HelpListingAlignsAndSkipsHiddenEntries) {
    std::map<std::string, Console::Command> table;
    // The lengths 3, 10 and 30 cover the three paddings expected below: three tabs, two tabs and
    // none. The map sorts by name, which fixes the order of the lines.
    for (const auto& name : {std::string("abc"), std::string(10, 'm'), std::string(30, 'z')})
        table[name] = Console::Command(name, "help of " + name.substr(0, 1));
    // An empty help text keeps an entry out of the listing.
    table["hidden"] = Console::Command("hidden", "");
    Pair pair;
    Console::sendHelp(pair.writer(), table, "Title:\n");
    EXPECT_EQ(pair.read(),
              "Title:\n\tabc\t\t\thelp of a\n\tmmmmmmmmmm\t\thelp of m\n\t" + std::string(30, 'z') + "help of z\n");
}

TEST(ConsoleCommand, CopiesAreDeepAndTablesKeyByName) {
    Console::Command parent("parent", "p");
    Console::Command child("child", "c");
    child.addSubCommand({"grandchild", "g"});
    parent.addSubCommand(child);
    // The parent took its copy before this, so the grandchild must survive there.
    child.delSubCommand("grandchild");
    ASSERT_NE(parent.getSubCommand("child"), nullptr);
    EXPECT_NE(parent.getSubCommand("child")->getSubCommand("grandchild"), nullptr);

    Console::Command copy = parent;
    copy.delSubCommand("child");
    EXPECT_NE(parent.getSubCommand("child"), nullptr);
    EXPECT_EQ(copy.getSubCommand("child"), nullptr);
}

TEST(ConsoleUtility, TrimSplitAndFloatTest) {
    std::string blank = " \t\r\n\v\f";
    EXPECT_EQ(Utility::trim(blank), "");
    std::string inner = "  a\tb \r\n";
    EXPECT_EQ(Utility::trim(inner), "a\tb");

    EXPECT_EQ(Utility::split("a  b", ' '), (std::vector<std::string>{"a", "", "b"}));
    // An empty piece at the end is dropped while leading and inner ones are kept, so splitting
    // empty text gives no pieces.
    EXPECT_EQ(Utility::split(" a b ", ' '), (std::vector<std::string>{"", "a", "b"}));
    EXPECT_TRUE(Utility::split("", ' ').empty());
    std::vector<std::string> kept{"x"};
    // This form appends to the vector it is given and does not clear it.
    Utility::split("y", ' ', kept);
    EXPECT_EQ(kept, (std::vector<std::string>{"x", "y"}));

    for (const char* yes : {"12", "-3.5", "+0.25", "1e3", "2.5E-2"}) EXPECT_TRUE(Utility::isFloat(yes)) << yes;
    // The whole text must be one finite float. 1e39 is above the float maximum of about 3.4e38,
    // and blanks on either side are refused.
    for (const char* no : {"", " 1", "1 ", "1x", "abc", "1e39", "inf", "nan"}) EXPECT_FALSE(Utility::isFloat(no)) << no;
}

TEST(ConsoleUtility, SendsEverythingInChunksButNeverThePromptAlone) {
    Pair pair;
    testing::internal::CaptureStderr();
    // Text equal to the prompt is refused with 0 and a message on stderr, while "> x", which only
    // begins like it, goes through. The prompt itself is sent with sendPrompt.
    EXPECT_EQ(Utility::sendToConsole(pair.writer(), "> ", 2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad parameter error: a buffer is the prompt string.\n");
    EXPECT_EQ(Utility::sendToConsole(pair.writer(), "> x", 3), 3);
    EXPECT_EQ(Utility::sendToConsole(pair.writer(), "", 0), 0);
    EXPECT_EQ(Utility::sendPrompt(pair.writer()), 2);
    EXPECT_EQ(pair.read(), "> x> ");

    // Far more than the socket holds: the sends block and go on where each stopped, so every byte
    // arrives in order while the reader drains.
    int small = 4096;
    ::setsockopt(pair.writer(), SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    std::string big(1 << 20, '\0');
    // A repeating alphabet instead of one fill byte makes pieces that arrive out of order visible.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    std::string got;
    // Reading needs its own thread: the sender blocks once the socket is full, and a single thread
    // would then wait forever.
    std::thread reader([&] {
        char buf[3000];
        while (got.size() < big.size()) {
            ssize_t n = ::recv(pair.reader(), buf, sizeof(buf), 0);
            if (n <= 0) break;
            got.append(buf, size_t(n));
        }
    });
    EXPECT_EQ(Utility::sendToConsole(pair.writer(), big.data(), big.size()), ssize_t(big.size()));
    // got belongs to the reader thread until this returns.
    reader.join();
    // Compared inside EXPECT_TRUE so that a mismatch does not print a megabyte of text.
    EXPECT_TRUE(got == big);

    // A gone reader gives -1, and no SIGPIPE ends the process.
    pair.closeReader();
    EXPECT_EQ(Utility::sendToConsole(pair.writer(), "lost", 4), -1);
    EXPECT_EQ(Utility::mydprintf(pair.writer(), "%s", "lost"), -1);
}

}  // namespace
