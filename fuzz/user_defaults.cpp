// The settings store over whatever its file holds: the first byte picks the file the rest becomes,
// the store's property list or the older XML file it takes over once. Then every typed getter reads
// every key the store holds (and one it does not). Checks beyond the sanitizers: a migration leaves
// the older file gone and a store file that is a dictionary; the migrated store read back from the
// file it wrote gives every getter the same answer.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tern/base/Data.h"
#include "tern/base/Log.h"
#include "tern/base/Value.h"
#include "tern/platform/Plist.h"
#include "tern/platform/UserDefault.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "user_defaults: %s\n", what);
        std::abort();
    }
}

// The store's folders lie on tmpfs when there is one: what an input costs is the store's work, not the
// disk's. Plain calls: a stream's buffers cost more than the few bytes they carry.
std::string readFile(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;) text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0, "the input's file cannot be written");
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        check(n > 0, "the input's file cannot be written");
        done += size_t(n);
    }
    ::close(fd);
}

// Every getter's answer for one key, as text.
std::string answers(tern::UserDefault* store, const std::string& key) {
    const char* k = key.c_str();
    std::string text =
        std::to_string(store->getBoolForKey(k, true)) + "|" + std::to_string(store->getIntegerForKey(k, 7));
    const float f = store->getFloatForKey(k, 1.5f);
    const double d = store->getDoubleForKey(k, 2.5);
    // NaN is not equal to itself: compared by its class.
    text += "|" + (std::isnan(f) ? std::string("nan") : std::to_string(f));
    text += "|" + (std::isnan(d) ? std::string("nan") : std::to_string(d));
    text += "|" + store->getStringForKey(k, "none");
    const tern::Data data = store->getDataForKey(k, tern::Data());
    text += "|" + std::string(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize()));
    return text;
}

std::vector<std::string> keysOf(const std::string& storeBytes) {
    std::vector<std::string> keys = {"absent"};
    tern::Value root;
    if (!tern::plist::parse(storeBytes.data(), storeBytes.size(), root) || root.getType() != tern::Value::Type::MAP) {
        return keys;
    }
    for (const auto& [key, value] : root.asValueMap()) keys.push_back(key);
    return keys;
}

std::string folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tern::setLogEnabled(false);
    std::error_code ec;
    std::string pattern = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    pattern += "/user_defaults_XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    folder = pattern;
    std::filesystem::create_directories(folder + "/config/tern");
    std::filesystem::create_directories(folder + "/cache");
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool migrate = data[0] % 2 == 1;
    const std::string storePath = tern::UserDefault::getStoreFilePath();
    tern::UserDefault::initXMLFilePath();
    const std::string xmlPath = tern::UserDefault::getXMLFilePath();
    std::error_code ignored;
    std::filesystem::remove(storePath, ignored);
    std::filesystem::remove(xmlPath, ignored);
    writeFile(migrate ? xmlPath : storePath, data + 1, size - 1);

    tern::UserDefault* store = tern::UserDefault::getInstance();
    // Without a migration the store's file is the input, untouched: nothing to read back.
    const bool migrated = migrate && std::filesystem::exists(storePath);
    const std::string storeBytes = migrate ? (migrated ? readFile(storePath) : std::string())
                                           : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    if (migrated) {
        check(!std::filesystem::exists(xmlPath), "the older file stays after its migration");
        tern::Value root;
        check(
            tern::plist::parse(storeBytes.data(), storeBytes.size(), root) && root.getType() == tern::Value::Type::MAP,
            "the migrated store is no dictionary");
    }
    const std::vector<std::string> keys = keysOf(storeBytes);
    std::vector<std::string> first;
    for (const std::string& key : keys) first.push_back(answers(store, key));
    tern::UserDefault::destroyInstance();

    // The migrated store read back from the file it wrote.
    if (migrated) {
        store = tern::UserDefault::getInstance();
        for (size_t i = 0; i < keys.size(); ++i) {
            check(answers(store, keys[i]) == first[i], "a setting reads otherwise from the store's own file");
        }
        tern::UserDefault::destroyInstance();
    }
    return 0;
}
