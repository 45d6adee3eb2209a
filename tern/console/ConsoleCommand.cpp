// The console's command tree and the text helpers its handlers share.
#include "tern/console/Console.h"

#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace tern {

std::string Console::Utility::_prompt("> ");

namespace {

constexpr size_t kSendChunk = 512;
constexpr size_t kPrintfBuffer = 16386;

// One chunk to its end: a short send goes on with the rest, an interrupted one is repeated.
ssize_t sendAll(int fd, const char* data, size_t length, int flags) {
    size_t sent = 0;
    while (sent < length) {
        ssize_t n = ::send(fd, data + sent, length - sent, flags | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        sent += size_t(n);
    }
    return ssize_t(sent);
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Command

Console::Command::Command(std::string name, std::string help)
    : _commandName(std::move(name)), _helpText(std::move(help)) {}

Console::Command::Command(std::string name, std::string help, Callback callback)
    : _commandName(std::move(name)), _helpText(std::move(help)), _commandHandler(std::move(callback)) {}

void Console::Command::addSubCommand(const Command& subCommand) {
    _subCommandTable[subCommand._commandName] = subCommand;
}

const Console::Command* Console::Command::getSubCommand(const std::string& name) const {
    auto it = _subCommandTable.find(name);
    return it == _subCommandTable.end() ? nullptr : &it->second;
}

void Console::Command::delSubCommand(const std::string& name) { _subCommandTable.erase(name); }

void Console::Command::commandHelp(int fd, const std::string& /*args*/) {
    if (!_helpText.empty()) Utility::mydprintf(fd, "%s\n", _helpText.c_str());
    if (!_subCommandTable.empty()) sendHelp(fd, _subCommandTable, "");
}

void Console::Command::commandGeneric(int fd, const std::string& args) {
    // A text that starts with a blank is its own key.
    std::string key = args;
    size_t blank = args.find(' ');
    if (blank != std::string::npos && blank > 0) key = args.substr(0, blank);

    if (key == "help" || key == "-h") {
        commandHelp(fd, args);
        return;
    }
    auto it = _subCommandTable.find(key);
    if (it != _subCommandTable.end()) {
        // A copy: the handler may change the tree, this entry included.
        Command sub = it->second;
        if (sub._commandHandler) sub._commandHandler(fd, args);
        return;
    }
    if (_commandHandler) _commandHandler(fd, args);
}

void Console::sendHelp(int fd, const std::map<std::string, Command>& commands, const char* title) {
    Utility::sendToConsole(fd, title, std::strlen(title));
    for (const auto& entry : commands) {
        const Command command = entry.second;
        if (command.getHelp().empty()) continue;
        Utility::mydprintf(fd, "\t%s", command.getName().c_str());
        // Help texts line up at column 32 for names shorter than 24 characters.
        for (int tabs = 3 - int(command.getName().length() / 8); tabs > 0; --tabs) Utility::mydprintf(fd, "\t");
        Utility::mydprintf(fd, "%s\n", command.getHelp().c_str());
    }
}

// Utility

std::string& Console::Utility::ltrim(std::string& s) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    s.erase(0, i);
    return s;
}

std::string& Console::Utility::rtrim(std::string& s) {
    size_t n = s.size();
    while (n > 0 && isSpace(s[n - 1])) --n;
    s.erase(n);
    return s;
}

std::string& Console::Utility::trim(std::string& s) { return ltrim(rtrim(s)); }

std::vector<std::string>& Console::Utility::split(const std::string& s, char delim, std::vector<std::string>& elems) {
    std::stringstream stream(s);
    std::string item;
    while (std::getline(stream, item, delim)) elems.push_back(item);
    return elems;
}

std::vector<std::string> Console::Utility::split(const std::string& s, char delim) {
    std::vector<std::string> elems;
    split(s, delim, elems);
    return elems;
}

bool Console::Utility::isFloat(const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    float value = 0;
    stream >> std::noskipws >> value;
    return !stream.fail() && stream.peek() == std::char_traits<char>::eof();
}

ssize_t Console::Utility::sendToConsole(int fd, const void* data, size_t length, int flags) {
    const char* bytes = static_cast<const char*>(data);
    if (length == _prompt.length() && std::memcmp(bytes, _prompt.data(), length) == 0) {
        std::fprintf(stderr, "bad parameter error: a buffer is the prompt string.\n");
        return 0;
    }
    ssize_t total = 0;
    for (size_t offset = 0; offset < length; offset += kSendChunk) {
        size_t chunk = std::min(kSendChunk, length - offset);
        ssize_t n = sendAll(fd, bytes + offset, chunk, flags);
        // The connection has gone: the rest would fail the same way.
        if (n < 0) return -1;
        total += n;
    }
    return total;
}

ssize_t Console::Utility::mydprintf(int fd, const char* format, ...) {
    char buf[kPrintfBuffer];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buf, sizeof(buf) - 1, format, args);
    va_end(args);
    if (written < 0) return -1;
    return sendToConsole(fd, buf, std::strlen(buf), 0);
}

ssize_t Console::Utility::sendPrompt(int fd) { return sendAll(fd, _prompt.data(), _prompt.length(), 0); }

void Console::Utility::setPrompt(const std::string& prompt) { _prompt = prompt; }

const std::string& Console::Utility::getPrompt() { return _prompt; }

}  // namespace tern
