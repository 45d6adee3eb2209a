/*
 * Turns the delay units of an animation's entries into a table of start fractions within one pass,
 * and on each update shows the entries whose fraction has been reached. initWithAnimation builds
 * the table, startWithTarget rewinds the cursor and may keep the sprite's frame, and stop puts
 * that frame back. The cursor _nextFrame carries over between updates, so an entry is shown when
 * its time is crossed, not on every frame.
 */
#include "tern/action/Animate.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Animation.h"
#include "tern/scene/Director.h"
#include "tern/scene/Sprite.h"
#include "tern/scene/SpriteFrame.h"

namespace tern {

Animate* Animate::create(Animation* animation) {
    auto* animate = new Animate();
    if (animate && animate->initWithAnimation(animation)) {
        animate->autorelease();
        return animate;
    }
    delete animate;
    return nullptr;
}

bool Animate::initWithAnimation(Animation* animation) {
    TN_ASSERT(animation, "Animate: argument Animation must be non-nullptr");
    const float singleDuration = animation->getDuration();
    if (!ActionInterval::initWithDuration(singleDuration * static_cast<float>(animation->getLoops()))) return false;
    _nextFrame = 0;
    setAnimation(animation);
    _frameAtStart = nullptr;
    _executedLoops = 0;

    const Vector<AnimationFrame*>& frames = animation->getFrames();
    const float totalUnits = animation->getTotalDelayUnits();
    const float newUnitOfTimeValue = singleDuration / totalUnits;
    _splitTimes.clear();
    _splitTimes.reserve(static_cast<size_t>(frames.size()));
    float accumUnitsOfTime = 0.0f;
    for (AnimationFrame* frame : frames) {
        // The units before the entry over the total: entries of 1, 2 and 1 units get 0, 0.25 and
        // 0.75. The entry's own delay is added only afterwards, so the first one starts at 0.
        float value = (accumUnitsOfTime * newUnitOfTimeValue) / singleDuration;
        // A pass of no time (no delay per unit, or no units) would give 0/0: its entries are placed by
        // their units alone, or all at the start, so that the animation still ends on its last entry.
        if (!std::isfinite(value)) value = totalUnits > 0.0f ? accumUnitsOfTime / totalUnits : 0.0f;
        _splitTimes.push_back(value);
        accumUnitsOfTime += frame->getDelayUnits();
    }
    return true;
}

Animate::~Animate() = default;

void Animate::setAnimation(Animation* animation) { _animation = animation; }

Animate* Animate::clone() const { return Animate::create(_animation->clone()); }

Animate* Animate::reverse() const {
    const Vector<AnimationFrame*>& frames = _animation->getFrames();
    Vector<AnimationFrame*> reversed(frames.size());
    for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
        // An entry without a sprite frame cannot be cloned and would show nothing anyway.
        if (AnimationFrame* copy = (*it)->clone()) reversed.pushBack(copy);
    }
    // The copy gets its own split times: units 1, 1, 2 give 0, 0.25, 0.5, and reversed 0, 0.5,
    // 0.75.
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return Animate::create(animation);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared first, so that a frame kept from an earlier run cannot be put back on this target.
    _frameAtStart = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (target && !sprite) log("tern: Animate: the target is not a Sprite; no frame will be shown");
    if (sprite && _animation->getRestoreOriginalFrame()) _frameAtStart = sprite->getSpriteFrame();
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop() {
    if (_animation->getRestoreOriginalFrame() && _frameAtStart) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_frameAtStart);
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    // At 1 the wrap is skipped: fmod would give 0 and lose the end of the last pass. Every split
    // time is then due, and the remaining entries are shown.
    if (t < 1.0f) {
        // With 3 loops, 0.5 becomes 1.5: pass number 1, and after fmod halfway through it.
        t *= static_cast<float>(_animation->getLoops());
        // Past the unsigned range (a huge or NaN loop product) no pass number can be counted.
        const unsigned int loopNumber = t >= 0.0f && t < 4294967296.0f ? static_cast<unsigned int>(t) : 0u;
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }

    // Entries added to the animation after this action was made have no split time.
    const int64_t frameCount = std::min<int64_t>(_animation->getFrames().size(), int64_t(_splitTimes.size()));
    // A long frame can make several entries due at once; they are shown in order, so none of their
    // events is skipped.
    for (int64_t i = _nextFrame; i < frameCount; ++i) {
        // The negated test also stops on a NaN time, which would otherwise not compare as later.
        if (!(_splitTimes[static_cast<size_t>(i)] <= t)) break;
        showFrame(static_cast<int>(i));
        _nextFrame = static_cast<int>(i) + 1;
    }
}

void Animate::showFrame(int index) {
    AnimationFrame* frame = _animation->getFrames().at(index);
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // An entry without a sprite frame leaves the current picture, but its user info is still
    // dispatched below, as it is when the target is no Sprite.
    if (sprite && frame->getSpriteFrame()) sprite->setSpriteFrame(frame->getSpriteFrame());
    if (frame->getUserInfo().empty()) return;

    if (!_frameDisplayedEvent) {
        _frameDisplayedEvent = RefPtr<EventCustom>::adopt(new EventCustom("TNAnimationFrameDisplayedNotification"));
    }
    // One event and one payload serve all entries and are overwritten each time.
    _frameDisplayedInfo.target = _target;
    _frameDisplayedInfo.userInfo = &frame->getUserInfo();
    _frameDisplayedEvent->setUserData(&_frameDisplayedInfo);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        dispatcher->dispatchEvent(_frameDisplayedEvent);
    }
}

}  // namespace tern
