// The console's commands about the director, the frame statistics, the configuration, log
// forwarding, the connection, the file utilities, help and the allocator.
#include "tern/console/Console.h"

#include <unistd.h>

#include <utility>

#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Director.h"

namespace tern {

using namespace std::placeholders;

void Console::createCommandAllocator() {
    addCommand({"allocator", "Display allocator diagnostics for all allocators. Args: [-h | help | ]",
                std::bind(&Console::commandAllocator, this, _1, _2)});
}

void Console::createCommandConfig() {
    addCommand({"config", "Print the Configuration object. Args: [-h | help | ]",
                std::bind(&Console::commandConfig, this, _1, _2)});
}

void Console::createCommandDebugMsg() {
    addCommand({"debugmsg",
                "Whether or not to forward the debug messages on the console. Args: [-h | help | on | off | ]",
                std::bind(&Console::commandDebugMsg, this, _1, _2)});
    addSubCommand("debugmsg",
                  {"on", "enable debug logging", std::bind(&Console::commandDebugMsgSubCommandOnOff, this, _1, _2)});
    addSubCommand("debugmsg",
                  {"off", "disable debug logging", std::bind(&Console::commandDebugMsgSubCommandOnOff, this, _1, _2)});
}

void Console::createCommandDirector() {
    addCommand({"director", "director commands, type -h or [director help] to list supported directives"});
    addSubCommand("director",
                  {"pause", "pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption",
                   std::bind(&Console::commandDirectorSubCommandPause, this, _1, _2)});
    addSubCommand("director", {"resume", "resume all scheduled timers",
                               std::bind(&Console::commandDirectorSubCommandResume, this, _1, _2)});
    addSubCommand("director", {"stop", "Stops the animation. Nothing will be drawn.",
                               std::bind(&Console::commandDirectorSubCommandStop, this, _1, _2)});
    addSubCommand(
        "director",
        {"start", "Restart the animation again, Call this function only if [director stop] was called earlier",
         std::bind(&Console::commandDirectorSubCommandStart, this, _1, _2)});
    addSubCommand("director",
                  {"end", "exit this app.", std::bind(&Console::commandDirectorSubCommandEnd, this, _1, _2)});
}

void Console::createCommandExit() {
    addCommand({"exit", "Close connection to the console. Args: [-h | help | ]",
                std::bind(&Console::commandExit, this, _1, _2)});
}

void Console::createCommandFileUtils() {
    addCommand({"fileutils", "Flush or print the FileUtils info. Args: [-h | help | flush | ]",
                std::bind(&Console::commandFileUtils, this, _1, _2)});
    addSubCommand("fileutils", {"flush", "Purges the file searching cache.",
                                std::bind(&Console::commandFileUtilsSubCommandFlush, this, _1, _2)});
}

void Console::createCommandFps() {
    addCommand({"fps", "Turn on / off the FPS. Args: [-h | help | on | off | ]",
                std::bind(&Console::commandFps, this, _1, _2)});
    addSubCommand("fps", {"on", "Display the FPS on the bottom-left corner.",
                          std::bind(&Console::commandFpsSubCommandOnOff, this, _1, _2)});
    addSubCommand("fps", {"off", "Hide the FPS on the bottom-left corner.",
                          std::bind(&Console::commandFpsSubCommandOnOff, this, _1, _2)});
}

void Console::createCommandHelp() {
    addCommand({"help", "Print this message. Args: [ ]", std::bind(&Console::commandHelp, this, _1, _2)});
}

void Console::commandAllocator(int fd, const std::string& /*args*/) {
    Utility::mydprintf(fd,
                       "allocator diagnostics not available. TN_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in "
                       "tnConfig\n");
}

void Console::commandConfig(int fd, const std::string& /*args*/) {
    ClientTicket client = ticketFor(fd);
    runOnMainThread([this, client] { postReply(client, Configuration::getInstance()->getInfo(), true); });
}

void Console::commandDebugMsg(int fd, const std::string& /*args*/) {
    Utility::mydprintf(fd, "Debug message is: %s\n", _forwardLogLines.load() ? "on" : "off");
}

void Console::commandDebugMsgSubCommandOnOff(int /*fd*/, const std::string& args) { _forwardLogLines = args == "on"; }

// The director's marks belong to the main thread: these go in as requests its next loop applies.

void Console::commandDirectorSubCommandPause(int /*fd*/, const std::string& /*args*/) {
    if (_director) _director->request(Director::Request::PAUSE);
}

void Console::commandDirectorSubCommandResume(int /*fd*/, const std::string& /*args*/) {
    if (_director) _director->request(Director::Request::RESUME);
}

void Console::commandDirectorSubCommandStop(int /*fd*/, const std::string& /*args*/) {
    Director* director = _director;
    runOnMainThread([director] { director->stopAnimation(); });
}

void Console::commandDirectorSubCommandStart(int /*fd*/, const std::string& /*args*/) {
    if (_director) _director->request(Director::Request::START_ANIMATION);
}

void Console::commandDirectorSubCommandEnd(int /*fd*/, const std::string& /*args*/) {
    if (_director) _director->request(Director::Request::END);
}

void Console::commandExit(int fd, const std::string& /*args*/) { dropClient(fd); }

void Console::commandFileUtils(int fd, const std::string& /*args*/) {
    ClientTicket client = ticketFor(fd);
    runOnMainThread([this, client] { postReply(client, printFileUtils(), true); });
}

std::string Console::printFileUtils() const {
    FileUtils* fileUtils = FileUtils::getInstance();
    std::string out = "\nSearch Paths:\n";
    for (const auto& path : fileUtils->getSearchPaths()) out += path + "\n";
    out += "\nResolution Order:\n";
    for (const auto& order : fileUtils->getSearchResolutionsOrder()) out += order + "\n";
    out += "\nWritable Path:\n" + fileUtils->getWritablePath() + "\n";
    out += "\nFull Path Cache:\n";
    for (const auto& entry : fileUtils->getFullPathCache()) out += entry.first + " -> " + entry.second + "\n";
    return out;
}

void Console::commandFileUtilsSubCommandFlush(int /*fd*/, const std::string& /*args*/) {
    runOnMainThread([] { FileUtils::getInstance()->purgeCachedEntries(); });
}

void Console::commandFps(int fd, const std::string& /*args*/) {
    const bool shown = _director && _director->isDisplayStats();
    Utility::mydprintf(fd, "FPS is: %s\n", shown ? "on" : "off");
}

void Console::commandFpsSubCommandOnOff(int /*fd*/, const std::string& args) {
    const bool show = args == "on";
    Director* director = _director;
    runOnMainThread([director, show] { director->setDisplayStats(show); });
}

void Console::commandHelp(int fd, const std::string& /*args*/) {
    sendHelp(fd, _commandTable, "\nAvailable commands:\n");
}

}  // namespace tern
