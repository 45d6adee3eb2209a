#pragma once
// The match screen's short announcements: white text in the middle of the screen that shows for a
// moment and removes itself. Each is added to the screen it is given, placed by that screen's
// content size; a font that cannot be had shows nothing, with a log line. Main thread only.
namespace tern {
class Node;
}

class MatchAnnouncements {
public:
    // "10 SEC LEFT", growing in, blinking, then fading out.
    static void aboutToFinish(tern::Node* screen);
    // "NO AMMO" for a second.
    static void noAmmo(tern::Node* screen);
    // The campaign's wave and level, in red, for five seconds.
    static void startingWave(tern::Node* screen, int wave, int level);
};
