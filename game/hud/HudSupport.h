#pragma once
// What the heads-up display's screens share: their fonts, labels and pictures made with a check (a
// missing font or image leaves that child out with a log line instead of stopping the program), and
// the reads of the match record that a peer's record may not support: a team without slots, a slot
// without properties or a record without goal counts read as style "unknown" and 0 goals. Main
// thread only.
#include <string>

#include "game/base/GameTypes.h"
#include "tern/math/ternGeometry.h"

namespace tern {
class Label;
class Node;
class Sprite;
namespace ui {
class Scale9Sprite;
}
}  // namespace tern
class MatchData;

namespace hud {

inline constexpr const char* kPosterFont = "fonts/Poster.ttf";
inline constexpr const char* kTableFont = "fonts/Display-Regular.otf";

// A TrueType label sized to its text, aligned left and top; null (with a log line naming `who`)
// when the font cannot be found.
tern::Label* createLabel(const std::string& text, const char* font, float size, const char* who);
// The width of the overlays' action buttons (the pause overlays', the result screen's).
inline constexpr float kButtonWidth = 250.0f;
// The least room between an overlay's heading and what lies above or below it.
inline constexpr float kTitleGap = 8.0f;

// Centres an overlay's title across the width with half its height of room below `top`, the upper
// edge of the screen's free part (the screen's top less what the score bar covers).
void placeTitle(tern::Label* title, float width, float top);
// A sprite of the whole image; null (with a log line naming `who`) when it cannot be loaded.
tern::Sprite* createSprite(const std::string& image, const char* who);

// A nine-slice sprite of the image stretched to the size; null (with a log line naming `who`) when
// it cannot be loaded.
tern::ui::Scale9Sprite* create9Sprite(const std::string& image, const tern::Size& size, const char* who);

// The character style of slot 0 of the team (0 or 1); STYLE_UNDEFINED when the record, the team,
// its first slot or the slot's properties are missing.
CharAnimationStyle teamStyle(MatchData* match, int teamIndex);
// The team's goal count; 0 without a record or without stored counts.
int teamScore(MatchData* match, int teamIndex);
// "TEAM REICH", "TEAM ALAKBA", "TEAM RAVTOK", or "???" for any other style.
std::string teamName(CharAnimationStyle style);

}  // namespace hud
