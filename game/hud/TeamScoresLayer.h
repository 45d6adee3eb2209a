#pragma once
// The score strip at the left of the match top bar: both teams' goals in the middle ("0-0" until the
// first goal) and, on each side, that team's emblem and name, chosen once from the character style
// of its first slot. It rewrites the goals from the match record at every "LevelModel
// EVENT_SCORE_UPDATE" while it is on stage. A team the record does not describe shows the fallback
// emblem and "???"; missing goal counts read as 0. Its own content size stays zero: children are
// placed from its origin, its lower-left corner. Main thread only.
#include <string>
#include <vector>

#include "game/base/GameTypes.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class EventListenerCustom;
class Label;
}  // namespace tern
class CurrentMatch;

class TeamScoresLayer : public tern::ui::Widget {
public:
    static constexpr float kHeight = 52.0f;

    // Returns the strip whatever initWithWidth answered. `match` is not owned and outlives the strip.
    static TeamScoresLayer* createWithWidth(const CurrentMatch& match, float width);
    ~TeamScoresLayer() override;

    [[nodiscard]] bool initWithWidth(float width);
    // The stored width by 52.
    tern::Size getSize() const { return tern::Size(_width, kHeight); }
    static std::string getEmblemByCharStyle(CharAnimationStyle style);
    // "<team 0>-<team 1>" from the current match record.
    void onScoreUpdate();

    void onEnter() override;
    void onExit() override;

    // The setters retain the new label and release the old one.
    virtual tern::Label* getTeam0Label() { return _team0Label; }
    virtual void setTeam0Label(tern::Label* label);
    virtual tern::Label* getTeam1Label() { return _team1Label; }
    virtual void setTeam1Label(tern::Label* label);
    virtual tern::Label* getScoreCountLabel() { return _scoreCountLabel; }
    virtual void setScoreCountLabel(tern::Label* label);

protected:
    explicit TeamScoresLayer(const CurrentMatch& match);

    // One side: its container, emblem and name, mirrored for team 1.
    tern::Label* addTeam(int teamIndex, CharAnimationStyle style);

    const CurrentMatch& _match;
    float _width = 0.0f;
    tern::Label* _team0Label = nullptr;       // retained
    tern::Label* _team1Label = nullptr;       // retained
    tern::Label* _scoreCountLabel = nullptr;  // retained
    std::vector<tern::EventListenerCustom*> _listeners;
};
