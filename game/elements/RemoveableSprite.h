#pragma once
// A sprite that hides itself when it leaves the running scene and stays hidden if it is attached
// again, until someone makes it visible.
#include "tern/scene/Sprite.h"

class RemoveableSprite : public tern::Sprite {
public:
    RemoveableSprite();
    ~RemoveableSprite() override;

    // The node's exit, then hidden.
    void onExit() override;
};
