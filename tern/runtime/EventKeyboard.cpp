/*
 * Passes the KEYBOARD type to the base and stores both arguments unchanged.
 */
#include "tern/runtime/EventKeyboard.h"

namespace tern {

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

}  // namespace tern
