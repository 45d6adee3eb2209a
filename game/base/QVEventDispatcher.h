#pragma once
// The game's model events. A model derived from QVEventDispatcher posts named engine custom events
// whose user data is a QVEventData: the posting model (the "target") and one payload. Delivery is
// synchronous on the director's event dispatcher; a record lives until the frame's autorelease
// pool is drained unless a listener retains it. Senders that are no model (elements, weapons,
// rules) post with QVEventData::post, whose record goes when its delivery ends unless a listener
// retains it. Listeners take an object payload with objectFromEvent (a value with valueFromEvent),
// which checks its kind, rather than casting the event's user data. An event named by an EventName
// is posted and read typed: the record notes the payload's type, and read stops the program when
// the reader expects another. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "game/base/EventName.h"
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
    // The model that posted the event when it is a T; null for none, one of another kind, or an
    // event without a record.
    template <typename T>
    static T* targetFromEvent(tern::EventCustom* event);
    // Posts at once a record with no model target whose object is `object` (null for none), retained
    // for the delivery only.
    static void post(const std::string& name, tern::Ref* object);
    // The same for a payload that is no Ref (a request record, a rectangle): the record carries a
    // copy (a QVEventValue<T>), which valueFromEvent<T> reads back; null there for none or another T.
    template <typename T>
    static void postValue(const std::string& name, const T& value);
    template <typename T>
    static T* valueFromEvent(tern::EventCustom* event);

    // Typed forms: post a record with no model target carrying `payload`, and read the payload of an
    // event of that name (the type's default for an event posted with no record at all). Reading
    // another event, or a record posted with another payload type or untyped, stops the program.
    template <typename P, typename V>
    static void post(const EventName<P>& name, V&& payload);
    static void post(const EventName<NoPayload>& name);
    template <typename P>
    static P read(const EventName<P>& name, tern::EventCustom* event);
    // The event's record, checked to be of that name and to carry a payload of that type; null when
    // the event carries no record.
    static QVEventData* checkedRecord(tern::EventCustom* event, const char* name, const std::type_info& type);

    // Sets the field a payload of type P lives in and notes P as the record's payload type.
    template <typename P>
    void setPayload(const P& value);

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
    const std::type_info* payloadType = nullptr;  // set by the typed posts only

private:
    template <typename P>
    P payload();
    // Posts the record at once and releases it.
    static void postRecord(const char* name, QVEventData* record);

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
T* QVEventData::targetFromEvent(tern::EventCustom* event) {
    QVEventData* data = event ? getDataFromEvent(event) : nullptr;
    return data ? dynamic_cast<T*>(data->getModelTarget()) : nullptr;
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

template <typename P>
void QVEventData::setPayload(const P& value) {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
    payloadType = &typeid(P);
    if constexpr (std::is_same_v<P, int> || std::is_same_v<P, bool>) {
        intValue = value;
    } else if constexpr (std::is_same_v<P, int64_t>) {
        longValue = value;
    } else if constexpr (std::is_same_v<P, float>) {
        floatValue = value;
    } else if constexpr (std::is_same_v<P, tern::Vec2>) {
        vecValue = value;
    } else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<tern::Ref, Pointee>) {
        setDataObject(const_cast<Pointee*>(value));
    } else if constexpr (std::is_pointer_v<P> && std::is_polymorphic_v<Pointee>) {
        // An interface a Ref also derives from (an element): kept alive through the delivery as an
        // object payload is, and read back through the pointer of the interface's own type.
        ptrValue = const_cast<Pointee*>(value);
        setDataObject(dynamic_cast<tern::Ref*>(const_cast<Pointee*>(value)));
    } else if constexpr (std::is_pointer_v<P>) {
        ptrValue = const_cast<Pointee*>(value);
    } else {
        auto* copy = new QVEventValue<P>(value);
        setDataObject(copy);
        copy->release();
    }
}

template <typename P>
P QVEventData::payload() {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;
    if constexpr (std::is_same_v<P, bool>) {
        return intValue != 0;
    } else if constexpr (std::is_same_v<P, int>) {
        return intValue;
    } else if constexpr (std::is_same_v<P, int64_t>) {
        return longValue;
    } else if constexpr (std::is_same_v<P, float>) {
        return floatValue;
    } else if constexpr (std::is_same_v<P, tern::Vec2>) {
        return vecValue;
    } else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<tern::Ref, Pointee>) {
        return dynamic_cast<P>(getDataObject());
    } else if constexpr (std::is_pointer_v<P>) {
        return static_cast<P>(ptrValue);
    } else if constexpr (std::is_same_v<P, NoPayload>) {
        return {};
    } else {
        auto* copy = dynamic_cast<QVEventValue<P>*>(getDataObject());
        return copy ? copy->value : P{};
    }
}

template <typename P, typename V>
void QVEventData::post(const EventName<P>& name, V&& payload) {
    static_assert(PayloadFor<V, P>, "the payload is not of the event's type");
    auto* record = new QVEventData();
    record->setPayload<P>(payload);
    postRecord(name.name, record);
}

template <typename P>
P QVEventData::read(const EventName<P>& name, tern::EventCustom* event) {
    QVEventData* record = checkedRecord(event, name.name, typeid(P));
    return record ? record->payload<P>() : P{};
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
    // Typed: the payload must be of the event's payload type (see PayloadFor).
    template <typename P, typename V>
    void dispatchEvent(const EventName<P>& name, V&& payload);
    void dispatchEvent(const EventName<NoPayload>& name);

private:
    QVEventData* newRecord();
    void post(const std::string& name, QVEventData* record);

    tern::Ref* _target = nullptr;  // not retained
};

template <typename P, typename V>
void QVEventDispatcher::dispatchEvent(const EventName<P>& name, V&& payload) {
    static_assert(PayloadFor<V, P>, "the payload is not of the event's type");
    QVEventData* record = newRecord();
    record->setPayload<P>(payload);
    post(name.name, record);
}
