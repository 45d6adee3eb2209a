/*
 * Carries one key transition from its producer to the keyboard listeners: a key code and whether
 * the key went down or up. Both values are fixed at construction and have no setters, so each
 * listener sees the same key and state. The numbering has gaps, and three runs inside it rely on
 * implicit enumerator values, which the assertions at the end pin down.
 */
#pragma once
#include <cstdint>

#include "tern/runtime/Event.h"

namespace tern {

// A key press or release. Repeats are not keyboard events; they go to the IME dispatcher only.
class EventKeyboard : public Event {
public:
    // The engine's key numbering. The desktop view's key table maps window-system keys to these
    // values; a key without a row maps to KEY_NONE. Values without a name here can still occur.
    enum class KeyCode : int32_t {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT_SCREEN = 3,
        KEY_ESCAPE = 6,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_CAPS_LOCK = 11,
        KEY_LEFT_SHIFT = 12,
        KEY_RIGHT_SHIFT = 13,
        KEY_LEFT_CONTROL = 14,
        KEY_RIGHT_CONTROL = 15,
        KEY_LEFT_ALT = 16,
        KEY_RIGHT_ALT = 17,
        KEY_MENU = 18,
        KEY_SUPER = 19,
        KEY_INSERT = 20,
        KEY_HOME = 21,
        KEY_PAGE_UP = 22,
        KEY_DELETE = 23,
        KEY_END = 24,
        KEY_PAGE_DOWN = 25,
        KEY_LEFT = 26,
        KEY_RIGHT = 27,
        KEY_UP = 28,
        KEY_DOWN = 29,
        KEY_NUM_LOCK = 30,
        KEY_KP_ADD = 31,
        KEY_KP_SUBTRACT = 32,
        KEY_KP_MULTIPLY = 33,
        KEY_KP_DIVIDE = 34,
        KEY_KP_ENTER = 35,
        // Only the first F key has a written value; the rest count up from it, so F5 is 47 + 4 =
        // 51. Inserting a name inside the run shifts each later one.
        KEY_F1 = 47,
        KEY_F2,
        KEY_F3,
        KEY_F4,
        KEY_F5,
        KEY_F6,
        KEY_F7,
        KEY_F8,
        KEY_F9,
        KEY_F10,
        KEY_F11,
        KEY_F12,
        KEY_SPACE = 59,
        KEY_APOSTROPHE = 67,
        KEY_COMMA = 72,
        KEY_MINUS = 73,
        KEY_PERIOD = 74,
        KEY_SLASH = 75,
        // Digits follow in order, so a digit d has the value 76 + d; 7 gives 83.
        KEY_0 = 76,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_4,
        KEY_5,
        KEY_6,
        KEY_7,
        KEY_8,
        KEY_9,
        KEY_SEMICOLON = 87,
        KEY_EQUAL = 89,
        KEY_LEFT_BRACKET = 119,
        KEY_BACKSLASH = 120,
        KEY_RIGHT_BRACKET = 121,
        KEY_GRAVE_ACCENT = 123,
        // Letters run alphabetically without a gap: C is 124 + 2 = 126.
        KEY_A = 124,
        KEY_B,
        KEY_C,
        KEY_D,
        KEY_E,
        KEY_F,
        KEY_G,
        KEY_H,
        KEY_I,
        KEY_J,
        KEY_K,
        KEY_L,
        KEY_M,
        KEY_N,
        KEY_O,
        KEY_P,
        KEY_Q,
        KEY_R,
        KEY_S,
        KEY_T,
        KEY_U,
        KEY_V,
        KEY_W,
        KEY_X,
        KEY_Y,
        KEY_Z,
        KEY_ENTER = 164,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed);

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    // The listener's callback reads the two private fields directly instead of through the
    // getters.
    friend class EventListenerKeyboard;
    KeyCode _keyCode;
    bool _isPressed;
};

// These checks compare the last name of each run with its expected value, so an enumerator added
// or dropped in the middle stops the build: 47 + 11 = 58 here.
static_assert(int32_t(EventKeyboard::KeyCode::KEY_F12) == 58, "F keys are contiguous");
static_assert(int32_t(EventKeyboard::KeyCode::KEY_9) == 85, "digit keys are contiguous");
static_assert(int32_t(EventKeyboard::KeyCode::KEY_Z) == 149, "letter keys are contiguous");

}  // namespace tern
