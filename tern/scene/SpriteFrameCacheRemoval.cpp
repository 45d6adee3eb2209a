// The sprite-frame cache's removal forms and the reload of a sheet onto its texture decoded anew.
#include <vector>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/platform/FileUtils.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

namespace tern {

void SpriteFrameCache::eraseFrames(const std::vector<std::string>& names) { _spriteFrames.erase(names); }

void SpriteFrameCache::removeSpriteFrames() {
    // The three tables are emptied together. Sheet names left behind would make the next load of
    // those sheets return early with no frames in the cache.
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames->clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // Names are gathered first and erased after the loop, because erasing from the map while the
    // loop walks it would invalidate its iterator.
    std::vector<std::string> unused;
    for (const auto& [name, frame] : _spriteFrames) {
        // A count of 1 is the cache's own reference from addSpriteFrame; with any further holder
        // the count is higher and the frame stays.
        if (frame->getReferenceCount() != 1) continue;
        unused.push_back(name);
        // Must come before eraseFrames, which drops the last reference: after that the frame
        // pointer may no longer be used.
        if (Texture2D* texture = frame->getTexture()) texture->removeSpriteFrameCapInset(frame);
        log("tern: SpriteFrameCache: removing unused frame: %s", name.c_str());
    }
    eraseFrames(unused);
    // A sheet that lost frames must be read again by its next load.
    if (!unused.empty()) _loadedFileNames->clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (name.empty()) return;
    auto alias = _spriteFramesAliases.find(name);
    // The target is copied out because the alias entry, which holds the text, is erased before the
    // frame. With an alias "hero" for "hero_01", removing "hero" erases the alias and then the
    // frame "hero_01"; other aliases of that frame stay.
    const std::string target = alias != _spriteFramesAliases.end() && alias->second.getType() == Value::Type::STRING
                                   ? alias->second.asString()
                                   : std::string();
    if (!target.empty()) {
        _spriteFramesAliases.erase(alias);
        _spriteFrames.erase(target);
    } else {
        _spriteFrames.erase(name);
    }
    // Frames are not traced back to their sheets, so every sheet must be read again by its next load.
    _loadedFileNames->clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    // A sheet that cannot be read, or is empty, names no frames, so nothing is removed and its
    // loaded mark stays.
    if (dictionary.empty()) {
        log("tern:SpriteFrameCache:removeSpriteFramesFromFile: create dict by %s fail.", plist.c_str());
        return;
    }
    removeSpriteFramesFromDictionary(dictionary);
    // Only this sheet's mark goes, since the frames removed are the ones it names; the spelling
    // must be the one used for the load.
    _loadedFileNames->erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistContent) {
    ValueMap dictionary =
        FileUtils::getInstance()->getValueMapFromData(plistContent.data(), static_cast<int>(plistContent.size()));
    if (dictionary.empty()) {
        log("tern:SpriteFrameCache:removeSpriteFramesFromFileContent: create dict by fail.");
        return;
    }
    removeSpriteFramesFromDictionary(dictionary);
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(ValueMap& dictionary) {
    auto frames = dictionary.find("frames");
    if (frames == dictionary.end() || frames->second.getType() != Value::Type::MAP) return;
    std::vector<std::string> names;
    for (const auto& entry : frames->second.asValueMap()) {
        // Names the cache does not hold are left out here, so a sheet that is partly removed
        // already can be passed again.
        if (_spriteFrames.find(entry.first) != _spriteFrames.end()) names.push_back(entry.first);
    }
    eraseFrames(names);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    std::vector<std::string> names;
    for (const auto& [name, frame] : _spriteFrames) {
        // Textures are compared by address, so frames on another texture object stay even if it
        // shows the same picture.
        if (frame->getTexture() == texture) names.push_back(name);
    }
    eraseFrames(names);
}

bool SpriteFrameCache::reloadTexture(const std::string& plist) {
    TN_ASSERT(!plist.empty(), "plist filename should not be nullptr");
    auto loaded = _loadedFileNames->find(plist);
    if (loaded == _loadedFileNames->end()) return false;
    // The mark is taken off first and put back only after the frames have been replaced. If the
    // texture fails in between, the sheet counts as not loaded and the next load by name reads it
    // again.
    _loadedFileNames->erase(loaded);

    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    const std::string texturePath = textureNameForSheet(dictionary, plist, false);

    Texture2D* texture = nullptr;
    TextureCache* textureCache = TextureCache::getInstance();
    // The texture is fetched by key only after a successful reload, so a stale one is not used
    // when decoding fails.
    if (textureCache && textureCache->reloadTexture(texturePath)) texture = textureCache->getTextureForKey(texturePath);
    if (!texture) {
        log("tern: SpriteFrameCache: Couldn't load texture");
        return true;
    }
    reloadSpriteFramesWithDictionary(dictionary, texture);
    _loadedFileNames->insert(plist);
    return true;
}

}  // namespace tern
