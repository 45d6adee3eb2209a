/*
 * Declares the listener for acceleration events, whose single callback is given at creation and
 * stays publicly assignable.
 */
#pragma once
#include <functional>
#include <string>

#include "tern/runtime/EventListener.h"

namespace tern {

struct Acceleration;

class EventListenerAcceleration : public EventListener {
public:
    static inline const std::string LISTENER_ID = "__tn_acceleration";

    // Autoreleased; registering it with an empty callback asserts.
    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);
    [[nodiscard]] bool init(const std::function<void(Acceleration*, Event*)>& callback);

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

    // Must stay set while events can arrive: it is invoked without an empty check, and calling an
    // empty std::function throws std::bad_function_call.
    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

protected:
    EventListenerAcceleration() = default;
};

}  // namespace tern
