/*
 * Routes the platform's messages to the objects that handle them and drives the network play and
 * the level models each frame. The constructor makes the registrations, and update then runs the
 * queued messages before anything else, so what they change is seen by the later steps of the same
 * frame. The message lambdas hold pointers to the player model and the gamepad handler, not to the
 * binder.
 */
#include "game/app/NativeBinder.h"

#include <map>
#include <string>

#include "game/base/GameLog.h"
#include "game/bridge/BridgeMessages.h"
#include "game/bridge/NativeHelper.h"
#include "game/flow/NativeGamepadHandler.h"
#include "game/models/LevelModel.h"
#include "game/models/PlayerModel.h"
#include "game/net/ServerModel.h"
#include "tern/base/Create.h"

NativeBinder* NativeBinder::create(ServerModel& server) {
    auto* binder = new NativeBinder(server);
    return tern::autoreleasedOrNull(binder, binder->init());
}

NativeBinder::NativeBinder(ServerModel& server) : _server(server) {
    gameLogLifecycle("NativeBinder", "constructor");
    _server.registerNativeCallbacks("NativeBinder", this);
    PlayerModel* player = PlayerModel::sharedInstance();
    NativeHelper::addSelector(
        "NativeBinder", bridge::kNativeReceiveDeviceData,
        [player](tern::Node* sender, tern::Value params) { player->onNativeReceiveDeviceData(sender, params); }, this);
    // One handler for the whole run: the bridge's registrations outlive any binder.
    static NativeGamepadHandler* gamepadHandler = [] {
        NativeGamepadHandler* created = NativeGamepadHandler::create();
        // No release matches this retain, so the pointer stays valid for handlers called after a
        // binder is gone. A second binder reuses the same object.
        created->retain();
        return created;
    }();
    // A lambda cannot capture a static variable. This local copy lets each one hold the pointer by
    // value.
    NativeGamepadHandler* handler = gamepadHandler;
    NativeHelper::addSelector(
        "NativeBinder", bridge::kNativeReceiveDesktopGamepadAdded,
        [handler](tern::Node* sender, tern::Value params) {
            handler->onNativeReceiveDesktopGamepadAdded(sender, params);
        },
        this);
    NativeHelper::addSelector(
        "NativeBinder", bridge::kNativeReceiveDesktopGamepadRemoved,
        [handler](tern::Node* sender, tern::Value params) {
            handler->onNativeReceiveDesktopGamepadRemoved(sender, params);
        },
        this);
    NativeHelper::addSelector(
        "NativeBinder", bridge::kNativeReceiveDesktopGamepadJoystick,
        [handler](tern::Node* sender, tern::Value params) {
            handler->onNativeReceiveDesktopGamepadJoystick(sender, params);
        },
        this);
    NativeHelper::addSelector(
        "NativeBinder", bridge::kNativeReceiveDesktopGamepadButtons,
        [handler](tern::Node* sender, tern::Value params) {
            handler->onNativeReceiveDesktopGamepadButtons(sender, params);
        },
        this);
    // Asks for update to be called each frame; without it no queued message would be run from
    // here.
    scheduleUpdate();
}

// The registrations and the gamepad handler stay for the whole run.
NativeBinder::~NativeBinder() { gameLogLifecycle("NativeBinder", "destructor"); }

void NativeBinder::update(float dt) {
    NativeHelper::update(dt);
    // The answers to the requests just handled leave in this frame's batch.
    _server.update(dt);
    // A copy, each model held for the walk: an update may remove models from the registry.
    const std::map<std::string, LevelModel*> models = LevelModel::getLevelModels();
    // The copied map holds plain pointers, so every model is retained before the first update
    // runs. If the update of model A drops model B from the registry, B is still alive when its
    // turn comes and is updated once more in this frame.
    for (const auto& [name, model] : models) model->retain();
    for (const auto& [name, model] : models) model->update(dt);
    // Released in a separate loop, after the last update. A model dropped during the walk may be
    // destroyed here, when no further update can touch it.
    for (const auto& [name, model] : models) model->release();
}
