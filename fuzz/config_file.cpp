// The engine's configuration file as a program could ship or a user could edit it: any bytes as the
// property list Configuration::loadConfigFile reads. Checks beyond the sanitizers: a key the file
// adds reads back as the file holds it unless it was known before (a file adds keys, never replaces
// one), and the settings read as numbers keep a number (the integer settings' values read back).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MutedLog.h"
#include "tern/base/Value.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/FileUtils.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "config_file: %s\n", what);
        std::abort();
    }
}

std::string path() {
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("config_file_" + std::to_string(::getpid()) + ".plist")).string();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    tern::Configuration* configuration = tern::Configuration::getInstance();
    configuration->loadConfigFile(path());
    const tern::ValueMap file = tern::FileUtils::getInstance()->getValueMapFromFile(path());
    // Taken as loadConfigFile takes it: metadata of format 1 and a data dictionary.
    bool taken = false;
    auto metadata = file.find("metadata");
    if (metadata != file.end() && metadata->second.getType() == tern::Value::Type::MAP) {
        auto format = metadata->second.asValueMap().find("format");
        if (format != metadata->second.asValueMap().end()) {
            const tern::Value::Type type = format->second.getType();
            taken = type != tern::Value::Type::NONE && type < tern::Value::Type::VECTOR &&
                    !(type == tern::Value::Type::UNSIGNED && format->second.asUnsignedInt() >= unsigned(INT32_MAX)) &&
                    format->second.asInt() == 1;
        }
    }
    auto found = file.find("data");
    taken = taken && found != file.end() && found->second.getType() == tern::Value::Type::MAP;
    if (taken) {
        for (const auto& [key, value] : found->second.asValueMap()) {
            if (key.rfind("tern.", 0) == 0) continue;  // the engine's own keys may be known before
            // Value's equality of numbers is a difference within epsilon: NaN and infinities equal no copy.
            const tern::Value::Type type = value.getType();
            if ((type == tern::Value::Type::FLOAT || type == tern::Value::Type::DOUBLE) &&
                !std::isfinite(value.asDouble())) {
                continue;
            }
            check(configuration->getValue(key) == value, "a key the file added reads otherwise");
        }
    }
    // The integer settings keep a number, whatever the file held for them.
    for (const char* key : {"tern.3d.max_dir_light_in_shader", "tern.3d.max_point_light_in_shader",
                            "tern.3d.max_spot_light_in_shader", "tern.3d.animate_quality"}) {
        const tern::Value::Type type = configuration->getValue(key).getType();
        check(type == tern::Value::Type::NONE || type < tern::Value::Type::VECTOR,
              "an integer setting holds a container");
    }
    (void)configuration->getMaxSupportDirLightInShader();
    tern::Configuration::destroyInstance();
    return 0;
}
