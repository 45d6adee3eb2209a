/*
 * Builds and fits the nodes that the menu screens share. The makers return null for a missing
 * image or font, so callers check the result before using it. The fitting functions only ever
 * shrink, and placeFramedPanel can be called again to follow a new layout.
 */
#include "game/menus/MenuNodes.h"

#include <algorithm>

#include "game/base/GameLog.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/Sprite.h"
#include "tern/text/Label.h"

namespace menus {

tern::Sprite* addSprite(tern::Node* parent, const std::string& image, int localZ) {
    tern::Sprite* sprite = tern::Sprite::create(image);
    if (!sprite) {
        gameLog("menus: image %s is missing; left out", image.c_str());
        return nullptr;
    }
    parent->addChild(sprite, localZ);
    return sprite;
}

tern::Label* makeLabel(const std::string& text, const std::string& font, float size) {
    tern::Label* label = tern::Label::createWithTTF(text, font, size, tern::Size::ZERO, tern::TextHAlignment::LEFT,
                                                    tern::TextVAlignment::TOP);
    if (!label) gameLog("menus: font %s is missing; label \"%s\" left out", font.c_str(), text.c_str());
    return label;
}

void fitLabelWidth(tern::Label* label, float width) {
    // Written as a negation so that a NaN width is refused as well as zero and negative ones.
    if (!label || !(width > 0.0f)) return;
    const float labelWidth = label->getContentSize().width;
    // A label 200 wide in a room of 150 gets scale 0.75. A label that fits keeps whatever scale it
    // has, so one reused for shorter text must be reset first.
    if (labelWidth > width) label->setScale(width / labelWidth);
}

float fitScale(const tern::Size& own, const tern::Size& room) {
    if (!(own.width > 0) || !(own.height > 0)) return 1;
    // For 400 by 300 in a room of 200 by 240 the ratios are 0.5 and 0.8, so the result is 0.5. A
    // negative room gives 0, not a mirrored node.
    return std::max(0.0f, std::min({1.0f, room.width / own.width, room.height / own.height}));
}

tern::LayerColor* addColorLayer(tern::Node* parent, const tern::Color4B& color, const tern::Size& size,
                                const tern::Vec2& lowerLeft) {
    tern::LayerColor* layer = tern::LayerColor::create(color, size.width, size.height);
    layer->setPosition(lowerLeft);
    parent->addChild(layer);
    return layer;
}

tern::LayerColor* placeFramedPanel(tern::Node* parent, const std::string& name, const tern::Rect& rect, int localZ) {
    constexpr float kEdge = 2;
    auto* frame = dynamic_cast<tern::LayerColor*>(parent->getChildByName(name));
    // Only the first call creates the frame, so a different localZ on a later call has no effect.
    if (!frame) {
        frame = tern::LayerColor::create(tern::Color4B(164, 153, 133, 255));
        frame->setName(name);
        frame->addChild(tern::LayerColor::create(tern::Color4B(31, 31, 31, 255)));
        parent->addChild(frame, localZ);
    }
    frame->setContentSize(rect.size);
    frame->setPosition(rect.origin);
    // The dark panel is recognised as the frame's first child and must stay so.
    if (auto* panel = dynamic_cast<tern::LayerColor*>(frame->getChildren().front())) {
        panel->setContentSize(
            tern::Size(std::max(0.0f, rect.size.width - 2 * kEdge), std::max(0.0f, rect.size.height - 2 * kEdge)));
        panel->setPosition(kEdge, kEdge);
    }
    return frame;
}

}  // namespace menus
