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
    // The panel shrinks, artwork and all, into a layer too small for it rather than reach over the top
    // bar and off the window's lower edge.
    float scale = 1;
    tern::Sprite* overlay = menus::addSprite(this, "shapeOverlay.png");
    if (overlay) {
        const tern::Size own = overlay->getContentSize();
        scale = menus::fitScale(
            own, tern::Size(size.width - 2 * menus::kPanelMargin, size.height - 2 * menus::kPanelMargin));
        overlay->setScale(scale);
        overlay->setPosition(centre);
        _panelSize = tern::Size(own.width * scale, own.height * scale);
        // A 2-point light frame around the dark panel, both about 30 points inside the overlay.
        const float w = _panelSize.width;
        const float h = _panelSize.height;
        const float frame = 30 * scale, panel = 32 * scale;
        menus::addColorLayer(this, tern::Color4B(164, 153, 133, 255), tern::Size(w - 2 * frame, h - 2 * frame),
                             tern::Vec2(centre.x - w / 2 + frame, centre.y - h / 2 + frame));
        menus::addColorLayer(this, tern::Color4B(31, 31, 31, 255), tern::Size(w - 2 * panel, h - 2 * panel),
                             tern::Vec2(centre.x - w / 2 + panel, centre.y - h / 2 + panel));
    }
    tern::Sprite* art = menus::addSprite(this, "artworkControlsDesktop.png");
    if (art) {
        art->setScale(scale);
        art->setPosition(centre);
    }
    // Under the artwork, inside the frame: what no picture shows.
    if (tern::Label* note = menus::makeLabel(kAfterMatchText, menus::kDisplayFont, 24)) {
        const float artBottom = art ? centre.y - art->getBoundingBox().size.height / 2 : centre.y;
        const float frameBottom = centre.y - _panelSize.height / 2 + 32 * scale;
        note->setPosition(tern::Vec2(centre.x, (artBottom + frameBottom) / 2));
        const float room = _panelSize.width - 100 * scale;
        const float width = note->getContentSize().width;
        note->setScale(width * scale > room && width > 0 ? room / width : scale);
        addChild(note);
    }
    return true;
}
