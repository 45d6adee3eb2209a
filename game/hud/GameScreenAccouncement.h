#pragma once
// A loud announcement over the whole match screen (a goal, the result title): a translucent black
// band opens from the vertical middle, a very large text zooms in on it, trembles, rests and fades
// out, the band closes, and after 5 s the announcement removes itself from its parent. Several may
// run at once. Its content size is the size it is made with (the match screen's). Main thread only.
#include <string>

#include "tern/scene/Layer.h"

namespace tern {
class Label;
class LayerColor;
}  // namespace tern
class MatchData;

class GameScreenAccouncement : public tern::Layer {
public:
    // The whole show, after which the layer leaves its parent.
    static constexpr float kLifetime = 5.0f;
    // The band rests this share of the layer's height tall (after opening to half of it).
    static constexpr float kRestingBandShare = 2.8f;

    // Returns the announcement whatever initWithSize answered.
    static GameScreenAccouncement* createWithSize(const tern::Size& size, const std::string& text);
    ~GameScreenAccouncement() override;

    [[nodiscard]] bool initWithSize(const tern::Size& size, const std::string& text);
    // The text of a goal by that side (0 or 1): "GOAL\n" and the name of the style of the side's first
    // slot in the match record; "???" for a side the record (or a null one) does not describe.
    static std::string getGoalText(MatchData* match, int scoringTeam);

    // Where the band's lower edge rests while the text shows, for a layer of that height.
    static float restingBandBottom(float height) { return height / 2 - height / kRestingBandShare / 2; }

    // The two children while they run; null once gone (not retained).
    tern::LayerColor* getBand() const { return _band; }
    tern::Label* getText() const { return _text; }

protected:
    GameScreenAccouncement();

    void removeChild(tern::Node* child, bool cleanup) override;

    tern::LayerColor* _band = nullptr;
    tern::Label* _text = nullptr;
};
