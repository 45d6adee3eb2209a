#pragma once
// The match screen of every peer: the clip layer holding the match layer, the camera that moves it,
// the top bar and the player markers, and the announcements and overlays its listeners add while
// it is on the stage (goal banners, the kick-off countdown, the paused-by-host overlay, the client's
// in-match menu, the result screen, "NO AMMO", "10 SEC LEFT", and the campaign's speech panel,
// checkpoint and level-won screens). At most one modal overlay and one countdown at a time.
// Lives for one match. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/match/CamMovement.h"
#include "game/match/HandheldControls.h"
#include "game/match/MatchRoles.h"
#include "tern/ui/UIWidget.h"

namespace tern {
class EventCustom;
class EventListenerCustom;
}  // namespace tern
class ClientSenders;
class CurrentMatch;
class GameOverLayer;
class HostSenders;
class IngameHudLayer;
class IngameLayer;
class MapData;
class MaskedLayer;
class PlayerMarkerLayer;
class TopLayer;
struct ItemData;

class IngameContainer : public tern::ui::Widget {
public:
    static constexpr int kTagUILayer = 1;
    static constexpr int kTagIngame = 5;
    static constexpr int kTagTopLayer = 7;
    static constexpr int kTagAlertTxt = 8;
    static constexpr int kTagLagNotice = 9;
    // Drawing order: the world with the player markers over it (both in the clip layer, which limits
    // them to the map's rectangle on the screen: nothing of the match in the black beside a whole
    // map), then the score bar and all that comes later (overlays, banners) at 0 in the order they
    // come: no marker is drawn over the bar or an overlay. Under an overlay the markers are hidden.
    static constexpr int kZWorld = -2;
    static constexpr int kZPlayerMarkers = 1;  // in the clip layer, over the world
    // The "10 SEC LEFT" warning starts this long before the time-out.
    static constexpr int64_t kAboutToFinishMs = 11000;

    // Each serves with the roles handed (MatchRoles), which it hands on to its match layer.
    static IngameContainer* createWithNewMap(const MatchRoles& roles, tern::Size size);
    static IngameContainer* createWithPredefinedMap(const MatchRoles& roles, tern::Size size, MapData* mapData);
    ~IngameContainer() override;

    bool initWithSize(tern::Size size);
    void addNewMap();
    void addPredefinedMap(MapData* mapData);
    void setupCam();
    void createPlayerMarker();

    void update(float dt) override;
    // Clips the match to the map's rectangle as it is drawn in this frame.
    void visit(tern::Renderer* renderer, const tern::Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    void pauseMovingPlayers4Countdown();
    void resumeMovingPlayers4Countdown();

    void showModalUILayer(tern::Node* node);
    void removeModalUILayer();
    // How far down from the top the score bar covers the screen (0 without the bar): overlays stay below.
    float topCover() const;
    void pauseUIElements(bool pause);

    // Handlers of the model events.
    void onChangeCamMode(CamMovementMode mode);
    void onSpeechUpdate();
    void onSpeechStop();
    void onPauseGame();
    void onTimeout();
    void onGameWon();
    void onCoinCollect(tern::Vec2) {}
    void onEnterCheckpoint(bool entered);
    void onKeyCollect(tern::Vec2) {}
    void onApplyItem(const ItemData* item);
    void onShowIngameMenuLayer(bool show);
    void onTeleport();
    void onCountdown(int64_t ms);
    // The bar turns see-through over the figures of the characters under it.
    void showFiguresUnderTheBar();
    void onScoreUpdate(int teamIndex);

    virtual IngameHudLayer* getHud() { return _hud; }
    virtual void setHud(IngameHudLayer* hud);
    virtual MaskedLayer* getIngameLayerContainer() { return _ingameLayerContainer; }
    virtual void setIngameLayerContainer(MaskedLayer* layer);
    virtual IngameLayer* getGameWorld() { return _gameWorld; }
    virtual void setGameWorld(IngameLayer* layer);
    virtual GameOverLayer* getGOLayer() { return _GOLayer; }
    virtual void setGOLayer(GameOverLayer* layer);
    virtual TopLayer* getTLayer() { return _TLayer; }
    virtual void setTLayer(TopLayer* layer);
    virtual CamMovement* getCameraMovement() { return _cameraMovement; }
    virtual void setCameraMovement(CamMovement* camera);
    virtual tern::Node* getSpeechNodeUpperLayer() { return _speechNodeUpperLayer; }
    virtual void setSpeechNodeUpperLayer(tern::Node* node);
    virtual tern::Node* getSpeechNpc() { return _speechNpc; }
    virtual void setSpeechNpc(tern::Node* node);
    // The touch-screen controls (none in this game) and their hooks.
    HandheldControls& getControls() { return _controls; }

    bool isAboutToFinishShown() const { return _aboutToFinishShown; }
    float getCountdownHoldSeconds() const { return _countdownHoldSeconds; }
    size_t getListenerCount() const { return _listeners.size(); }
    const std::vector<tern::EventListenerCustom*>& getListeners() const { return _listeners; }

protected:
    explicit IngameContainer(const MatchRoles& roles);
    void addListener(const char* eventName, const std::function<void(tern::EventCustom*)>& callback);
    void finishAddingMap();
    void updateCameraCover();

    // The network play's roles the screen asks and sends with (not owned; they outlive it).
    const MatchRoles _roles;
    const CurrentMatch& _currentMatch;
    ClientSenders& _clientSenders;
    HostSenders& _hostSenders;
    IngameHudLayer* _hud = nullptr;                // retained
    MaskedLayer* _ingameLayerContainer = nullptr;  // retained
    IngameLayer* _gameWorld = nullptr;             // retained
    GameOverLayer* _GOLayer = nullptr;             // retained
    TopLayer* _TLayer = nullptr;                   // retained
    PlayerMarkerLayer* _playerMarkers = nullptr;   // a child of the clip layer, not retained; never removed alone
    CamMovement* _cameraMovement = nullptr;        // retained
    tern::Node* _speechNodeUpperLayer = nullptr;   // retained
    tern::Node* _speechNpc = nullptr;              // retained
    HandheldControls _controls;
    bool _aboutToFinishShown = false;
    float _countdownHoldSeconds = 0.0f;
    std::vector<tern::EventListenerCustom*> _listeners;
};
