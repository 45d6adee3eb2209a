/*
 * Keeps the names of connected gamepads in order of arrival and posts an event when connectGamepad
 * adds one or disconnectGamepad takes one out. The platform's full list is merged through those
 * same two methods, so a merge posts the same events as single changes, and names known on both
 * sides keep their place.
 */
#include "game/models/GamepadModel.h"

#include <algorithm>

#include "game/base/EventNames.h"
#include "game/base/GameLog.h"
#include "game/base/NumberUtils.h"

GamepadModel* GamepadModel::sharedInstance() {
    static GamepadModel* instance = [] {
        auto* model = new GamepadModel();
        model->initWithTarget(model);
        return model;
    }();
    return instance;
}

bool GamepadModel::hasGamepad(const std::string& name) const {
    return std::find(_gamepadNames.begin(), _gamepadNames.end(), name) != _gamepadNames.end();
}

void GamepadModel::connectGamepad(const std::string& name) {
    gameLog("GamepadModel::connectGamepad %s", name.c_str());
    if (hasGamepad(name)) return;
    _gamepadNames.push_back(name);
    dispatchEvent(EventNames::GAMEPADMODEL_GAMEPAD_CONNECTED, name);
}

void GamepadModel::disconnectGamepad(const std::string& name) {
    auto it = std::find(_gamepadNames.begin(), _gamepadNames.end(), name);
    if (it == _gamepadNames.end()) return;
    _gamepadNames.erase(it);
    dispatchEvent(EventNames::GAMEPADMODEL_GAMEPAD_DISCONNECTED, name);
}

void GamepadModel::updateGamepadList(const std::vector<std::string>& names) {
    gameLog("GamepadModel::updateGamepadList %lu", static_cast<unsigned long>(names.size()));
    for (const std::string& name : names) {
        if (!hasGamepad(name)) connectGamepad(name);
    }
    // disconnectGamepad erases from _gamepadNames, which would invalidate a loop over that list,
    // so the walk runs over a copy. With A and B known and B and C reported, C is connected first,
    // then A goes, leaving B, C.
    const std::vector<std::string> known = _gamepadNames;
    for (const std::string& name : known) {
        if (std::find(names.begin(), names.end(), name) == names.end()) disconnectGamepad(name);
    }
}

const std::string& GamepadModel::getFirstPlayerGamepadName() {
    static const std::string none;
    const auto& names = sharedInstance()->_gamepadNames;
    // The reference points into the list, so it is good only until the list next changes.
    return names.empty() ? none : names.front();
}

const std::string& GamepadModel::getTouchScreenGamepadName() {
    static std::string _instance;
    // Drawn on the first call and kept, since the name is not empty afterwards; a draw of 0.5
    // gives "touch50000".
    if (_instance.empty()) {
        const int number = int(NumberUtils::fRand_0_1() * 100000.0f);
        _instance = "touch" + std::to_string(number);
    }
    return _instance;
}

tern::Color4B GamepadModel::getGamepadColor(int index) {
    static const tern::Color4B colors[] = {
        {34, 57, 132, 255},  {166, 64, 64, 255},  {65, 110, 54, 255},  {150, 79, 146, 255},
        {192, 136, 48, 255}, {67, 159, 160, 255}, {138, 161, 47, 255}, {192, 186, 32, 255},
    };
    if (index < 0 || index > 7) return tern::Color4B::MAGENTA;
    return colors[index];
}
