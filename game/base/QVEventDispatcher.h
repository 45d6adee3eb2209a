#pragma once
// The game's model events. A model derived from QVEventDispatcher posts named engine custom events
// whose user data is a QVEventData: the posting model (the "target") and one payload. Delivery is
// synchronous on the director's event dispatcher; a record lives until the frame's autorelease
// pool is drained unless a listener retains it. Senders that are no model (elements, weapons,
// rules) post with QVEventData::post, whose record goes when its delivery ends unless a listener
// retains it. Listeners take an object payload with objectFromEvent (a value with valueFromEvent),
// which checks its kind, rather than casting the event's user data. Main thread only.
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
    // The event's user data as a QVEventData; valid only for events posted by a QVEventDispatcher
    // or QVEventData::post.
    static QVEventData* getDataFromEvent(tern::EventCustom* event);
    // The event's object payload when it is a T (a Ref, or a class a Ref also derives from); null
    // for none, or one of another kind.
    template <typename T>
    static T* objectFromEvent(tern::EventCustom* event);
    // Posts at once a record with no model target whose object is `object` (null for none), retained
    // for the delivery only.
    static void post(const std::string& name, tern::Ref* object);
    // The same for a payload that is no Ref (a request record, a rectangle): the record carries a
    // copy (a QVEventValue<T>), which valueFromEvent<T> reads back; null there for none or another T.
    template <typename T>
    static void postValue(const std::string& name, const T& value);
    template <typename T>
    static T* valueFromEvent(tern::EventCustom* event);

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

// The copy of a payload that is no Ref, as QVEventData::postValue posts it.
template <typename T>
class QVEventValue : public tern::Ref {
public:
    explicit QVEventValue(const T& initial) : value(initial) {}
    T value;
};

template <typename T>
T* QVEventData::objectFromEvent(tern::EventCustom* event) {
    QVEventData* data = event ? getDataFromEvent(event) : nullptr;
    return data ? dynamic_cast<T*>(data->getDataObject()) : nullptr;
}

template <typename T>
void QVEventData::postValue(const std::string& name, const T& value) {
    auto* payload = new QVEventValue<T>(value);
    post(name, payload);
    payload->release();
}

template <typename T>
T* QVEventData::valueFromEvent(tern::EventCustom* event) {
    auto* payload = objectFromEvent<QVEventValue<T>>(event);
    return payload ? &payload->value : nullptr;
}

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
