#pragma once
// One player slot tile of the player selection: a framed portrait button that shows the slot of
// the match record: empty (dimmed portrait, WAIT), a computer player (bright portrait, READY, white
// border, "COM") or a person (bright portrait, READY, border in the gamepad's colour, "P<n>" and the
// player marker bobbing). The title stands over the tile, clear of it: the marker arrow above the tile's
// upper edge and the label above the arrow. Pressing it asks the host to seat the pressing gamepad
// in this slot. The tile changes only with the records it is given. Main thread only.
#include <string>

#include "tern/math/ternTypes.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class Layer;
}
class ClientSession;
class CurrentMatch;
class PlayerSlotData;
class QVGamepadButton;

class PlayerContainerLayer : public tern::ui::Widget {
public:
    static constexpr int kDecorationTag = 40404;

    // The match names the players' numbers, the client's session asks for the seat; neither is owned,
    // both outlive the tile.
    static PlayerContainerLayer* createWithPlayer(const CurrentMatch& match, ClientSession& session, int teamIndex,
                                                  PlayerSlotData* slot);
    ~PlayerContainerLayer() override;

    bool initWithPlayer(int teamIndex, PlayerSlotData* slot);
    // Redraws only when the slot, its type or its gamepad changed.
    void updatePlayerData(PlayerSlotData* slot);
    // The button's size plus 16 in each direction.
    const tern::Size& getSize() const { return _tileSize; }
    // How far above a tile's upper edge its title reaches (marker, label and their bob); the column
    // keeps that much free over each tile.
    static float getTitleHeight();
    // The part of getTitleHeight() that a person's title may cover, in its bob, from the top down.
    static float getTitleTextHeight();
    // The portrait of the slot's look, bright or dimmed; a look without a portrait (from a peer's
    // record) takes the team's default look, with a log line.
    std::string getImage(bool bright) const;
    void insertPlayer();
    void setEmptySlot();
    tern::Layer* addBorder(const tern::Color4B& color);
    // Moves the node 10 points down and back, every 2 s, for ever.
    void hoover(tern::Node* node);
    void onAddButtonevent(tern::Ref* sender, tern::ui::Widget::TouchEventType type);

    // Retained.
    virtual PlayerSlotData* getSlotData() const { return _slotData; }
    virtual void setSlotData(PlayerSlotData* slot);
    virtual QVGamepadButton* getButton() { return _button; }
    virtual void setButton(QVGamepadButton* button);

private:
    PlayerContainerLayer(const CurrentMatch& match, ClientSession& session) : _match(match), _session(session) {}
    void showPortrait(bool bright);
    // READY or WAIT across the portrait's upper band.
    void showCaption(bool ready);

    const CurrentMatch& _match;
    ClientSession& _session;
    int _shownType = 0;
    std::string _shownGamepadName;
    int _teamIndex = -1;
    tern::Size _tileSize;
    PlayerSlotData* _slotData = nullptr;
    QVGamepadButton* _button = nullptr;
};
