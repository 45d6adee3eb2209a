#pragma once
// The panel over the match while a speech runs: black bars slide in at the top and the bottom, and
// every touch, mouse button and key stops here. Lifting a finger asks every peer for the next line
// ("speechNext"); only the host sends it, a client's tap is swallowed with a log line. Touches are
// taken one by one and claimed, so that widgets beneath (which also take them one by one, ahead of
// all-at-once listeners) never see them. Main thread only.
#include <vector>

#include "tern/runtime/EventKeyboard.h"
#include "tern/scene/Layer.h"

namespace tern {
class EventListenerKeyboard;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class EventMouse;
class LayerColor;
}  // namespace tern
class CurrentMatch;
class HostSenders;

class UpperSpeechLayer : public tern::Layer {
public:
    // The match tells whether this peer leads the speech; the host's senders send its next line.
    // Neither is owned; both outlive the panel.
    static UpperSpeechLayer* createWithSize(const CurrentMatch& match, HostSenders& host, const tern::Size& size);
    ~UpperSpeechLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onEnter() override;
    void onExit() override;

    void onTouchesBegan(const std::vector<tern::Touch*>& touches, tern::Event* event) override;
    void onTouchesMoved(const std::vector<tern::Touch*>& touches, tern::Event* event) override;
    void onTouchesEnded(const std::vector<tern::Touch*>& touches, tern::Event* event) override;
    void onTouchesCancelled(const std::vector<tern::Touch*>& touches, tern::Event* event) override;
    void onMouseDown(tern::EventMouse* event);
    void onMouseUp(tern::EventMouse* event);
    void onPressHandler(tern::EventKeyboard::KeyCode key, tern::Event* event);
    void onReleaseHandler(tern::EventKeyboard::KeyCode key, tern::Event* event);

    // Slides the bars out and removes the panel 0.5 s later.
    void fadeOutAndRemoveFromParent();

    tern::LayerColor* getTopBar() const { return _topBar; }
    tern::LayerColor* getBottomBar() const { return _bottomBar; }

protected:
    UpperSpeechLayer(const CurrentMatch& match, HostSenders& host);

private:
    const CurrentMatch& _match;
    HostSenders& _host;
    tern::LayerColor* _topBar = nullptr;
    tern::LayerColor* _bottomBar = nullptr;
    tern::EventListenerTouchOneByOne* _touchListener = nullptr;  // retained
    tern::EventListenerMouse* _mouseListener = nullptr;          // retained
    tern::EventListenerKeyboard* _keyboardListener = nullptr;    // retained while on stage
};
