#include "game/bridge/HostNames.h"

bool joinsThroughRelay(const std::string& hostName, bool knownOnLan) {
    return !knownOnLan && hostName.find("room") != std::string::npos;
}
