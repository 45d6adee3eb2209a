/*
 * Builds a custom event that keeps its own copy of the name.
 */
#include "tern/runtime/EventCustom.h"

namespace tern {

EventCustom::EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

}  // namespace tern
