#pragma once
#include <cstdint>
#include <vector>

#include "tern/runtime/Event.h"

namespace tern {

class Touch;

// The touches of one phase. The touches are not retained: the view keeps them alive for the
// duration of the dispatch.
class EventTouch : public Event {
public:
    // The number of touch slots of the view.
    static constexpr int MAX_TOUCHES = 15;

    enum class EventCode : int32_t {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    // The event code is left for the producer to set before dispatching.
    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }
    void addTouch(Touch* touch) { _touches.push_back(touch); }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

}  // namespace tern
