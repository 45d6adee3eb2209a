/*
 * Builds animations as lists of frames, each holding a retained sprite frame, a length in delay
 * units and user data. The create methods pair construction with an init method and return an
 * autoreleased object, or null when init fails. However frames arrive, as a ready list, sprite
 * frames, textures or image files, their units are added to _totalDelayUnits, which has to stay in
 * step with _frames.
 */
#include "tern/scene/Animation.h"

#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/renderer/Texture2D.h"
#include "tern/renderer/TextureCache.h"
#include "tern/scene/SpriteFrame.h"

namespace tern {

// AnimationFrame

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new AnimationFrame();
    if (frame && frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

AnimationFrame::~AnimationFrame() { TN_SAFE_RELEASE(_spriteFrame); }

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Retaining before releasing keeps the frame alive when the same one is set again and this
    // object holds its last reference.
    TN_SAFE_RETAIN(frame);
    TN_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
}

AnimationFrame* AnimationFrame::clone() const {
    // A frame without a sprite frame has nothing to copy, so callers must expect null.
    if (!_spriteFrame) return nullptr;
    // The sprite frame is cloned too, so the copy does not share it with this frame.
    return create(_spriteFrame->clone(), _delayUnits, _userInfo);
}

// Animation

Animation* Animation::create() {
    auto* animation = new Animation();
    if (animation && animation->init()) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops) {
    auto* animation = new Animation();
    if (animation && animation->initWithSpriteFrames(frames, delay, loops)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    auto* animation = new Animation();
    if (animation && animation->initWithAnimationFrames(frames, delayPerUnit, loops)) {
        animation->autorelease();
        return animation;
    }
    delete animation;
    return nullptr;
}

bool Animation::init() {
    _loops = 1;
    _delayPerUnit = 0.0f;
    return true;
}

bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops) {
    _delayPerUnit = delay;
    _loops = loops;
    for (SpriteFrame* spriteFrame : frames) addSpriteFrame(spriteFrame);
    return true;
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    setFrames(frames);
    // Frames may differ in length: units of 1, 2 and 0.5 add 3.5 to the total.
    for (AnimationFrame* frame : _frames) _totalDelayUnits += frame->getDelayUnits();
    return true;
}

// Each sprite frame lasts exactly one unit, so adding three raises the total by 3 and each shows
// for _delayPerUnit.
void Animation::addSpriteFrame(SpriteFrame* spriteFrame) {
    AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap());
    _frames.pushBack(frame);
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    TextureCache* cache = TextureCache::getInstance();
    // A missing cache is handled like a failed load: the animation keeps its frames and total as
    // they were.
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) {
        log("tern: Animation: cannot load %s; no frame added", filename.c_str());
        return;
    }
    // The frame covers the whole texture, from the origin to its content size.
    Rect rect = Rect::ZERO;
    rect.size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    // Passes on the existing frame pointers without calling AnimationFrame::clone; create sums the
    // units again, but takes no restore flag, which is therefore copied separately.
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    if (copy) copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

}  // namespace tern
