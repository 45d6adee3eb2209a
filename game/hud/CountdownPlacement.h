#pragma once
// Keeps the kick-off countdown clear of the announcements: after a goal its banner holds the middle of
// the match screen, where the countdown would stand between the banner's two lines. Main thread only.

namespace tern {
class Node;
}

namespace hud {

// Moves the label of each countdown among the screen's children below the resting band of the lowest
// announcement among them, or back to the middle when none runs.
void placeCountdownClearOfBanners(tern::Node* screen);

}  // namespace hud
