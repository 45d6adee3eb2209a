#pragma once
// The base of the game-mode rules of a match. The host's match layer creates one when it builds its
// map, starts it once, updates it every frame while the match is not paused and stops it when the
// map goes. Clients have none: whatever a behaviour decides reaches them as host commands.
//
// The helpers ask the match layer to add, remove or blow up elements: each posts a named event on
// the director's dispatcher, synchronously, and the host's match layer turns it into host commands.
// Main thread only.
#include "tern/base/Ref.h"

class DelayedElementData;
class ElementData;
class qvDefaultElement;
struct ExplosionData;

class DefaultBehavior : public tern::Ref {
public:
    ~DefaultBehavior() override;

    // Lifecycle; the base does nothing.
    virtual void update(float dt);
    virtual void start();
    virtual void stop();

    // "addElement2Stage" with the element: added to this peer's world only.
    void addElement2Stage(qvDefaultElement* element);
    // "addElement2Host" with a DelayedElementData: every peer gets the element after the delay
    // (seconds). The element form sends the element's record.
    void addElement2Host(qvDefaultElement* element, float delay);
    void addElement2Host(ElementData* data, float delay);
    void addElement2Host(DelayedElementData* data);
    // "sendElementToServerForRemoval" with the element.
    void removeElementByHost(qvDefaultElement* element);
    // "createExplosionByHost" with a copy of the record.
    void addExplosionByHost(ExplosionData& data);

protected:
    DefaultBehavior();
};
