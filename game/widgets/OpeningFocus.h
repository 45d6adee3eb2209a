#pragma once
// A screen that asks one thing opens with its first choice focused, so that a player's first press
// answers it: the button takes the focus of every gamepad whose own focus no click could reach (none,
// or one on the screen beneath), at once if the button takes input already, else on the first frame
// that it does (on stage, its screen slid in or its hold over, and the focus navigation on). Each
// gamepad's first arrow press then moves on from that button. Main thread only.
class QVGamepadButton;

class OpeningFocus {
public:
    // Nothing for a null button. The wait is the button's own: it goes with the button.
    static void give(QVGamepadButton* button);
};
