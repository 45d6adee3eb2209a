#pragma once
// tern::Console, the engine's debug console: a TCP text server on a thread of its own. A client types
// command lines and gets each answer followed by the prompt "> "; while forwarding is on, every line
// the engine logs goes to every client as well.
//
// The director makes one at start-up and deletes it; nothing listens until listenOnTCP is called, and
// then only on the loopback address unless setBindAddress named another one.
//
// Threads: the main thread builds the command table, starts and stops the server. The console's
// thread owns every socket and runs the handlers. Handlers that read or change the engine hand their
// work to the main thread through the scheduler's queue; what that work answers comes back as a
// reply tagged with the client's generation, which the console's thread sends only to that very
// client (a later client may have been given the same descriptor). log() may be called from any thread.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tern/base/Ref.h"

namespace tern {

class Director;
class Node;

class Console : public Ref {
public:
    // A handler gets the client's descriptor and the argument text.
    using Callback = std::function<void(int fd, const std::string& args)>;

    // A command of the tree: a name, one line of help (empty hides it from listings), a handler (may be
    // empty) and sub-commands. Copies are deep.
    class Command {
    public:
        Command() = default;
        Command(std::string name, std::string help);
        Command(std::string name, std::string help, Callback callback);

        void addCallback(const Callback& callback) { _commandHandler = callback; }
        // Stores a copy under its name, replacing one of that name with its sub-commands.
        void addSubCommand(const Command& subCommand);
        const Command* getSubCommand(const std::string& name) const;
        void delSubCommand(const std::string& name);

        // The help text and the listing of the sub-commands.
        void commandHelp(int fd, const std::string& args);
        // "help" or "-h" as first word: the help; a sub-command's name: its handler with the whole text;
        // else this command's own handler.
        void commandGeneric(int fd, const std::string& args);

        const std::string& getName() const { return _commandName; }
        const std::string& getHelp() const { return _helpText; }

    private:
        std::string _commandName;
        std::string _helpText;
        Callback _commandHandler;
        std::map<std::string, Command> _subCommandTable;
    };

    // Text helpers of the command handlers. The send functions never raise SIGPIPE.
    class Utility {
    public:
        static std::string& ltrim(std::string& s);
        static std::string& rtrim(std::string& s);
        static std::string& trim(std::string& s);
        // Pieces between delimiters; two delimiters in a row give an empty piece, a trailing one none.
        static std::vector<std::string>& split(const std::string& s, char delim, std::vector<std::string>& elems);
        static std::vector<std::string> split(const std::string& s, char delim);
        // The whole text is one float, with no white space around it.
        static bool isFloat(const std::string& text);
        // Sends in chunks of at most 512 bytes, each chunk to the end. A buffer equal to the prompt is
        // refused (0; sendPrompt sends that). Bytes sent, or -1 when the connection failed.
        static ssize_t sendToConsole(int fd, const void* data, size_t length, int flags = 0);
        // printf-style; the text is cut at 16385 characters.
        static ssize_t mydprintf(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
        static ssize_t sendPrompt(int fd);
        // Set before any server starts.
        static void setPrompt(const std::string& prompt);
        static const std::string& getPrompt();

    private:
        static std::string _prompt;
    };

    // A client as the main thread may answer it later: its descriptor and its generation.
    struct ClientTicket {
        int fd = -1;
        uint64_t generation = 0;
    };

    Console();
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Listens on the port: the loopback address, or the address set with setBindAddress. False (and a
    // log line) when the address does not parse or nothing could be bound or listened on.
    bool listenOnTCP(int port);
    // Serves an already listening socket; takes it over.
    bool listenOnFileDescriptor(int fd);
    // Ends the loop, closes every socket and joins the thread.
    void stop();
    bool isRunning() const { return _serverRunning.load(); }
    // A numeric IPv4 or IPv6 address; empty for the loopback address. Set before listening.
    void setBindAddress(const std::string& address) { _bindAddressText = address; }
    // The port the server listens on (useful after listening on port 0), or 0.
    int getListeningPort() const;

    void addCommand(const Command& command);
    void addSubCommand(const std::string& commandName, const Command& subCommand);
    void addSubCommand(Command& command, const Command& subCommand);
    const Command* getCommand(const std::string& name) const;
    const Command* getSubCommand(const std::string& commandName, const std::string& subCommandName) const;
    const Command* getSubCommand(const Command& command, const std::string& subCommandName) const;
    void delCommand(const std::string& name);
    void delSubCommand(const std::string& commandName, const std::string& subCommandName);
    void delSubCommand(Command& command, const std::string& subCommandName);

    // Queues one logged line (line feed included) for the clients while forwarding is on. Any thread.
    void log(const char* line);
    bool isForwardingLog() const { return _forwardLogLines.load(); }

    // Any thread: sends the text, then the prompt when asked, to the client of the ticket if it is still
    // connected; dropped otherwise. Sent by the console's thread within one pass of its loop.
    void postReply(const ClientTicket& client, std::string text, bool withPrompt);

    // Lists the table's commands under the heading.
    static void sendHelp(int fd, const std::map<std::string, Command>& commands, const char* title);

protected:
    struct Client {
        int fd;
        uint64_t generation;
    };
    struct Reply {
        ClientTicket client;
        std::string text;
        bool withPrompt;
    };

    void loop();
    void addClient();
    // Closes the client's socket and forgets it.
    void dropClient(int fd);
    bool hasClient(int fd) const;
    // False drops the client.
    bool parseCommand(int fd);
    ssize_t readBytes(int fd, char* buffer, size_t maxBytes, bool* more);
    ssize_t readline(int fd, char* buffer, size_t maxLength);
    void sendLogQueue();
    void sendReplies();
    // The console's thread: the ticket of a connected client.
    ClientTicket ticketFor(int fd) const;
    // Queues work for the main thread; dropped when there is no director.
    void runOnMainThread(std::function<void()> work);

    void createCommandAllocator();
    void createCommandConfig();
    void createCommandDebugMsg();
    void createCommandDirector();
    void createCommandExit();
    void createCommandFileUtils();
    void createCommandFps();
    void createCommandHelp();
    void createCommandProjection();
    void createCommandResolution();
    void createCommandSceneGraph();
    void createCommandTexture();
    void createCommandTouch();
    void createCommandUpload();
    void createCommandVersion();

    void commandAllocator(int fd, const std::string& args);
    void commandConfig(int fd, const std::string& args);
    void commandDebugMsg(int fd, const std::string& args);
    void commandDebugMsgSubCommandOnOff(int fd, const std::string& args);
    void commandDirectorSubCommandPause(int fd, const std::string& args);
    void commandDirectorSubCommandResume(int fd, const std::string& args);
    void commandDirectorSubCommandStop(int fd, const std::string& args);
    void commandDirectorSubCommandStart(int fd, const std::string& args);
    void commandDirectorSubCommandEnd(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandFileUtilsSubCommandFlush(int fd, const std::string& args);
    void commandFps(int fd, const std::string& args);
    void commandFpsSubCommandOnOff(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandProjectionSubCommand2d(int fd, const std::string& args);
    void commandProjectionSubCommand3d(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandResolutionSubCommandEmpty(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTextures(int fd, const std::string& args);
    void commandTexturesSubCommandFlush(int fd, const std::string& args);
    void commandTouchSubCommandTap(int fd, const std::string& args);
    void commandTouchSubCommandSwipe(int fd, const std::string& args);
    void commandUpload(int fd);
    void commandVersion(int fd, const std::string& args);

    // Main thread: the reports that are sent back as replies.
    std::string printFileUtils() const;
    // The node's line and its children's, depth first; returns the number of nodes.
    int printSceneGraph(std::string& out, Node* node, int depth) const;

    Director* _director = nullptr;  // the director that made this console; not retained

    int _listenSocket = -1;
    std::vector<Client> _clients;  // console's thread, in order of acceptance
    uint64_t _nextGeneration = 1;
    std::thread _serverThread;
    std::atomic<bool> _serverRunning{false};
    std::atomic<bool> _stopRequested{false};
    std::atomic<int> _listeningPort{0};
    std::map<std::string, Command> _commandTable;
    std::string _bindAddressText;
    std::string _uploadFolder;  // the writable path when the server started

    std::atomic<bool> _forwardLogLines{false};
    std::mutex _logQueueMutex;
    std::vector<std::string> _logQueue;

    std::mutex _replyMutex;
    std::deque<Reply> _replies;

    intptr_t _simulatedTouchId = 0;  // console's thread
};

}  // namespace tern
