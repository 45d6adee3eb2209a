#pragma once
// What appears without its player's doing (the next menu screen, the host's pause over the match,
// the result table after the announcement) takes no input at first: a click or key meant for what
// was there before must not press a button that has just come under it. A widget takes no clicks,
// and gamepads neither focus nor press its buttons, while it is disabled (its buttons check their
// ancestors, QVGamepadButton and ButtonContainer); these switch that. Main thread only.
namespace tern {
class Node;
}

class InputHold {
public:
    // How long a widget that has just appeared takes no input (seconds): as long as a menu screen
    // takes to slide into place.
    static constexpr float kSeconds = 0.6f;

    // Switches the node's input (a node that is no widget has none to switch), ending any hold of
    // it; off also drops every gamepad's focus on its buttons.
    static void takeInput(tern::Node* node, bool on);
    // Off now, on again after that long: an action of the node's own, which goes when it leaves the
    // stage.
    static void holdInput(tern::Node* node, float seconds = kSeconds);
};
