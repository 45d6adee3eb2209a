#pragma once
// Shown when a client's connection to the match host closes: everything behind is darkened and
// cannot be touched, "SERVER CONNECTION LOST" above one button, "QUIT LEVEL", which leaves the
// match and returns to the mode selection. Main thread only.
#include "tern/ui/UIWidget.h"

class ConnectionLostLayer : public tern::ui::Widget {
public:
    // Autoreleased; built whatever initWithSize answers.
    static ConnectionLostLayer* createWithSize(const tern::Size& size);
    ~ConnectionLostLayer() override;

    bool initWithSize(const tern::Size& size);
    void onQuitLevel(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

private:
    ConnectionLostLayer();

    tern::Size _layerSize;
};
