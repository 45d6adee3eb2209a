/*
 * Shows one outlined line of text, centred just above the node's origin; the label is made at the
 * first text that is not empty and reused afterwards, and an empty text hides the node.
 */
#include "game/menus/SaveWarningLine.h"

#include "game/menus/MenuNodes.h"
#include "tern/base/Create.h"
#include "tern/text/Label.h"

namespace {
constexpr float kWarningFontSize = 24;
constexpr float kWarningBottomGap = 6;
}  // namespace

SaveWarningLine* SaveWarningLine::createWithWidth(float width) {
    auto* line = new SaveWarningLine();
    return tern::autoreleasedOrNull(line, line->initWithWidth(width));
}

bool SaveWarningLine::initWithWidth(float width) {
    if (!tern::Node::init()) return false;
    _width = width;
    setName(kName);
    return true;
}

void SaveWarningLine::setText(const std::string& text) {
    _text = text;
    if (!_label && !text.empty()) {
        _label = menus::makeLabel(text, menus::kDisplayFont, kWarningFontSize);
        if (!_label) return;
        _label->setAnchorPoint(tern::Vec2(0.5f, 0));
        _label->setPosition(_width / 2, kWarningBottomGap);
        _label->enableOutline(tern::Color4B::BLACK, 2);
        addChild(_label);
    }
    if (!_label) return;
    _label->setString(text);
    // Fitting starts again from full size, so a short text after a long one is not left shrunk.
    _label->setScale(1);
    menus::fitLabelWidth(_label, _width - 2 * menus::kPanelMargin);
    setVisible(!text.empty());
}
