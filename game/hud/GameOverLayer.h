#pragma once
// The result screen shown on every peer when the match time runs out: the result title as a
// five-second announcement, then a table that ranks the two sides (goals, then points), shows each
// side's players as portraits with their markers, and the buttons: REMATCH on the host, QUIT on every
// peer. Everything comes from the match record at the moment it is read; a team the
// record does not describe reads as style "unknown" and 0 goals, and a style without portraits shows
// the fallback portrait (logged). Its own content size stays zero; children are placed from its
// origin in the given size. Main thread only.
#include <string>
#include <vector>

#include "game/base/GameTypes.h"
#include "tern/ui/UIWidget.h"

class CurrentMatch;
class HostSenders;
class ScreenFlow;
class ServerModel;
class MatchData;
class PlayerSlotData;
class TeamSlots;

class GameOverLayer : public tern::ui::Widget {
public:
    static constexpr float kTableDelay = 5.0f;

    // Returns the screen whatever initWithSize answered.
    // `topCover`: how far down from the top the score bar covers the screen; everything stays below.
    // The match, the host's senders and the network play (REMATCH restarts it, QUIT leaves it) and
    // the screen flow (QUIT's mode selection) are not owned and outlive the screen.
    static GameOverLayer* createWithSize(const CurrentMatch& match, HostSenders& host, ServerModel& server,
                                         ScreenFlow& flow, const tern::Size& size, float topCover = 0.0f);
    ~GameOverLayer() override;

    // The announcement now, the table after 5 s.
    [[nodiscard]] bool initWithSize(const tern::Size& size, float topCover = 0.0f);
    // "WINNER<sep>TEAM ..." for the side with more goals (separator "\n" or " "), else
    // "TIMEOUT - DRAW"; from the record, which may be null.
    static std::string getTitleText(MatchData* match, bool twoLines);
    // The team index (0 or 1) of the side listed first: more goals, or on equal goals team 0 only
    // when its points are strictly higher.
    static int firstTeamIndex(MatchData* match);
    // The cells of a side's row as the table shows them: an empty Player cell (the portraits stand
    // there), then its goals, kills, fouls and points (under "Balls").
    static std::vector<std::string> getRowValues(MatchData* match, int teamIndex);
    // Laid out in the free part of the screen, below the bar's cover; the sheet covers the whole. The
    // table shows once its backdrop has its still picture of the match (a frame or more later).
    void createScore(const tern::Size& size, float topCover = 0.0f);
    // A row of the table: the first cell centred in a column `firstColumn` wide (the Player column), the
    // others in equal columns of the rest.
    tern::Node* addRow(const std::vector<std::string>& values, const tern::Size& size, const tern::Color4B& colour,
                       float firstColumn);
    // The side's portraits in a row, each with READY or WAIT over it and, for a person, the player's
    // marker under it.
    tern::Node* createPlayerIcons(const std::vector<PlayerSlotData*>& slots, const tern::Size& size);
    tern::Node* createPlayerMarker(int gamepadIndex, const tern::Size& size);
    // "imgPortraitReich%i.png" (style 1), "imgPortraitIsis%i.png" (2), "imgPortraitRussian%i.png" (6),
    // with 1 when ready and 2 otherwise; any other style gets the style-2 portrait and a log line.
    static std::string getCharImage(CharAnimationStyle style, bool ready);

    void onRestart(tern::Ref* sender, tern::ui::Widget::TouchEventType type);
    void onQuit(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    // The rows of the table once built: header, first side, second side (not retained).
    const std::vector<tern::Node*>& getRows() const { return _rows; }
    // Whether the table shows: from its backdrop's picture on.
    bool isTableShown() const { return _table && _table->isVisible(); }

protected:
    GameOverLayer(const CurrentMatch& match, HostSenders& host, ServerModel& server, ScreenFlow& flow);
    void showTable();

    const CurrentMatch& _match;
    HostSenders& _host;
    ServerModel& _server;
    ScreenFlow& _flow;
    std::vector<tern::Node*> _rows;
    tern::Node* _table = nullptr;  // a child: the table's texts, rows and buttons
};
