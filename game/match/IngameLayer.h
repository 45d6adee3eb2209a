#pragma once
// The match scene, one per peer while a match is shown: the frame loop and what the match owns. It
// owns the match's world, the queue that applies host commands at their apply times, the local
// input (LocalInput) and, for each world, the pieces that decide: on the host the soccer rules, the
// steering of projectiles, the contact rules (ContactRules, a table of kind pairs), the outcomes they
// send (HostOutcomes) and the answers to requests (HostAnswers); and the campaign's items, doors and
// speeches (CampaignEffects). The host builds a new world with a character per human slot and
// resolves contacts in a fixed update locked to the server clock; a client builds the host's
// snapshot and follows the host's commands. Input of every peer goes to the host as requests; only
// the host's commands change a world. The layer is handed the network play's roles when it is made
// (MatchRoles), listens for the match's events and hands each piece the roles it uses. Main thread
// only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/base/FixedUpdateLayer.h"
#include "game/base/GameTypes.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/qvPlayerExistance.h"
#include "game/match/CamMovement.h"
#include "game/match/LocalInput.h"
#include "game/models/GameModels.h"
#include "game/net/ElementOwnership.h"
#include "tern/base/Vector.h"

namespace tern {
class EventCustom;
class EventListenerCustom;
}  // namespace tern
class AutoAimBullets;
class CampaignEffects;
class ClientIntake;
class ClientSenders;
class ClientSession;
class ContactRules;
class CurrentMatch;
class DefaultBehavior;
class HostAnswers;
class HostIntake;
class HostOutcomes;
class HostSenders;
class MapCommandHandler;
class MapCommandRequest;
class MapData;
class MapLayer;
struct MatchRoles;
class qvDefaultElement;

class IngameLayer : public FixedUpdateLayer,
                    public qvPlayerExistance,
                    public CamMovementDataProvider,
                    public ElementOwnership {
public:
    static constexpr float kFixedInterval = 1.0f / 30.0f;
    // The viewport's scale is kept inside this range.
    static constexpr float kMinViewportScale = 0.1f;
    static constexpr float kMaxViewportScale = 2.0f;

    // Each serves with the roles handed (MatchRoles).
    static IngameLayer* createWithNewLevelByHost(const MatchRoles& roles, tern::Size size);
    static IngameLayer* createWithExistingLevelFromHost(const MatchRoles& roles, tern::Size size, MapData* mapData);
    ~IngameLayer() override;

    [[nodiscard]] bool initWithNewLevelByHost(tern::Size size);
    [[nodiscard]] bool initWithExistingLevelFromHost(tern::Size size, MapData* mapData);
    void addMap(const std::string& mapName, bool isHost);
    void removeCurrentMap();
    qvDefaultElement* getElementLayerByUID(int uid);
    tern::Size getSize();
    tern::Rect getViewport();
    const std::string& getMapName() const { return _mapName; }
    float getCurrentTime() const { return _currentTime; }

    void update(float dt) override;
    void fixedUpdate(float dt) override;
    void onEnter() override;
    void onExit() override;
    size_t getListenerCount() const { return _listeners.size(); }
    // Whether one of the layer's listeners takes the event.
    bool listensTo(const std::string& eventName) const;
    // The events of the layer's listeners, one name a listener.
    std::vector<std::string> listenedEvents() const;

    void addDebugRect(tern::Rect rect);
    void addDebugPoint(tern::Vec2 point);

    // CamMovementDataProvider.
    std::vector<tern::Vec2> getComponentPositionsForFocus(CamMovementMode mode) override;
    // The scale is clamped into (kMinViewportScale, kMaxViewportScale) with a log line.
    void changeViewport(tern::Rect rect) override;

    // qvPlayerExistance: the player of the first local gamepad.
    bool playerInVehicle() override;
    bool playerAlive() override;
    tern::Vec2 getPlayersPosition() override;
    tern::Vector<DefaultElementLayer*> getPlayersElements() override;
    qvDefaultElement* getPlayer() override;
    int getPlayerUID() override;
    void setCurrentTime(float seconds) override;

    // ElementOwnership: the player character whose own, driven or owned element it is; -1 otherwise.
    int getSteeringCharacter(int elementUID) override;
    // The gamepad of the player steering the element (through its character); empty otherwise.
    std::string getSteeringGamepad(int elementUID);

    virtual MapLayer* getMap() { return _map; }
    // Retained; a new world comes with new pieces (below), and the old world's go with it.
    virtual void setMap(MapLayer* map);
    virtual DefaultBehavior* getModeBehavior() { return _modeBehavior; }
    virtual void setModeBehavior(DefaultBehavior* behavior);
    virtual MapCommandHandler* getCommandsHandler() { return _commandsHandler; }
    virtual void setCommandsHandler(MapCommandHandler* handler);
    virtual AutoAimBullets* getAutoAim() { return _autoAim; }
    virtual void setAutoAim(AutoAimBullets* autoAim);

    // The match's pieces. The input lives as long as the layer; the others are made for each world
    // (null while there is none): the host's outcomes, its contact rules and its answers to requests
    // (game/rules), and the campaign's items, doors and speeches (game/campaign).
    LocalInput& getInput() { return _input; }
    HostOutcomes* getOutcomes() { return _outcomes.get(); }
    ContactRules* getContactRules() { return _contacts.get(); }
    HostAnswers* getAnswers() { return _answers.get(); }
    CampaignEffects* getCampaign() { return _campaign.get(); }

    // The host's answer to a client's map request: the whole world, to that client alone.
    void onMapRequest(MapCommandRequest* request);

    float getPositionCorrectionCountdown() const { return _positionCorrectionCountdown; }

protected:
    explicit IngameLayer(const MatchRoles& roles);
    // The host's per-tick reports: each element's ammunition and hit points to its player's model,
    // and every so often the positions of the moving elements.
    void reportAmmoAndHp();
    void sendPositionCorrection();
    void addListener(const char* eventName, const std::function<void(tern::EventCustom*)>& callback);
    void updateDebrisContacts();
    // One line with the positions of the ball, the local players and the weapons to pick up, every
    // period of the setting.
    void logPositions(float dt);

    // The network play's roles the match serves with (not owned; they outlive it).
    const CurrentMatch& _currentMatch;
    HostSenders& _hostSenders;
    ClientSenders& _clientSenders;
    ClientSession& _session;
    HostIntake& _intake;
    ClientIntake& _clientIntake;
    // The maps' names, the usage log, and the screen flow and coins its queue and campaign are handed.
    const GameModels _models;
    float _currentTime = 0.0f;  // before _input, which reads it
    float _positionLogCountdown = 0.0f;
    MapLayer* _map = nullptr;                       // retained
    DefaultBehavior* _modeBehavior = nullptr;       // retained
    MapCommandHandler* _commandsHandler = nullptr;  // retained
    AutoAimBullets* _autoAim = nullptr;             // retained
    std::vector<tern::EventListenerCustom*> _listeners;
    float _positionCorrectionCountdown = 1.0f;
    LocalInput _input;
    std::unique_ptr<HostOutcomes> _outcomes;
    std::unique_ptr<ContactRules> _contacts;
    std::unique_ptr<HostAnswers> _answers;
    std::unique_ptr<CampaignEffects> _campaign;
    std::string _mapName;
    // Reused by the frame update, so a frame allocates nothing once it has grown.
    std::vector<qvDefaultElement*> _expired;
};
