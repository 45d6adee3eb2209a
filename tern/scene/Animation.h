#pragma once
// Frame animations: an ordered list of sprite frames, each shown for a number of delay units, with
// the seconds per unit, a loop count and whether the player puts the sprite's first frame back at
// the end. Passive data: tern::Animate plays it, AnimationCache stores it by name. Main thread only.
#include <string>

#include "tern/base/Ref.h"
#include "tern/base/Value.h"
#include "tern/base/Vector.h"
#include "tern/math/ternGeometry.h"

namespace tern {

class SpriteFrame;
class Texture2D;

// One entry of an animation: a sprite frame (retained), how many delay units it stays on screen and
// the named values handed to listeners when it is shown.
class AnimationFrame : public Ref, public Clonable {
public:
    // The frame shown listens to nothing of its own; the user info is copied.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    AnimationFrame() = default;
    ~AnimationFrame() override;
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    // Retains the new frame before releasing the old one, so setting the held frame is safe.
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    // By reference, so listeners read it in place.
    const ValueMap& getUserInfo() const { return _userInfo; }
    ValueMap& getUserInfo() { return _userInfo; }
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    // Autoreleased copy with a clone of the sprite frame, the same delay units and a copy of the user
    // info; null when this entry has no sprite frame.
    AnimationFrame* clone() const override;

private:
    SpriteFrame* _spriteFrame = nullptr;  // retained
    float _delayUnits = 0.0f;
    ValueMap _userInfo;
};

class Animation : public Ref, public Clonable {
public:
    // Empty: 1 loop, no delay.
    static Animation* create();
    // One delay unit per sprite frame; delay is seconds per unit.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f,
                                             unsigned int loops = 1);
    // Shares the animation frames (retained again here).
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);

    Animation() = default;
    ~Animation() override = default;
    bool init();
    bool initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f, unsigned int loops = 1);
    bool initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops);

    // Appends an entry of 1 delay unit.
    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the whole image, loaded through the texture cache; nothing is added (one log line)
    // when the image cannot be loaded.
    void addSpriteFrameWithFile(const std::string& filename);
    // A frame of the texture's region, rect in points.
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    // The seconds of one pass over the list; loops not counted.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    // Summed as entries are added; setFrames and later changes of an entry's units leave it alone.
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames) { _frames = frames; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }

    // Autoreleased animation with its own list holding the same entries.
    Animation* clone() const override;

private:
    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    Vector<AnimationFrame*> _frames;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 0;
};

}  // namespace tern
