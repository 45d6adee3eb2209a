#pragma once
// An element record with the delay after which the host is to announce it ("addElement2Host",
// "removeElementFromHost").
#include "tern/base/Ref.h"

class ElementData;

class DelayedElementData : public tern::Ref {
public:
    // An empty, autoreleased instance.
    static DelayedElementData* create();
    ~DelayedElementData() override;

    virtual ElementData* getData() { return _data; }
    // Retains the new record, releases the old one.
    virtual void setData(ElementData* data);

    float getDelay() const { return _delay; }
    void setDelay(float seconds) { _delay = seconds; }

    float _delay = 0.0f;  // seconds

private:
    ElementData* _data = nullptr;  // retained
};
