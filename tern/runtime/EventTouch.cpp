/*
 * Reserves space for 15 touches, so adding that many needs no reallocation.
 */
#include "tern/runtime/EventTouch.h"

namespace tern {

EventTouch::EventTouch() : Event(Type::TOUCH) { _touches.reserve(MAX_TOUCHES); }

}  // namespace tern
