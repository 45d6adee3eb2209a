#pragma once
// The match scene, one per peer while a match is shown. It owns the match's world, the queue that
// applies host commands at their apply times and, on the host, the soccer rules and the steering of
// projectiles. The host builds a new world with a character per human slot and resolves contacts in
// a fixed update locked to the server clock; a client builds the host's snapshot and follows the
// host's commands. Input of every peer goes to the host as requests; only the host's commands
// change a world. The layer is handed the network play's roles when it is made (MatchRoles) and
// hands the rules, the command queue and the elements the one each uses. Main thread only.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/base/FixedUpdateLayer.h"
#include "game/base/GameTypes.h"
#include "game/elements/ElementTypes.h"
#include "game/elements/qvPlayerExistance.h"
#include "game/match/CamMovement.h"
#include "game/net/ElementOwnership.h"
#include "tern/base/Value.h"
#include "tern/base/Vector.h"

namespace tern {
class EventCustom;
class EventListenerCustom;
}  // namespace tern
class AutoAimBullets;
class BoostSpeedCommandRequest;
class CharElementLayer;
class ClientIntake;
class ClientSenders;
class ClientSession;
class CollectableElementLayer;
class CurrentMatch;
class DefaultBehavior;
class ElementData;
class ExitVehicleCommandRequest;
class ExplosionElementLayer;
class FireStartCommandRequest;
class HostIntake;
class HostSenders;
class ItemApplyCommandRequest;
class MapCommandHandler;
class MapCommandRequest;
class MapData;
class MapLayer;
struct MatchRoles;
class MoveCommandData;
class MoveCommandRequest;
class MoveableElementLayer;
class PickupCommandRequest;
class PlayerPropertyUpdateCommand;
class PlayerUIData;
class UpdateWeaponCommandRequest;
class UpdateWeaponDirectionRequest;
class VehicleElementLayer;
class qvDefaultElement;
struct POSCHANGE;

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
    tern::Vec2 getRandSpawnPoint(int teamIndex);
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
    virtual void setMap(MapLayer* map);
    virtual DefaultBehavior* getModeBehavior() { return _modeBehavior; }
    virtual void setModeBehavior(DefaultBehavior* behavior);
    virtual MapCommandHandler* getCommandsHandler() { return _commandsHandler; }
    virtual void setCommandsHandler(MapCommandHandler* handler);
    virtual AutoAimBullets* getAutoAim() { return _autoAim; }
    virtual void setAutoAim(AutoAimBullets* autoAim);

    // Player lookups by gamepad name.
    MoveableElementLayer* getPlayerElementByGamepad(const std::string& gamepadName);
    CharElementLayer* getPlayerCharacterByGamepad(const std::string& gamepadName);
    PlayerUIData* getPlayerUIDDataByElementUID(int uid);
    PlayerUIData* getPlayerUIDDataByGamepadName(const std::string& gamepadName);

    // Local input into requests. Each is an entry of its own (listeners, the container and tests call
    // them) and starts with steeredHere.
    void onUIFireStart(const std::string& gamepadName);
    void onUIFireStop(const std::string& gamepadName);
    void onUIBoostSpeed(const std::string& gamepadName, bool start);
    void onUIExitTankRequest(const std::string& gamepadName);
    void onUIUpdateWeapon(const std::string& gamepadName);
    bool changePlayerDirection(const std::string& gamepadName, float heading, float moving);
    // Sends a move request again that the host has not answered in a while (lost on the way), a few
    // times at growing waits, then gives it up. Every frame.
    void resendUnansweredMoves();
    void lockWeaponDirection(const std::string& gamepadName, bool lock);
    void changeWeaponDirection(const std::string& gamepadName, POSCHANGE& change);
    float getWeaponAngle(MoveableElementLayer* element, POSCHANGE& change);

    // Requests into host commands (host).
    void onFireStartRequest(FireStartCommandRequest* request);
    void onBoostSpeedRequest(BoostSpeedCommandRequest* request);
    void onMoveRequest(MoveCommandRequest* request);
    void onUpdateWeaponRequest(UpdateWeaponCommandRequest* request);
    void onUpdateWeaponDirectionRequest(UpdateWeaponDirectionRequest* request);
    void onExitVehicleRequest(ExitVehicleCommandRequest* request);
    void onPickupOrDownRequest(PickupCommandRequest* request);
    void onMapRequest(MapCommandRequest* request);
    void onRemovePlayerRequest(const std::string& gamepadName);
    void onItemApplyRequest(ItemApplyCommandRequest* request);
    // A projectile request ("addBullet2Host").
    void addBullet2Host(ElementData* data);

    // Outcomes (host).
    void sendElementToServerForRemoval(qvDefaultElement* element);
    void hitAndRespawn(CharElementLayer* character, tern::Vec2 operatorPos, HitType hitType);
    void respawn(CharElementLayer* character, long long delayMs);
    void sendDebrisFromHost(tern::Vec2 position, int debrisType);
    void sendElement2ExplodeFromServer(int operatorUID, qvDefaultElement* element);
    void createExplosionByHost(int operatorUID, tern::Vec2 position, ExplosionSize size, float delaySec);
    void sendAddCoinToPlayer(int charUID, tern::Vec2 position);
    void sendAddKeyToPlayer(int charUID, tern::Vec2 position);
    void sendAddBoosterToPlayer(int charUID, tern::Vec2 position);
    void sendNpcKillCounterToPlayer(int charUID);
    void sendAddTankAmmoToPlayer(int charUID, int ammo);

    // Items, keys, doors and speeches.
    void dropTank();
    void dropCoin(tern::Vec2 position);
    void addCharHP(int n);
    void addTankHP(int n);
    void setTankSpeedUp();
    void setTankFrequenceUp();
    void enableCoinsMagnet(bool) {}
    void onAddTankAmmo(const std::string& gamepadName, int n);
    void onCollectKey();
    void onOpenDoors(int number);
    void onUpdateSpeech();
    void onStopSpeech();
    void pauseGraphics(bool pause);
    static bool hasProperty(const std::unordered_map<std::string, tern::Value>& map, const std::string& key);

    float getPositionCorrectionCountdown() const { return _positionCorrectionCountdown; }

protected:
    explicit IngameLayer(const MatchRoles& roles);
    // Requests go out only for the players of this machine's gamepads. The host keeps a level model
    // for every player of the match, remote ones too, and their resets (countdown, goal, speech) would
    // otherwise send requests for characters it does not steer, which it refuses.
    static bool steeredHere(const std::string& gamepadName);
    // The player's last requested move, to the host.
    MoveCommandData* requestMove(MoveableElementLayer* element, PlayerUIData* data);
    // The steps of the fixed update.
    void resolveContacts(CharElementLayer*& enterChar, MoveableElementLayer*& enterVehicle);
    // The rules of one touching pair, in the order the walk tries them. Each answers whether the pair
    // is of its kinds, and so decided, whatever it then did.
    bool bulletHits(qvDefaultElement* first, qvDefaultElement* second);
    bool vehicleBreaksDecoration(qvDefaultElement* first, qvDefaultElement* second);
    bool explosionHits(qvDefaultElement* first, qvDefaultElement* second);
    void explosionHitsCharacter(ExplosionElementLayer* explosion, CharElementLayer* character);
    void explosionHitsVehicle(ExplosionElementLayer* explosion, VehicleElementLayer* vehicle);
    bool characterCollects(qvDefaultElement* first, qvDefaultElement* second);
    void npcCollects(CollectableElementLayer* item, CharElementLayer* character);
    void playerCollects(CollectableElementLayer* item, CharElementLayer* character);
    // Run over, or the candidate for this tick's vehicle entry.
    bool vehicleMeetsCharacter(qvDefaultElement* first, qvDefaultElement* second, CharElementLayer*& enterChar,
                               MoveableElementLayer*& enterVehicle);
    void vehicleRunsOver(VehicleElementLayer* vehicle, CharElementLayer* character);
    void boosterKnocksDown(qvDefaultElement* first, qvDefaultElement* second);
    void reportAmmoAndHp();
    void sendPositionCorrection();
    void sendPlayerReward(int charUID, PlayerPropertyUpdateCommand* command);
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
    float _currentTime = 0.0f;
    // The number of this machine's last new move request (MoveCommandData::requestNumber).
    int _lastMoveRequestNumber = 0;
    float _positionLogCountdown = 0.0f;
    MapLayer* _map = nullptr;                       // retained
    DefaultBehavior* _modeBehavior = nullptr;       // retained
    MapCommandHandler* _commandsHandler = nullptr;  // retained
    AutoAimBullets* _autoAim = nullptr;             // retained
    std::vector<tern::EventListenerCustom*> _listeners;
    float _positionCorrectionCountdown = 1.0f;
    // Contacts of bullets on their way out, which repeat every tick: counted, logged in sums.
    int _ignoredBulletContacts = 0;
    float _ignoredBulletLogCountdown = kIgnoredBulletLogSeconds;
    static constexpr float kIgnoredBulletLogSeconds = 5.0f;
    std::string _mapName;
    // Reused by the frame update, so a frame allocates nothing once it has grown.
    std::vector<qvDefaultElement*> _expired;
};
