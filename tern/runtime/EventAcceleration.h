#pragma once
#include "tern/runtime/Event.h"

namespace tern {

// An accelerometer reading. Nothing on the desktop produces one; the record exists so that
// acceleration listeners have something to receive.
struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc);

    const Acceleration& getAcceleration() const { return _acc; }

private:
    friend class EventListenerAcceleration;
    Acceleration _acc;
};

}  // namespace tern
