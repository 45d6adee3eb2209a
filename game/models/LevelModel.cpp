/*
 * Holds one player's match state per gamepad name and turns button presses and match reports into
 * events on the model itself. createInstance makes and registers a model, and the lookups by
 * gamepad or element UID find it until a remove call or the end of the program releases it.
 * Presses enter through primaryButton and secundaryButton, which pick an action from the weapon,
 * tank and pickup state, while methods such as enterTank and updateWeapon store the reported state
 * and then post. update spends or refills the boost and passes the time on to the joystick.
 */
#include "game/models/LevelModel.h"

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/GameSettings.h"
#include "game/base/RetainedSetter.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "tern/base/Macros.h"

#include <utility>

namespace {
// Holds the reference that keeps each model alive, and lets go of what is left when the program
// ends: a match the display took away, or a window closed in a match, never reaches removeAllModels.
struct Registry {
    std::map<std::string, LevelModel*> models;
    ~Registry() {
        // exchange empties the map before the first release, so nothing run by a model's
        // destructor can find a half-released registry.
        for (const auto& [name, model] : std::exchange(models, {})) model->release();
    }
};
}  // namespace

std::map<std::string, LevelModel*>& LevelModel::getLevelModels() {
    static Registry registry;
    return registry.models;
}

LevelModel* LevelModel::createInstance(const std::string& gamepadName) {
    auto& models = getLevelModels();
    auto it = models.find(gamepadName);
    if (it != models.end()) return it->second;
    gameLog("LevelModel::createInstance %s", gamepadName.c_str());
    auto* model = new LevelModel();
    model->initWithTarget(model);
    // The map takes over the reference from new, so there is no retain here and the caller gets a
    // pointer it does not own. An existing model is returned above as it stands, without a new
    // setup.
    models[gamepadName] = model;
    model->setup(gamepadName);
    return model;
}

bool LevelModel::hasInstanceByGamepadName(const std::string& gamepadName) {
    return getLevelModels().count(gamepadName) > 0;
}

LevelModel* LevelModel::getInstanceByGamepadName(const std::string& gamepadName) {
    auto it = getLevelModels().find(gamepadName);
    // Callers must know the name is registered; hasInstanceByGamepadName is the way to ask first.
    TN_ASSERT(it != getLevelModels().end(), "requesting unknown level model");
    return it->second;
}

namespace {
bool holdsElement(const LevelModel* model, int elementUID) {
    // 0 means no element: setup clears both UIDs and exitTank the vehicle's. Without this test, a
    // search for 0 would match each player who is on foot.
    if (elementUID == 0) return false;
    return model->getPlayerCharElementUID() == elementUID || model->getPlayerVehicleElementUID() == elementUID;
}
}  // namespace

bool LevelModel::hasInstanceByElementUID(int elementUID) {
    for (const auto& [name, model] : getLevelModels()) {
        if (holdsElement(model, elementUID)) return true;
    }
    return false;
}

LevelModel* LevelModel::getInstanceByElementUID(int elementUID) {
    for (const auto& [name, model] : getLevelModels()) {
        if (holdsElement(model, elementUID)) return model;
    }
    TN_ASSERT(false, "requesting unknown level model");
    return nullptr;
}

QVJoystickEventDispatcher* LevelModel::getJoystickByGamepadName(const std::string& gamepadName) {
    return getInstanceByGamepadName(gamepadName)->getJoystick();
}

void LevelModel::removeModelByGamepad(const std::string& gamepadName) {
    LevelModel* model = getInstanceByGamepadName(gamepadName);
    // Erased before the release, so no lookup can return the model while it is being destroyed.
    getLevelModels().erase(gamepadName);
    model->release();
}

void LevelModel::removeAllModels() {
    const auto models = getLevelModels();
    for (const auto& [name, model] : models) model->release();
    getLevelModels().clear();
}

LevelModel::~LevelModel() { setJoystick(nullptr); }

// Puts the match state back to its starting values without posting events. The character UID stays
// 0 until it is set elsewhere, so until then the model cannot be found by element.
void LevelModel::setup(const std::string& gamepadName) {
    setJoystick(QVJoystickEventDispatcher::createWithTarget(gamepadName, this));
    _playerCharElementUID = 0;
    _playerVehicleElementUID = 0;
    _currentWeapon = GameSettings::startPlayerCharStartWeaponType();
    _inTank = false;
    _canPickup = false;
    _canPickdown = false;
    _currentAmmo = GameSettings::startPlayerCharAmmo();
    _hp = 0;
    _keys = 0;
    _msLeft4Boost = 0;
    _boosting = false;
}

void LevelModel::setJoystick(QVJoystickEventDispatcher* joystick) { game::setRetained(_joystick, joystick); }

const std::string& LevelModel::getGamepadName() const {
    static const std::string none;
    return _joystick ? _joystick->getGamepadName() : none;
}

float LevelModel::getMSLeft4BoostPercent() const {
    if (_msLeft4Boost <= 0) return 0.0f;
    // A fraction from 0 to 1 despite the name: half the maximum gives 0.5.
    return float(_msLeft4Boost) / float(GameSettings::maxMsForBoost());
}

void LevelModel::primaryButton(bool pressed) {
    if (pressed) {
        if (hasWeapon()) {
            fireStart();
        } else if (_inTank) {
            // In a tank without a weapon the press only raises the alert; there is no boost in a
            // tank.
            dispatchEvent(EventNames::LEVELMODEL_NO_AMMO_ALERT);
        } else {
            boostSpeed(true);
        }
        return;
    }
    if (hasWeapon()) {
        fireStop();
    } else {
        // Also reached on release in a tank without a weapon, where boostSpeed returns at once if
        // no boost is running.
        boostSpeed(false);
    }
}

void LevelModel::secundaryButton(bool pressed) {
    if (!pressed) return;
    // The three flags are read before any event goes out. A listener to the pickup event may put
    // the player into a tank; with the live flag, the same press would then ask to leave it again.
    const bool inTank = _inTank;
    const bool pickupAllowed = _canPickup;
    const bool pickdownAllowed = _canPickdown;
    if (pickupAllowed && !inTank) pickup();
    if (pickdownAllowed && !inTank) pickdown();
    if (inTank) {
        exitTankRequest();
        return;
    }
    gameLog("LevelModel::secundaryButton weapon %i", int(_currentWeapon));
    // On foot, the button also puts down the weapon in hand, leaving no weapon and no ammunition.
    if (hasWeapon()) uiUpdateWeapon(WEAPON_NONE, 0);
}

void LevelModel::fireStart() {
    gameLog("LevelModel::fireStart()");
    dispatchEvent(_currentAmmo <= 0 ? EventNames::LEVELMODEL_NO_AMMO_ALERT : EventNames::LEVELMODEL_UI_FIRE_START);
}

void LevelModel::fireStop() {
    // Tests the weapon but not the ammunition, so the stop still goes out when the last shot was
    // fired while the button was held.
    if (_currentWeapon != WEAPON_NONE) dispatchEvent(EventNames::LEVELMODEL_UI_FIRE_STOP);
}

void LevelModel::pickup() { dispatchEvent(EventNames::LEVELMODEL_PICKUP); }

void LevelModel::pickdown() { dispatchEvent(EventNames::LEVELMODEL_PICKDOWN); }

void LevelModel::exitTankRequest() { dispatchEvent(EventNames::UI_EXIT_TANK_REQUEST); }

void LevelModel::boostSpeed(bool on) {
    if (on == _boosting) return;
    // Starting needs at least a tenth of the maximum; a boost already running may go below that,
    // and switching off is not held to it. At exactly a tenth it starts, since 0.1 as a float is
    // slightly larger than the double.
    if (on && double(getMSLeft4BoostPercent()) < 0.1) return;
    _boosting = on;
    dispatchEvent(EventNames::LEVELMODEL_UI_BOOST_SPEED, on);
}

void LevelModel::canPickup(tern::Ref* element) {
    // Posts on the change only: while the flag is set, a second element in reach is not announced,
    // and canNotPickup must come before the next event.
    if (_canPickup) return;
    gameLog("LevelModel::canPickup");
    _canPickup = true;
    dispatchEvent(EventNames::LEVELMODEL_CAN_PICKUP, element);
}

void LevelModel::canNotPickup() {
    if (!_canPickup) return;
    gameLog("LevelModel::canNotPickup");
    _canPickup = false;
    dispatchEvent(EventNames::LEVELMODEL_CAN_NOT_PICKUP);
}

void LevelModel::canPickdown(tern::Ref* element) {
    if (_canPickdown) return;
    gameLog("LevelModel::canPickdown");
    _canPickdown = true;
    dispatchEvent(EventNames::LEVELMODEL_CAN_PICKDOWN, element);
}

void LevelModel::canNotPickdown() {
    if (!_canPickdown) return;
    gameLog("LevelModel::canNotPickdown");
    _canPickdown = false;
    dispatchEvent(EventNames::LEVELMODEL_CAN_NOT_PICKDOWN);
}

void LevelModel::enterTank(tern::Ref* vehicle, int vehicleUID, WeaponType weapon, int ammo) {
    // The four fields are set before the event, so listeners already read the tank's weapon,
    // ammunition and UID. The character's own weapon is not kept here, which is why exitTank has
    // to be given it.
    _currentAmmo = ammo;
    _currentWeapon = weapon;
    _inTank = true;
    _playerVehicleElementUID = vehicleUID;
    gameLog("LevelModel::enterTank %s -> %i", getGamepadName().c_str(), vehicleUID);
    dispatchEvent(EventNames::LEVELMODEL_ON_ENTER_MY_TANK, vehicle);
}

void LevelModel::exitTank(WeaponType weapon, int ammo) {
    // From here on the vehicle's UID no longer leads to this model, so a listener to the exit
    // event cannot look the player up by it.
    _playerVehicleElementUID = 0;
    _currentWeapon = weapon;
    _currentAmmo = ammo;
    _inTank = false;
    gameLog("LevelModel::exitTank %s", getGamepadName().c_str());
    dispatchEvent(EventNames::LEVELMODEL_ON_EXIT_MY_TANK);
}

void LevelModel::updateWeapon(WeaponType weapon, int ammo) {
    gameLog("LevelModel::updateWeapon %i -> %i", int(weapon), ammo);
    _currentWeapon = weapon;
    _currentAmmo = ammo;
    dispatchEvent(EventNames::LEVELMODEL_UPDATE_WEAPON);
}

void LevelModel::uiUpdateWeapon(WeaponType weapon, int ammo) {
    gameLog("LevelModel::uiUpdateWeapon %i", int(weapon));
    _currentWeapon = weapon;
    _currentAmmo = ammo;
    dispatchEvent(EventNames::LEVELMODEL_UI_UPDATE_WEAPON);
    // Sent as well because the ammunition changed with the weapon; updateWeapon posts its one
    // event and leaves this out.
    dispatchEvent(EventNames::LEVELMODEL_INGAME_CHANGE_AMMO);
}

void LevelModel::inagameChangeCurrentAmmo(int ammo) {
    _currentAmmo = ammo;
    dispatchEvent(EventNames::LEVELMODEL_INGAME_CHANGE_AMMO);
}

void LevelModel::addTankAmmo(int amount) {
    // An amount already above this bound is left as it is, and no event is posted.
    if (_currentAmmo > 1073741823) return;
    _currentAmmo += amount;
    // Carries the amount added, not the new total, unlike the ammunition change above, which
    // carries no value.
    dispatchEvent(EventNames::LEVELMODEL_TANK_AMMO_ADD, amount);
}

void LevelModel::ingameHpChange(int hp) {
    _hp = hp;
    dispatchEvent(EventNames::LEVELMODEL_HP_CHANGE, hp);
}

void LevelModel::addKey(tern::Vec2* position) {
    _keys += 1;
    dispatchEvent(EventNames::LEVELMODEL_COLLECT_KEY, *position);
}

void LevelModel::ingameKillNpc() { dispatchEvent(EventNames::LEVELMODEL_KILL_NPC); }

void LevelModel::addBooster() {
    _msLeft4Boost += 1000;
    // Capped at the maximum: with 400 short of it, a booster adds 400 and the rest of the 1000 is
    // lost.
    if (_msLeft4Boost > GameSettings::maxMsForBoost()) _msLeft4Boost = GameSettings::maxMsForBoost();
}

void LevelModel::pauseMoving(bool pause) {
    if (_joystick) _joystick->pauseMoving(pause);
}

void LevelModel::playGoesOn() {
    if (_primaryLetGoUnderMenus) {
        // Cleared before the call, so the release that was held back under the menus is delivered
        // once. It goes out before the joystick resumes, ending a shot or boost that was still on.
        _primaryLetGoUnderMenus = false;
        primaryButton(false);
    }
    if (_joystick) _joystick->playGoesOn();
}

void LevelModel::update(float dt) {
    if (_boosting) {
        _msLeft4Boost = int64_t(float(_msLeft4Boost) - dt * float(GameSettings::boostDecrement()));
        // With 10 left and 16 spent in this step, the result of -6 is set to 0 and the boost ends.
        // Going through boostSpeed matters: it clears the flag and posts the event that tells
        // listeners to slow down.
        if (_msLeft4Boost < 0) {
            _msLeft4Boost = 0;
            boostSpeed(false);
        }
    } else {
        if (_msLeft4Boost < 0) _msLeft4Boost = 0;
        // The fraction is cut off at each step, so a gain below 1 adds nothing: 200 plus 0.8 stays
        // 200. Keep the increment large enough for the shortest step.
        _msLeft4Boost = int64_t(float(_msLeft4Boost) + dt * float(GameSettings::boostIncrement()));
        if (_msLeft4Boost > GameSettings::maxMsForBoost()) _msLeft4Boost = GameSettings::maxMsForBoost();
    }
    if (_joystick) _joystick->update(dt);
}
