#pragma once
// A small panel that tells the local players that what they carry can be put down: "LevelModel
// canPickdown" shows a blue "PICK" box on its green background, "LevelModel canNotPickdown" takes
// it away. At most one box at a time. Main thread only.
#include "tern/ui/UIWidget.h"

namespace tern {
class EventListenerCustom;
}

class PickedUpElementLayer : public tern::ui::Widget {
public:
    PickedUpElementLayer();
    ~PickedUpElementLayer() override;

    bool initWithSize(tern::Size size);
    void onEnter() override;
    void onExit() override;
    void onCanPickDown(tern::Ref* object);
    void onCanNotPickDown();

    tern::Node* getPickPanel() const { return _pickPanel; }

private:
    tern::Size _size;
    tern::Node* _pickPanel = nullptr;  // held by the scene graph
    tern::EventListenerCustom* _canPickdownListener = nullptr;
    tern::EventListenerCustom* _canNotPickdownListener = nullptr;
};
