#pragma once
// The word a player's portrait shows on the player selection and on the result screen:
// READY for a seated player or a computer player, WAIT for a free slot. The portrait pictures carry
// no words of their own: drawn by the game, the word keeps a size a player can read however small
// the picture is shown. Main thread only.

namespace tern {
class Label;
}

namespace PortraitCaption {

inline constexpr const char* kReadyText = "READY";
inline constexpr const char* kWaitText = "WAIT";
inline constexpr const char* kFont = "fonts/Display-Regular.otf";

// An autoreleased label, centred on its position, with a black shadow: READY in white, or WAIT
// dimmed as its portrait is; null (logged) when the font is missing.
tern::Label* create(bool ready, float fontSize);

}  // namespace PortraitCaption
