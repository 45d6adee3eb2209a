#pragma once
// Fills the engine's sprite-frame and animation caches, once, with every frame animation the match
// world plays, and names them: characters by look, action and direction, tank parts by part and
// direction, effects by name and rotation, piece catalogues (debris) by name. Elements never load
// sheets themselves; they build a cache name here and play what the cache holds.
//
// The pictures are the game's resources: a sheet or frame that is missing leaves its animation out
// (logged) rather than stopping the game. Main thread only; loading runs on the first sharedInstance.
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/GameTypes.h"
#include "game/elements/ElementSprites.h"
#include "tern/base/Ref.h"

namespace tern {
class Animation;
class Sprite;
class SpriteFrame;
class SpriteFrameCache;
}  // namespace tern

// What a character does; values sharing an action word share their frames.
enum CharAnimationAction : int32_t {
    ACTION_EXPLOSION = 10,
    ACTION_SHOT_STOMACH = 11,
    ACTION_FOUL = 20,
    ACTION_HIT_BACK = 30,
    ACTION_IDLE = 50,
    ACTION_RUN = 60,
    ACTION_RUN_FAST = 70,
    ACTION_GUN_RUN = 80,
    ACTION_MINE_RUN = 81,
    ACTION_MINE_RUN_FAST = 82,
    ACTION_GUN_RUN_FAST = 90,
    ACTION_STAND_UP = 100,
    ACTION_RAN_OVER_BACK = 120,
    ACTION_GRENADE_RUN = 130,
    ACTION_GRENADE_RUN_FAST = 140,
    ACTION_DRIVE = 150,
    ACTION_WHISTLE = 160,
    ACTION_WHISTLE_CARD = 170,
    ACTION_WIN = 180,
};

class AnimationCacheLoader : public tern::Ref {
public:
    // Endless loops are written as this count.
    static constexpr int kLoopForever = 9999;

    // The one loader; the first call loads everything. The director's reset drops it with the
    // caches it filled, and the next call loads them again.
    static AnimationCacheLoader* sharedInstance();
    ~AnimationCacheLoader() override;

    [[nodiscard]] bool init();
    // Effects, tank parts, the sixty character animations, six whole sheets, the syringe.
    void loadAnimationsIntoCache();

    // Characters. The prefix is the style word and the action word ("nazi_run"); an action outside
    // the table is a programming error ("unknown action").
    static std::string getCharacterAnimationNamePrefix(CharAnimationStyle style, CharAnimationAction action);
    // "charStyle1_action60_rotation3_".
    static std::string getCharacterAnimationNameByStyleAndAction(CharAnimationStyle style, CharAnimationAction action,
                                                                 int direction);
    static int translateAnimationRotation(int direction) { return direction; }
    // Loads the style's sheet of the action and caches one animation per direction that has frames.
    std::string addCharacterAnimationToCache(CharAnimationStyle style, CharAnimationAction action, int loops,
                                             float delay);
    // The first frame of the cached animation; null (logged) when it is not cached.
    static tern::SpriteFrame* getCharacterFirstSpriteFrame(CharAnimationStyle style, CharAnimationAction action,
                                                           int direction);
    // Whether the look has character animations (1, 2, 5 and 6).
    static bool isRegisteredStyle(int style);
    // Whether the look has the action registered.
    static bool isRegisteredAction(int style, int action);

    // Tank parts.
    std::string addTankAnimationToCache(const std::string& sheetFile, TankAnimationPart part);
    // The part word ("tank1_Body"); a part without one is a programming error ("no animation found").
    static std::string getTankAnimationNamePrefix(TankAnimationPart part);
    // "tankPart1_rotation0_".
    static std::string getTankAnimationNameByStyleAndAction(TankAnimationPart part, int direction);

    // Effects, cached per rotation as name + "_rotation" + j.
    std::string addAnimationToCacheByName(const std::string& baseName, const std::string& animationName, int loops,
                                          float delay);
    // Piece catalogues (one animation whose frames are a set of pieces); each returns the cache name.
    std::string addGutsAnimationToCache(const std::string& baseName, const std::string& cacheName);
    std::string addRubbleParticlesAnimationToCache(const std::string& baseName, const std::string& cacheName);
    std::string addTankScrappartsAnimationToCache(const std::string& baseName, const std::string& cacheName);
    std::string addBarrelScrapAnimationToCache(const std::string& baseName, const std::string& cacheName);

    // name + "_rotation" + index, or null.
    static tern::Animation* getAnimationByCacheName(const std::string& name, int index);
    // The first frame of the animation cached under exactly that name; null (logged) when none.
    static tern::SpriteFrame* getFirstSpriteFrameByCacheName(const std::string& name);
    // A sprite that shows the effect's first frame, plays it and removes itself from its parent; null
    // (logged) when the effect is not cached.
    static tern::Sprite* createTempSpriteWithAnimation(const std::string& name, int index);
    static tern::SpriteFrameCache* getFrameCache();
    // The frames of those names as an animation (not cached) of 1 / frameRate s per frame; missing
    // frames are left out (logged).
    static tern::Animation* createAnimationByImgNames(const std::vector<std::string>& names, int loops,
                                                      float frameRate);

private:
    AnimationCacheLoader();

    void addCatalogue(const std::string& baseName, const std::string& cacheName,
                      const std::vector<std::string>& frameNames, bool stopAtFirstMissing);
    void addSyringeAnimation();
};
