/*
 * Fills the engine's animation cache once, when sharedInstance() is first called, and afterwards
 * answers lookups by name. Loading works in the same steps throughout: a sheet is read into the
 * sprite-frame cache, frames are collected from it by numbered names, and cacheAnimation() stores
 * them under a key that the lookups build again. The static lookups do not create the loader, so
 * sharedInstance() must have run before them or they find nothing. Both caches belong to the
 * engine and are emptied by the director's reset, which is why the loader is dropped at the same
 * moment.
 */
#include "game/elements/AnimationCacheLoader.h"

#include <cstdio>

#include "game/base/GameLog.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/Animate.h"
#include "tern/base/Macros.h"
#include "tern/platform/FileUtils.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"
#include "tern/scene/SpriteFrameCache.h"

namespace {

// Directions are numbered 0 to 7, both in the frame names and in the loops below.
constexpr int kDirections = 8;
constexpr int kMaxNumberedFrame = 999;
constexpr int kMaxEffectFrame = 499;

// One animation to load for a look: how often it plays and how long each frame stays, in seconds.
// The tables of these rows also answer isRegisteredAction(), so a new row is both loaded and
// reported as registered.
struct Registration {
    CharAnimationAction action;
    int loops;
    float delay;
};

// Frame delays named after their rate: k1_9 shows nine frames a second, k1_18 eighteen.
constexpr float k1_9 = 1.0f / 9.0f;
constexpr float k1_14 = 1.0f / 14.0f;
constexpr float k1_16 = 1.0f / 16.0f;
constexpr float k1_18 = 1.0f / 18.0f;
constexpr int kForever = AnimationCacheLoader::kLoopForever;

// The referee has whistling actions that the teams lack, and no win, foul, drive or weapon
// actions.
constexpr Registration kRefereeRegistrations[] = {
    {ACTION_WHISTLE, 1, k1_14},      {ACTION_WHISTLE_CARD, 1, k1_14}, {ACTION_EXPLOSION, 1, k1_16},
    {ACTION_SHOT_STOMACH, 1, k1_18}, {ACTION_HIT_BACK, 1, k1_9},      {ACTION_IDLE, 1, k1_9},
    {ACTION_RUN, kForever, k1_9},    {ACTION_STAND_UP, 1, k1_9},      {ACTION_RAN_OVER_BACK, 1, k1_9},
};

// The team looks; ACTION_WIN's delay depends on the look and is filled in when registering.
constexpr Registration kTeamRegistrations[] = {
    {ACTION_WIN, 3, 0.0f},
    {ACTION_DRIVE, 1, k1_9},
    {ACTION_EXPLOSION, 1, k1_16},
    {ACTION_SHOT_STOMACH, 1, k1_18},
    {ACTION_FOUL, 1, k1_9},
    {ACTION_HIT_BACK, 1, k1_9},
    {ACTION_IDLE, 1, k1_9},
    {ACTION_RUN, kForever, k1_9},
    {ACTION_MINE_RUN, kForever, k1_9},
    {ACTION_MINE_RUN_FAST, kForever, k1_18},
    {ACTION_RUN_FAST, kForever, k1_16},
    {ACTION_GUN_RUN, kForever, k1_9},
    {ACTION_GUN_RUN_FAST, kForever, k1_18},
    {ACTION_STAND_UP, 1, k1_9},
    {ACTION_RAN_OVER_BACK, 1, k1_9},
    {ACTION_GRENADE_RUN, kForever, k1_9},
    {ACTION_GRENADE_RUN_FAST, kForever, k1_18},
};

// isRegisteredStyle() names these looks again, together with the referee, so a look added here has
// to be added there too.
constexpr CharAnimationStyle kTeamStyles[] = {STYLE_REICH, STYLE_ALAKBA, STYLE_RAVTOK};

// The first part of a look's sheet and frame names. STYLE_REICH_B shares the pictures of
// STYLE_REICH; a look not listed gives an empty word, so its prefix would begin with the
// underscore of the action.
const char* styleWord(CharAnimationStyle style) {
    switch (style) {
    case STYLE_REICH:
    case STYLE_REICH_B:
        return "nazi";
    case STYLE_ALAKBA:
        return "isis";
    case STYLE_REFEREE:
        return "referee";
    case STYLE_RAVTOK:
        return "russian1";
    default:
        return "";
    }
}

// The second part of the sheet and frame names, so the spelling has to match the files,
// "_granadeRun" included. A fast action uses the pictures of its normal one and differs in the
// delay: running has 1/9 second a frame, fast running 1/16. A value outside the enum gives null.
const char* actionWord(CharAnimationAction action) {
    switch (action) {
    case ACTION_EXPLOSION:
        return "_explosion";
    case ACTION_SHOT_STOMACH:
        return "_shotStomach";
    case ACTION_FOUL:
        return "_foul";
    case ACTION_HIT_BACK:
        return "_hitBack";
    case ACTION_IDLE:
        return "_idle";
    case ACTION_RUN:
    case ACTION_RUN_FAST:
        return "_run";
    case ACTION_GUN_RUN:
    case ACTION_GUN_RUN_FAST:
        return "_gunRun";
    case ACTION_MINE_RUN:
    case ACTION_MINE_RUN_FAST:
        return "_mineRun";
    case ACTION_STAND_UP:
        return "_standUp";
    case ACTION_RAN_OVER_BACK:
        return "_ranOverBack";
    case ACTION_GRENADE_RUN:
    case ACTION_GRENADE_RUN_FAST:
        return "_granadeRun";
    case ACTION_DRIVE:
        return "_drive";
    case ACTION_WHISTLE:
        return "_whistle";
    case ACTION_WHISTLE_CARD:
        return "_whistleCard";
    case ACTION_WIN:
        return "_win";
    }
    return nullptr;
}

// The pattern must take one string and then two integers, in that order. A result longer than 255
// characters is cut off.
std::string formatName(const char* pattern, const char* base, int a, int b) {
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), pattern, base, a, b);
    return buffer;
}

// Pads with zeros, so 7 becomes "0007".
std::string fourDigits(int number) {
    char buffer[8];
    std::snprintf(buffer, sizeof(buffer), "%04d", number);
    return buffer;
}

// The frames of a direction stem: stem + ".png" alone when it exists, else stem + 0001.png, 0002.png
// ... up to the first missing number.
tern::Vector<tern::SpriteFrame*> directionFrames(const std::string& stem) {
    tern::SpriteFrameCache* cache = AnimationCacheLoader::getFrameCache();
    tern::Vector<tern::SpriteFrame*> frames;
    // A still picture has no number: for the stem "referee_idle3_" this asks for
    // "referee_idle3_.png", and only without it for "referee_idle3_0001.png" and onwards.
    if (tern::SpriteFrame* single = cache->getSpriteFrameByName(stem + ".png")) {
        frames.pushBack(single);
        return frames;
    }
    for (int number = 1; number <= kMaxNumberedFrame; ++number) {
        tern::SpriteFrame* frame = cache->getSpriteFrameByName(stem + fourDigits(number) + ".png");
        // A gap ends the animation: with 0001 to 0003 and 0005 present, three frames are returned.
        if (!frame) break;
        frames.pushBack(frame);
    }
    return frames;
}

// The callers pass at least one frame; a direction or effect without frames is left out of the
// cache instead of being stored empty.
void cacheAnimation(const tern::Vector<tern::SpriteFrame*>& frames, float delay, int loops, const std::string& name) {
    tern::Animation* animation = tern::Animation::createWithSpriteFrames(frames, delay, unsigned(loops));
    tern::AnimationCache::getInstance()->addAnimation(animation, name);
}

}  // namespace

AnimationCacheLoader::AnimationCacheLoader() { gameLogLifecycle("AnimationCacheLoader", "constructor"); }
AnimationCacheLoader::~AnimationCacheLoader() { gameLogLifecycle("AnimationCacheLoader", "destructor"); }

namespace {

AnimationCacheLoader* s_loader = nullptr;

// The director's reset (its end or restart) empties the animation and sprite-frame caches: the
// loader goes with them, so that the next use loads everything again.
void dropLoader() {
    // The pointer is cleared after the release, so a further call does nothing and the next
    // sharedInstance() builds a new loader.
    if (s_loader) s_loader->release();
    s_loader = nullptr;
}

}  // namespace

AnimationCacheLoader* AnimationCacheLoader::sharedInstance() {
    if (!s_loader) {
        s_loader = new AnimationCacheLoader();
        // A sheet that cannot be read is skipped while loading, so there is no failure to answer.
        [[maybe_unused]] const bool loaded = s_loader->init();
        TN_ASSERT(loaded, "the animation loader's init cannot fail");
        tern::Director::addResetHook(&dropLoader);
    }
    return s_loader;
}

bool AnimationCacheLoader::init() {
    loadAnimationsIntoCache();
    return true;
}

tern::SpriteFrameCache* AnimationCacheLoader::getFrameCache() { return tern::SpriteFrameCache::getInstance(); }

// Loads every animation in one go. Where two names are given, the first leads to the sheet and the
// second is the key to ask for later: the sheet "explosion1" is cached as "explosion".
void AnimationCacheLoader::loadAnimationsIntoCache() {
    tern::SpriteFrameCache* cache = getFrameCache();

    addGutsAnimationToCache("guts", "guts");
    addRubbleParticlesAnimationToCache("rubbleParticles", "rubbleParticles");
    addTankScrappartsAnimationToCache("tank1_trankScrapparts", "tankScrapparts");
    addAnimationToCacheByName("dirtCloud", "dirtCloud", 1, 1.0f / 12.0f);
    addAnimationToCacheByName("smokeCloud", "smokeCloud", 1, 1.0f / 12.0f);
    addAnimationToCacheByName("explosion1", "explosion", 1, 1.0f / 18.0f);
    addAnimationToCacheByName("barrelExplosive1", "barrelExplosive1", 1, 1.0f / 12.0f);
    addAnimationToCacheByName("bloodSplat_ground", "bloodSplat_ground", 1, 1.0f / 12.0f);
    addBarrelScrapAnimationToCache("barrelExplosive1scrap", "barrelExplosive1scrap");
    addAnimationToCacheByName("ball1", "ball1", kLoopForever, 1.0f / 12.0f);
    addAnimationToCacheByName("gunFire", "gunFire", 1, 1.0f / 18.0f);
    addAnimationToCacheByName("hitFX", "hitFX", 1, 1.0f / 20.0f);
    addAnimationToCacheByName("mine", "mine", 1000, 1.0f / 18.0f);
    addAnimationToCacheByName("bloodSplat_center", "bloodSplat_center", 1, 1.0f / 20.0f);
    addAnimationToCacheByName("bloodSplat_burst", "bloodSplat_burst", 1, 1.0f / 20.0f);
    addTankAnimationToCache("tank1_Body.plist", PART_BODY);
    addTankAnimationToCache("tank1_Cabin.plist", PART_CABIN);
    addTankAnimationToCache("tank1_Crushed.plist", PART_CRUSHED);

    for (const Registration& r : kRefereeRegistrations)
        addCharacterAnimationToCache(STYLE_REFEREE, r.action, r.loops, r.delay);
    for (CharAnimationStyle style : kTeamStyles) {
        for (const Registration& r : kTeamRegistrations) {
            // The table's 0 for ACTION_WIN is a placeholder that must not reach the cache:
            // STYLE_RAVTOK gets 1/14 second a frame, the other teams 0.1.
            float delay = r.action == ACTION_WIN ? (style == STYLE_RAVTOK ? k1_14 : 0.1f) : r.delay;
            addCharacterAnimationToCache(style, r.action, r.loops, delay);
        }
    }

    for (const char* sheet : {"ravtok_charset.plist", "charset_soldier1.plist", "charset_playertank1.plist",
                              "elements_action.plist", "bucketov.plist", "syringe.plist"}) {
        // These sheets only supply single frames; no animation is made from them here except the
        // syringe's. addSyringeAnimation() reads no sheet itself, so it has to come after this
        // loop.
        cache->addSpriteFramesWithFile(sheet);
    }
    addSyringeAnimation();
}

// Takes a plain int, so a number can be tested before it is turned into a CharAnimationStyle.
// STYLE_REICH_B is not registered, although it has a word in styleWord().
bool AnimationCacheLoader::isRegisteredStyle(int style) {
    return style == STYLE_REICH || style == STYLE_ALAKBA || style == STYLE_REFEREE || style == STYLE_RAVTOK;
}

// Tells whether the tables ask for this action in this look: ACTION_WHISTLE is true for the
// referee and false for a team, ACTION_WIN the reverse. It does not look into the cache, so an
// action whose sheet could not be read still counts as registered.
bool AnimationCacheLoader::isRegisteredAction(int style, int action) {
    if (style == STYLE_REFEREE) {
        for (const Registration& r : kRefereeRegistrations) {
            if (r.action == action) return true;
        }
        return false;
    }
    if (!isRegisteredStyle(style)) return false;
    for (const Registration& r : kTeamRegistrations) {
        if (r.action == action) return true;
    }
    return false;
}

// Joins the two words, so STYLE_REFEREE with ACTION_WHISTLE gives "referee_whistle". Adding
// ".plist" makes the sheet's name; adding a direction and an underscore makes a frame stem.
std::string AnimationCacheLoader::getCharacterAnimationNamePrefix(CharAnimationStyle style,
                                                                  CharAnimationAction action) {
    const char* word = actionWord(action);
    TN_ASSERT(word != nullptr, "unknown action");
    return std::string(styleWord(style)) + word;
}

// Loading and lookup both build their key here, so the translated direction agrees on both sides.
// Translating in only one of them would make the lookups miss or return another direction.
std::string AnimationCacheLoader::getCharacterAnimationNameByStyleAndAction(CharAnimationStyle style,
                                                                            CharAnimationAction action, int direction) {
    return ElementSprites::characterAnimationName(style, action, translateAnimationRotation(direction));
}

// Frames are found by the plain direction number, while the key holds the translated one. The
// returned text is always empty and carries no result.
std::string AnimationCacheLoader::addCharacterAnimationToCache(CharAnimationStyle style, CharAnimationAction action,
                                                               int loops, float delay) {
    std::string prefix = getCharacterAnimationNamePrefix(style, action);
    getFrameCache()->addSpriteFramesWithFile(prefix + ".plist");
    for (int d = 0; d < kDirections; ++d) {
        tern::Vector<tern::SpriteFrame*> frames = directionFrames(prefix + std::to_string(d) + "_");
        // A direction without frames is skipped and the later ones are still tried, unlike in
        // addTankAnimationToCache(), where the first empty direction ends the loop.
        if (frames.empty()) continue;
        std::string name = getCharacterAnimationNameByStyleAndAction(style, action, d);
        cacheAnimation(frames, delay, loops, name);
        gameDetailLog("AnimationCacheLoader::addCharacterAnimationToCache added animation %s, frames: %zi",
                      name.c_str(), size_t(frames.size()));
    }
    return "";
}

// Gives null, with a log line, when the animation was not loaded, so callers have to check.
tern::SpriteFrame* AnimationCacheLoader::getCharacterFirstSpriteFrame(CharAnimationStyle style,
                                                                      CharAnimationAction action, int direction) {
    return getFirstSpriteFrameByCacheName(getCharacterAnimationNameByStyleAndAction(style, action, direction));
}

// The word is the start of the frame names, as in "tank1_Body0_0001.png". The sheet's file name is
// passed to addTankAnimationToCache() separately.
std::string AnimationCacheLoader::getTankAnimationNamePrefix(TankAnimationPart part) {
    switch (part) {
    case PART_BODY:
        return "tank1_Body";
    case PART_CABIN:
        return "tank1_Cabin";
    case PART_CRUSHED:
        return "tank1_Crushed";
    }
    TN_ASSERT(false, "no animation found");
    return "";
}

std::string AnimationCacheLoader::getTankAnimationNameByStyleAndAction(TankAnimationPart part, int direction) {
    return ElementSprites::tankAnimationName(part, translateAnimationRotation(direction));
}

std::string AnimationCacheLoader::addTankAnimationToCache(const std::string& sheetFile, TankAnimationPart part) {
    std::string word = getTankAnimationNamePrefix(part);
    getFrameCache()->addSpriteFramesWithFile(sheetFile);
    for (int d = 0; d < kDirections; ++d) {
        tern::Vector<tern::SpriteFrame*> frames = directionFrames(word + std::to_string(d) + "_");
        if (frames.empty()) break;
        std::string name = getTankAnimationNameByStyleAndAction(part, d);
        // Every tank part runs at twelve frames a second and repeats without end.
        cacheAnimation(frames, 1.0f / 12.0f, kLoopForever, name);
        gameDetailLog("AnimationCacheLoader::addTankAnimationToCache added animation %s, frames: %zi", name.c_str(),
                      size_t(frames.size()));
    }
    return "";
}

// Loads an effect that may have up to eight directions and caches each as the animation name plus
// "_rotation" and its number. The empty return value is the same for success and failure; only the
// log tells them apart.
std::string AnimationCacheLoader::addAnimationToCacheByName(const std::string& baseName,
                                                            const std::string& animationName, int loops, float delay) {
    std::string sheet = baseName + ".plist";
    // Checked before loading, so that a missing sheet is logged by name and nothing is looked up
    // in the frame cache.
    if (tern::FileUtils::getInstance()->fullPathForFilename(sheet).empty()) {
        gameLog("AnimationCacheLoader::addAnimationToCacheByName file not found: %s", sheet.c_str());
        return "";
    }
    tern::SpriteFrameCache* cache = getFrameCache();
    cache->addSpriteFramesWithFile(sheet);
    bool any = false;
    for (int j = 0; j < kDirections; ++j) {
        tern::Vector<tern::SpriteFrame*> frames;
        for (int k = 1; k <= kMaxEffectFrame; ++k) {
            tern::SpriteFrame* frame =
                cache->getSpriteFrameByName(formatName("%s_%i_%04d.png", baseName.c_str(), j, k));
            // Sheets name their frames in two ways, and both are tried for each number: for
            // "hitFX", direction 0 and frame 1, first "hitFX_0_0001.png", then "hitFX0_0001.png".
            if (!frame) frame = cache->getSpriteFrameByName(formatName("%s%i_%04d.png", baseName.c_str(), j, k));
            if (!frame) break;
            frames.pushBack(frame);
        }
        // Directions have to follow one another from 0: if 0 and 1 have frames and 2 has none, 3
        // to 7 are not tried.
        if (frames.empty()) break;
        any = true;
        cacheAnimation(frames, delay, loops, animationName + "_rotation" + std::to_string(j));
        gameDetailLog("AnimationCacheLoader::addAnimationToCache added animation %s, frames: %zi",
                      animationName.c_str(), size_t(frames.size()));
    }
    if (!any) gameLog("AnimationCacheLoader::addAnimationToCacheByName no frames found in %s", sheet.c_str());
    return "";
}

// Caches one animation from a list of frame names, in the order of the list, played once at twelve
// frames a second. The key is the cache name without "_rotation", so getAnimationByCacheName()
// does not find it, while getFirstSpriteFrameByCacheName() does.
void AnimationCacheLoader::addCatalogue(const std::string& baseName, const std::string& cacheName,
                                        const std::vector<std::string>& frameNames, bool stopAtFirstMissing) {
    tern::SpriteFrameCache* cache = getFrameCache();
    cache->addSpriteFramesWithFile(baseName + ".plist");
    tern::Vector<tern::SpriteFrame*> frames;
    for (const std::string& name : frameNames) {
        tern::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (frame) {
            frames.pushBack(frame);
        } else if (stopAtFirstMissing) {
            break;
        }
    }
    if (frames.empty()) {
        gameLog("AnimationCacheLoader: no animation found for explosion (%s)", cacheName.c_str());
        return;
    }
    cacheAnimation(frames, 1.0f / 12.0f, 1, cacheName);
}

std::string AnimationCacheLoader::addGutsAnimationToCache(const std::string& baseName, const std::string& cacheName) {
    std::vector<std::string> names;
    // All 999 possible names are listed in advance; addCatalogue() stops at the first one that is
    // missing, so the frames have to be numbered without gaps from 0001.
    for (int number = 1; number <= kMaxNumberedFrame; ++number) names.push_back(baseName + fourDigits(number) + ".png");
    addCatalogue(baseName, cacheName, names, true);
    return cacheName;
}

std::string AnimationCacheLoader::addRubbleParticlesAnimationToCache(const std::string& baseName,
                                                                     const std::string& cacheName) {
    std::vector<std::string> names;
    // The frame names are fixed and do not follow baseName, which only selects the sheet. Numbers
    // run from 0 to 99 without padding, and missing ones are passed over.
    for (int i = 0; i < 100; ++i) names.push_back("rubbleParticles" + std::to_string(i) + "_.png");
    addCatalogue(baseName, cacheName, names, false);
    return cacheName;
}

std::string AnimationCacheLoader::addTankScrappartsAnimationToCache(const std::string& baseName,
                                                                    const std::string& cacheName) {
    std::vector<std::string> names;
    // The frames are spelled differently from their sheet, "tankScrapparts0_0_.png" in
    // "tank1_trankScrapparts.plist", so neither name can be derived from the other.
    for (int i = 0; i < 100; ++i) names.push_back("tankScrapparts" + std::to_string(i) + "_0_.png");
    addCatalogue(baseName, cacheName, names, false);
    return cacheName;
}

std::string AnimationCacheLoader::addBarrelScrapAnimationToCache(const std::string& baseName,
                                                                 const std::string& cacheName) {
    std::vector<std::string> names;
    // The frames are called "scrap0.png" to "scrap99.png", without the sheet's name in front.
    for (int i = 0; i < 100; ++i) names.push_back("scrap" + std::to_string(i) + ".png");
    addCatalogue(baseName, cacheName, names, false);
    return cacheName;
}

void AnimationCacheLoader::addSyringeAnimation() {
    tern::SpriteFrameCache* cache = getFrameCache();
    tern::Vector<tern::SpriteFrame*> frames;
    for (int i = 1; i <= 99; ++i) {
        char name[32];
        // The number follows a fixed "00", so the names run from "syringe0_0001.png" to
        // "syringe0_0099.png", and the first missing one ends the list.
        std::snprintf(name, sizeof(name), "syringe0_00%02d.png", i);
        tern::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (!frame) break;
        frames.pushBack(frame);
    }
    if (frames.empty()) {
        gameLog("AnimationCacheLoader: no syringe frames");
        return;
    }
    // Sixteen frames a second, with a large but finite loop count instead of kLoopForever. The key
    // has no direction.
    cacheAnimation(frames, 1.0f / 16.0f, 99999, "syringe");
}

// For effects stored by addAnimationToCacheByName(): "hitFX" with index 0 is looked up as
// "hitFX_rotation0".
tern::Animation* AnimationCacheLoader::getAnimationByCacheName(const std::string& name, int index) {
    return tern::AnimationCache::getInstance()->getAnimation(name + "_rotation" + std::to_string(index));
}

// Expects the complete key and adds nothing to it. An effect with directions has to be named with
// its "_rotation" part.
tern::SpriteFrame* AnimationCacheLoader::getFirstSpriteFrameByCacheName(const std::string& name) {
    tern::Animation* animation = tern::AnimationCache::getInstance()->getAnimation(name);
    if (!animation || animation->getFrames().empty()) {
        gameLog("AnimationCacheLoader animation not loaded: %s", name.c_str());
        return nullptr;
    }
    return animation->getFrames().at(0)->getSpriteFrame();
}

// Makes a sprite that plays the effect and then takes itself out of its parent. The caller has to
// add it to a node, and should not count on it once the animation has ended. Null, with a log
// line, when the effect is not cached.
tern::Sprite* AnimationCacheLoader::createTempSpriteWithAnimation(const std::string& name, int index) {
    tern::Animation* animation = getAnimationByCacheName(name, index);
    if (!animation || animation->getFrames().empty()) {
        gameLog("AnimationCacheLoader::createTempSpriteWithAnimation no animation %s_rotation%i", name.c_str(), index);
        return nullptr;
    }
    tern::Animate* animate = tern::Animate::create(animation);
    tern::Sprite* sprite = tern::Sprite::createWithSpriteFrame(animation->getFrames().at(0)->getSpriteFrame());
    if (!sprite) return nullptr;
    // The removal is the second step of the sequence, so it waits until the animation has played
    // all its loops.
    sprite->runAction(tern::Sequence::create(
        animate, tern::CallFuncN::create([](tern::Node* node) { node->removeFromParent(); }), nullptr));
    return sprite;
}

// Builds an animation without caching it, from frames whose sheets have to be loaded already. A
// name that is not found is logged and left out, so the result can have fewer frames than names.
tern::Animation* AnimationCacheLoader::createAnimationByImgNames(const std::vector<std::string>& names, int loops,
                                                                 float frameRate) {
    tern::Vector<tern::SpriteFrame*> frames;
    for (const std::string& name : names) {
        tern::SpriteFrame* frame = getFrameCache()->getSpriteFrameByName(name);
        if (frame) {
            frames.pushBack(frame);
        } else {
            gameLog("AnimationCacheLoader::createAnimationByImgNames invalid frame name %s", name.c_str());
        }
    }
    // The rate is in frames per second and must not be zero: 20 gives each frame 0.05 seconds.
    return tern::Animation::createWithSpriteFrames(frames, 1.0f / frameRate, unsigned(loops));
}
