/*
 * Holds two optional control nodes, each kept by one reference that the setters exchange and the
 * destructor gives back.
 */
#include "game/match/HandheldControls.h"

#include "game/base/RetainedSetter.h"
#include "tern/scene/Node.h"

HandheldControls::~HandheldControls() {
    setLeft(nullptr);
    setRight(nullptr);
}

void HandheldControls::create() {
    remove();
    update();
}

void HandheldControls::remove() {
    if (_left) {
        // Detached first, while our reference still keeps the node alive.
        _left->removeFromParent();
        setLeft(nullptr);
    }
    if (_right) {
        _right->removeFromParent();
        setRight(nullptr);
    }
}

void HandheldControls::setLeft(tern::Node* node) { game::setRetained(_left, node); }
void HandheldControls::setRight(tern::Node* node) { game::setRetained(_right, node); }
