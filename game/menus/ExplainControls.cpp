#include "game/menus/ExplainControls.h"

#include "game/base/GameLog.h"
#include "game/menus/MenuNodes.h"
#include "tern/base/Create.h"
#include "tern/scene/Sprite.h"

ExplainControls* ExplainControls::createWithSize(const tern::Size& size) {
    auto* layer = new ExplainControls();
    return tern::autoreleasedOrNull(layer, layer->initWithSize(size));
}

ExplainControls::ExplainControls() { gameLogLifecycle("ExplainControls", "constructor"); }

ExplainControls::~ExplainControls() { gameLogLifecycle("ExplainControls", "destructor"); }

bool ExplainControls::initWithSize(const tern::Size& size) {
    if (!tern::ui::Widget::init()) return false;
    _layerSize = size;
    const tern::Vec2 centre(size.width / 2, size.height / 2);
    if (tern::Sprite* overlay = menus::addSprite(this, "shapeOverlay.png")) {
        overlay->setPosition(centre);
        _panelSize = overlay->getContentSize();
        // A 2-point light frame around the dark panel, both about 30 points inside the overlay.
        const float w = _panelSize.width;
        const float h = _panelSize.height;
        menus::addColorLayer(this, tern::Color4B(164, 153, 133, 255), tern::Size(w - 60, h - 60),
                             tern::Vec2(centre.x - w / 2 + 30, centre.y - h / 2 + 30));
        menus::addColorLayer(this, tern::Color4B(31, 31, 31, 255), tern::Size(w - 64, h - 64),
                             tern::Vec2(centre.x - w / 2 + 32, centre.y - h / 2 + 32));
    }
    tern::Sprite* art = menus::addSprite(this, "artworkControlsDesktop.png");
    if (art) art->setPosition(centre);
    // Under the artwork, inside the frame: what no picture shows.
    if (tern::Label* note = menus::makeLabel(kAfterMatchText, menus::kDisplayFont, 24)) {
        const float artBottom = art ? centre.y - art->getContentSize().height / 2 : centre.y;
        const float frameBottom = centre.y - _panelSize.height / 2 + 32;
        note->setPosition(tern::Vec2(centre.x, (artBottom + frameBottom) / 2));
        menus::fitLabelWidth(note, _panelSize.width - 100);
        addChild(note);
    }
    return true;
}
