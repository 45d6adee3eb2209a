// The file side of the sprite-frame cache: loading sheets by name, lookup and single frames.
#include <unordered_map>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"
#include "tern/scene/SpriteTextures.h"

namespace tern {

namespace {

// Lets a sheet's "pixelFormat" text pick a texture format. Several spellings share one format, for
// example "RGB5A1" and "RGBA5551", or "AI88" and "ALPHA_INTENSITY". The match is exact and
// case-sensitive, and a name outside the table leaves the default format in force.
const std::unordered_map<std::string, Texture2D::PixelFormat>& pixelFormatNames() {
    using PF = Texture2D::PixelFormat;
    // Built on the first call and then shared, so the references and iterators handed out stay
    // valid between the find and the comparison with end().
    static const std::unordered_map<std::string, PF> names = {
        {"RGBA8888", PF::RGBA8888}, {"RGBA4444", PF::RGBA4444},
        {"RGB5A1", PF::RGB5A1},     {"RGBA5551", PF::RGB5A1},
        {"RGB565", PF::RGB565},     {"A8", PF::A8},
        {"ALPHA", PF::A8},          {"I8", PF::I8},
        {"AI88", PF::AI88},         {"ALPHA_INTENSITY", PF::AI88},
        {"RGB888", PF::RGB888},
    };
    return names;
}

// The metadata's text under key, empty when the sheet has no such text.
std::string metadataText(const ValueMap& dictionary, const char* key) {
    auto metadata = dictionary.find("metadata");
    // The kind is checked before asValueMap, so a sheet whose "metadata" is a number or a list
    // reads as one without metadata.
    if (metadata == dictionary.end() || metadata->second.getType() != Value::Type::MAP) return std::string();
    const ValueMap& map = metadata->second.asValueMap();
    auto it = map.find(key);
    // Relies on the order of Value::Type: kinds from VECTOR on count as no text, and a kind before
    // it is converted by asString.
    if (it == map.end() || it->second.getType() >= Value::Type::VECTOR) return std::string();
    return it->second.asString();
}

}  // namespace

// Used by both the load by sheet name and reloadTexture, so that the two arrive at the same
// texture path for one sheet. The flag only turns the log line on or off; the result does not
// depend on it.
std::string SpriteFrameCache::textureNameForSheet(const ValueMap& dictionary, const std::string& plist,
                                                  bool logGuess) const {
    const std::string textureFileName = metadataText(dictionary, "textureFileName");
    if (!textureFileName.empty()) {
        return FileUtils::getInstance()->fullPathFromRelativeFile(textureFileName, plist);
    }
    // A name without an extension gets ".png" appended.
    const size_t dot = plist.find_last_of('.');
    const size_t slash = plist.find_last_of('/');
    // A dot counts only after the last slash, so a dot in a folder name is not taken for an
    // extension: "ui/icons.plist" gives "ui/icons.png", and "ui.v2/icons" gives "ui.v2/icons.png"
    // instead of "ui.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string texturePath = (hasExtension ? plist.substr(0, dot) : plist) + ".png";
    if (logGuess) log("tern: SpriteFrameCache: Trying to use file %s as texture", texturePath.c_str());
    return texturePath;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    TN_ASSERT(!plist.empty(), "plist filename should not be nullptr");
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    // Returns before the name is recorded, so a later call looks for the file again.
    if (fullPath.empty()) {
        log("tern: SpriteFrameCache: can not find %s", plist.c_str());
        return;
    }
    // The set holds the caller's spelling, not the full path. Two spellings of one file count as
    // two sheets.
    if (_loadedFileNames->count(plist)) return;

    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    addSpriteFramesWithDictionary(dictionary, textureNameForSheet(dictionary, plist, true));
    _loadedFileNames->insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    TN_ASSERT(!textureFileName.empty(), "texture name should not be null");
    // The set of names is shared by the overloads, so the first load of a sheet decides its
    // texture; a later call with another texture name does nothing.
    if (_loadedFileNames->count(plist)) return;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    addSpriteFramesWithDictionary(dictionary, textureFileName);
    _loadedFileNames->insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (_loadedFileNames->count(plist)) return;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    addSpriteFramesWithDictionary(dictionary, texture);
    _loadedFileNames->insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture) {
    ValueMap dictionary =
        FileUtils::getInstance()->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    // With no name recorded, the same text is read again on each call; frames already cached under
    // its names are kept.
    addSpriteFramesWithDictionary(dictionary, texture);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(ValueMap& dictionary, const std::string& texturePath) {
    Texture2D* texture = nullptr;
    auto format = pixelFormatNames().find(metadataText(dictionary, "pixelFormat"));
    if (format != pixelFormatNames().end()) {
        // The default alpha format is a setting shared by other texture loads, so it is changed
        // just around this one load and then put back, also when the load gives null.
        const Texture2D::PixelFormat saved = Texture2D::getDefaultAlphaPixelFormat();
        Texture2D::setDefaultAlphaPixelFormat(format->second);
        texture = spriteTextureForFile(texturePath);
        Texture2D::setDefaultAlphaPixelFormat(saved);
    } else {
        texture = spriteTextureForFile(texturePath);
    }
    if (!texture) {
        log("tern: SpriteFrameCache: Couldn't load texture");
        return;
    }
    addSpriteFramesWithDictionary(dictionary, texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFileNames->count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    TN_ASSERT(frame, "Object is nullptr!");
    _spriteFrames.insert(frameName, frame);
}

// Frames stored under the name itself win over aliases. An alias is followed one step only: its
// target is looked up among the frames, so an alias that names another alias gives null. The log
// line shows the name asked for, not the target.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (SpriteFrame* frame = _spriteFrames.at(name)) return frame;
    // Looking up an alias adds no entry, so a later sheet declaring it does not warn.
    auto alias = _spriteFramesAliases.find(name);
    if (alias == _spriteFramesAliases.end()) return nullptr;
    const std::string target = alias->second.asString();
    if (target.empty()) return nullptr;
    SpriteFrame* frame = _spriteFrames.at(target);
    if (!frame) log("tern: SpriteFrameCache: Frame '%s' not found", name.c_str());
    return frame;
}

}  // namespace tern
