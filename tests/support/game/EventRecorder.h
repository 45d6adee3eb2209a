#pragma once
// Stands in for the listeners of higher folders: records every event of the names it is given, in
// delivery order, with a copy of its QVEventData (when it was posted through a QVEventDispatcher)
// or the raw user data. Listens from construction until destruction. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/EventName.h"
#include "game/base/QVEventDispatcher.h"
#include "tern/math/Vec2.h"
#include "tern/runtime/EventCustom.h"

namespace tern {
class EventCustom;
class EventListenerCustom;
class Ref;
}  // namespace tern

namespace game::test {

struct RecordedEvent {
    std::string name;
    void* userData = nullptr;  // as delivered; for QVEventData posts the record itself
    // Copies of the QVEventData fields; the two objects are retained by the recorder.
    tern::Ref* modelTarget = nullptr;
    tern::Ref* dataObject = nullptr;
    int intValue = 0;
    float floatValue = 0.0f;
    tern::Vec2 vecValue;
    void* ptrValue = nullptr;
    int64_t longValue = 0;
    QVEventData* record = nullptr;  // retained by the recorder; null for other user data

    // The payload read typed as its listeners read it (so a post of another type stops the test
    // program as it would the game).
    template <typename P>
    P payload(const EventName<P>& event) const {
        tern::EventCustom delivered(name);
        delivered.setUserData(record);
        return QVEventData::read(event, &delivered);
    }
};

class EventRecorder {
public:
    // `qvEvents` false: the names are posted with other user data (raw pointers, strings), which
    // the recorder keeps in userData only.
    explicit EventRecorder(std::vector<std::string> names, bool qvEvents = true);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<RecordedEvent>& events() const { return _events; }
    std::vector<std::string> names() const;
    size_t count(const std::string& name) const;
    // The last event of that name; fails the test when there is none.
    const RecordedEvent& last(const std::string& name) const;
    // The payload of the last event of that name, read typed.
    template <typename P>
    P payload(const EventName<P>& name) const {
        return last(name).payload(name);
    }
    void clear();

private:
    void record(tern::EventCustom* event, bool qvEvent);

    std::vector<tern::EventListenerCustom*> _listeners;
    std::vector<RecordedEvent> _events;
};

}  // namespace game::test
