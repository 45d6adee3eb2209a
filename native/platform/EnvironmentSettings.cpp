/*
 * Applies environment variables to the game's settings through one table. readAll takes the rows
 * in order: a numeric row has its text parsed within its bounds and passed to its setter, while a
 * text row gets the raw text, which is how the relay address reaches parseRelayAddress. A value
 * that does not fit is logged and skipped, so the rows after it are still read.
 */
#include "native/platform/EnvironmentSettings.h"

#include <arpa/inet.h>

#include <cstdlib>

#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/WholeNumber.h"
#include "native/platform/NativeLog.h"

namespace {

// The setting is written only after the whole text has parsed, so a bad port never leaves a
// half-changed relay behind.
bool setRelay(const char* variable, const char* text) {
    std::string why;
    const std::optional<RelayAddress> relay = EnvironmentSettings::parseRelayAddress(text, why);
    if (!relay) {
        nativeLog("grubbleton: %s \"%s\" %s; no relay", variable, text, why.c_str());
        return false;
    }
    NativeSettings::setRelay(*relay);
    return true;
}

// inet_pton takes numeric addresses only and looks nothing up, so a host name in brackets is
// refused.
bool isIpv6Address(const std::string& text) {
    in6_addr address{};
    return ::inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// A row fills either setNumber and current, or setText. A numeric row needs both of its functions,
// since readAll calls current to report a value that does not fit; the bounds of a text row are
// not read.
constexpr EnvironmentSetting kRows[] = {
    {"GRUBBLETON_LAN_PORT", 0, 65535, [](long port) { NativeSettings::setLanPort(int(port)); },
     [] { return long(NativeSettings::getLanPort()); }, nullptr, "docs/network.md", "N",
     "the TCP port a LAN host listens on"},
    {"GRUBBLETON_RELAY", 0, 0, nullptr, nullptr, setRelay, "docs/network.md", "host[:port]",
     "the relay server of online play"},
    {"GRUBBLETON_MATCH_SECONDS", 1, 3600, [](long seconds) { GameSettings::setMatchSeconds(int(seconds)); },
     [] { return long(GameSettings::msMatchTime() / 1000); }, nullptr, "docs/playing.md", "N",
     "a match lasts N seconds"},
    {"GRUBBLETON_FRAME_LOG_SECONDS", 1, 86400, [](long seconds) { GameSettings::setFrameLogSeconds(int(seconds)); },
     [] { return long(GameSettings::secFrameLog()); }, nullptr, "docs/playing.md", "N",
     "the frame count, the mean and longest wall-clock frame time and the heap bytes in use"},
    {"GRUBBLETON_POSITION_LOG_MS", 0, 60000, [](long ms) { GameSettings::setPositionLogMs(int(ms)); },
     [] { return long(GameSettings::msPositionLog()); }, nullptr, "docs/playing.md", "N",
     "where the ball and the local players are, every N ms of a match"},
    {"GRUBBLETON_DETAIL_LOG", 0, 1, [](long on) { setGameDetailLog(on == 1); },
     [] { return long(isGameDetailLog() ? 1 : 0); }, nullptr, "docs/playing.md", "1", "the detail lines"},
};

}  // namespace

std::span<const EnvironmentSetting> EnvironmentSettings::rows() { return kRows; }

void EnvironmentSettings::readAll(const char* (*read)(const char* variable)) {
    if (!read) read = [](const char* variable) -> const char* { return std::getenv(variable); };
    for (const EnvironmentSetting& row : kRows) {
        const char* text = read(row.variable);
        if (!text || !*text) continue;
        if (row.setText) {
            (void)row.setText(row.variable, text);
            continue;
        }
        const std::optional<long> value = parseWholeNumber(text, row.lowest, row.highest);
        if (!value) {
            nativeLog("grubbleton: %s \"%s\" is no whole number from %ld to %ld; it stays %ld", row.variable, text,
                      row.lowest, row.highest, row.current());
            continue;
        }
        row.setNumber(*value);
    }
}

std::optional<RelayAddress> EnvironmentSettings::parseRelayAddress(std::string_view text, std::string& why) {
    RelayAddress relay;
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) {
            why = "opens a bracket it does not close";
            return std::nullopt;
        }
        // With the closing bracket at index 4, substr(1, 3) takes the characters at 1 to 3,
        // without either bracket.
        relay.host = std::string(text.substr(1, close - 1));
        if (!isIpv6Address(relay.host)) {
            why = "holds no IPv6 address in its brackets";
            return std::nullopt;
        }
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            why = "has something other than \":port\" after its brackets";
            return std::nullopt;
        }
        if (!rest.empty()) portText = rest.substr(1);
        // Further down an empty portText means that no port was given and the default stays, so a
        // ':' with nothing after it has to be refused here.
        if (!rest.empty() && portText.empty()) {
            why = "has no port after its ':'";
            return std::nullopt;
        }
    } else {
        const size_t colon = text.find(':');
        // A second colon rules out host:port; splitting at the first one would take part of an
        // address for the host.
        if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos) {
            why = "is an IPv6 address without brackets; write it as [address]:port, [::1]:4100";
            return std::nullopt;
        }
        // Without a colon the count is npos, and substr takes the whole text.
        relay.host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) portText = text.substr(colon + 1);
        if (colon != std::string_view::npos && portText.empty()) {
            why = "has no port after its ':'";
            return std::nullopt;
        }
    }
    // Reached by an empty text or one such as ":4100"; empty brackets have already failed the IPv6
    // test.
    if (relay.host.empty()) {
        why = "has no host";
        return std::nullopt;
    }
    if (!portText.empty()) {
        // The view need not end in a zero byte, so the port is copied into a string before it is
        // parsed as a C string.
        const std::optional<long> port = parseWholeNumber(std::string(portText).c_str(), 1, 65535);
        if (!port) {
            why = "has no port from 1 to 65535";
            return std::nullopt;
        }
        relay.port = int(*port);
    }
    return relay;
}
