/*
 * Loads sprites by image name, and crops or stretches them to a size.
 */
#include "game/widgets/SpriteHelper.h"

#include <algorithm>

#include "tern/scene/Sprite.h"
#include "tern/ui/UIScale9Sprite.h"

tern::Sprite* SpriteHelper::spriteByName(const std::string& name) { return tern::Sprite::create(name); }

void SpriteHelper::trimToSize(tern::Sprite* sprite, const tern::Size& size) {
    const tern::Size full = sprite->getTextureRect().size;
    // Clamped at zero, so a side already small enough stays whole: 100 x 60 trimmed to 80 x 80
    // gives dw 20, dh 0 and the rectangle (10, 0, 80, 60).
    const float dw = std::max(0.0f, full.width - size.width);
    const float dh = std::max(0.0f, full.height - size.height);
    sprite->setTextureRect(tern::Rect(dw / 2, dh / 2, full.width - dw, full.height - dh));
}

tern::ui::Scale9Sprite* SpriteHelper::create9SpriteByName(const std::string& name, const tern::Size& size) {
    tern::ui::Scale9Sprite* sprite = tern::ui::Scale9Sprite::create(name);
    if (!sprite) return nullptr;
    sprite->setPosition(0, 0);
    sprite->setContentSize(size);
    return sprite;
}
