#pragma once
// Helpers of the model tests: property-list documents in the persisted files' form, and reading a
// persisted file back.
#include <string>

#include "game/models/GlobalLevelModel.h"
#include "tern/base/Value.h"
#include "tern/platform/FileUtils.h"

namespace game::test {

// A property list whose top dictionary holds `body` (XML of one value) under "root".
inline std::string rootPlist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>root</key>" + body +
           "</dict></plist>\n";
}

// The "root" record of a file in the game's folder; none when absent.
inline tern::Value readRoot(const std::string& fileName) {
    const std::string path = GlobalLevelModel::getFileInWriteableFolder(fileName);
    if (!tern::FileUtils::getInstance()->isFileExist(path)) return tern::Value();
    tern::ValueMap file = tern::FileUtils::getInstance()->getValueMapFromFile(path);
    return file.count("root") ? file["root"] : tern::Value();
}

}  // namespace game::test
