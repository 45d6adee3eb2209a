#pragma once
// The computer's user-visible name: PRETTY_HOSTNAME of the machine-info file, else the host name,
// else "unknownName".
#include <string>

std::string deviceName(const std::string& machineInfoPath = "/etc/machine-info");
