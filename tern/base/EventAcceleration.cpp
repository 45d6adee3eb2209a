/*
 * Tags the base event as ACCELERATION and keeps the given reading.
 */
#include "tern/base/EventAcceleration.h"

namespace tern {

EventAcceleration::EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

} // namespace tern
