#pragma once
// One team's look chooser on the team preselection: the team's picture in a frame as a large
// focusable button, with an arrow on either side that steps through the offered looks (1, 2, 6, 7,
// 9, ascending) and skips the look the other team holds. It decides nothing: it posts
// EventNames::CHANGE_TEAM with its index after an arrow changed its look and SELECT_TEAM when its
// picture is pressed, and its parent answers. Looks 7 (KIMCHI) and 9 (MURICAH) have
// a picture but no figures to play them with: their picture is dimmed under kNotAvailableText.
// Main thread only.
#include <map>
#include <string>
#include <vector>

#include "game/base/GameTypes.h"
#include "tern/ui/UIWidget.h"

class QVGamepadButton;

class SingleTeamPreselect : public tern::ui::Widget {
public:
    static constexpr const char* kNotAvailableText = "NOT AVAILABLE";
    // The name of the team's picture button, which hosts the match with this team.
    static constexpr const char* kTeamButtonName = "TEAM";

    static SingleTeamPreselect* createWithTeamIndex(int teamIndex, CharAnimationStyle style,
                                                    CharAnimationStyle ignored);
    ~SingleTeamPreselect() override;

    // A style outside the table shows style 1.
    bool initWithTeamIndex(int teamIndex, CharAnimationStyle style, CharAnimationStyle ignored);
    CharAnimationStyle getCurrentStyle() const;
    // The look the arrows step over from now on; the shown look stays.
    void ignoreStyle(CharAnimationStyle style) { _ignoredStyle = style; }
    // One step forward without skipping and without an event.
    void showNext();
    void updateTeamButtonByStyle();
    void onArrowButtonEventLeft(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onArrowButtonEventRight(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onTeamButtonEvent(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    // Retained.
    virtual QVGamepadButton* getBtnTeam() { return _btnTeam; }
    virtual void setBtnTeam(QVGamepadButton* button);

    // The frame around the picture, centred on the chooser's position; zero without its image.
    const tern::Size& getFrameSize() const { return _frameSize; }
    QVGamepadButton* getBackwardArrow() const { return _backwardArrow; }
    QVGamepadButton* getForwardArrow() const { return _forwardArrow; }
    const std::string& getCurrentImage() const { return _styleList[size_t(_currentPosition)]; }

private:
    SingleTeamPreselect() = default;
    // Moves by -1 or +1 with wrap-around, once more when it lands on the ignored look; then shows
    // the look and posts the change.
    void step(int direction);

    CharAnimationStyle _ignoredStyle = STYLE_UNDEFINED;
    std::map<int, std::string> _styleImages;
    int _currentPosition = 0;
    int _teamIndex = 0;
    std::vector<std::string> _styleList;
    QVGamepadButton* _btnTeam = nullptr;
    QVGamepadButton* _backwardArrow = nullptr;  // children
    QVGamepadButton* _forwardArrow = nullptr;
    tern::Size _frameSize;
};
