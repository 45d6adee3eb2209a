/*
 * Hides the sprite after the base exit; entering is not overridden, so nothing here shows it
 * again.
 */
#include "game/elements/RemoveableSprite.h"

#include "game/base/GameLog.h"

RemoveableSprite::RemoveableSprite() { gameLogLifecycle("RemoveableSprite", "constructor"); }
RemoveableSprite::~RemoveableSprite() { gameLogLifecycle("RemoveableSprite", "destructor"); }

void RemoveableSprite::onExit() {
    tern::Sprite::onExit();
    setVisible(false);
}
