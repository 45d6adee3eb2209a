#pragma once
// The match screen's touch-screen controls: a left and a right control node and the hooks a
// touch-screen display fills (the controls after a weapon or a tank change, the HUD, the buttons'
// state). This game has no touch-screen controls: nothing sets the nodes and the hooks do nothing,
// but the screen calls them where such a display needs them. Main thread only.
namespace tern {
class Node;
}

class HandheldControls {
public:
    HandheldControls() = default;
    HandheldControls(const HandheldControls&) = delete;
    HandheldControls& operator=(const HandheldControls&) = delete;
    ~HandheldControls();

    // Removes the controls shown, then shows the current ones.
    void create();
    // Takes both nodes off the screen and lets them go.
    void remove();
    void update() {}
    void createHud() {}
    void removeHud() {}
    void updateButtonState() {}

    tern::Node* getLeft() const { return _left; }
    // Retained; null lets the node go.
    void setLeft(tern::Node* node);
    tern::Node* getRight() const { return _right; }
    void setRight(tern::Node* node);

private:
    tern::Node* _left = nullptr;   // retained
    tern::Node* _right = nullptr;  // retained
};
