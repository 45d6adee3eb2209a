#pragma once
// The two teams' scores of the current match, team 0's in blue on the left and team 1's in red on
// the right, faded in and out one after the other; the layer leaves its parent after 3 s. The
// scores are read once, when it is built; without a match record or its score counts it shows 0
// and 0.
#include "tern/scene/Layer.h"

class CurrentMatch;

class ScoreGoalAlertLayer : public tern::Layer {
public:
    static ScoreGoalAlertLayer* create(const CurrentMatch& match);
    ~ScoreGoalAlertLayer() override;
    [[nodiscard]] bool initWithMatch(const CurrentMatch& match);

protected:
    ScoreGoalAlertLayer();
};
