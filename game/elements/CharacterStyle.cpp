/*
 * Forwards look queries through one shared function pointer; a later setReader call replaces the
 * earlier reader.
 */
#include "game/elements/CharacterStyle.h"

namespace CharacterStyle {

namespace {
Reader g_reader = nullptr;
}

void setReader(Reader reader) { g_reader = reader; }

CharAnimationStyle of(MoveableElementLayer* element) {
    return g_reader && element ? g_reader(element) : STYLE_UNDEFINED;
}

} // namespace CharacterStyle
