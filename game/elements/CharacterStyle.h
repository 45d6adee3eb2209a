#pragma once
// The look (CharAnimationStyle) of a character seen as a moveable element, for the elements that
// need it without knowing the characters' class: the driver drawn in a tank's cabin and the steering
// of bullets, which spares the referee. The characters install the reader once; without one every
// element answers STYLE_UNDEFINED.
#include "game/base/GameTypes.h"

class MoveableElementLayer;

namespace CharacterStyle {

using Reader = CharAnimationStyle (*)(MoveableElementLayer* element);

void setReader(Reader reader);
// STYLE_UNDEFINED for null, a non-character, or without a reader.
CharAnimationStyle of(MoveableElementLayer* element);

} // namespace CharacterStyle
