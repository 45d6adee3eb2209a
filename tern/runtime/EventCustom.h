#pragma once
#include <string>

#include "tern/runtime/Event.h"

namespace tern {

// A named event. The name is also the listener identifier its listeners are filed under.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName);

    // The pointer is carried as is: the event neither retains nor frees what it points at.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    const std::string& getEventName() const { return _eventName; }

protected:
    void* _userData = nullptr;
    std::string _eventName;
};

}  // namespace tern
