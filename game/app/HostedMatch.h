#pragma once
// What going to the background asks of the network play while this process hosts a match. The
// network-play model answers through an adapter it registers with the application delegate;
// without one this process hosts nothing.
class HostedMatch {
public:
    virtual ~HostedMatch() = default;
    virtual bool isHost() = 0;
    // Pauses a running match (and tells every client); resuming is the in-match flow's.
    virtual void sendPauseFromHost(bool pause) = 0;
    virtual bool didPublishHost() = 0;
    virtual void publishCurrentHost(bool publish) = 0;
    // Sends the batched host commands now: no frame runs in the background.
    virtual void flushOutgoingHostData() = 0;
};
