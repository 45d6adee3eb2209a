#pragma once
// tern::Animate plays a frame animation on a sprite: over its duration (one pass of the animation
// times its loops) it sets the sprite's frame to each entry in turn, at times proportional to the
// entries' delay units. Showing an entry with user info dispatches the custom event
// "TNAnimationFrameDisplayedNotification", whose user data is a FrameDisplayedInfo.
//
// The target must be a Sprite; on any other node the action runs its time and shows nothing. Main
// thread only.
#include <vector>

#include "tern/action/ActionInterval.h"
#include "tern/base/RefPtr.h"
#include "tern/base/Value.h"

namespace tern {

class Animation;
class EventCustom;
class Node;
class SpriteFrame;

// The payload of "TNAnimationFrameDisplayedNotification", valid while the event is dispatched.
struct FrameDisplayedInfo {
    Node* target = nullptr;
    const ValueMap* userInfo = nullptr;  // the shown entry's, owned by the AnimationFrame
};

class Animate : public ActionInterval {
public:
    // Retains the animation; null (logged) for a null one.
    static Animate* create(Animation* animation);
    [[nodiscard]] bool initWithAnimation(Animation* animation);

    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    // Retained. The split times stay those of the animation the action was made with.
    void setAnimation(Animation* animation);

    // On an animation sharing the entries.
    Animate* clone() const override;
    // Clones of the entries, last first.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    // Puts back the sprite's frame at start when the animation asks for it.
    void stop() override;
    void update(float t) override;

protected:
    Animate() = default;

private:
    void showFrame(int index);

    std::vector<float> _splitTimes;  // per entry, the share of one pass before it is shown
    int _nextFrame = 0;
    RefPtr<SpriteFrame> _frameAtStart;  // only with the restore flag
    unsigned int _executedLoops = 0;    // passes begun after the first
    RefPtr<Animation> _animation;
    RefPtr<EventCustom> _frameDisplayedEvent;  // made on first use
    FrameDisplayedInfo _frameDisplayedInfo;
};

}  // namespace tern
