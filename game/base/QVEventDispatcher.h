#pragma once
// The game's model events. A model derived from QVEventDispatcher posts named engine custom events
// whose user data is a QVEventData: the posting model (the "target") and one payload. Delivery is
// synchronous on the director's event dispatcher; a record lives until the frame's autorelease
// pool is drained unless a listener retains it. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tern/base/Ref.h"
#include "tern/math/Vec2.h"

namespace tern {
class EventCustom;
class EventDispatcher;
}  // namespace tern

// One posted event: the model that posted it and the payload. A poster sets exactly one payload.
class QVEventData : public tern::Ref {
public:
    // Autoreleased record with every field at its initial value.
    static QVEventData* create();
    // The event's user data as a QVEventData; valid only for events posted by a QVEventDispatcher.
    static QVEventData* getDataFromEvent(tern::EventCustom* event);

    ~QVEventData() override;

    // Both retained; setting the stored object again changes nothing.
    virtual tern::Ref* getModelTarget() { return _modelTarget; }
    virtual void setModelTarget(tern::Ref* target);
    virtual tern::Ref* getDataObject() { return _dataObject; }
    virtual void setDataObject(tern::Ref* object);

    int intValue = 0;
    float floatValue = 0.0f;
    tern::Vec2 vecValue;
    void* ptrValue = nullptr;  // not owned
    int64_t longValue = 0;

private:
    tern::Ref* _modelTarget = nullptr;
    tern::Ref* _dataObject = nullptr;
};

// The base of the game's event-posting models.
class QVEventDispatcher : public tern::Ref {
public:
    QVEventDispatcher();
    ~QVEventDispatcher() override;

    // Stores the model target without retaining it (a model names itself). Always true.
    bool initWithTarget(tern::Ref* target);
    tern::Ref* getTarget() const { return _target; }

    tern::EventDispatcher* getEventDispatcher() const;

    // Each posts one record with the named payload set, synchronously. Posting before
    // initWithTarget is a programming error.
    void dispatchEvent(const std::string& name, const tern::Vec2& value);
    void dispatchEvent(const std::string& name, int64_t value);
    void dispatchEvent(const std::string& name, int value);
    void dispatchEvent(const std::string& name, tern::Ref* object);
    void dispatchEvent(const std::string& name, void* pointer);
    // The object form with no object.
    void dispatchEvent(const std::string& name, std::nullptr_t);

private:
    QVEventData* newRecord();
    void post(const std::string& name, QVEventData* record);

    tern::Ref* _target = nullptr;  // not retained
};
