// The settings store on Linux: a property list in the XDG config folder, and the one-time move of
// the older XML file from the XDG cache folder.
#include "tern/platform/UserDefault.h"

#include <pwd.h>
#include <unistd.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include <tinyxml2.h>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/base/base64.h"
#include "tern/platform/FileUtils.h"
#include "tern/platform/Plist.h"

namespace tern {

UserDefault* UserDefault::_userDefault = nullptr;
std::string UserDefault::_filePath;
bool UserDefault::_isFilePathInitialized = false;

namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid())) {
        if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    }
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path (a relative one is invalid),
// else the fallback below the home folder.
std::string xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string folder = value && value[0] == '/' ? std::string(value) : homeFolder() + fallback;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The whole file; false when it cannot be read (a missing file, or no regular file: a pipe would stall
// the start).
bool readWholeFile(const std::string& path, std::string& bytes) {
    const FileUtils::Status status = FileUtils::getInstance()->getContents(path, &bytes);
    return status == FileUtils::Status::Success || status == FileUtils::Status::ShortRead;
}

// A number written as text (the older file's values are text): the whole text, blanks around it
// aside, in range for T; anything else is no number, so the getter gives its default.
template <typename T>
std::optional<T> numberFromText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    initXMLFilePath();
    if (!_userDefault) {
        _userDefault = new UserDefault();
        _userDefault->load();
    }
    return _userDefault;
}

void UserDefault::destroyInstance() {
    delete _userDefault;
    _userDefault = nullptr;
}

UserDefault::UserDefault() = default;

UserDefault::~UserDefault() {
    if (_dirty) flush();
}

std::string UserDefault::getStoreFilePath() {
    return xdgFolder("XDG_CONFIG_HOME", "/.config") + "/tern/UserDefault.plist";
}

void UserDefault::initXMLFilePath() {
    if (_isFilePathInitialized) return;
    _filePath = xdgFolder("XDG_CACHE_HOME", "/.cache") + "/UserDefault.xml";
    _isFilePathInitialized = true;
}

const std::string& UserDefault::getXMLFilePath() { return _filePath; }

bool UserDefault::isXMLFileExist() {
    std::error_code ec;
    return !_filePath.empty() && std::filesystem::is_regular_file(_filePath, ec);
}

void UserDefault::load() {
    const std::string path = getStoreFilePath();
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            log("UserDefault: %s cannot be read; starting empty", path.c_str());
            return;
        }
        // No store yet: this is the one time the older file is taken over.
        migrateXMLFile();
        return;
    }
    Value root;
    std::string error;
    if (!plist::parse(bytes.data(), bytes.size(), root, &error) || root.getType() != Value::Type::MAP) {
        log("UserDefault: %s is not a property list of settings (%s); starting empty", path.c_str(),
            error.empty() ? "no dictionary at the top" : error.c_str());
        return;
    }
    _values = root.asValueMap();
}

void UserDefault::migrateXMLFile() {
    if (!isXMLFileExist()) return;
    std::string text;
    if (!readWholeFile(_filePath, text) || text.empty()) {
        log("can not read xml file");
        return;
    }
    tinyxml2::XMLDocument document;
    document.Parse(text.data(), text.size());
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        log("read root node error");
        return;
    }
    int taken = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* value = e->GetText();
        if (!value || !*value) continue;
        // A later element of the same name replaced the earlier one when it was written: the first counts.
        if (_values.count(e->Name())) continue;
        _values[e->Name()] = Value(value);
        ++taken;
    }
    // Written before the old file goes, so nothing is lost if either step fails; the store's file now
    // exists, so no later start migrates again.
    if (!flush()) return;
    std::error_code ec;
    std::filesystem::remove(_filePath, ec);
    log("UserDefault: took %d settings over from %s", taken, _filePath.c_str());
}

const Value* UserDefault::scalar(const char* key) const {
    if (!key) return nullptr;
    auto it = _values.find(key);
    if (it == _values.end()) return nullptr;
    // Whatever the file held: only single values are read.
    const Value::Type type = it->second.getType();
    if (type == Value::Type::NONE || type >= Value::Type::VECTOR) return nullptr;
    return &it->second;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    const Value* value = scalar(key);
    if (!value) return defaultValue;
    if (value->getType() == Value::Type::STRING) {
        const std::string& text = value->asString();
        return text == "true" ? true : text == "false" ? false : defaultValue;
    }
    return value->asBool();
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    const Value* value = scalar(key);
    if (!value) return defaultValue;
    switch (value->getType()) {
    case Value::Type::STRING:
        return numberFromText<int>(value->asString()).value_or(defaultValue);
    case Value::Type::UNSIGNED:
        return value->asUnsignedInt() <= unsigned(INT_MAX) ? int(value->asUnsignedInt()) : defaultValue;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: {
        // Truncated, as a cast would be, when the integer part fits.
        const double number = std::trunc(value->asDouble());
        return number >= double(INT_MIN) && number <= double(INT_MAX) ? int(number) : defaultValue;
    }
    default:
        return value->asInt();
    }
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    const Value* value = scalar(key);
    if (!value) return defaultValue;
    if (value->getType() == Value::Type::STRING) return numberFromText<float>(value->asString()).value_or(defaultValue);
    if (value->getType() == Value::Type::DOUBLE) {
        // A finite double past the float's range has no float.
        const double number = value->asDouble();
        return std::isfinite(number) && std::fabs(number) > double(FLT_MAX) ? defaultValue : float(number);
    }
    return value->asFloat();
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    const Value* value = scalar(key);
    if (!value) return defaultValue;
    if (value->getType() == Value::Type::STRING)
        return numberFromText<double>(value->asString()).value_or(defaultValue);
    return value->asDouble();
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    const Value* value = scalar(key);
    return value ? value->asString() : defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue) {
    const Value* value = scalar(key);
    if (!value || value->getType() != Value::Type::STRING) return defaultValue;
    // Byte buffers are kept as base64 text.
    const std::string& text = value->asString();
    if (text.empty()) return Data();
    unsigned char* bytes = nullptr;
    int length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), &bytes);
    if (length <= 0 || !bytes) {
        std::free(bytes);
        return defaultValue;
    }
    Data data;
    data.fastSet(bytes, length);
    return data;
}

void UserDefault::set(const char* key, Value value) {
    TN_ASSERT(key, "the key is invalid");
    _values[key] = std::move(value);
    _dirty = true;
}

void UserDefault::setBoolForKey(const char* key, bool value) { set(key, Value(value)); }

void UserDefault::setIntegerForKey(const char* key, int value) { set(key, Value(value)); }

void UserDefault::setFloatForKey(const char* key, float value) { set(key, Value(value)); }

void UserDefault::setDoubleForKey(const char* key, double value) { set(key, Value(value)); }

void UserDefault::setStringForKey(const char* key, const std::string& value) { set(key, Value(value)); }

void UserDefault::setDataForKey(const char* key, const Data& value) {
    std::string text;
    if (!value.isNull()) {
        char* encoded = nullptr;
        if (base64Encode(value.getBytes(), unsigned(value.getSize()), &encoded) > 0 && encoded) text = encoded;
        std::free(encoded);
    }
    set(key, Value(text));
}

bool UserDefault::flush() {
    const std::string path = getStoreFilePath();
    std::string bytes, error;
    if (!plist::serialize(_values, bytes, &error)) {
        log("UserDefault: the settings cannot be written as a property list (%s)", error.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!FileUtils::getInstance()->writeFileAtomically(bytes, path, &error)) {
        log("UserDefault: can't write %s: %s", path.c_str(), error.c_str());
        return false;
    }
    _dirty = false;
    return true;
}

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) {
        log("the key is invalid");
        return;
    }
    _values.erase(key);
    flush();
}

}  // namespace tern
