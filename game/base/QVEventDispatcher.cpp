/*
 * Fills event records and sends them through the director's dispatcher, on two paths that differ
 * in who owns the record. The static posts create a record, dispatch it and give up their own
 * reference on return. A model's dispatchEvent takes an autoreleased record from newRecord, sets
 * one field and leaves it to the private post to add the model as target. For typed events
 * checkedRecord compares name and payload type before the template read touches a field.
 */
#include "game/base/QVEventDispatcher.h"

#include <cxxabi.h>

#include <cstdlib>

#include "game/base/GameLog.h"
#include "game/base/RetainedSetter.h"
#include "tern/base/Create.h"
#include "tern/base/Macros.h"
#include "tern/runtime/EventCustom.h"
#include "tern/runtime/EventDispatcher.h"
#include "tern/scene/Director.h"

QVEventData* QVEventData::create() { return tern::autoreleasedOrNull(new QVEventData(), true); }

QVEventData* QVEventData::getDataFromEvent(tern::EventCustom* event) {
    return static_cast<QVEventData*>(event->getUserData());
}

void QVEventData::post(const std::string& name, tern::Ref* object) {
    auto* record = new QVEventData();
    record->setDataObject(object);
    postRecord(name.c_str(), record);
}

void QVEventData::post(const EventName<NoPayload>& name) {
    auto* record = new QVEventData();
    // There is no value to store, but the type must still be noted, or checkedRecord would take
    // the record for an untyped one.
    record->payloadType = &typeid(NoPayload);
    postRecord(name.name, record);
}

void QVEventData::postRecord(const char* name, QVEventData* record) {
    // Not autoreleased: the payload is released when the delivery is over, as it was before the
    // record carried it.
    tern::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, record);
    record->release();
}

namespace {

// The demangled name is malloc'd, hence free, which also accepts the null of a failed call; the
// raw type name then stands in.
std::string typeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}

std::string payloadMismatch(const std::string& event, const std::type_info* posted, const std::type_info& read) {
    return "event " + event + " carries " + (posted ? typeName(*posted) : std::string("an untyped payload")) +
           ", read as " + typeName(read);
}

}  // namespace

QVEventData* QVEventData::checkedRecord(tern::EventCustom* event, const char* name, const std::type_info& type) {
    if (!event || !event->getUserData()) return nullptr;
    TN_ASSERT(event->getEventName() == name, ("event " + event->getEventName() + " read as " + name).c_str());
    QVEventData* record = getDataFromEvent(event);
    // An untyped post leaves payloadType null and fails here even if the right field was set. So
    // does an int read as a bool, though both live in intValue.
    TN_ASSERT(record->payloadType && *record->payloadType == type,
              payloadMismatch(event->getEventName(), record->payloadType, type).c_str());
    return record;
}

// Setting null drops the references the record holds; ptrValue has none to drop.
QVEventData::~QVEventData() {
    setModelTarget(nullptr);
    setDataObject(nullptr);
    ptrValue = nullptr;
}

void QVEventData::setModelTarget(tern::Ref* target) { game::setRetained(_modelTarget, target); }

void QVEventData::setDataObject(tern::Ref* object) { game::setRetained(_dataObject, object); }

QVEventDispatcher::QVEventDispatcher() { gameLogLifecycle("QVEventDispatcher", "constructor"); }

QVEventDispatcher::~QVEventDispatcher() { gameLogLifecycle("QVEventDispatcher", "destructor"); }

bool QVEventDispatcher::initWithTarget(tern::Ref* target) {
    _target = target;
    return true;
}

tern::EventDispatcher* QVEventDispatcher::getEventDispatcher() const {
    return tern::Director::getInstance()->getEventDispatcher();
}

QVEventData* QVEventDispatcher::newRecord() {
    TN_ASSERT(_target, "target not set");
    return QVEventData::create();
}

void QVEventDispatcher::post(const std::string& name, QVEventData* record) {
    // The record retains the model, so the model lives at least as long as the record even though
    // _target holds no reference.
    record->setModelTarget(_target);
    getEventDispatcher()->dispatchCustomEvent(name, record);
}

void QVEventDispatcher::dispatchEvent(const std::string& name, const tern::Vec2& value) {
    QVEventData* record = newRecord();
    record->vecValue = value;
    post(name, record);
}

void QVEventDispatcher::dispatchEvent(const std::string& name, int64_t value) {
    QVEventData* record = newRecord();
    record->longValue = value;
    post(name, record);
}

void QVEventDispatcher::dispatchEvent(const std::string& name, int value) {
    QVEventData* record = newRecord();
    // Separate from longValue: after posting the int 5 a listener that reads longValue gets 0, so
    // the argument's type at the call decides which field to read.
    record->intValue = value;
    post(name, record);
}

void QVEventDispatcher::dispatchEvent(const std::string& name, tern::Ref* object) {
    QVEventData* record = newRecord();
    record->setDataObject(object);
    post(name, record);
}

void QVEventDispatcher::dispatchEvent(const std::string& name, void* pointer) {
    QVEventData* record = newRecord();
    record->ptrValue = pointer;
    post(name, record);
}

// A bare nullptr converts equally well to Ref* and void*, so without this overload such a call
// would be ambiguous.
void QVEventDispatcher::dispatchEvent(const std::string& name, std::nullptr_t) {
    dispatchEvent(name, static_cast<tern::Ref*>(nullptr));
}

void QVEventDispatcher::dispatchEvent(const EventName<NoPayload>& name) {
    QVEventData* record = newRecord();
    record->payloadType = &typeid(NoPayload);
    post(name.name, record);
}
