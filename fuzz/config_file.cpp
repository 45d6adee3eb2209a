// The engine's configuration file as a program could ship or a user could edit it: any bytes as the
// property list Configuration::loadConfigFile reads. Checks beyond the sanitizers: a key the file
// adds reads back as the file holds it unless it was known before (a file adds keys, never replaces
// one), and the settings read as numbers keep a number (the integer settings' values read back).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tern/base/Log.h"
#include "tern/base/Value.h"
#include "tern/platform/Configuration.h"
#include "tern/platform/linux/FileUtilsLinux.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "config_file: %s\n", what);
        std::abort();
    }
}

// The file is the input, served from memory: writing and reading a real file cost each input more
// than the reading of the configuration.
constexpr const char* kFileName = "/fuzz/config_file.plist";

class InputFile : public tern::FileUtilsLinux {
public:
    Status getContents(const std::string& filename, tern::ResizableBuffer* buffer) override {
        if (filename != kFileName) return FileUtilsLinux::getContents(filename, buffer);
        if (!buffer->resize(size)) return Status::CannotOpen;
        if (size > 0) std::memcpy(buffer->buffer(), data, size);
        return Status::Success;
    }

    const uint8_t* data = nullptr;
    size_t size = 0;
};

InputFile* input = nullptr;

// Value's equality of numbers is a difference within epsilon, so NaN and infinities equal no copy:
// those are compared by their class, in containers too.
bool same(const tern::Value& a, const tern::Value& b) {
    using Type = tern::Value::Type;
    if (a.getType() != b.getType()) return false;
    switch (a.getType()) {
    case Type::FLOAT:
    case Type::DOUBLE: {
        const double x = a.asDouble(), y = b.asDouble();
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
        if (std::isinf(x) || std::isinf(y)) return x == y;
        return a == b;
    }
    case Type::VECTOR:
        return std::equal(a.asValueVector().begin(), a.asValueVector().end(), b.asValueVector().begin(),
                          b.asValueVector().end(), same);
    case Type::MAP:
        if (a.asValueMap().size() != b.asValueMap().size()) return false;
        for (const auto& [key, value] : a.asValueMap()) {
            auto other = b.asValueMap().find(key);
            if (other == b.asValueMap().end() || !same(value, other->second)) return false;
        }
        return true;
    case Type::INT_KEY_MAP:
        if (a.asIntKeyMap().size() != b.asIntKeyMap().size()) return false;
        for (const auto& [key, value] : a.asIntKeyMap()) {
            auto other = b.asIntKeyMap().find(key);
            if (other == b.asIntKeyMap().end() || !same(value, other->second)) return false;
        }
        return true;
    default:
        return a == b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tern::setLogEnabled(false);
    input = new InputFile();
    check(input->init(), "the file utilities did not start");
    tern::FileUtils::setDelegate(input);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input->data = data;
    input->size = size;
    tern::Configuration* configuration = tern::Configuration::getInstance();
    configuration->loadConfigFile(kFileName);
    const tern::ValueMap file = input->getValueMapFromFile(kFileName);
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
            check(same(configuration->getValue(key), value), "a key the file added reads otherwise");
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
