/*
 * Finds animations in the engine's cache by names built from numbers and makes sprites from their
 * frames or from image files. The first-frame and last-frame helpers both go through frameSprite,
 * where a missing animation, an empty one or a frame without a picture turns into null. Nothing is
 * kept here between calls.
 */
#include "game/elements/ElementSprites.h"

#include <algorithm>

#include "game/base/NumberUtils.h"
#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/action/Animate.h"
#include "tern/base/Log.h"
#include "tern/scene/Animation.h"
#include "tern/scene/AnimationCache.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"

namespace ElementSprites {

std::string tankAnimationName(TankAnimationPart part, int direction) {
    return tern::StringUtils::format("tankPart%i_rotation%i_", int(part), direction);
}

std::string characterAnimationName(int style, int action, int direction) {
    return tern::StringUtils::format("charStyle%i_action%i_rotation%i_", style, action, direction);
}

tern::Animation* cachedAnimation(const std::string& name) {
    return tern::AnimationCache::getInstance()->getAnimation(name);
}

tern::Animation* effectAnimation(const char* name, int rotation) {
    return cachedAnimation(tern::StringUtils::format("%s_rotation%i", name, rotation));
}

tern::Sprite* frameSprite(tern::Animation* animation, int index) {
    // Must come before the clamp: with no frames `last` would be -1, and std::clamp is undefined
    // when its upper bound lies below the lower one.
    if (!animation || animation->getFrames().empty()) return nullptr;
    int last = int(animation->getFrames().size()) - 1;
    // With 4 frames, index 9 gives frame 3 and index -1 gives frame 0.
    tern::SpriteFrame* frame = animation->getFrames().at(std::clamp(index, 0, last))->getSpriteFrame();
    return frame ? tern::Sprite::createWithSpriteFrame(frame) : nullptr;
}

tern::Sprite* firstFrameSprite(tern::Animation* animation) { return frameSprite(animation, 0); }

tern::Sprite* lastFrameSprite(tern::Animation* animation) {
    // An empty animation passes -1 on, which frameSprite refuses before using it.
    return animation ? frameSprite(animation, int(animation->getFrames().size()) - 1) : nullptr;
}

tern::Sprite* tempEffectSprite(const char* name, int rotation) {
    tern::Animation* animation = effectAnimation(name, rotation);
    tern::Sprite* sprite = firstFrameSprite(animation);
    // Covers a missing animation too, so Animate is not created from null.
    if (!sprite) return nullptr;
    sprite->runAction(
        tern::Sequence::create(tern::Animate::create(animation),
                               tern::CallFuncN::create([](tern::Node* node) { node->removeFromParent(); }), nullptr));
    return sprite;
}

void playAnimation(tern::Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    sprite->stopAllActions();
    if (tern::Animation* animation = cachedAnimation(name)) sprite->runAction(tern::Animate::create(animation));
}

tern::Sprite* imageSprite(const std::string& file) { return tern::Sprite::create(file); }

tern::Sprite* imageSprite(const std::string& file, const tern::Rect& rect) { return tern::Sprite::create(file, rect); }

// The cast drops the decimals: among 5, a fraction of 0.5 gives 2.5 and so 2, while 1 gives 5 and
// is held to 4.
int indexForFraction(float fraction, int count) {
    if (count <= 0) return 0;
    // The fraction can be exactly 1: that would name one past the last.
    return std::clamp(int(fraction * float(count)), 0, count - 1);
}

int randomIndex(int count) { return indexForFraction(NumberUtils::fRand_0_1(), count); }

}  // namespace ElementSprites
