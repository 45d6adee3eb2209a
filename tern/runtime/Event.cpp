/*
 * Stores an event's type and defines its destructor out of line.
 */
#include "tern/runtime/Event.h"

namespace tern {

Event::Event(Type type) : _type(type) {}

Event::~Event() = default;

}  // namespace tern
