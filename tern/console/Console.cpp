// The console's server: listening, the loop on its own thread, clients, line reading and dispatch,
// and the queues of log lines and replies that other threads fill.
#include "tern/console/Console.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tern/base/Log.h"
#include "tern/platform/FileUtils.h"
#include "tern/runtime/Scheduler.h"
#include "tern/scene/Director.h"

namespace tern {
namespace {

constexpr int kPollTimeoutMs = 16;
constexpr int kListenBacklog = 50;
constexpr size_t kLineBuffer = 512;

// The console whose queue receives logged lines; guarded so that a line logged on another thread
// never reaches a console being deleted.
std::mutex s_sinkMutex;
Console* s_sinkConsole = nullptr;

void forwardToConsole(const char* line) {
    std::lock_guard<std::mutex> lock(s_sinkMutex);
    if (s_sinkConsole) s_sinkConsole->log(line);
}

Console* makeConsole() { return new Console(); }
void deleteConsole(Console* console) { delete console; }

}  // namespace

// Linked into every program that links the engine (tern/CMakeLists.txt): the director, below this
// folder, makes its console through this.
extern "C" void ternInstallConsole() { Director::setConsoleFactory(&makeConsole, &deleteConsole); }

namespace {
struct InstallConsole {
    InstallConsole() { ternInstallConsole(); }
} s_installConsole;
}  // namespace

Console::Console() {
    _director = Director::getInstanceIfCreated();

    createCommandAllocator();
    createCommandConfig();
    createCommandDebugMsg();
    createCommandDirector();
    createCommandExit();
    createCommandFileUtils();
    createCommandFps();
    createCommandHelp();
    createCommandProjection();
    createCommandResolution();
    createCommandSceneGraph();
    createCommandTexture();
    createCommandTouch();
    createCommandUpload();
    createCommandVersion();

    std::lock_guard<std::mutex> lock(s_sinkMutex);
    s_sinkConsole = this;
    setConsoleLogSink(&forwardToConsole);
}

Console::~Console() {
    stop();
    std::lock_guard<std::mutex> lock(s_sinkMutex);
    if (s_sinkConsole == this) {
        s_sinkConsole = nullptr;
        setConsoleLogSink(nullptr);
    }
}

// Command table

void Console::addCommand(const Command& command) { _commandTable[command.getName()] = command; }

void Console::addSubCommand(const std::string& commandName, const Command& subCommand) {
    auto it = _commandTable.find(commandName);
    if (it != _commandTable.end()) addSubCommand(it->second, subCommand);
}

void Console::addSubCommand(Command& command, const Command& subCommand) { command.addSubCommand(subCommand); }

const Console::Command* Console::getCommand(const std::string& name) const {
    auto it = _commandTable.find(name);
    return it == _commandTable.end() ? nullptr : &it->second;
}

const Console::Command* Console::getSubCommand(const std::string& commandName,
                                               const std::string& subCommandName) const {
    const Command* command = getCommand(commandName);
    return command ? getSubCommand(*command, subCommandName) : nullptr;
}

const Console::Command* Console::getSubCommand(const Command& command, const std::string& subCommandName) const {
    return command.getSubCommand(subCommandName);
}

void Console::delCommand(const std::string& name) { _commandTable.erase(name); }

void Console::delSubCommand(const std::string& commandName, const std::string& subCommandName) {
    auto it = _commandTable.find(commandName);
    if (it != _commandTable.end()) delSubCommand(it->second, subCommandName);
}

void Console::delSubCommand(Command& command, const std::string& subCommandName) {
    command.delSubCommand(subCommandName);
}

// Listening

bool Console::listenOnTCP(int port) {
    char service[30];
    std::snprintf(service, sizeof(service), "%d", port);

    // Loopback unless an address was chosen; a chosen address must parse, never widening to every
    // interface.
    const bool chosen = !_bindAddressText.empty();
    const char* host = chosen ? _bindAddressText.c_str() : "127.0.0.1";
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    int rc = ::getaddrinfo(host, service, &hints, &addresses);
    if (rc != 0) {
        tern::log("Console: can't listen on \"%s\" port %s: %s", host, service, gai_strerror(rc));
        return false;
    }

    int fd = -1;
    for (addrinfo* a = addresses; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(addresses);
    if (fd < 0) {
        tern::log("Console: can't bind \"%s\" port %s: %s", host, service, std::strerror(errno));
        return false;
    }
    if (::listen(fd, kListenBacklog) != 0) {
        tern::log("Console: can't listen on \"%s\" port %s: %s", host, service, std::strerror(errno));
        ::close(fd);
        return false;
    }

    sockaddr_storage bound{};
    socklen_t boundLength = sizeof(bound);
    char text[INET6_ADDRSTRLEN] = "";
    int boundPort = 0;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) == 0) {
        if (bound.ss_family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&bound);
            ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
            boundPort = ntohs(v4->sin_port);
        } else if (bound.ss_family == AF_INET6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&bound);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
            boundPort = ntohs(v6->sin6_port);
        }
    }
    tern::log("Console: listening on  %s : %d", text, boundPort);
    if (!listenOnFileDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool Console::listenOnFileDescriptor(int fd) {
    if (_serverRunning.load()) {
        tern::log("Console already started. 'stop' it before calling 'listen' again");
        return false;
    }
    // A thread left from a loop that ended by itself.
    if (_serverThread.joinable()) _serverThread.join();

    sockaddr_storage bound{};
    socklen_t boundLength = sizeof(bound);
    int port = 0;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) == 0) {
        if (bound.ss_family == AF_INET) port = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        if (bound.ss_family == AF_INET6) port = ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    }
    _listeningPort = port;
    _uploadFolder = FileUtils::getInstance()->getWritablePath();
    _listenSocket = fd;
    _stopRequested = false;
    _serverRunning = true;
    _serverThread = std::thread(&Console::loop, this);
    return true;
}

int Console::getListeningPort() const { return _serverRunning.load() ? _listeningPort.load() : 0; }

void Console::stop() {
    if (_serverRunning.load()) _stopRequested = true;
    if (_serverThread.joinable()) _serverThread.join();
}

// The loop

void Console::loop() {
    std::vector<pollfd> watched;
    while (!_stopRequested.load()) {
        watched.clear();
        watched.push_back({_listenSocket, POLLIN, 0});
        for (const Client& client : _clients) watched.push_back({client.fd, POLLIN, 0});

        int ready = ::poll(watched.data(), watched.size(), kPollTimeoutMs);
        if (ready < 0) {
            if (errno != EINTR) log("Abnormal error in poll()\n");
            continue;
        }
        if (ready > 0) {
            if (watched[0].revents & POLLIN) addClient();
            // Handlers ("exit") may drop clients while the pass runs: go by descriptor, checking each.
            for (size_t i = 1; i < watched.size(); ++i) {
                const int fd = watched[i].fd;
                const short events = watched[i].revents;
                if (!events || !hasClient(fd)) continue;
                if (events & (POLLERR | POLLNVAL)) {
                    dropClient(fd);
                    continue;
                }
                int waiting = 0;
                if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) {
                    // Readable with nothing to read: the peer has closed.
                    if (events & (POLLIN | POLLHUP)) dropClient(fd);
                    continue;
                }
                if (!parseCommand(fd) && hasClient(fd)) dropClient(fd);
            }
        }
        sendReplies();
        sendLogQueue();
    }

    for (const Client& client : _clients) ::close(client.fd);
    _clients.clear();
    ::close(_listenSocket);
    _listenSocket = -1;
    {
        std::lock_guard<std::mutex> lock(_replyMutex);
        _replies.clear();
    }
    _serverRunning = false;
}

void Console::addClient() {
    int fd = ::accept4(_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    _clients.push_back({fd, _nextGeneration++});
    Utility::sendPrompt(fd);
}

void Console::dropClient(int fd) {
    auto it = std::find_if(_clients.begin(), _clients.end(), [fd](const Client& c) { return c.fd == fd; });
    if (it == _clients.end()) return;
    _clients.erase(it);
    ::close(fd);
}

bool Console::hasClient(int fd) const {
    return std::any_of(_clients.begin(), _clients.end(), [fd](const Client& c) { return c.fd == fd; });
}

Console::ClientTicket Console::ticketFor(int fd) const {
    for (const Client& client : _clients)
        if (client.fd == fd) return {fd, client.generation};
    return {};
}

void Console::sendLogQueue() {
    std::unique_lock<std::mutex> lock(_logQueueMutex, std::try_to_lock);
    // Taken by a logging thread: the lines go out in a later pass.
    if (!lock.owns_lock() || _logQueue.empty()) return;
    for (const std::string& line : _logQueue)
        for (const Client& client : _clients) Utility::sendToConsole(client.fd, line.data(), line.size(), 0);
    _logQueue.clear();
}

void Console::sendReplies() {
    std::deque<Reply> replies;
    {
        std::lock_guard<std::mutex> lock(_replyMutex);
        replies.swap(_replies);
    }
    for (const Reply& reply : replies) {
        // The client has gone, and its descriptor may since belong to another one.
        if (ticketFor(reply.client.fd).generation != reply.client.generation) continue;
        Utility::sendToConsole(reply.client.fd, reply.text.data(), reply.text.size(), 0);
        if (reply.withPrompt) Utility::sendPrompt(reply.client.fd);
    }
}

void Console::postReply(const ClientTicket& client, std::string text, bool withPrompt) {
    if (client.generation == 0) return;
    std::lock_guard<std::mutex> lock(_replyMutex);
    _replies.push_back({client, std::move(text), withPrompt});
}

void Console::log(const char* line) {
    if (!_forwardLogLines.load()) return;
    std::lock_guard<std::mutex> lock(_logQueueMutex);
    _logQueue.emplace_back(line);
}

void Console::runOnMainThread(std::function<void()> work) {
    if (!_director) return;
    if (Scheduler* scheduler = _director->getScheduler()) scheduler->performFunctionInMainThread(work);
}

// Lines

bool Console::parseCommand(int fd) {
    char buf[kLineBuffer];
    bool more = false;
    ssize_t h = readBytes(fd, buf, 6, &more);
    if (h < 0) return false;

    if (h == 6 && std::strncmp(buf, "upload", 6) == 0) {
        char c = '\0';
        ssize_t n;
        do {
            n = ::recv(fd, &c, 1, 0);
        } while (n < 0 && errno == EINTR);
        if (n != 1) c = '\0';
        if (c == ' ') {
            commandUpload(fd);
        } else {
            Utility::mydprintf(fd, "upload: invalid args! Type 'help' for options\n");
        }
        if (hasClient(fd)) Utility::sendPrompt(fd);
        return true;
    }

    if (more) {
        ssize_t rest = readline(fd, buf + 6, sizeof(buf) - 6);
        if (rest < 0) {
            Utility::sendPrompt(fd);
            Utility::mydprintf(fd, "Unknown error!\n");
            return false;
        }
        // readline ends the text, line feed included when it came.
    } else {
        buf[h] = '\0';
    }
    std::string line(buf);

    std::vector<std::string> words = Utility::split(line, ' ');
    if (words.empty()) {
        Utility::mydprintf(fd, "Unknown command. Type 'help' for options\n");
    } else {
        std::string name = words[0];
        Utility::trim(name);
        auto it = _commandTable.find(name);
        if (it != _commandTable.end()) {
            std::string args;
            for (size_t i = 1; i < words.size(); ++i) {
                if (i > 1) args += ' ';
                std::string word = words[i];
                args += Utility::trim(word);
            }
            Command command = it->second;
            command.commandGeneric(fd, args);
        } else if (line != "\r\n" && line != "\r") {
            Utility::mydprintf(fd, "Unknown command. Type 'help' for options\n");
        }
    }
    if (hasClient(fd)) Utility::sendPrompt(fd);
    return true;
}

ssize_t Console::readBytes(int fd, char* buffer, size_t maxBytes, bool* more) {
    *more = false;
    size_t stored = 0;
    while (stored < maxBytes) {
        char c;
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n == 1) {
            buffer[stored] = c;
            if (c == '\n') return ssize_t(stored);
            ++stored;
        } else if (n == 0) {
            return 0;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    *more = true;
    return ssize_t(maxBytes);
}

ssize_t Console::readline(int fd, char* buffer, size_t maxLength) {
    size_t stored = 0;
    while (stored < maxLength - 1) {
        char c;
        ssize_t n = ::recv(fd, &c, 1, 0);
        if (n == 1) {
            buffer[stored] = c;
            if (c == '\n') {
                buffer[stored + 1] = '\0';
                return ssize_t(stored);
            }
            ++stored;
        } else if (n == 0) {
            buffer[stored] = '\0';
            return 0;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    buffer[stored] = '\0';
    return ssize_t(stored);
}

}  // namespace tern
