#pragma once
// The base of the flow commands that take a match from hosting or joining to its start. Such a
// command reacts to named events over several frames; nobody keeps it, so it keeps itself alive
// exactly while it has at least one registered listener, and ends by removing them. Each handler
// call holds the command too, so a handler may end its own command and still run to its end. The
// director's reset unregisters every listener, so it ends every listening command too.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "tern/base/Ref.h"

namespace tern {
class EventCustom;
class EventListenerCustom;
}  // namespace tern

// One listener a command registered, under the name it was registered for. The command holds one
// reference on the listener per record in its list; the record itself counts nothing.
struct EventData {
    std::string eventName;
    tern::EventListenerCustom* listener = nullptr;
};

class CommonCMD : public tern::Ref {
public:
    using Callback = std::function<void(tern::EventCustom*)>;

    CommonCMD();
    ~CommonCMD() override;

    // Registers a listener for the event with the director's dispatcher and keeps it; the first
    // one makes the command hold itself.
    tern::EventListenerCustom* addListener(const char* eventName, const Callback& callback);
    // Each unregisters and forgets the matching listeners; emptying the list lets the command go
    // (at once, unless a handler call or its creator's pool still holds it).
    void removeListenerByName(const char* eventName);
    // Unregisters the listener even when this command does not hold it.
    void removeListener(tern::EventListenerCustom* listener);
    void removeAllListeners();

    const std::vector<EventData>& getEventDataList() const { return eventDataList; }
    bool isListening() const { return !eventDataList.empty(); }

protected:
    std::vector<EventData> eventDataList;

private:
    // Gives back the self-reference when a removal emptied the list.
    void releaseIfEmptied(size_t countBefore);
    // Takes and gives back the self-reference, keeping the list of listening commands.
    void holdSelf();
    void releaseSelf();
    static void endAllListening();
};
