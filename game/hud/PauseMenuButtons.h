#pragma once
// The buttons of the two pause overlays, one layout for both roles, so that a player who is host in
// one match and client in the next finds them where they were: the host's pause (PauseByHostLayer)
// and a client's menu (IngameMenuLayer) stack RESUME above QUIT in a column across the overlay's
// middle, each button kButtonWidth wide and as high as its title makes it, 2 x kPauseButtonGap
// apart; a client's pause has QUIT alone, in the middle. Main thread only.
#include "tern/ui/UIWidget.h"

class QVGamepadButton;

namespace hud {

// Half the room between two buttons of the column (points).
inline constexpr float kPauseButtonGap = 16.0f;

// Adds the focusable buttons to the overlay of that size (positions count from its origin), each
// with its touch listener; RESUME only when `onResume` is set. Returns the top one.
QVGamepadButton* addPauseMenuButtons(tern::Node* overlay, const tern::Size& size,
                                     const tern::ui::Widget::ccWidgetTouchCallback& onResume,
                                     const tern::ui::Widget::ccWidgetTouchCallback& onQuit);

}  // namespace hud
