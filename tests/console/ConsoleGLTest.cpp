// Under Xvfb: the debug console of a director with a window, driven by clients over loopback while
// the test runs the director's main loop. Every command and its answer; the server's handling of
// addresses, descriptors, closed clients and late replies.
#include "tern/console/Console.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileTestSupport.h"
#include "platform/PlatformTestSupport.h"
#include "support/LogCapture.h"
#include "tern/base/Log.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/desktop/GLViewImpl.h"
#include "tern/platform/linux/LoadedModules.h"
#include "tern/renderer/TextureCache.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/runtime/EventListenerTouch.h"
#include "tern/runtime/Touch.h"
#include "tern/scene/Director.h"
#include "tern/scene/Node.h"
#include "tern/scene/Scene.h"

using namespace tern;

namespace {

// The window and the design resolution share this size, so touch coordinates pass through unscaled
// and the resolution report shows the same numbers throughout.
constexpr int kWidth = 480;
constexpr int kHeight = 320;

// A client connection; reads accumulate until a test takes them.
class Client {
public:
    explicit Client(int port, const char* address = "127.0.0.1") {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        ::inet_pton(AF_INET, address, &to.sin_addr);
        // A refused connection is only recorded and does not fail here, because one test expects
        // to be refused.
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    }
    ~Client() { close(); }
    void close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }
    bool connected() const { return _connected; }
    void send(const std::string& text) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error return, so the assertion
        // fails instead of SIGPIPE ending the test run.
        ASSERT_EQ(::send(_fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
    }
    // What arrived so far; false once the server closed the connection.
    bool pollInput() {
        // The zero timeout keeps this from blocking the thread that also has to run the main loop.
        pollfd p{_fd, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            char buf[4096];
            ssize_t n = ::recv(_fd, buf, sizeof(buf), 0);
            // 0 means that the server closed, a negative value is an error; both count as closed
            // from then on. Bytes received earlier stay available.
            if (n <= 0) return _open = false;
            _received.append(buf, size_t(n));
        }
        return _open;
    }
    std::string& received() { return _received; }
    std::string take() {
        // Swapping leaves the buffer empty, so the next answer is not mixed with this one.
        std::string text;
        text.swap(_received);
        return text;
    }
    int fd() const { return _fd; }

private:
    int _fd = -1;
    bool _connected = false;
    bool _open = true;
    std::string _received;
};

// Counts occurrences that do not overlap. The part must not be empty, or the search would never
// move on.
int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

struct TouchRecord {
    std::string phase;
    float x, y;
};

// Runs a director with a window and a console listening on loopback. The console reads lines on a
// thread of its own, while work for the director happens only inside frame(), on the test's
// thread. The waiting helpers therefore take turns between polling the client and running frames;
// a test that only waited for a main-thread report would never get it.
class ConsoleGLTest : public testing::Test {
protected:
    void SetUp() override {
        GLContextAttrs attrs = {8, 8, 8, 8, 24, 8};
        GLView::setGLContextAttrs(attrs);
        _director = Director::getInstance();
        _view = GLViewImpl::createWithRect("console", Rect(0, 0, kWidth, kHeight), 1.0f, false);
        ASSERT_NE(_view, nullptr);
        pinLoadedModules();
        // The fixture's own reference keeps the view valid for the tests and past the end of the
        // director; TearDown gives it back.
        _view->retain();
        _director->setOpenGLView(_view);
        _view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::FIT);
        _director->startAnimation();
        // Uploads land in a temporary folder.
        FileUtils::getInstance()->setWritablePath(_folder.path());

        auto* listener = EventListenerTouchAllAtOnce::create();
        // Builds one callback per phase. Each touch in an event becomes its own record, in view
        // coordinates.
        auto record = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& touches, Event*) {
                for (Touch* touch : touches)
                    _touches.push_back({phase, touch->getLocationInView().x, touch->getLocationInView().y});
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        _director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

        _console = _director->getConsole();
        ASSERT_NE(_console, nullptr);
        // Port 0 lets the system pick a free port, so the real number has to be read back
        // afterwards.
        ASSERT_TRUE(_console->listenOnTCP(0));
        _port = _console->getListeningPort();
        ASSERT_GT(_port, 0);
    }
    void TearDown() override {
        // A test may already have ended the director, and this getter returns null then instead of
        // creating a new one.
        if (Director* director = Director::getInstanceIfCreated()) {
            director->end();
            // end() is carried out by a pass of the main loop, so without this call the director
            // would still exist at the check below.
            director->mainLoop();
        }
        EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
        // Null when SetUp stopped before the view was made.
        if (_view) _view->release();
    }

    // One pass of the run loop.
    void frame() {
        // Time moves only here, by 16 ms a pass, however long the pass really takes.
        _clock.advanceMs(16);
        if (Director* director = Director::getInstanceIfCreated()) director->mainLoop();
    }
    // Runs frames until the condition holds (bounded, so a fault fails instead of hanging).
    bool runUntil(const std::function<bool()>& done) {
        // Measured on the real clock, since the fixture's own clock moves only with frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested first, so no frame runs when it already holds.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            ::usleep(1000);
        }
        return true;
    }
    // Reads until the text ends with the prompt and holds `prompts` of them; returns it all.
    std::string answer(Client& client, int prompts = 1) {
        // The result is ignored on purpose: on a timeout the caller gets the partial text, and its
        // comparison fails showing what did arrive. A prompt at the end is not enough by itself,
        // since a line with a later report ends in one twice.
        runUntil([&] {
            client.pollInput();
            const std::string& text = client.received();
            return text.size() >= 2 && text.compare(text.size() - 2, 2, "> ") == 0 && countOf(text, "> ") >= prompts;
        });
        return client.take();
    }
    // A connected client whose first prompt has been read.
    std::unique_ptr<Client> connect() {
        auto client = std::make_unique<Client>(_port);
        EXPECT_TRUE(client->connected());
        // Reading the greeting prompt shows that the server has accepted the client, and keeps it
        // out of the first answer.
        EXPECT_EQ(answer(*client), "> ");
        return client;
    }
    std::string ask(Client& client, const std::string& line, int prompts = 1) {
        client.send(line + "\n");
        return answer(client, prompts);
    }
    // For lines the console thread answers by itself: waits for the prompt without running a frame,
    // so that a request the line made is still waiting for the top of the loop.
    std::string askWithoutFrames(Client& client, const std::string& line) {
        client.send(line + "\n");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            client.pollInput();
            const std::string& text = client.received();
            if (text.size() >= 2 && text.compare(text.size() - 2, 2, "> ") == 0) break;
            ::usleep(1000);
        }
        return client.take();
    }
    // A line answered at once, then a report made on the main thread with its own prompt.
    std::string askMain(Client& client, const std::string& line) {
        // The first prompt comes at once from the console thread, the second after the report, so
        // two are awaited and the first is cut off. A command that makes no report must use ask(),
        // or this would wait out the full ten seconds.
        std::string text = ask(client, line, 2);
        EXPECT_EQ(text.substr(0, 2), "> ") << line;
        return text.substr(2);
    }

    test::CountingApplication _app;
    test::ManualClock _clock;
    // As a member the folder outlives TearDown, so it is still there while the director shuts
    // down.
    test::TempDir _folder;
    Director* _director = nullptr;
    GLView* _view = nullptr;
    Console* _console = nullptr;
    int _port = 0;
    std::vector<TouchRecord> _touches;
};

TEST_F(ConsoleGLTest, HelpListsEveryCommandInNameOrder) {
    auto client = connect();
    EXPECT_EQ(
        ask(*client, "help"),
        "\nAvailable commands:\n"
        "\tallocator\t\tDisplay allocator diagnostics for all allocators. Args: [-h | help | ]\n"
        "\tconfig\t\t\tPrint the Configuration object. Args: [-h | help | ]\n"
        "\tdebugmsg\t\tWhether or not to forward the debug messages on the console. Args: [-h | help | on | off | ]\n"
        "\tdirector\t\tdirector commands, type -h or [director help] to list supported directives\n"
        "\texit\t\t\tClose connection to the console. Args: [-h | help | ]\n"
        "\tfileutils\t\tFlush or print the FileUtils info. Args: [-h | help | flush | ]\n"
        "\tfps\t\t\tTurn on / off the FPS. Args: [-h | help | on | off | ]\n"
        "\thelp\t\t\tPrint this message. Args: [ ]\n"
        "\tprojection\t\tChange or print the current projection. Args: [-h | help | 2d | 3d | ]\n"
        "\tresolution\t\tChange or print the window resolution. Args: [-h | help | width height "
        "resolution_policy | ]\n"
        "\tscenegraph\t\tPrint the scene graph\n"
        "\ttexture\t\t\tFlush or print the TextureCache info. Args: [-h | help | flush | ] \n"
        "\ttouch\t\t\tsimulate touch event via console, type -h or [touch help] to list supported directives\n"
        "\tupload\t\t\tupload file. Args: [filename base64_encoded_data]\n"
        "\tversion\t\t\tprint version string \n"
        "> ");
    // A command with sub-commands lists them under its own help text, sorted by name, not in the
    // order they were added.
    EXPECT_EQ(ask(*client, "director -h"),
              "director commands, type -h or [director help] to list supported directives\n"
              "\tend\t\t\texit this app.\n"
              "\tpause\t\t\tpause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
              "\tresume\t\t\tresume all scheduled timers\n"
              "\tstart\t\t\tRestart the animation again, Call this function only if [director stop] was called "
              "earlier\n"
              "\tstop\t\t\tStops the animation. Nothing will be drawn.\n"
              "> ");
    // Without sub-commands the help is the command's description alone.
    EXPECT_EQ(ask(*client, "resolution help"),
              "Change or print the window resolution. Args: [-h | help | width height resolution_policy | ]\n> ");
}

TEST_F(ConsoleGLTest, LinesThatNameNoCommand) {
    auto client = connect();
    // A carriage return at the end is dropped, so clients that end lines with CR LF work, and one
    // alone gets just a prompt. "uploadx" is taken as an upload by its first letters; once it is
    // refused, the rest of the line is read as another command, which gives two answers and two
    // prompts.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"nosuch", "Unknown command. Type 'help' for options\n> "},
        {"", "Unknown command. Type 'help' for options\n> "},
        {"\r", "> "},
        {" help", "Unknown command. Type 'help' for options\n> "},
        {"uploadx", "upload: invalid args! Type 'help' for options\n> Unknown command. Type 'help' for options\n> "},
        {"director", "> "},
        {"touch", "> "},
        {"version", "tern-1.0.0\n> "},
        {"version\r", "tern-1.0.0\n> "},
        {"allocator x",
         "allocator diagnostics not available. TN_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in tnConfig\n> "},
    };
    // The number of prompts to wait for is taken from the expected text: 2 for "uploadx", 1 for
    // the others.
    for (const auto& c : cases)
        EXPECT_EQ(ask(*client, c.line, countOf(c.expected, "> ")), c.expected) << '"' << c.line << '"';
}

TEST_F(ConsoleGLTest, ReportsComeFromTheMainThread) {
    auto client = connect();
    EXPECT_EQ(askMain(*client, "config"), Configuration::getInstance()->getInfo() + "> ");

    std::string files = askMain(*client, "fileutils");
    // rfind with position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(files.rfind("\nSearch Paths:\n", 0), 0u) << files;
    EXPECT_NE(files.find("\nWritable Path:\n" + _folder.path() + "\n\nFull Path Cache:\n"), std::string::npos) << files;
    // A flush sends no report of its own, so only one prompt comes back.
    EXPECT_EQ(ask(*client, "fileutils flush"), "> ");

    EXPECT_EQ(askMain(*client, "texture"), _director->getTextureCache()->getCachedTextureInfo() + "> ");
    EXPECT_EQ(ask(*client, "texture flush"), "> ");

    // The 2 is the policy FIT that SetUp chose.
    EXPECT_EQ(askMain(*client, "resolution"),
              "Window Size:\n\t480 x 320 (points)\n\t480 x 320 (pixels)\n\t480 x 320 (design resolution)\n"
              "Resolution Policy: 2\nVisible Rect:\n\torigin: 0 x 0\n\tsize: 480 x 320\n> ");
}

TEST_F(ConsoleGLTest, ProjectionAndResolutionChangeOnTheMainThread) {
    auto client = connect();
    EXPECT_EQ(ask(*client, "projection 2d"), "> ");
    // The report is made after the change sent before it, so it already shows the new projection.
    EXPECT_EQ(askMain(*client, "projection"), "Current projection: 2d\n> ");
    EXPECT_EQ(ask(*client, "projection 3d"), "> ");
    // An argument other than "2d" or "3d" prints the current projection and changes nothing.
    EXPECT_EQ(askMain(*client, "projection x"), "Current projection: 3d\n> ");

    // A zero width draws no complaint from the parser. The checks below look only at the later
    // request for 640 x 480.
    EXPECT_EQ(ask(*client, "resolution 0 768 2"), "> ");
    EXPECT_EQ(ask(*client, "resolution 640 480 0"), "> ");
    // The prompt comes before the main thread has applied the change, so the test has to wait for
    // the new size.
    ASSERT_TRUE(runUntil([&] { return _view->getDesignResolutionSize().width == 640; }));
    EXPECT_EQ(_view->getDesignResolutionSize().height, 480);
    EXPECT_EQ(_view->getResolutionPolicy(), ResolutionPolicy::STRETCH);
}

TEST_F(ConsoleGLTest, ResolutionRefusesWhatIsNotThreeIntegersAndAPolicy) {
    auto client = connect();
    // In order: a policy above the range, one below it, a missing policy, words for numbers, a
    // fourth argument and a fraction.
    for (const char* line : {"resolution 640 480 5", "resolution 640 480 -1", "resolution 640 480", "resolution a b 1",
                             "resolution 640 480 1 9", "resolution 640.5 480 1"}) {
        EXPECT_EQ(ask(*client, line), "resolution: invalid arguments.\n> ") << line;
    }
    // Nothing was queued: a later report still shows the first design resolution.
    EXPECT_NE(askMain(*client, "resolution").find("480 x 320 (design resolution)"), std::string::npos);
}

TEST_F(ConsoleGLTest, DebugMessagesAndFrameStatisticsSwitch) {
    auto client = connect();
    EXPECT_EQ(ask(*client, "debugmsg"), "Debug message is: off\n> ");
    EXPECT_EQ(ask(*client, "debugmsg on"), "> ");
    EXPECT_EQ(ask(*client, "debugmsg"), "Debug message is: on\n> ");
    tern::log("a line for the console");
    ASSERT_TRUE(runUntil([&] {
        client->pollInput();
        return client->received().find("a line for the console\n") != std::string::npos;
    }));
    // Empties the buffer so that the next answer starts clean.
    client->take();
    // Lines logged by the frames in between may still arrive ahead of the prompt while forwarding is on.
    const std::string off = ask(*client, "debugmsg on now");
    // The min keeps substr from throwing when fewer than two characters arrived.
    EXPECT_EQ(off.substr(off.size() - std::min<size_t>(off.size(), 2)), "> ") << off;
    EXPECT_EQ(ask(*client, "debugmsg"), "Debug message is: off\n> ");

    EXPECT_EQ(ask(*client, "fps"), "FPS is: off\n> ");
    EXPECT_EQ(ask(*client, "fps on"), "> ");
    // The switch is made on the main thread after the prompt was sent, so it needs frames to show.
    ASSERT_TRUE(runUntil([&] { return _director->isDisplayStats(); }));
    EXPECT_EQ(ask(*client, "fps x"), "FPS is: on\n> ");
    EXPECT_EQ(ask(*client, "fps off"), "> ");
    ASSERT_TRUE(runUntil([&] { return !_director->isDisplayStats(); }));
}

TEST_F(ConsoleGLTest, DirectorRequestsApplyAtTheTopOfTheLoop) {
    // The pause, interval and stop queries used below are called through this type.
    auto* director = static_cast<DisplayLinkDirector*>(_director);
    auto client = connect();
    // ask() would run frames while waiting and could apply the pause before the next check looks
    // at it.
    EXPECT_EQ(askWithoutFrames(*client, "director pause"), "> ");
    EXPECT_FALSE(director->isPaused());  // no frame has run since
    frame();
    EXPECT_TRUE(director->isPaused());
    // A paused director draws 4 times a second, and 1 / 4 = 0.25.
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.25f);

    // The later of pause and resume wins.
    EXPECT_EQ(askWithoutFrames(*client, "director pause"), "> ");
    // Both requests are still pending here, and a single frame then decides between them.
    EXPECT_EQ(askWithoutFrames(*client, "director resume"), "> ");
    frame();
    EXPECT_FALSE(director->isPaused());

    EXPECT_EQ(ask(*client, "director stop"), "> ");
    ASSERT_TRUE(runUntil([&] { return director->isAnimationStopped(); }));
    EXPECT_EQ(ask(*client, "director start"), "> ");
    // A stopped director still takes requests in its loop, otherwise "start" could never take
    // effect.
    frame();
    EXPECT_FALSE(director->isAnimationStopped());

    EXPECT_EQ(ask(*client, "director end"), "> ");
    // ask() may already have run the pass that ended the director; frame() checks for that and
    // then does nothing more.
    frame();
    EXPECT_EQ(Director::getInstanceIfCreated(), nullptr);
    // The console went with its director, closing the connection.
    ASSERT_TRUE(runUntil([&] { return !client->pollInput(); }));
}

TEST_F(ConsoleGLTest, SceneGraphCountsTheRunningScene) {
    auto client = connect();
    // No scene runs yet.
    EXPECT_EQ(askMain(*client, "scenegraph"), "\nTotal Nodes: 0\n> ");

    Scene* scene = Scene::create();
    Node* node = Node::create();
    node->addChild(Node::create());
    // A scene with a child and a grandchild gives the dump two levels of dashes to show.
    scene->addChild(node);
    _director->runWithScene(scene);
    // One pass before asking, so that the scene is the running one when the dump is made.
    frame();
    std::string dump = askMain(*client, "scenegraph");
    // The scene first, without dashes; each node before its children, one dash per level. The scene's
    // own camera is among its children.
    EXPECT_EQ(dump.rfind("\n " + scene->getDescription() + "\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\n- " + node->getDescription() + "\n-- " + node->getChildren().at(0)->getDescription() + "\n"),
              std::string::npos)
        << dump;
    // The 2 stands for the scene itself and the grandchild, and the scene's direct children are
    // added to it. With the node and one camera that makes 2 + 2 = 4.
    EXPECT_NE(dump.find("\nTotal Nodes: " + std::to_string(2 + scene->getChildrenCount()) + "\n> "), std::string::npos)
        << dump;
}

TEST_F(ConsoleGLTest, TouchesReachTheView) {
    auto client = connect();
    EXPECT_EQ(ask(*client, "touch tap 10 20"), "> ");
    // A tap is one touch that begins and ends at the same point, with no move between.
    ASSERT_TRUE(runUntil([&] { return _touches.size() == 2; }));
    EXPECT_EQ(_touches[0].phase, "began");
    EXPECT_EQ(_touches[1].phase, "ended");
    EXPECT_FLOAT_EQ(_touches[1].x, 10);
    EXPECT_FLOAT_EQ(_touches[1].y, 20);

    _touches.clear();
    // One step per unit of the longer axis: 4 across and 2 down makes 4 steps of (1, 0.5). The
    // start is the "began", the first three steps are moves and the last one is the "ended", five
    // records in all.
    EXPECT_EQ(ask(*client, "touch swipe 0 0 4 2"), "> ");
    ASSERT_TRUE(runUntil([&] { return _touches.size() == 5; }));
    const TouchRecord expected[] = {
        {"began", 0, 0}, {"moved", 1, 0.5f}, {"moved", 2, 1}, {"moved", 3, 1.5f}, {"ended", 4, 2}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(_touches[i].phase, expected[i].phase) << i;
        EXPECT_FLOAT_EQ(_touches[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(_touches[i].y, expected[i].y) << i;
    }
}

TEST_F(ConsoleGLTest, TouchRefusesBadCoordinatesAndEndlessSwipes) {
    auto client = connect();
    // The double blank in "1  2" makes an empty argument. 1e39 does not fit a float, and inf and
    // nan are no coordinates. The swipes to 1e9 and -20001 are refused for their length, since
    // each unit of distance would cost one event.
    for (const char* line :
         {"touch tap 1", "touch tap 1 2 3", "touch tap x 2", "touch tap 1  2", "touch tap inf 2", "touch tap 1e39 2",
          "touch swipe 0 0 nan 1", "touch swipe 0 0 1e9 0", "touch swipe 0 0 0 -20001", "touch swipe 0 0 1"}) {
        EXPECT_EQ(ask(*client, line), "touch: invalid arguments.\n> ") << line;
    }
    // Gives a touch queued by mistake the chance to arrive before the list is checked.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(_touches.empty());
}

TEST_F(ConsoleGLTest, UploadWritesOnlyPlainNamesInTheWritableFolder) {
    auto client = connect();
    // Only whole groups of four characters are decoded, so "QUJDQU" leaves just ABC. A blank and
    // nothing after the name makes an empty file. When a name is refused the data behind it stays
    // unread and is taken for the next command, hence the second answer; "upload name" has nothing
    // left over and gets one prompt.
    const struct {
        const char* line;
        const char* answer;
        const char* file;  // expected in the writable folder, or null
        const char* content;
    } cases[] = {
        {"upload two.bin QUI=", "> ", "two.bin", "AB"},
        {"upload three.bin QUJDQUI=", "> ", "three.bin", "ABCAB"},
        {"upload empty.bin ", "> ", "empty.bin", ""},
        {"upload loose.bin QUJDQU", "> ", "loose.bin", "ABC"},
        {"upload name", "upload: invalid file name!\n> ", nullptr, nullptr},
        {"upload ../escape QUJD", "upload: invalid file name!\n> Unknown command. Type 'help' for options\n> ", nullptr,
         nullptr},
        {"upload .. QUJD", "upload: invalid file name!\n> Unknown command. Type 'help' for options\n> ", nullptr,
         nullptr},
        {"upload a\\b QUJD", "upload: invalid file name!\n> Unknown command. Type 'help' for options\n> ", nullptr,
         nullptr},
        {"upload  QUJD", "can't create file!\n> Unknown command. Type 'help' for options\n> ", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(*client, c.line, countOf(c.answer, "> ")), c.answer) << c.line;
        if (c.file) {
            // The file is already complete when the prompt arrives, so no wait is needed.
            EXPECT_EQ(test::readFile(_folder / c.file), c.content) << c.line;
        }
    }
    // Nothing landed beside the writable folder.
    const std::filesystem::path parent = std::filesystem::path(_folder.path()).parent_path().parent_path();
    EXPECT_FALSE(std::filesystem::exists(parent / "escape"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(_folder.path())) files += entry.is_regular_file();
    // One for each accepted line: two, three, empty and loose. The refused names left no file
    // behind.
    EXPECT_EQ(files, 4);
}

TEST_F(ConsoleGLTest, ExitClosesOnlyThatClient) {
    auto first = connect();
    auto second = connect();
    first->send("exit\n");
    ASSERT_TRUE(runUntil([&] { return !first->pollInput(); }));
    // The connection closes without a last prompt.
    EXPECT_EQ(first->received(), "");
    // Asking for help on "exit" does not close the connection.
    EXPECT_EQ(ask(*second, "exit -h"), "Close connection to the console. Args: [-h | help | ]\n> ");
    EXPECT_EQ(ask(*second, "version"), "tern-1.0.0\n> ");
}

TEST_F(ConsoleGLTest, LateReplyForAGoneClientReachesNoNewcomer) {
    auto first = connect();
    // The report waits for the main thread; the client leaves first.
    EXPECT_EQ(ask(*first, "config"), "> ");
    first->send("exit\n");
    ASSERT_TRUE(runUntil([&] { return !first->pollInput(); }));
    // A newcomer, which the server may well give the same descriptor.
    auto second = connect();
    // Frames and real pauses give the waiting report time to be made and the console thread time
    // to send it, so silence afterwards means something.
    for (int i = 0; i < 20; ++i) {
        frame();
        ::usleep(2000);
    }
    second->pollInput();
    EXPECT_EQ(second->received(), "");
    EXPECT_EQ(ask(*second, "version"), "tern-1.0.0\n> ");
}

// The count includes the descriptor used to read the folder itself. That one is there on each
// call, so two counts can still be compared.
int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST_F(ConsoleGLTest, ClientsThatHangUpAreDroppedAndClosed) {
    // Taken after SetUp, so the listening socket and the window's descriptors are part of the base
    // value.
    const int before = openDescriptors();
    {
        auto client = connect();
        EXPECT_EQ(ask(*client, "version"), "tern-1.0.0\n> ");
    }
    // The server's end of the connection is closed too (the loop would otherwise wake at once forever).
    EXPECT_TRUE(runUntil([&] { return openDescriptors() == before; }));
}

TEST_F(ConsoleGLTest, ServesDescriptorsBeyondTheOldSelectLimit) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // A process may raise its soft limit only up to the hard one, so the test is skipped where
    // 1200 is out of reach.
    if (limit.rlim_max < 1200) GTEST_SKIP() << "descriptor limit " << limit.rlim_max;
    rlimit raised = limit;
    raised.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 1200);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
    std::vector<int> fillers;
    // dup returns the lowest free number, so the copies fill every gap and the sockets opened next
    // get numbers above 1024, the most that select can handle.
    for (int fd = ::dup(0); fd >= 0 && fd < 1030; fd = ::dup(0)) fillers.push_back(fd);
    {
        auto client = connect();  // accepted above descriptor 1024
        EXPECT_EQ(ask(*client, "version"), "tern-1.0.0\n> ");
    }
    for (int fd : fillers) ::close(fd);
    // The limit belongs to the whole process and is put back for the tests that follow.
    setrlimit(RLIMIT_NOFILE, &limit);
}

TEST_F(ConsoleGLTest, AClientGoneMidReplyDoesNotEndTheProcess) {
    {
        // Connects directly instead of through connect(), so that the client leaves without
        // reading and the fifty replies have nowhere to go.
        Client client(_port);
        ASSERT_TRUE(client.connected());
        std::string lines;
        for (int i = 0; i < 50; ++i) lines += "help\n";
        client.send(lines);
    }
    // The replies go to a closed connection; sending must not raise SIGPIPE.
    for (int i = 0; i < 50; ++i) {
        frame();
        ::usleep(2000);
    }
    // The server must have outlived the failed sends and still accept and answer a newcomer.
    auto other = connect();
    EXPECT_EQ(ask(*other, "version"), "tern-1.0.0\n> ");
}

TEST_F(ConsoleGLTest, ListensOnLoopbackOnlyByDefault) {
    std::string other;
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    // Finds the first IPv4 address of an interface other than loopback. An interface may have no
    // address at all, so the pointer is checked before its family is read.
    for (ifaddrs* a = list; a && other.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN];
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof(text));
        other = text;
    }
    // The list belongs to the caller; the address was copied into a string before this.
    freeifaddrs(list);
    if (other.empty()) GTEST_SKIP() << "no interface besides loopback";
    Client outside(_port, other.c_str());
    EXPECT_FALSE(outside.connected()) << other;
    Client inside(_port);
    // Proves that the refusal above came from the address and not from a server that was down.
    EXPECT_TRUE(inside.connected());
}

TEST_F(ConsoleGLTest, AnAddressThatDoesNotParseListensNowhere) {
    // SetUp left the console serving, and a running console refuses to listen again, so it has to
    // stop before a new address can be tried.
    _console->stop();
    test::LogCapture capture;
    // 300 does not fit in one part of an IPv4 address. Listening must then fail outright and not
    // fall back to another address.
    _console->setBindAddress("300.1.2.3");
    EXPECT_FALSE(_console->listenOnTCP(0));
    EXPECT_TRUE(capture.contains("Console: can't listen on \"300.1.2.3\""));
    EXPECT_FALSE(_console->isRunning());

    // A port already taken fails at bind, with a log line.
    _console->setBindAddress("127.0.0.1");
    ASSERT_TRUE(_console->listenOnTCP(0));
    // The system picked this port for the first console, which still holds it, so the second is
    // sure to collide.
    const int port = _console->getListeningPort();
    auto* second = new Console();
    EXPECT_FALSE(second->listenOnTCP(port));
    EXPECT_TRUE(capture.contains("Console: can't bind"));
    // A console that never came to listen must also be destroyed without trouble.
    delete second;

    // Serving twice is refused; after a stop it serves again.
    const int spare = ::dup(0);
    // The refused descriptor stays with the caller, which closes it below.
    EXPECT_FALSE(_console->listenOnFileDescriptor(spare));
    EXPECT_TRUE(capture.contains("Console already started. 'stop' it before calling 'listen' again"));
    ::close(spare);
    _console->stop();
    ASSERT_TRUE(_console->listenOnTCP(0));
    // Listening on port 0 again may give another number, and connect() uses _port, so it has to be
    // refreshed.
    _port = _console->getListeningPort();
    auto client = connect();
    EXPECT_EQ(ask(*client, "version"), "tern-1.0.0\n> ");
}

}  // namespace
