#pragma once
// One team's column on the player selection: four slot tiles in a two-by-two grid (slot 0 upper
// left, slot 3 lower right), each row with room above its tiles for their titles, and, on the host, a button under them
// that adds a computer player to the first free slot or, on a full team, removes every computer player. A size too low
// for all that shrinks the column as a whole (its scale) to fit. Main thread only.
#include <vector>

#include "tern/ui/UIWidget.h"

class ClientSession;
class CurrentMatch;
class HostSenders;
class PlayerContainerLayer;
class QVGamepadButton;
class TeamSlots;

class TeamSelectSlots : public tern::ui::Widget {
public:
    static constexpr int kSlotsPerTeam = 4;
    // The least room between the rows, and under the lower row's titles.
    static constexpr float kLeastRowGap = 8;

    // The match tells the host, whose senders add and remove computer players; the tiles ask for seats
    // through the client's session. None is owned; all outlive the column.
    static TeamSelectSlots* createWithSize(const CurrentMatch& match, ClientSession& session, HostSenders& host,
                                           const tern::Size& size, TeamSlots* team);
    ~TeamSelectSlots() override;

    // A slot missing from the record gets no tile (logged).
    bool initWithSize(const tern::Size& size, TeamSlots* team);
    // Each tile shows the slot of its own index in the new record.
    void updateSlots(TeamSlots* team);
    void updateNpcButton();
    // (area width - 2 tile widths) / 3 and the same for heights, each kept within 0 to 100.
    tern::Size getSpaceBetweenButtons(const tern::Size& tileSize) const;
    void onSelectNpcsButton(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    // Retained.
    virtual TeamSlots* getTS() { return _ts; }
    virtual void setTS(TeamSlots* team);
    virtual QVGamepadButton* getNpcBtn() { return _npcBtn; }
    virtual void setNpcBtn(QVGamepadButton* button);

    // The tile of a slot index, or null.
    PlayerContainerLayer* getTile(int slotIndex) const;

private:
    TeamSelectSlots(const CurrentMatch& match, ClientSession& session, HostSenders& host);
    // As wide as the column, along its lower edge.
    void placeNpcButton();

    const CurrentMatch& _match;
    ClientSession& _session;
    HostSenders& _host;
    TeamSlots* _ts = nullptr;
    QVGamepadButton* _npcBtn = nullptr;
    tern::Size _columnSize;  // in the column's own points: the size given, over the column's scale
    tern::Size _slotAreaSize;
    // Slots 3, 2, 1, 0 in that order (children of the column); null where the record had no slot.
    std::vector<PlayerContainerLayer*> _tiles;
};
