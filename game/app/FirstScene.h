#pragma once
// The content of the first scene: the menus' main screen centred in the visible area.
#include "tern/scene/Scene.h"

class ServerModel;

class FirstScene : public tern::Scene {
public:
    // A plain scene whose only child is a FirstScene; autoreleased.
    static tern::Scene* createMainScene();
    ~FirstScene() override;

    bool init() override;
    void onEnter() override;

    // Hosts a match on level 3 of two teams of four empty slots, team 0 in look 2 and team 1 in look
    // 1, with no menu on the way; for trials, nothing calls it.
    static void startTestMatch(ServerModel& server);

    // The main screen's name, for tests.
    static constexpr const char* START_SCREEN_NAME = "startScreen";
};
