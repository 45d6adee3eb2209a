/*
 * Turns stick and button input from gamepads into menu navigation while ButtonHelper is enabled,
 * and into calls on the gamepad's level model otherwise. Each command finishes its work inside
 * createAndRun and keeps nothing for later. The first event of an unknown gamepad merely connects
 * it. In play, input of a gamepad without a level model is ignored. giveInputToPlay switches from
 * menus to play and tells every level model.
 */
#include "game/flow/GamepadCommands.h"

#include <vector>

#include "game/bridge/BridgeMessages.h"
#include "game/models/GamepadModel.h"
#include "game/models/LevelModel.h"
#include "game/models/QVJoystickEventDispatcher.h"
#include "game/widgets/ButtonHelper.h"
#include "tern/base/Create.h"

namespace {

// A gamepad the model does not know yet is connected, and its event is dropped.
bool connectIfUnknown(const std::string& gamepadName) {
    GamepadModel* gamepads = GamepadModel::sharedInstance();
    if (gamepads->hasGamepad(gamepadName)) return false;
    gamepads->connectGamepad(gamepadName);
    return true;
}

// One stick direction and the step it moves the preselection by, as -1, 0 or 1 on each axis.
struct MenuStep {
    float angle;
    int dx;
    int dy;
};

// Angles are compared exactly, which works because multiples of 45 have exact float values: 45
// moves by (1, 1), while 44 finds no entry. 0 and 360 are the same direction, so both are listed.
constexpr MenuStep kMenuSteps[] = {
    {0, 1, 0},    {360, 1, 0},   {45, 1, 1},   {90, 0, 1},   {135, -1, 1},
    {180, -1, 0}, {225, -1, -1}, {270, 0, -1}, {315, 1, -1},
};

}  // namespace

const std::string GamepadButtonCMD::PRIMARY = bridge::kButtonPrimary;
const std::string GamepadButtonCMD::SECUNDARY = bridge::kButtonSecundary;
const std::string GamepadButtonCMD::START = bridge::kButtonStart;
const std::string GamepadButtonCMD::SELECT = bridge::kButtonSelect;

GamepadJoystickCMD* GamepadJoystickCMD::createAndRun(const std::string& gamepadName, float angleDeg, float strength) {
    auto* command = tern::autoreleasedOrNull(new GamepadJoystickCMD(), true);
    command->initAndRun(gamepadName, angleDeg, strength);
    return command;
}

bool GamepadJoystickCMD::initAndRun(const std::string& gamepadName, float angleDeg, float strength) {
    if (connectIfUnknown(gamepadName)) return true;
    const bool menus = ButtonHelper::isEnabled();
    const float angle = QVJoystickEventDispatcher::wrapAngle(angleDeg);
    if (menus) {
        // What the player holds when play goes on is what it holds then, not what it held as the menus came.
        if (LevelModel::hasInstanceByGamepadName(gamepadName)) {
            if (QVJoystickEventDispatcher* joystick = LevelModel::getJoystickByGamepadName(gamepadName))
                joystick->holdStick(angle, strength);
        }
        // Only a fully pushed stick moves the preselection; at 0.9 the position has been recorded
        // above, but the menu stays put.
        if (strength != 1.0f) return true;
        for (const MenuStep& step : kMenuSteps) {
            if (angle == step.angle) {
                ButtonHelper::preselectButton(gamepadName, step.dx, step.dy);
                break;
            }
        }
        return true;
    }
    if (LevelModel::hasInstanceByGamepadName(gamepadName)) {
        LevelModel::getJoystickByGamepadName(gamepadName)->changeBodyMovement(angle, strength);
    }
    return true;
}

void GamepadJoystickCMD::giveInputToPlay() {
    ButtonHelper::enable(false);
    // A copy, each model held: a request's listeners may take the match down, and its models with it.
    std::vector<LevelModel*> models;
    // The map is walked to its end before any model is called, because playGoesOn may change it.
    // The extra reference keeps a model's pointer valid for its turn even if an earlier call
    // removed it.
    for (const auto& [name, model] : LevelModel::getLevelModels()) {
        model->retain();
        models.push_back(model);
    }
    for (LevelModel* model : models) model->playGoesOn();
    for (LevelModel* model : models) model->release();
}

GamepadButtonCMD* GamepadButtonCMD::createAndRun(const std::string& gamepadName, const std::string& button,
                                                 bool pressed) {
    auto* command = tern::autoreleasedOrNull(new GamepadButtonCMD(), true);
    command->initAndRun(gamepadName, button, pressed);
    return command;
}

bool GamepadButtonCMD::initAndRun(const std::string& gamepadName, const std::string& button, bool pressed) {
    if (connectIfUnknown(gamepadName)) return true;
    const bool menus = ButtonHelper::isEnabled();
    if (button == START) {
        // Start acts on the press alone; handling the release too would trigger it twice per push.
        if (!pressed) return true;
        if (menus) {
            ButtonHelper::pressStartButton(gamepadName);
        } else {
            ButtonHelper::pressEscapeButton(gamepadName);
        }
    } else if (button == SELECT) {
        // Select means escape in menus and in play alike, whereas start does so only in play.
        if (pressed) ButtonHelper::pressEscapeButton(gamepadName);
    } else if (button == PRIMARY || button == SECUNDARY) {
        if (menus) {
            // In menus both buttons confirm the preselected button when pressed. Of the releases,
            // only the primary one is passed to the level model, which may have seen the press
            // before the menus came.
            if (pressed) {
                ButtonHelper::pressPreselectedButton(gamepadName);
            } else if (button == PRIMARY && LevelModel::hasInstanceByGamepadName(gamepadName)) {
                LevelModel::getInstanceByGamepadName(gamepadName)->primaryLetGoUnderMenus();
            }
        } else if (LevelModel::hasInstanceByGamepadName(gamepadName)) {
            LevelModel* model = LevelModel::getInstanceByGamepadName(gamepadName);
            // Play receives presses and releases alike, so the model can tell how long a button is
            // held.
            if (button == PRIMARY) {
                model->primaryButton(pressed);
            } else {
                model->secundaryButton(pressed);
            }
        }
    }
    // A button name that matches none of the four constants falls through to here without effect.
    return true;
}
