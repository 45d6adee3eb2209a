#pragma once
// The loading picture that covers the screen while the match container is built: the controls
// picture in the first four runs of the application, a neutral one from then on, fitted whole into
// the layer, whose other parts (above and below it on a screen narrower than the picture) show its
// edges' colours. Entering the stage stops every sound; leaving it starts the match music.
// Main thread only.
#include "tern/scene/Layer.h"

class GlobalLevelModel;

class LevelPreloadLayer : public tern::Layer {
public:
    static constexpr int kPictureTag = 1;
    static constexpr int kBackingTag = 2;

    static LevelPreloadLayer* createWithSize(const GlobalLevelModel& saved, const tern::Size& size);
    ~LevelPreloadLayer() override;

    bool initWithSize(const tern::Size& size);
    void onEnter() override;
    void onExit() override;
    // Fades the picture and its backing out after the delay (0.33 s) and then removes the layer.
    void fadeOutScreenAndRemove(float delay);

private:
    explicit LevelPreloadLayer(const GlobalLevelModel& saved);

    const GlobalLevelModel& _saved;
};
