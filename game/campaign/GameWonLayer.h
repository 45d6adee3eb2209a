#pragma once
// The screen over the match when the campaign is won: "GAME WON" and the buttons "RATE THE GAME"
// (starts the next level's command, which does nothing yet) and "QUIT" (leaves the match and asks
// for the mode selection). Main thread only.
#include "tern/ui/UIWidget.h"

class CurrentMatch;

class GameWonLayer : public tern::ui::Widget {
public:
    // `match` (not owned, it outlives the screen) names the level won.
    static GameWonLayer* createWithSize(const CurrentMatch& match, const tern::Size& size);
    ~GameWonLayer() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size);
    void onRateGame(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onQuit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    // Bound to no button.
    void onRestart(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

protected:
    explicit GameWonLayer(const CurrentMatch& match);

    const CurrentMatch& _match;
};
