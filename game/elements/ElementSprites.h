#pragma once
// Pictures that weapons and projectiles share: the effect, tank and character animations of the
// engine's animation cache by their cache names, and sprites made from them or from image files.
// Every function answers null when the picture is not there (a world without its sprite sheets,
// as in headless runs), so callers skip the picture and keep the element. Main thread only.
#include <cstdint>
#include <string>

#include "tern/math/ternGeometry.h"

// The part of a tank a sheet holds; its number is part of the animation's cache name.
enum TankAnimationPart : int32_t {
    PART_BODY = 1,
    PART_CABIN = 2,
    PART_CRUSHED = 3,
};

namespace tern {
class Animation;
class Node;
class Sprite;
}  // namespace tern

namespace ElementSprites {

// The cache names, built here only: "tankPart<part>_rotation<direction>_".
std::string tankAnimationName(TankAnimationPart part, int direction);
// "charStyle<style>_action<action>_rotation<direction>_".
std::string characterAnimationName(int style, int action, int direction);

// The cached animation of the name, or null.
tern::Animation* cachedAnimation(const std::string& name);
// The effect's animation of one rotation ("<name>_rotation<index>"), or null.
tern::Animation* effectAnimation(const char* name, int rotation);
// A sprite of the animation's first (or last) frame; null without animation or frames.
tern::Sprite* firstFrameSprite(tern::Animation* animation);
tern::Sprite* lastFrameSprite(tern::Animation* animation);
// A sprite of one frame of the animation; the index is held to the last frame.
tern::Sprite* frameSprite(tern::Animation* animation, int index);
// A sprite of the effect's first frame that plays the effect once and then leaves its parent.
tern::Sprite* tempEffectSprite(const char* name, int rotation);
// Stops the sprite's actions and runs one play of the animation on it when the cache has it;
// nothing else (the sprite keeps its frame) when it does not. Nothing for a null sprite.
void playAnimation(tern::Sprite* sprite, const std::string& name);
// A sprite of the image file (or a rectangle of it, in image pixels from the top left); null when
// the image cannot be loaded.
tern::Sprite* imageSprite(const std::string& file);
tern::Sprite* imageSprite(const std::string& file, const tern::Rect& rect);
// A random whole index from 0 to count - 1 (0 for an empty count), from the shared random source.
int randomIndex(int count);
// The index a fraction in [0, 1] picks among count; a fraction of exactly 1 picks the last.
int indexForFraction(float fraction, int count);

}  // namespace ElementSprites
