#pragma once
// The two touch listener kinds. The dispatcher calls their callbacks itself (they have no generic
// callback) and keeps the one-by-one listener's claimed touches.
#include <functional>
#include <string>
#include <vector>

#include "tern/runtime/EventListener.h"

namespace tern {

class Touch;

// Receives one touch at a time. onTouchBegan answers whether the listener claims the touch; only a
// claimed touch reaches the other three callbacks. A swallowing listener hides the touches it
// claims from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static inline const std::string LISTENER_ID = "__tn_touch_one_by_one";

    static EventListenerTouchOneByOne* create();
    [[nodiscard]] bool init();

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }
    // The touches this listener has claimed and not yet seen end. Not retained.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    // Asserts unless onTouchBegan is set.
    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() = default;

    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

// Receives every touch of a phase that no swallowing one-by-one listener took, in one list.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static inline const std::string LISTENER_ID = "__tn_touch_all_at_once";

    static EventListenerTouchAllAtOnce* create();
    [[nodiscard]] bool init();

    // Asserts unless at least one callback is set.
    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

protected:
    EventListenerTouchAllAtOnce() = default;
};

}  // namespace tern
