#pragma once
// The node that joins the native bridge to the game: its constructor registers the game's handlers
// of the platform's messages (group "NativeBinder"), and every frame it runs the bridge's queued
// messages, then the network play's update (the host's batch, the ping), then every level model's
// update in gamepad-name order. A child of the first scene for
// the whole run. Main thread only.
#include "tern/scene/Layer.h"

class ServerModel;

class NativeBinder : public tern::Layer {
public:
    // The network play's callbacks are registered with it and it is updated every frame; not owned,
    // it outlives the binder.
    static NativeBinder* create(ServerModel& server);
    ~NativeBinder() override;

    void update(float dt) override;

private:
    explicit NativeBinder(ServerModel& server);

    ServerModel& _server;
};
