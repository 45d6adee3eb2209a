// Animation list reader: any property-list bytes, read as an animation list, must add animations or
// drop entries with a log line, never crash; every animation added must be playable: a finite
// duration, a sprite frame on every entry, and an Animate (and its reverse) that plays it on a sprite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/MutedLog.h"
#include "tern/action/Animate.h"
#include "tern/base/AutoreleasePool.h"
#include "tern/base/Value.h"
#include "tern/platform/Plist.h"
#include "tern/renderer/Texture2D.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

namespace {

// Sheet names stay inside a folder that does not exist: the reader probes for the file, finds nothing
// and logs it. Empty names are kept so that their guard is exercised.
void tameSheetNames(tern::ValueMap& root) {
    auto properties = root.find("properties");
    if (properties == root.end() || properties->second.getType() != tern::Value::Type::MAP) return;
    auto& map = properties->second.asValueMap();
    auto sheets = map.find("spritesheets");
    if (sheets == map.end() || sheets->second.getType() != tern::Value::Type::VECTOR) return;
    for (tern::Value& sheet : sheets->second.asValueVector()) {
        if (sheet.getType() != tern::Value::Type::STRING) continue;
        std::string safe;
        for (char c : sheet.asString()) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') safe += c;
        }
        sheet = safe.empty() ? std::string() : "sheet_" + safe + ".plist";
    }
}

void play(tern::Animate* animate, tern::Sprite* sprite) {
    if (!animate) std::abort();
    animate->startWithTarget(sprite);
    for (float t : {0.0f, 0.3f, 0.7f, 0.99f, 1.0f}) animate->update(t);
    animate->stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tern::Value root;
    if (!tern::plist::parse(reinterpret_cast<const char*>(data), size, root)) return 0;
    if (root.getType() != tern::Value::Type::MAP) return 0;
    tern::ValueMap list = root.asValueMap();
    tameSheetNames(list);

    // A few frames the list may name; the texture is never uploaded, so no GL is needed.
    auto* texture = new tern::Texture2D();
    tern::SpriteFrameCache* frames = tern::SpriteFrameCache::getInstance();
    for (const char* name : {"a", "b", "c", "walk0", "walk1", "walk2"}) {
        frames->addSpriteFrame(tern::SpriteFrame::createWithTexture(texture, tern::Rect(0, 0, 4, 4)), name);
    }

    tern::Sprite* sprite = tern::Sprite::createWithSpriteFrame(frames->getSpriteFrameByName("a"));
    if (!sprite) std::abort();
    tern::AnimationCache* cache = tern::AnimationCache::getInstance();
    cache->addAnimationsWithDictionary(list, "fuzz_missing_folder/animations.plist");

    auto animations = list.find("animations");
    if (animations != list.end() && animations->second.getType() == tern::Value::Type::MAP) {
        for (const auto& entry : animations->second.asValueMap()) {
            tern::Animation* animation = cache->getAnimation(entry.first);
            if (!animation) continue;
            const float passes = static_cast<float>(animation->getLoops() ? animation->getLoops() : 1);
            if (!std::isfinite(animation->getDuration() * passes)) std::abort();
            for (tern::AnimationFrame* frame : animation->getFrames()) {
                if (!frame->getSpriteFrame() || !std::isfinite(frame->getDelayUnits())) std::abort();
            }
            if (!animation->clone()) std::abort();
            play(tern::Animate::create(animation), sprite);
            play(tern::Animate::create(animation)->reverse(), sprite);
        }
    }

    tern::AnimationCache::destroyInstance();
    tern::SpriteFrameCache::destroyInstance();
    tern::PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
    return 0;
}
