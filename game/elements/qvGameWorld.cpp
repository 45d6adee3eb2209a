/*
 * Sorts an element by its base class and passes it to the world's matching method for layers or
 * static elements.
 */
#include "game/elements/qvGameWorld.h"

#include "game/elements/DefaultElementLayer.h"
#include "game/elements/StaticElement.h"

// Null, or an element of neither base, fails both casts and is ignored.
void qvGameWorld::addElement(qvDefaultElement* element) {
    if (auto* layer = dynamic_cast<DefaultElementLayer*>(element)) {
        addElementLayer(layer);
    } else if (auto* body = dynamic_cast<StaticElement*>(element)) {
        addStaticElement(body);
    }
}

void qvGameWorld::removeElement(qvDefaultElement* element) {
    if (auto* layer = dynamic_cast<DefaultElementLayer*>(element)) {
        removeElementLayer(layer);
    } else if (auto* body = dynamic_cast<StaticElement*>(element)) {
        removeStaticElement(body);
    }
}
