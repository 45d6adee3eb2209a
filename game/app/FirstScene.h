#pragma once
// The content of the first scene: the start screen centred in the visible area. Until the menus
// exist the start screen is a plain placeholder that starts the menu music, sends the usage log
// of a start and asks the platform side for the device data, as the main screen does.
#include "tern/scene/Scene.h"

class FirstScene : public tern::Scene {
public:
    // A plain scene whose only child is a FirstScene; autoreleased.
    static tern::Scene* createMainScene();
    ~FirstScene() override;

    bool init() override;
    void onEnter() override;

    // The turn from a to b in radians, within (-2 pi, 2 pi]; nothing calls it.
    static float shortestArc(float a, float b);

    // The placeholder start screen's name, for tests and for the screen that replaces it.
    static constexpr const char* START_SCREEN_NAME = "startScreen";
};
