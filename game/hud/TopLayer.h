#pragma once
// The strip across the top of the match screen: the score strip, the ping box (on the peers whose
// network play pings: every client and the host of an online match), the match clock and a pause
// button in the top-right corner that runs the pause command. Laid out once from the given size;
// its own content size stays zero, so its position is the origin of its children. Main thread only.
#include <cstdint>
#include <vector>

#include "tern/ui/UIWidget.h"

class CurrentMatch;
class HostSenders;
class PingLayer;
class TeamScoresLayer;
class TimeCounterLayer;
class QVGamepadButton;
class ScreenFlow;

class TopLayer : public tern::ui::Widget {
public:
    static constexpr float kMargin = 8.0f;
    static constexpr float kStripWidth = 700.0f;

    // Returns the bar whatever initWithSize answered. The match is read by the bar and its parts, the
    // host's senders take the host's pause, the screen flow a client's menu; none is owned, all
    // outlive the bar.
    static TopLayer* createWithSize(const CurrentMatch& match, HostSenders& host, ScreenFlow& flow,
                                    const tern::Size& size);
    ~TopLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    float getHeight() const { return _height; }
    // How far down from the top of the bar its contents reach: the part of the screen they cover.
    float getCoveredHeight() const { return _coveredHeight; }
    // The pause button's listener: the pause command on a release over the button.
    void onPauseClick(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    // The score strip, the ping box and the clock turn see-through while a figure (a world rectangle)
    // lies under them, and solid again once none does: nobody stands hidden under the bar.
    void showFiguresUnder(const std::vector<tern::Rect>& figures);
    // Whether the part is see-through now.
    static bool isSeeThrough(const tern::Node* part);
    static constexpr uint8_t kSeeThroughOpacity = 90;

    // The match timed out: pauses the bar node itself (its children go on) and disables the pause
    // button, which then takes neither the focus nor a press.
    void pauseAndTimeout();

    void onEnter() override;
    void onExit() override;

    // The setters retain the new object and release the old one.
    virtual TimeCounterLayer* getTimeLayer() { return _timeLayer; }
    virtual void setTimeLayer(TimeCounterLayer* layer);
    virtual TeamScoresLayer* getTeamScores() { return _teamScores; }
    virtual void setTeamScores(TeamScoresLayer* layer);
    virtual PingLayer* getPing() { return _ping; }
    virtual void setPing(PingLayer* layer);

    // Null when its image could not be loaded.
    QVGamepadButton* getPauseButton() const { return _pauseButton; }

protected:
    TopLayer(const CurrentMatch& match, HostSenders& host, ScreenFlow& flow);

    const CurrentMatch& _match;
    HostSenders& _host;
    ScreenFlow& _flow;

    TeamScoresLayer* _teamScores = nullptr;   // retained
    PingLayer* _ping = nullptr;               // retained; null when not shown
    TimeCounterLayer* _timeLayer = nullptr;   // retained
    QVGamepadButton* _pauseButton = nullptr;  // a child; not retained
    float _height = 0.0f;
    float _coveredHeight = 0.0f;
};
