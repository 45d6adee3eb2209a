/*
 * Returns the first non-empty name the machine-info file assigns, then tries gethostname, then a
 * fixed text; a file that cannot be opened just yields no lines.
 */
#include "native/platform/DeviceName.h"

#include <unistd.h>

#include <climits>
#include <fstream>

namespace {

// The value of a shell-style assignment: quotes removed, backslash escapes resolved.
std::string unquote(const std::string& value) {
    std::string result;
    char quote = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (quote != 0 && c == quote) {
            quote = 0;
        } else if (c == '\\' && quote != '\'' && i + 1 < value.size()) {
            result += value[++i];
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

std::string deviceName(const std::string& machineInfoPath) {
    std::ifstream file(machineInfoPath);
    std::string line;
    while (std::getline(file, line)) {
        const std::string key = "PRETTY_HOSTNAME=";
        if (line.compare(0, key.size(), key) == 0) {
            std::string name = unquote(line.substr(key.size()));
            if (!name.empty()) return name;
        }
    }
    // The zeroed array is one byte longer than gethostname is told, so a cut name still ends in a
    // zero.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof(host) - 1) == 0 && host[0] != '\0') return host;
    return "unknownName";
}
