#pragma once
// One received host command waiting for its apply time: the network play creates it for every
// queued kind and posts it with the kind's "EVENT_APPLY_" event; the host-command queue attaches the
// executor that will run it and keeps it until the server clock reaches the apply time.
// Main thread only.
#include <cstddef>
#include <cstdint>

#include "tern/base/Ref.h"

class ApplyCommand : public tern::Ref {
public:
    // Autoreleased; retains the command; no executor yet.
    static ApplyCommand* create(int64_t applyTime, tern::Ref* command);
    ~ApplyCommand() override;

    // Both setters retain the new object before releasing the old one; the one held changes nothing.
    virtual tern::Ref* getCommandFromServer() const { return _commandFromServer; }
    virtual void setCommandFromServer(tern::Ref* command);
    virtual tern::Ref* getCommand2ExecuteOnClient() const { return _executor; }
    virtual void setCommand2ExecuteOnClient(tern::Ref* executor);

    int64_t applyTime = 0;  // ms on the server clock
    // What the command holds as read (HostCommandRegistry::readQueued): its values (wire::extentOf),
    // and the bytes the queue counts for it (peercost::kMaxQueuedHostCommandBytes).
    size_t values = 0;
    size_t heldBytes = 0;

private:
    tern::Ref* _commandFromServer = nullptr;  // retained
    tern::Ref* _executor = nullptr;           // retained
};
