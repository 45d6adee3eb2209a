#pragma once
// Stands in for the listeners of higher folders: records every event of the names it is given, in
// delivery order, with a copy of its QVEventData (when it was posted through a QVEventDispatcher)
// or the raw user data. Listens from construction until destruction. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "tern/math/Vec2.h"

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
    void clear();

private:
    void record(tern::EventCustom* event, bool qvEvent);

    std::vector<tern::EventListenerCustom*> _listeners;
    std::vector<RecordedEvent> _events;
};

}  // namespace game::test
