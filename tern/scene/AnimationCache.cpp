#include "tern/scene/AnimationCache.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Vector.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Animation.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

namespace tern {

namespace {

AnimationCache* s_sharedAnimationCache = nullptr;

// Animate counts passes in float: beyond 2^24 a float no longer tells one pass from the next.
constexpr double kMaxLoops = 16777216.0;

bool isScalar(const Value& value) { return value.getType() < Value::Type::VECTOR; }

const char* kindName(const Value& value) {
    switch (value.getType()) {
    case Value::Type::VECTOR:
        return "an array";
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
        return "a dictionary";
    default:
        return "a scalar";
    }
}

const Value& lookUp(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

// A number of seconds or delay units: a finite value of at least 0. An absent key reads as 0.
bool readDelay(const ValueMap& map, const char* key, float& out) {
    const Value& value = lookUp(map, key);
    if (!isScalar(value)) return false;
    const double number = value.asDouble();
    if (!std::isfinite(number) || number < 0.0 || number > FLT_MAX) return false;
    out = static_cast<float>(number);
    return true;
}

// Frames found for one animation, with what went missing.
struct FrameList {
    Vector<AnimationFrame*> frames;
    size_t missing = 0;
};

void logMissingFrame(const std::string& animation, const std::string& frame) {
    log("tern: AnimationCache: Animation '%s' refers to frame '%s' which is not currently in the SpriteFrameCache. "
        "This frame will not be added to the animation.",
        animation.c_str(), frame.c_str());
}

void logNoFrames(const std::string& animation) {
    log("tern: AnimationCache: Animation '%s' found in dictionary without any frames - cannot add to animation "
        "cache.",
        animation.c_str());
}

// The entry of one animation as a dictionary with a non-empty "frames" array; null (logged) otherwise.
const ValueVector* animationFrames(const std::string& name, const Value& entry, const ValueMap*& map) {
    if (entry.getType() != Value::Type::MAP) {
        log("tern: AnimationCache: animation '%s' is %s, not a dictionary; animation skipped", name.c_str(),
            kindName(entry));
        return nullptr;
    }
    map = &entry.asValueMap();
    const Value& frames = lookUp(*map, "frames");
    if (frames.getType() != Value::Type::VECTOR) {
        log("tern: AnimationCache: animation '%s' has no \"frames\" array; animation skipped", name.c_str());
        return nullptr;
    }
    if (frames.asValueVector().empty()) {
        logNoFrames(name);
        return nullptr;
    }
    return &frames.asValueVector();
}

// Whether an animation of these frames and timing can be played: its duration, loops included,
// must be a finite number of seconds.
bool playable(const std::string& name, const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    double units = 0.0;
    for (AnimationFrame* frame : frames) units += frame->getDelayUnits();
    const double seconds = units * delayPerUnit * (loops ? loops : 1);
    if (std::isfinite(static_cast<float>(units)) && std::isfinite(static_cast<float>(seconds))) return true;
    log("tern: AnimationCache: animation '%s' lasts longer than can be counted; animation skipped", name.c_str());
    return false;
}

}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new AnimationCache();
        if (s_sharedAnimationCache) s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

void AnimationCache::destroyInstance() {
    if (!s_sharedAnimationCache) return;
    s_sharedAnimationCache->release();
    s_sharedAnimationCache = nullptr;
}

AnimationCache::AnimationCache() = default;

AnimationCache::~AnimationCache() = default;

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    _namedAnimations.insert(name, animation);
}

void AnimationCache::removeAnimation(const std::string& name) {
    if (name.empty()) return;
    _namedAnimations.erase(name);
}

Animation* AnimationCache::getAnimation(const std::string& name) { return _namedAnimations.at(name); }

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    TN_ASSERT(!plist.empty(), "Invalid texture file name");
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (dictionary.empty()) {
        log("tern: AnimationCache: %s: File could not be found; nothing added", plist.c_str());
        return;
    }
    addAnimationsWithDictionary(dictionary, plist);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist) {
    auto animations = dictionary.find("animations");
    if (animations == dictionary.end()) {
        log("tern: AnimationCache: No animations were found in provided dictionary.");
        return;
    }

    int format = 1;
    auto properties = dictionary.find("properties");
    if (properties != dictionary.end() && !readProperties(properties->second, plist, format)) return;

    if (format != 1 && format != 2) {
        log("tern: AnimationCache: %s: Invalid animation format %d; nothing added", plist.c_str(), format);
        return;
    }
    if (animations->second.getType() != Value::Type::MAP) {
        log("tern: AnimationCache: \"animations\" in %s is %s, not a dictionary; nothing added", plist.c_str(),
            kindName(animations->second));
        return;
    }
    if (format == 1) {
        parseVersion1(animations->second.asValueMap());
    } else {
        parseVersion2(animations->second.asValueMap());
    }
}

bool AnimationCache::readProperties(const Value& properties, const std::string& plist, int& format) {
    if (properties.getType() != Value::Type::MAP) {
        log("tern: AnimationCache: \"properties\" in %s is %s, not a dictionary; nothing added", plist.c_str(),
            kindName(properties));
        return false;
    }
    const ValueMap& map = properties.asValueMap();
    const Value& formatValue = lookUp(map, "format");
    const Value& sheets = lookUp(map, "spritesheets");
    if (formatValue.isNull() || !isScalar(formatValue) || sheets.getType() != Value::Type::VECTOR) {
        log("tern: AnimationCache: \"properties\" in %s needs a number \"format\" and an array \"spritesheets\"; "
            "nothing added",
            plist.c_str());
        return false;
    }
    const double number = formatValue.asDouble();
    format = std::isfinite(number) && number > INT_MIN && number < INT_MAX ? static_cast<int>(number) : 0;

    for (const Value& sheet : sheets.asValueVector()) {
        const std::string name = isScalar(sheet) ? sheet.asString() : std::string();
        if (name.empty()) {
            log("tern: AnimationCache: a \"spritesheets\" entry in %s is not a file name; entry skipped",
                plist.c_str());
            continue;
        }
        const std::string path = FileUtils::getInstance()->fullPathFromRelativeFile(name, plist);
        if (path.empty()) continue;
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
    }
    return true;
}

void AnimationCache::parseVersion1(const ValueMap& animations) {
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, entry] : animations) {
        const ValueMap* map = nullptr;
        const ValueVector* frameNames = animationFrames(name, entry, map);
        if (!frameNames) continue;
        float delay = 0.0f;
        if (map->find("delay") == map->end() || !readDelay(*map, "delay", delay)) {
            log("tern: AnimationCache: animation '%s' needs a \"delay\" of zero or more seconds; animation skipped",
                name.c_str());
            continue;
        }

        FrameList list;
        list.frames.reserve(static_cast<int64_t>(frameNames->size()));
        for (const Value& frameName : *frameNames) {
            if (!isScalar(frameName)) {
                log("tern: AnimationCache: animation '%s' lists %s among its frame names; entry skipped", name.c_str(),
                    kindName(frameName));
                ++list.missing;
                continue;
            }
            const std::string spriteFrameName = frameName.asString();
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(spriteFrameName);
            if (!spriteFrame) {
                logMissingFrame(name, spriteFrameName);
                ++list.missing;
                continue;
            }
            list.frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMapNull));
        }

        if (list.frames.empty()) {
            log("tern: AnimationCache: None of the frames for animation '%s' were found in the SpriteFrameCache. "
                "Animation is not being added to the Animation Cache.",
                name.c_str());
            continue;
        }
        if (list.missing) {
            log("tern: AnimationCache: An animation in your dictionary refers to a frame which is not in the "
                "SpriteFrameCache. Some or all of the frames for the animation '%s' may be missing.",
                name.c_str());
        }
        if (!playable(name, list.frames, delay, 1)) continue;
        addAnimation(Animation::create(list.frames, delay, 1), name);
    }
}

void AnimationCache::parseVersion2(const ValueMap& animations) {
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, entry] : animations) {
        const ValueMap* map = nullptr;
        const ValueVector* frameEntries = animationFrames(name, entry, map);
        if (!frameEntries) continue;

        const Value& loopsValue = lookUp(*map, "loops");
        const Value& restoreValue = lookUp(*map, "restoreOriginalFrame");
        float delayPerUnit = 0.0f;
        if (!isScalar(loopsValue) || !isScalar(restoreValue) || !readDelay(*map, "delayPerUnit", delayPerUnit)) {
            log("tern: AnimationCache: animation '%s' needs numbers for \"loops\", \"restoreOriginalFrame\" and a "
                "\"delayPerUnit\" of zero or more; animation skipped",
                name.c_str());
            continue;
        }
        unsigned int loops = 1;
        if (map->find("loops") != map->end()) {
            const double number = loopsValue.asDouble();
            if (!std::isfinite(number) || number < 0.0 || number >= kMaxLoops + 1.0) {
                log("tern: AnimationCache: animation '%s' has a \"loops\" outside 0 to %.0f; animation skipped",
                    name.c_str(), kMaxLoops);
                continue;
            }
            loops = static_cast<unsigned int>(number);
        }

        FrameList list;
        list.frames.reserve(static_cast<int64_t>(frameEntries->size()));
        for (const Value& frameEntry : *frameEntries) {
            if (frameEntry.getType() != Value::Type::MAP) {
                log("tern: AnimationCache: animation '%s' has a frame that is %s, not a dictionary; frame skipped",
                    name.c_str(), kindName(frameEntry));
                continue;
            }
            const ValueMap& frameMap = frameEntry.asValueMap();
            const Value& spriteFrameName = lookUp(frameMap, "spriteframe");
            float delayUnits = 0.0f;
            if (!isScalar(spriteFrameName) || !readDelay(frameMap, "delayUnits", delayUnits)) {
                log("tern: AnimationCache: animation '%s' has a frame without a name or with \"delayUnits\" that "
                    "are not zero or more; frame skipped",
                    name.c_str());
                continue;
            }
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(spriteFrameName.asString());
            if (!spriteFrame) {
                logMissingFrame(name, spriteFrameName.asString());
                continue;
            }
            const Value& notification = lookUp(frameMap, "notification");
            const ValueMap& userInfo =
                notification.getType() == Value::Type::MAP ? notification.asValueMap() : ValueMapNull;
            list.frames.pushBack(AnimationFrame::create(spriteFrame, delayUnits, userInfo));
        }

        if (!playable(name, list.frames, delayPerUnit, loops)) continue;
        Animation* animation = Animation::create(list.frames, delayPerUnit, loops);
        animation->setRestoreOriginalFrame(restoreValue.asBool());
        addAnimation(animation, name);
    }
}

}  // namespace tern
