/*
 * Each overridden lifecycle call appends its entry and then runs the base class's version, so the
 * list shows the order in which scenes were called.
 */
#pragma once
// A scene that records its lifecycle calls as "<name>.<call>" into recordedSceneCalls, for tests of
// the director's scene switching and of transitions.
#include <string>
#include <vector>

#include "tern/scene/Scene.h"

namespace tern::test {

// One list for the whole program. Nothing here empties it, so a test clears it before the calls it
// wants to compare.
inline std::vector<std::string> recordedSceneCalls;

class RecordingScene : public Scene {
public:
    static RecordingScene* make(const std::string& name) {
        auto* scene = new RecordingScene();
        scene->_label = name;
        (void)scene->init();
        // The pool takes over the reference from new; a caller that keeps the scene must retain
        // it.
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        recordedSceneCalls.push_back(_label + ".enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        recordedSceneCalls.push_back(_label + ".enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        recordedSceneCalls.push_back(_label + ".exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        recordedSceneCalls.push_back(_label + ".exit");
        Scene::onExit();
    }
    void cleanup() override {
        recordedSceneCalls.push_back(_label + ".cleanup");
        Scene::cleanup();
    }

private:
    std::string _label;
};

}  // namespace tern::test
