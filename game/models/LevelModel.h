#pragma once
// One human player during a match, keyed by gamepad name: the element UIDs of the player's
// character and vehicle, weapon and ammunition, hit points, keys, the speed-boost reserve and the
// pick-up flags. It turns the player's buttons into UI events and owns the movement dispatcher.
// Every model lives in one registry, walked in ascending name order, which holds the reference
// that keeps it alive. Its own event target. Main thread only.
#include <cstdint>
#include <map>
#include <string>

#include "game/base/GameTypes.h"
#include "game/base/QVEventDispatcher.h"

class QVJoystickEventDispatcher;

class LevelModel : public QVEventDispatcher {
public:
    static std::map<std::string, LevelModel*>& getLevelModels();
    // The registered model of that name, or a new one (logged) that is registered and set up.
    static LevelModel* createInstance(const std::string& gamepadName);
    static bool hasInstanceByGamepadName(const std::string& gamepadName);
    // The name must be registered (a programming error otherwise).
    static LevelModel* getInstanceByGamepadName(const std::string& gamepadName);
    // Character and vehicle UIDs match only when they are not 0: static elements all carry UID 0
    // and a model without a character or vehicle holds 0.
    static bool hasInstanceByElementUID(int elementUID);
    // The first model in name order that matches; one must exist.
    static LevelModel* getInstanceByElementUID(int elementUID);
    static QVJoystickEventDispatcher* getJoystickByGamepadName(const std::string& gamepadName);
    static void removeModelByGamepad(const std::string& gamepadName);
    static void removeAllModels();

    ~LevelModel() override;

    void setup(const std::string& gamepadName);
    virtual QVJoystickEventDispatcher* getJoystick() { return _joystick; }
    // Retains the new dispatcher and releases the old one.
    virtual void setJoystick(QVJoystickEventDispatcher* joystick);
    const std::string& getGamepadName() const;

    int getPlayerCharElementUID() const { return _playerCharElementUID; }
    void setPlayerCharElementUID(int uid) { _playerCharElementUID = uid; }
    int getPlayerVehicleElementUID() const { return _playerVehicleElementUID; }
    bool isInTank() const { return _inTank; }
    WeaponType getCurrentWeapon() const { return _currentWeapon; }
    int getCurrentAmmo() const { return _currentAmmo; }
    int getHP() const { return _hp; }
    int getKeys() const { return _keys; }
    bool getCanPickup() const { return _canPickup; }
    bool getCanPickdown() const { return _canPickdown; }
    int64_t getMSLeft4Boost() const { return _msLeft4Boost; }
    bool isBoosting() const { return _boosting; }
    bool hasWeapon() const { return _currentWeapon != WEAPON_NONE; }
    // The reserve as a fraction of the full 2000 ms, 0 to 1.
    float getMSLeft4BoostPercent() const;

    // The player's buttons (pressed true, released false).
    void primaryButton(bool pressed);
    void secundaryButton(bool pressed);
    void fireStart();
    void fireStop();
    void pickup();
    void pickdown();
    void exitTankRequest();
    // A boost starts only with at least 200 ms in reserve; each change posts once.
    void boostSpeed(bool on);
    void canPickup(tern::Ref* element);
    void canNotPickup();
    void canPickdown(tern::Ref* element);
    void canNotPickdown();
    void enterTank(tern::Ref* vehicle, int vehicleUID, WeaponType weapon, int ammo);
    void exitTank(WeaponType weapon, int ammo);
    void updateWeapon(WeaponType weapon, int ammo);
    void uiUpdateWeapon(WeaponType weapon, int ammo);
    void inagameChangeCurrentAmmo(int ammo);
    // Never raises unlimited ammunition.
    void addTankAmmo(int amount);
    void ingameHpChange(int hp);
    void addKey(tern::Vec2* position);
    void ingameKillNpc();
    // +1000 ms of boost, up to 2000.
    void addBooster();
    void pauseMoving(bool pause);
    // The first button let go while the menus had it (the pause, the in-match menu): a shot or a
    // sprint held as they came ends when play goes on (playGoesOn), not before.
    void primaryLetGoUnderMenus() { _primaryLetGoUnderMenus = true; }
    // Play goes on after the menus: what was let go under them is let go now, the stick included
    // (QVJoystickEventDispatcher::playGoesOn).
    void playGoesOn();
    // The boost reserve (spent or regained in whole ms), then the dispatcher.
    void update(float dt);

private:
    LevelModel() = default;

    QVJoystickEventDispatcher* _joystick = nullptr;  // retained
    int _playerCharElementUID = 0;
    int _playerVehicleElementUID = 0;
    WeaponType _currentWeapon = WEAPON_NONE;
    bool _inTank = false;
    bool _canPickup = false;
    bool _canPickdown = false;
    int _currentAmmo = 0;
    int _hp = 0;
    int _keys = 0;
    int64_t _msLeft4Boost = 2000;
    bool _boosting = false;
    bool _primaryLetGoUnderMenus = false;
};
