// Sprite-sheet reader: any property-list bytes, read as a sheet onto a texture, must add frames or
// drop entries with a log line, never crash; every frame added must be showable by a sprite.
#include <cstdint>
#include <cstdlib>

#include "fuzz/MutedLog.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Value.h"
#include "tern/platform/Plist.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tern::Value root;
    if (!tern::plist::parse(reinterpret_cast<const char*>(data), size, root)) return 0;
    if (root.getType() != tern::Value::Type::MAP) return 0;

    // A texture that was never uploaded: no GL is needed, and it has no texels.
    auto* texture = new tern::Texture2D();
    tern::SpriteFrameCache* cache = tern::SpriteFrameCache::getInstance();
    tern::ValueMap sheet = root.asValueMap();
    cache->addSpriteFramesWithDictionary(sheet, texture);

    auto frames = sheet.find("frames");
    if (frames != sheet.end() && frames->second.getType() == tern::Value::Type::MAP) {
        for (const auto& [name, entry] : frames->second.asValueMap()) {
            tern::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            if (!frame) continue;
            tern::Sprite* sprite = tern::Sprite::createWithSpriteFrame(frame);
            if (!sprite) std::abort();
            sprite->setFlippedX(true);
            sprite->setOpacity(128);
        }
    }
    tern::SpriteFrameCache::destroyInstance();
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
    return 0;
}
