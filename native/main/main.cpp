// The game's entry point: the platform side first (the receiver of the game's messages, and the
// gamepad watcher reporting through the native bridge), then the application delegate on this stack
// frame; returns what run returns.
//
// One optional argument: a number of frames after which the game ends (0 or none: run until the
// window is closed).
#include <cerrno>
#include <cstdlib>
#include <string>

#include "game/app/AppDelegate.h"
#include "game/bridge/NativeHelper.h"
#include "game/flow/BeginHostMatchCMD.h"
#include "game/net/ServerModel.h"
#include "native/DesktopJoystick.h"
#include "native/NativeSettings.h"
#include "native/WSHostAndClientApp.h"
#include "tern/audio/SimpleAudioEngine.h"
#include "tern/scene/Director.h"
#include "tern/base/Log.h"
#include "tern/runtime/Scheduler.h"

namespace {

long parseFrameLimit(int argc, char** argv) {
    if (argc < 2) return 0;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || value < 0) {
        tern::log("grubbleton: frame limit \"%s\" is not a whole number of frames; running until closed", argv[1]);
        return 0;
    }
    return value;
}

// GRUBBLETON_RELAY=host or host:port chooses the relay server of online play; unset, there is none.
void readRelaySetting() {
    const char* setting = std::getenv("GRUBBLETON_RELAY");
    if (setting == nullptr || *setting == '\0') return;
    std::string text(setting);
    RelayAddress relay;
    const size_t colon = text.rfind(':');
    relay.host = text.substr(0, colon);
    if (colon != std::string::npos) {
        char* end = nullptr;
        errno = 0;
        const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
        if (errno != 0 || *end != '\0' || port < 1 || port > 65535) {
            tern::log("grubbleton: GRUBBLETON_RELAY \"%s\" has no valid port; no relay", setting);
            return;
        }
        relay.port = int(port);
    }
    if (relay.host.empty()) {
        tern::log("grubbleton: GRUBBLETON_RELAY \"%s\" has no host; no relay", setting);
        return;
    }
    NativeSettings::setRelay(relay);
    ServerModel::setRelayAvailable(true);
}

// GRUBBLETON_MATCH_SECONDS=N makes the matches this program hosts last N seconds (tests play a
// match to its end with it); unset, a match lasts its normal 3 minutes.
void readMatchLengthSetting() {
    const char* setting = std::getenv("GRUBBLETON_MATCH_SECONDS");
    if (setting == nullptr || *setting == '\0') return;
    char* end = nullptr;
    errno = 0;
    const long seconds = std::strtol(setting, &end, 10);
    if (errno != 0 || *end != '\0' || seconds < 1 || seconds > 24 * 3600) {
        tern::log("grubbleton: GRUBBLETON_MATCH_SECONDS \"%s\" is not a number of seconds from 1 to 86400; "
                  "the normal length", setting);
        return;
    }
    BeginHostMatchCMD::setMatchSeconds(int(seconds));
    tern::log("grubbleton: matches last %ld s", seconds);
}

} // namespace

int main(int argc, char** argv) {
    // The platform side answers the game's messages from the first frame on.
    readRelaySetting();
    readMatchLengthSetting();
    WSHostAndClientApp receiver;
    // The watcher's messages reach the game through the bridge's queue, which the bridge's node
    // drains in the same frame: the watcher polls first, right after the frame's event poll.
    DesktopJoystick watcher([](const std::string& name, const tern::ValueMap& params) {
        tern::Value value(params);
        NativeHelper::handleMessageWithValue(name.c_str(), value);
    });
    watcher.start();
    tern::Director::getInstance()->getScheduler()->schedulePerFrame([&watcher](float) { watcher.poll(); }, &watcher,
                                                                    -1, false);
    AppDelegate app(parseFrameLimit(argc, argv));
    const int result = tern::Application::getInstance()->run();
    // The audio device is closed here: left to the audio library's exit handler it aborts the exit.
    TernAudio::SimpleAudioEngine::end();
    receiver.shutdown();
    return result;
}
