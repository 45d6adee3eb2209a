#pragma once
// Shown when a client's connection to the match host closes: everything behind is darkened and
// cannot be touched, "SERVER CONNECTION LOST" (or, when the client gave up waiting for the host's
// map, "THE HOST DID NOT SEND THE MATCH"; when it left a host whose messages piled up, "THE HOST SENT
// TOO MUCH"; when its link lagged too far behind the match, "YOUR LINK TO THE HOST WAS TOO SLOW", or
// on a relay host "YOUR LINK TO THE RELAY WAS TOO SLOW") above one button, "QUIT LEVEL", which leaves the match
// and returns to the mode selection. Main thread only.
#include "tern/ui/UIWidget.h"

class ScreenFlow;
class ServerModel;

class ConnectionLostLayer : public tern::ui::Widget {
public:
    // `loss` is how the connection ended (ServerModel::ConnectionLoss).
    static ConnectionLostLayer* createWithSize(ServerModel& server, ScreenFlow& flow, const tern::Size& size,
                                               int loss = 0);
    // The title for that end.
    static const char* titleFor(int loss);
    ~ConnectionLostLayer() override;

    bool initWithSize(const tern::Size& size, int loss);
    void onQuitLevel(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

private:
    ConnectionLostLayer(ServerModel& server, ScreenFlow& flow);

    tern::Size _layerSize;

    ServerModel& _server;
    ScreenFlow& _flow;
};
