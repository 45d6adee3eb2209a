#pragma once
// One marker above every human player of a running match: a plate in the player's colour with the
// player's number ("P1", "P2", ...) and, for this machine's players, a bar of the boost left. A
// marker's position is the top of its player's figure (the character's sprite, or the tank's hull,
// as the world's zoom and scroll draw it); plate and bar stand just above that point. Each frame (in
// the update, and again as the layer is drawn) the markers are put on their points from the world's
// player characters and player tanks as they are drawn in that frame. Markers of players that vanished are removed
// every three seconds. Each marker is a child named by its player's gamepad name. The world is not retained: the match
// screen holds both and drops the layer with the world. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "tern/scene/Layer.h"

class CharElementLayer;
class CurrentMatch;
class qvGameWorld;

class PlayerMarkerLayer : public tern::Layer {
public:
    // Tags of a marker's children.
    static constexpr int kTagPlayerNumberBg = 1;
    static constexpr int kTagPercentBg = 2;
    static constexpr int kTagPercentColour = 3;
    static constexpr int kTagLabel = 4;
    // Outer size of the boost bar.
    static const tern::Size kPercentBarSize;

    // How far a marker reaches above its player's figure (points, unscaled by the world's zoom).
    static float getHeightAboveFigure();

    // Never null; no init step, so the layer keeps a zero content size. The match record names each
    // marker's player number; `match` is not owned and outlives the layer.
    static PlayerMarkerLayer* createWithWorld(const CurrentMatch& match, qvGameWorld* world);
    ~PlayerMarkerLayer() override;

    void onEnter() override;
    void onExit() override;
    // The removal pass, every 3 s, and each marker put on its player's point.
    void update(float dt) override;
    // Puts each marker on its player's point as drawn in this frame first.
    void visit(tern::Renderer* renderer, const tern::Mat4& parentTransform, uint32_t parentFlags) override;

    // Whether a live player character, or a player tank driven by one, carries the name.
    bool hasElementByGamepadName(const std::string& gamepadName);
    void removeNonExistingPlayer();
    // The marker of that name, built on first request; the team index has no effect.
    tern::Node* getMarkerByGamepadName(const std::string& gamepadName, int teamIndex);
    // Puts the marker there and keeps it as its target.
    void setMarkersTargetPosition(tern::Node* marker, const tern::Vec2& target);
    void updateDataForCharacter(CharElementLayer* character, const tern::Vec2& position);

    // The highest figure top of the last target pass, in its element's own units (before the world's
    // zoom): how far above a player's point its marker may start.
    float getHighestFigureTop() const { return _highestFigureTop; }
    // The markers and their targets, in the order they were first placed.
    const std::vector<std::pair<tern::Node*, tern::Vec2>>& getTargets() const { return _targets; }

protected:
    explicit PlayerMarkerLayer(const CurrentMatch& match);

    void computeTargets();
    // The point `top` above the element's own point, in this layer's space.
    tern::Vec2 markerPointOf(tern::Node* element, float top);

    const CurrentMatch& _match;
    float _highestFigureTop = 0.0f;
    float _cleanupCountdown = 5.0f;
    qvGameWorld* _world = nullptr;                             // not retained
    std::vector<std::pair<tern::Node*, tern::Vec2>> _targets;  // the markers are the layer's children
};
