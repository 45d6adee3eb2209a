/*
 * Builds an acceleration event around its own copy of the reading.
 */
#include "tern/runtime/EventAcceleration.h"

namespace tern {

EventAcceleration::EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

}  // namespace tern
